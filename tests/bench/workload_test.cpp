/*
 * Has layOutWorkload write a small set of tables to a temporary folder and checks that they fit
 * together. readTable loads a whole table as maps from field name to value, and the tests join
 * those maps by code or number: employees to departments, categories and schemes, formulas to
 * items, wages to employees. The Workload fixture lays the tables out anew for each test with the
 * sizes set in SetUp, and the expected counts come from these sizes, so a changed size can upset a
 * number written into a test.
 */
#include "bench/workload.h"

#include "data/tabledatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace {

// Every record of a table, each as its fields read as text or number.
struct Rows {
    QStringList fieldNames;
    std::vector<std::map<QString, FieldValue>> records;
};

// A table that cannot be opened gives empty Rows, so callers check the record count before they
// rely on their loops.
Rows readTable(TableDatabase& db, const QString& path)
{
    Rows rows;
    if (!db.open(path))
        return rows;
    // Field numbers start at 1.
    for (int f = 1; f <= db.fieldCount(); ++f)
        rows.fieldNames.append(db.fieldName(f));
    db.first();
    for (int r = 0; r < db.recordCount(); ++r, db.skip()) {
        std::map<QString, FieldValue> record;
        for (const QString& name : rows.fieldNames)
            record[name] = db.read(name);
        // The record's own id, which the employee table uses to refer to a category, goes under a
        // name that is not a field: loops over fieldNames pass it by.
        record[QStringLiteral("#id")] = FieldValue::integer(db.recordId());
        rows.records.push_back(record);
    }
    db.close(path);
    return rows;
}

// Throws if the field is missing or not text, which GoogleTest reports as a failure of the test.
QString text(const std::map<QString, FieldValue>& record, const char* field)
{
    return std::get<QString>(record.at(QString::fromUtf8(field)).data());
}

// Takes integer and floating fields alike; a fraction is cut off, so 3.7 gives 3. Text throws.
qint64 number(const std::map<QString, FieldValue>& record, const char* field)
{
    const FieldValue::Data& data = record.at(QString::fromUtf8(field)).data();
    if (const auto* v = std::get_if<qint64>(&data))
        return *v;
    return qint64(std::get<double>(data));
}

class Workload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        size.employees = 40;
        size.departments = 25;
        size.departmentLevels = 4;
        size.schemes = 3;
        size.itemsPerScheme = 5;
        size.wageMonths = 3;
        // With 40 employees and 3 months there is room for 120 records, so 100 leaves the last
        // month partly filled.
        size.wageRecords = 100;
        size.categoryEntriesPerKind = 6;
        QString error;
        ASSERT_TRUE(layOutWorkload(dir.path(), size, &error)) << error.toStdString();
    }
    QString table(const char* name) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("数据库/") + QString::fromUtf8(name));
    }

    QTemporaryDir dir;
    WorkloadSize size;
    TableDatabase db;
};

} // namespace

TEST_F(Workload, DepartmentsFormOneTreeInPreOrder)
{
    const Rows departments = readTable(db, table("部门信息.edb"));
    ASSERT_EQ(int(departments.records.size()), size.departments);
    QSet<QString> seen;
    int deepest = 0;
    for (const auto& record : departments.records) {
        const QString code = text(record, "部门编码");
        ASSERT_EQ(code.size() % 3, 0) << code.toStdString();
        // Three digits stand for one level, and a group may be anything but 000: the three
        // branches ask for a non-zero last, middle or first digit. 001 and 120 pass.
        ASSERT_TRUE(code.contains(QRegularExpression(QStringLiteral("^([0-9]{2}[1-9]|[0-9][1-9][0-9]|[1-9][0-9]{2})+$"))))
            << code.toStdString();
        EXPECT_FALSE(text(record, "部门名称").isEmpty());
        EXPECT_FALSE(seen.contains(code)) << code.toStdString();
        // Pre-order: a parent always comes before its children.
        if (code.size() > 3) {
            // For 001002003 the parent is 001002, the code without its last three digits.
            EXPECT_TRUE(seen.contains(code.left(code.size() - 3))) << code.toStdString();
        }
        seen.insert(code);
        deepest = std::max(deepest, int(code.size()) / 3);
    }
    EXPECT_EQ(deepest, size.departmentLevels);
}

