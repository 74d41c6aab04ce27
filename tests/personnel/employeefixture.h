#pragma once

// The fixture of the employee window tests: every delivered table (and the
// grid template) in the data folder of a fresh run directory, a private table
// database behind both data-access objects, and the global state fresh for
// every test.

#include "data/deliveredtables.h"
#include "data/gridtemplate.h"
#include "data/localdataaccess.h"
#include "personnel/departmenttree.h"
#include "personnel/employeeinfowindow.h"
#include "state/globals.h"
#include "tests/ui/uitest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QBuffer>
#include <QTemporaryDir>

#include <functional>
#include <map>

// A text written in the UTF-8 source.
inline QString u(const char* text)
{
    // QStringLiteral takes only a literal, while the tests also convert const char* values held in
    // arrays, such as u(number) in a loop.
    return QString::fromUtf8(text);
}

// One employee record; fields left out keep the blank record's values.
struct EmployeeRow {
    // Callers name the fields with designated initializers, which C++ accepts only in declaration
    // order, so moving a field here can break them.
    QString number;
    QString name = {};
    QString departmentCode = {};
    bool male = false;
    double age = 0;
    bool married = false;
    QByteArray photo = {};
    QString telephone = {};
    QString remarks = {};
    // This and the next three hold the record id of a category entry, as a number; 0 names no
    // entry.
    double education = 0;
    double nativePlace = 0;
    double duty = 0;
    double bank = 0;
    DateTime birth = 0;
    double yearsHere = 0;
};

class EmployeeTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runFolder.isValid());
        initGlobals();
        // Set before the first dataFolder() call, which reads it. The slash is needed because
        // dataFolder() appends the folder name without a separator.
        gRunDirectory = runFolder.path() + QLatin1Char('/');
        QString error;
        ASSERT_TRUE(createDeliveredTables(dataFolder(), QStringLiteral("Velmora"), QStringLiteral("888888"), db,
                                          nullptr, &error))
            << error.toStdString();
        ASSERT_TRUE(createDeliveredGridTemplate(dataFolder(), nullptr, &error)) << error.toStdString();
        gDataAccessPrototype = std::make_unique<LocalDataAccess>(db);
        gDataAccess = std::make_unique<LocalDataAccess>(db);
    }

    void TearDown() override
    {
        db.closeAll();
        releaseGlobals();
    }

    QString dataFolder() const { return gRunDirectory + QStringLiteral("数据库"); }
    static QString employeePath() { return EmployeeInfoWindow::employeeTablePath(); }
    static QString categoryPath() { return EmployeeInfoWindow::categoryTablePath(); }

    // Closes the table at the end even if it was open before, unlike addCategory, so call it
    // before the window opens.
    void addEmployees(const QList<EmployeeRow>& rows)
    {
        ASSERT_TRUE(db.open(employeePath()));
        for (const EmployeeRow& row : rows) {
            // The writes below go to the current record, so the blank one is appended first. They
            // name their fields and do not depend on column order.
            ASSERT_TRUE(db.appendBlank());
            db.writeText(QStringLiteral("员工编号"), row.number);
            db.writeText(QStringLiteral("员工姓名"), row.name);
            db.writeText(QStringLiteral("部门编码"), row.departmentCode);
            db.writeBool(QStringLiteral("性别"), row.male);
            db.writeNumber(QStringLiteral("年龄"), row.age);
            db.writeBool(QStringLiteral("婚否"), row.married);
            db.writeBytes(QStringLiteral("像片"), row.photo);
            db.writeText(QStringLiteral("电话"), row.telephone);
            db.writeText(QStringLiteral("备注"), row.remarks);
            db.writeNumber(QStringLiteral("学历"), row.education);
            db.writeNumber(QStringLiteral("籍贯"), row.nativePlace);
            db.writeNumber(QStringLiteral("职务"), row.duty);
            db.writeNumber(QStringLiteral("银行名称"), row.bank);
            db.writeDateTime(QStringLiteral("出生日期"), row.birth);
            db.writeNumber(QStringLiteral("本单位工作工龄"), row.yearsHere);
        }
        ASSERT_TRUE(db.close(employeePath()));
    }

    // Appends a category entry; gives its record id.
    int addCategory(const QString& category, const QString& text)
    {
        // Asked before open(), which would make the answer true in any case.
        const bool wasOpen = db.isOpen(categoryPath());
        EXPECT_TRUE(db.open(categoryPath()));
        EXPECT_TRUE(db.append({FieldValue::text(category), FieldValue::text(text)}));
        // Read while the new record is still current and the table open.
        const int id = int(db.recordId());
        if (!wasOpen)
            db.close(categoryPath());
        return id;
    }

    // The values are passed by position, the name first and the code second.
    void addDepartments(const QList<DepartmentRecord>& records)
    {
        ASSERT_TRUE(db.open(departmentTablePath()));
        for (const DepartmentRecord& r : records)
            ASSERT_TRUE(db.append({FieldValue::text(r.name), FieldValue::text(r.code)}));
        ASSERT_TRUE(db.close(departmentTablePath()));
    }

    // Runs a table's records through read, leaving the table as it was
    // (open or not, its current record, the current table).
    template <class Read>
    void eachRecord(const QString& path, Read read)
    {
        // Taken before open(), which may change the current table.
        const QString current = db.currentPath();
        const bool wasOpen = db.isOpen(path);
        if (!db.open(path)) {
            ADD_FAILURE() << "cannot open " << path.toStdString();
            return;
        }
        const int position = db.recordNumber();
        for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1))
            read();
        if (wasOpen)
            db.goTo(position);
        else
            db.close(path);
        if (!current.isEmpty())
            db.select(current);
    }

    QStringList storedNumbers()
    {
        QStringList numbers;
        eachRecord(employeePath(), [&] { numbers << db.readText(QStringLiteral("员工编号")); });
        return numbers;
    }

    // A field of each employee with the number, as text (numbers and bools
    // as the engine gives them), in record order.
    QStringList stored(const QString& number, const QString& field)
    {
        QStringList values;
        eachRecord(employeePath(), [&] {
            if (db.readText(QStringLiteral("员工编号")) == number)
                values << fieldText(field);
        });
        return values;
    }
    // A field of the current record as text (numbers and bools as the engine gives them).
    QString fieldText(const QString& field)
    {
        const FieldKind kind = db.fieldKind(field);
        if (kind == FieldKind::Bool)
            return db.readBool(field) ? QStringLiteral("true") : QStringLiteral("false");
        if (kind == FieldKind::Bytes)
            return QString::fromLatin1(db.readBytes(field).toHex());
        if (kind == FieldKind::DateTime)
            return QString::number(db.readDateTime(field));
        if (isNumberKind(kind))
            return QString::number(db.readNumber(field));
        return db.readText(field);
    }
    // Every record of a table, every field, one line a record.
    QStringList dump(const QString& path)
    {
        QStringList lines;
        eachRecord(path, [&] {
            QStringList cells;
            for (int f = 1; f <= db.fieldCount(); ++f)
                cells << fieldText(db.fieldName(f));
            lines << cells.join(QLatin1Char('|'));
        });
        return lines;
    }
    QString storedOne(const QString& number, const QString& field)
    {
        const QStringList values = stored(number, field);
        EXPECT_EQ(values.size(), 1) << number.toStdString();
        return values.value(0);
    }

    // The category entries as "category/text", in record order.
    QStringList storedCategories()
    {
        QStringList entries;
        eachRecord(categoryPath(), [&] {
            entries << db.readText(QStringLiteral("类别名称")) + QLatin1Char('/') + db.readText(QStringLiteral("字段名称"));
        });
        return entries;
    }

    void openEditor(int mode, const QString& id, std::function<void(EmployeeInfoWindow&)> script)
    {
        // The globals and the script must be in place before loadModal, which comes back only once
        // the window is closed, so the script has to close it. The tests use mode 1 to add and
        // mode 2 to modify.
        gEmployeeFormMode = mode;
        gEmployeeId = id;
        session.onModal<EmployeeInfoWindow>(std::move(script));
        ui::loadModal<EmployeeInfoWindow>();
    }

    static QByteArray pictureBytes(QColor colour, const char* format = "PNG")
    {
        // The same colour and format give the same bytes, so a test can call this again for its
        // expected value.
        QImage image(24, 32, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // Declared before db so that db is destroyed first, while the directory still exists.
    QTemporaryDir runFolder;
    TableDatabase db;
};
