#pragma once

// The fixture of the department tests: a department table in the data folder
// of a fresh run directory, a private table database that the current
// data-access object works on, and the global state fresh for every test.

#include "data/localdataaccess.h"
#include "personnel/departmenttree.h"
#include "state/globals.h"
#include "tests/ui/uitest.h"
#include "ui/treeview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

inline void PrintTo(const DepartmentRecord& record, std::ostream* out)
{
    *out << record.name.toStdString() << '=' << record.code.toStdString();
}

class DepartmentTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runFolder.isValid());
        initGlobals();
        gRunDirectory = runFolder.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(gRunDirectory + QStringLiteral("数据库")));
        gDataAccess = std::make_unique<LocalDataAccess>(db);
    }

    void TearDown() override
    {
        db.closeAll();
        releaseGlobals();
    }

    static std::vector<FieldDescription> departmentFields()
    {
        return {{kDepartmentNameField, FieldKind::Text, 50}, {kDepartmentCodeField, FieldKind::Text, 30}};
    }

    // Writes a new department table with the records and closes it.
    void makeDepartments(const QList<DepartmentRecord>& records)
    {
        const QString path = departmentTablePath();
        db.close(path);
        QFile::remove(path);
        ASSERT_TRUE(db.create(path, departmentFields())) << db.lastError().toStdString();
        ASSERT_TRUE(db.open(path));
        for (const DepartmentRecord& r : records)
            ASSERT_TRUE(db.append({FieldValue::text(r.name), FieldValue::text(r.code)})) << db.lastError().toStdString();
        ASSERT_TRUE(db.close(path));
    }

    // The records as the file holds them (the table is committed, closed
    // and read again).
    QList<DepartmentRecord> storedDepartments()
    {
        const QString path = departmentTablePath();
        db.close(path);
        LocalDataAccess access(db);
        QList<DepartmentRecord> records;
        if (access.openTable(path)) {
            records = readDepartmentRecords(access);
            db.close(path);
        }
        return records;
    }

    QTemporaryDir runFolder;
    TableDatabase db;
};

// Each item of a tree in numbering order as "text/depth/parent/value".
inline QStringList describeTree(const ui::TreeView& tree)
{
    QStringList items;
    for (int i = 0; i < tree.count(); ++i)
        items << QStringLiteral("%1/%2/%3/%4")
                     .arg(tree.itemText(i))
                     .arg(tree.depth(i))
                     .arg(tree.parentItem(i))
                     .arg(tree.itemValue(i));
    return items;
}