TEST_F(Workload, EmployeesReferToDepartmentsCategoriesAndSchemes)
{
    const Rows departments = readTable(db, table("部门信息.edb"));
    const Rows categories = readTable(db, table("员工信息类别.edb"));
    const Rows employees = readTable(db, table("员工信息.edb"));
    ASSERT_EQ(int(employees.records.size()), size.employees);
    ASSERT_EQ(int(categories.records.size()), 4 * size.categoryEntriesPerKind);

    QSet<QString> codes;
    for (const auto& record : departments.records)
        codes.insert(text(record, "部门编码"));
    // Employees name a category by the id of its record. An id that no category has yields an
    // empty string from this map and fails the comparison with the kind.
    std::map<qint64, QString> kindOfId;
    for (const auto& record : categories.records)
        kindOfId[number(record, "#id")] = text(record, "类别名称");

    QSet<QString> numbers;
    for (const auto& record : employees.records) {
        const QString id = text(record, "员工编号");
        EXPECT_FALSE(numbers.contains(id));
        numbers.insert(id);
        EXPECT_TRUE(codes.contains(text(record, "部门编码"))) << id.toStdString();
        for (const char* kind : {"学历", "籍贯", "职务", "银行名称"})
            EXPECT_EQ(kindOfId[number(record, kind)], QString::fromUtf8(kind)) << id.toStdString() << " " << kind;
        EXPECT_GE(number(record, "套帐编号"), 1);
        EXPECT_LE(number(record, "套帐编号"), size.schemes);
        EXPECT_EQ(text(record, "身份证号码").size(), 18);
        EXPECT_FALSE(std::get<QByteArray>(record.at(QStringLiteral("像片")).data()).isEmpty());
        EXPECT_GE(number(record, "年龄"), number(record, "工作工龄"));
        EXPECT_GE(number(record, "工作工龄"), number(record, "本单位工作工龄"));
    }
}

TEST_F(Workload, ItemFormulasReferToItemsOfTheirOwnScheme)
{
    const Rows schemes = readTable(db, table("套帐名称.edb"));
    const Rows items = readTable(db, table("套帐项目列表.edb"));
    ASSERT_EQ(int(schemes.records.size()), size.schemes);
    ASSERT_EQ(int(items.records.size()), size.schemes * size.itemsPerScheme);

    std::map<qint64, qint64> schemeOfItem;
    std::map<qint64, QString> nameOfItem;
    for (const auto& record : items.records) {
        const qint64 item = number(record, "项目编号");
        // Item numbers are unique over all schemes, not just within one; without that, the map
        // could not tell which scheme an item belongs to.
        EXPECT_EQ(schemeOfItem.count(item), 0u) << item;
        schemeOfItem[item] = number(record, "套帐编号");
        nameOfItem[item] = text(record, "项目名称");
    }
    const QRegularExpression reference(QStringLiteral(":g([0-9]+)@"));
    std::map<qint64, int> itemsSeen;
    for (const auto& record : items.records) {
        const qint64 scheme = number(record, "套帐编号");
        const qint64 item = number(record, "项目编号");
        const QString stored = text(record, "项目公式");
        const QString shown = text(record, "显示公式");
        // The first item met in each scheme is the net pay, whose formula refers to itself: item 6
        // would hold :g6@. It is exempt from the rules below, which forbid a self-reference, so
        // the result depends on the order of the table.
        if (itemsSeen[scheme]++ == 0) {
            EXPECT_EQ(text(record, "项目名称"), QStringLiteral("实发工资"));
            EXPECT_EQ(stored, QStringLiteral(":g%1@").arg(item));
            EXPECT_EQ(shown, QStringLiteral("实发工资"));
            continue;
        }
        // The display formula is the stored one with each reference replaced by the item's name.
        QString expanded = stored;
        int references = 0;
        // The matches are taken from stored while expanded changes, so their positions stay valid.
        // The closing @ belongs to the replaced text, which keeps :g1@ from hitting the start of
        // :g12@.
        for (auto it = reference.globalMatch(stored); it.hasNext(); ++references) {
            const qint64 target = it.next().captured(1).toLongLong();
            // Checked before the lookups with [], which would add a missing item to the maps.
            ASSERT_EQ(schemeOfItem.count(target), 1u) << stored.toStdString();
            EXPECT_EQ(schemeOfItem[target], scheme) << stored.toStdString();
            EXPECT_NE(target, item) << stored.toStdString();
            expanded.replace(QStringLiteral(":g%1@").arg(target), nameOfItem[target]);
        }
        EXPECT_EQ(references, 3) << stored.toStdString();
        EXPECT_EQ(expanded, shown);
    }
    // Five items in each scheme and fifteen in all leave exactly three schemes.
    for (const auto& [scheme, count] : itemsSeen)
        EXPECT_EQ(count, size.itemsPerScheme) << scheme;
}

