/*
 * Builds a real run directory for a test, fills its tables with rows and reads them back as plain
 * values that can be compared and printed. The add and read helpers share one process-wide
 * database with a selected table and a current record, so calling one moves both for whoever uses
 * the database next. Tests can also break a table file and restore it, or take a snapshot of table
 * contents to show that nothing was written.
 */
#pragma once

// The fixture of the payroll window tests: the delivered tables in the data
// folder of a run directory, opened by the table opener through a current
// LocalDataAccess over the process's table database, and the program's
// global state fresh for every test.

#include "data/deliveredtables.h"
#include "data/localdataaccess.h"
#include "data/tableopener.h"
#include "state/globals.h"
#include "tests/ui/uitest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

// The scheme member holds the 套帐编号 that ties an item to a SchemeRow; stored goes to 项目公式 and
// display to 显示公式.
struct ItemRow {
    qint32 scheme = 0;
    qint32 number = 0;
    QString name;
    double initial = 0;
    QString stored;
    QString display;
};

// The initial value is compared exactly, without a tolerance.
inline bool operator==(const ItemRow& a, const ItemRow& b)
{
    return a.scheme == b.scheme && a.number == b.number && a.name == b.name && a.initial == b.initial
        && a.stored == b.stored && a.display == b.display;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so a failed comparison of row vectors
// prints readable values.
inline void PrintTo(const ItemRow& row, std::ostream* out)
{
    *out << "{" << row.scheme << ", " << row.number << ", " << row.name.toStdString() << ", " << row.initial
         << ", " << row.stored.toStdString() << ", " << row.display.toStdString() << "}";
}

struct SchemeRow {
    qint32 number = 0;
    QString name;
};

inline bool operator==(const SchemeRow& a, const SchemeRow& b)
{
    return a.number == b.number && a.name == b.name;
}

inline void PrintTo(const SchemeRow& row, std::ostream* out)
{
    *out << "{" << row.number << ", " << row.name.toStdString() << "}";
}

class PayrollTest : public UiTest {
protected:
    void SetUp() override
    {
        initGlobals();
        // The path helpers join names straight onto this string, so it needs the closing slash and
        // must be set before dataFolder() is called.
        gRunDirectory = m_dir.path() + QLatin1Char('/');
        ASSERT_TRUE(createDeliveredTables(dataFolder(), QStringLiteral("Velmora"), QStringLiteral("888888"), db()));
        gDataAccess = std::make_unique<LocalDataAccess>();
        openAllTables(*gDataAccess, gRunDirectory);
    }

    void TearDown() override
    {
        // The database outlives the test: tables left open would carry over into the next one and
        // keep files in use while m_dir is being removed.
        db().closeAll();
        releaseGlobals();
    }

    static TableDatabase& db() { return TableDatabase::instance(); }
    QString dataFolder() const { return gRunDirectory + QStringLiteral("数据库"); }
    static QString schemePath() { return gRunDirectory + QStringLiteral("数据库/套帐名称.edb"); }
    static QString itemPath() { return gRunDirectory + QStringLiteral("数据库/套帐项目列表.edb"); }
    static QString employeePath() { return gRunDirectory + QStringLiteral("数据库/员工信息.edb"); }

    static void addSchemes(const std::vector<SchemeRow>& rows)
    {
        // append works on the selected table, so the selection has to come first.
        ASSERT_TRUE(db().select(schemePath()));
        for (const SchemeRow& row : rows)
            ASSERT_TRUE(db().append({FieldValue::integer(row.number), FieldValue::text(row.name)}));
    }

    static void addItems(const std::vector<ItemRow>& rows)
    {
        ASSERT_TRUE(db().select(itemPath()));
        for (const ItemRow& row : rows) {
            ASSERT_TRUE(db().append({FieldValue::integer(row.scheme), FieldValue::integer(row.number),
                                     FieldValue::text(row.name), FieldValue::number(row.initial),
                                     FieldValue::text(row.stored), FieldValue::text(row.display)}));
        }
    }

    // Employees by number, each with its 套帐编号.
    static void addEmployees(const std::vector<std::pair<QString, qint32>>& rows)
    {
        ASSERT_TRUE(db().select(employeePath()));
        for (const auto& [id, scheme] : rows) {
            // Starts from a blank record and fills just two fields by name; any other field stays
            // blank.
            ASSERT_TRUE(db().appendBlank());
            ASSERT_TRUE(db().writeText(QStringLiteral("员工编号"), id));
            ASSERT_TRUE(db().writeNumber(QStringLiteral("套帐编号"), scheme));
        }
    }

    static std::vector<SchemeRow> schemes()
    {
        std::vector<SchemeRow> rows;
        // EXPECT is needed here because ASSERT returns without a value and does not compile in a
        // function that returns a vector.
        EXPECT_TRUE(db().select(schemePath()));
        // The walk ends when a move fails or the position passes the last record, so an empty
        // table gives an empty vector.
        for (bool on = db().first(); on && !db().isAfterLast(); on = db().skip())
            rows.push_back({qint32(db().readNumber(QStringLiteral("套帐编号"))),
                            db().readText(QStringLiteral("套帐名称"))});
        return rows;
    }

    static std::vector<ItemRow> items()
    {
        std::vector<ItemRow> rows;
        EXPECT_TRUE(db().select(itemPath()));
        for (bool on = db().first(); on && !db().isAfterLast(); on = db().skip())
            rows.push_back({qint32(db().readNumber(QStringLiteral("套帐编号"))),
                            qint32(db().readNumber(QStringLiteral("项目编号"))),
                            db().readText(QStringLiteral("项目名称")),
                            db().readNumber(QStringLiteral("项目初始值")),
                            db().readText(QStringLiteral("项目公式")),
                            db().readText(QStringLiteral("显示公式"))});
        return rows;
    }

    static std::vector<qint32> employeeSchemes()
    {
        std::vector<qint32> numbers;
        EXPECT_TRUE(db().select(employeePath()));
        for (bool on = db().first(); on && !db().isAfterLast(); on = db().skip())
            numbers.push_back(qint32(db().readNumber(QStringLiteral("套帐编号"))));
        return numbers;
    }

    // Takes a table file away (missing) or puts bytes that are no table in
    // its place (damaged); restoreTable puts it back as it was, open under its alias.
    void breakTable(const QString& path, bool damaged)
    {
        if (db().isOpen(path)) {
            ASSERT_TRUE(db().close(path));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // There is room for one table: a second call before restoreTable would overwrite the bytes
        // kept for the first.
        m_brokenTableBytes = file.readAll();
        file.close();
        ASSERT_TRUE(file.remove());
        if (damaged) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, '\x5a'));
        }
    }

    void restoreTable(const QString& path, const QString& alias)
    {
        // Clears a damaged replacement away; the result is ignored because a missing file leaves
        // nothing to remove.
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(m_brokenTableBytes);
        // Closing flushes the bytes, so the database opens a complete file.
        file.close();
        ASSERT_TRUE(db().open(path, alias));
    }

    // Every value of the tables in record and field order; a file that does
    // not open as its bytes.
    static std::vector<FieldValue::Data> tableContents(const QStringList& paths)
    {
        std::vector<FieldValue::Data> all;
        for (const QString& path : paths) {
            if (!db().open(path)) {
                QFile in(path);
                // Raw bytes stand in for the values of a damaged file and a fixed mark for a
                // missing one, so a rewritten or newly created file also makes two snapshots
                // differ.
                all.emplace_back(in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)"));
                continue;
            }
            for (bool on = db().first(); on && !db().isAfterLast(); on = db().skip()) {
                for (int i = 1; i <= db().fieldCount(); ++i)
                    all.push_back(db().read(db().fieldName(i)).data());
            }
        }
        return all;
    }

    // GoogleTest makes a new fixture object for each test, so no two tests share a directory.
    QTemporaryDir m_dir;
    QByteArray m_brokenTableBytes;
};