TEST_F(Workload, WageTableHasOneColumnPerItemNameAndOneRecordPerEmployeeMonth)
{
    const Rows items = readTable(db, table("套帐项目列表.edb"));
    QStringList distinct;
    // Names are put in front as they first turn up, so items A, B, A, C give C, B, A: the wage
    // columns run in reverse order of first appearance.
    for (const auto& record : items.records)
        if (!distinct.contains(text(record, "项目名称")))
            distinct.prepend(text(record, "项目名称"));

    ASSERT_TRUE(db.open(table("工资2005.edb")));
    QStringList expected{QStringLiteral("员工编号"), QStringLiteral("年份"), QStringLiteral("月份"),
                         QStringLiteral("套帐类型")};
    expected += distinct;
    QStringList fields;
    for (int f = 1; f <= db.fieldCount(); ++f)
        fields.append(db.fieldName(f));
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(db.fieldSize(QStringLiteral("员工编号")), 20);
    EXPECT_EQ(db.fieldSize(QStringLiteral("年份")), 4);
    EXPECT_EQ(db.fieldSize(QStringLiteral("月份")), 2);
    EXPECT_EQ(db.fieldSize(QStringLiteral("套帐类型")), 2);
    for (int f = 5; f <= db.fieldCount(); ++f)
        EXPECT_EQ(db.fieldKind(f), FieldKind::Double) << f;
    db.close(table("工资2005.edb"));

    const Rows employees = readTable(db, table("员工信息.edb"));
    std::map<QString, qint64> schemeOf;
    for (const auto& record : employees.records)
        schemeOf[text(record, "员工编号")] = number(record, "套帐编号");
    const Rows wages = readTable(db, table("工资2005.edb"));
    ASSERT_EQ(int(wages.records.size()), size.wageRecords);
    std::set<std::tuple<QString, QString, QString>> keys;
    for (const auto& record : wages.records) {
        const QString employee = text(record, "员工编号");
        // insert reports false for a key already present, so a second record for the same
        // employee, year and month fails.
        EXPECT_TRUE(keys.insert({employee, text(record, "年份"), text(record, "月份")}).second);
        ASSERT_EQ(schemeOf.count(employee), 1u);
        EXPECT_EQ(text(record, "套帐类型"), QString::number(schemeOf[employee]));
    }
    // 40 employees a month: January and February in full, then the first 20 of March.
    EXPECT_EQ(text(wages.records.front(), "月份"), QStringLiteral("1"));
    EXPECT_EQ(text(wages.records.back(), "月份"), QStringLiteral("3"));
    EXPECT_EQ(text(wages.records.back(), "年份"), QStringLiteral("2001"));
}

TEST_F(Workload, SameSizeGivesTheSameTablesAndALayoutReplacesTheOldOne)
{
    QTemporaryDir other;
    ASSERT_TRUE(layOutWorkload(other.path(), size));
    ASSERT_TRUE(layOutWorkload(dir.path(), size));  // over the first layout
    for (const char* name : {"部门信息.edb", "员工信息类别.edb", "员工信息.edb", "套帐名称.edb", "套帐项目列表.edb",
                             "工资2005.edb"}) {
        // a comes from the folder laid out twice, b from one laid out once. Appending instead of
        // replacing would show as 80 employees against 40.
        const Rows a = readTable(db, table(name));
        const Rows b = readTable(db, QDir(other.path()).filePath(QStringLiteral("数据库/") + QString::fromUtf8(name)));
        ASSERT_EQ(a.records.size(), b.records.size()) << name;
        // Two tables that both failed to open would compare as equal.
        ASSERT_FALSE(a.records.empty()) << name;
        for (std::size_t r = 0; r < a.records.size(); ++r)
            for (const QString& field : a.fieldNames)
                ASSERT_EQ(a.records[r].at(field).data(), b.records[r].at(field).data()) << name << " " << r;
    }
    const Rows accounts = readTable(db, table("登入账号.edb"));
    ASSERT_EQ(accounts.records.size(), 1u);
    EXPECT_EQ(text(accounts.records.front(), "管理员"), QStringLiteral("Velmora"));
}

TEST(WorkloadEdges, NoWageRecordsLeavesTheWageTableOut)
{
    QTemporaryDir dir;
    WorkloadSize size;
    size.employees = 5;
    size.departments = 2;
    size.wageRecords = 0;
    ASSERT_TRUE(layOutWorkload(dir.path(), size));
    // No records means no file at all, not an empty table; the next check shows that the layout
    // did run.
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("数据库/工资2005.edb"))));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("数据库/员工信息.edb"))));
}
