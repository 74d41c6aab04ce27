/*
 * Checks that two ways of joining employees with wage records give the same rows in the same
 * order. joinWageRecords works on two lists of employee numbers, while the nested scan reads the
 * same numbers from two open tables. The fixture rebuilds those tables from the lists, so a single
 * expected result serves both. Fixed cases settle the rules, and random data then compares the two
 * forms with each other.
 */
#include "payroll/wagejoin.h"

#include "data/localdataaccess.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Has to stand in the namespace of WageJoinRow, outside the unnamed one, because gtest finds it by
// argument-dependent lookup when it prints a failed comparison.
inline void PrintTo(const WageJoinRow& row, std::ostream* out)
{
    *out << "{" << row.employee << ", " << row.wageRecord << "}";
}

namespace {

// Both join forms over an employee table "b" and a wage table "a" holding
// these numbers in this order.
class WageJoinTest : public ::testing::Test {
protected:
    void makeTables(const QStringList& employees, const QStringList& wages)
    {
        // Frees both aliases and files, so that a test can call this repeatedly with new numbers.
        m_db.closeAll();
        make(QStringLiteral("b"), {{QStringLiteral("员工编号"), FieldKind::Text, 20},
                                   {QStringLiteral("员工姓名"), FieldKind::Text, 20}},
             employees);
        make(QStringLiteral("a"), {{QStringLiteral("员工编号"), FieldKind::Text, 20},
                                   {QStringLiteral("实发工资"), FieldKind::Double, 0}},
             wages);
    }

    QList<WageJoinRow> nested() { return joinWageRecordsByNestedScan(m_access, QStringLiteral("b"), QStringLiteral("a")); }

    QTemporaryDir m_dir;
    TableDatabase m_db;
    // Refers to m_db and so is declared after it; m_dir comes first so that it outlives the
    // database.
    LocalDataAccess m_access{m_db};

private:
    void make(const QString& alias, const std::vector<FieldDescription>& fields, const QStringList& numbers)
    {
        const QString path = m_dir.filePath(alias + QStringLiteral(".edb"));
        QFile::remove(path);
        ASSERT_TRUE(m_db.create(path, fields)) << m_db.lastError().toStdString();
        ASSERT_TRUE(m_db.open(path, alias));
        for (const QString& number : numbers) {
            // The second column's kind tells the employee table from the wage table; its value is
            // a filler that the join results do not show.
            if (fields.at(1).kind == FieldKind::Text)
                ASSERT_TRUE(m_db.append({FieldValue::text(number), FieldValue::text(QStringLiteral("名"))}));
            else
                ASSERT_TRUE(m_db.append({FieldValue::text(number), FieldValue::number(1)}));
        }
    }
};

TEST_F(WageJoinTest, RowsFollowEmployeesThenTheirRecords)
{
    struct Case {
        const char* what;
        QStringList employees;
        QStringList wages;
        QList<WageJoinRow> rows;
    };
    const QString e1 = QStringLiteral("E1");
    const QString e2 = QStringLiteral("E2");
    // Rows hold zero-based positions. With employees E1, E2 and records E2, E1, employee 0 finds
    // record 1 and employee 1 finds record 0, hence {0, 1}, {1, 0}.
    const Case cases[] = {
        {"no employees", {}, {e1}, {}},
        {"no records", {e1}, {}, {}},
        {"records in employee order, not record order", {e1, e2}, {e2, e1}, {{0, 1}, {1, 0}}},
        {"an employee with two records gets two rows", {e1, e2}, {e1, e2, e1}, {{0, 0}, {0, 2}, {1, 1}}},
        {"an employee listed twice matches twice", {e1, e1}, {e1}, {{0, 0}, {1, 0}}},
        {"numbers compare byte for byte", {QStringLiteral("e1"), QStringLiteral("E1 "), e1}, {e1},
         {{2, 0}}},
        {"a record of nobody and an employee without record", {e1, e2}, {QStringLiteral("X"), e2}, {{1, 1}}},
        {"the empty number matches itself", {QString(), e1}, {QString()}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(joinWageRecords(c.employees, c.wages), c.rows);
        makeTables(c.employees, c.wages);
        EXPECT_EQ(nested(), c.rows);
    }
}

TEST_F(WageJoinTest, HashJoinGivesTheRowsOfTheNestedScanInItsOrder)
{
    // The fixed seed gives the same data in each run, so a failing round can be repeated.
    QRandomGenerator random(14);
    for (int round = 0; round < 5; ++round) {
        QStringList employees, wages;
        // Sixty draws from fifty numbers are sure to repeat some employees.
        for (int e = 0; e < 60; ++e)
            employees.append(QStringLiteral("YG%1").arg(random.bounded(50)));
        // Numbers from YG50 to YG69 can occur here but not among the employees, which gives
        // records without a match.
        for (int r = 0; r < 120; ++r)
            wages.append(QStringLiteral("YG%1").arg(random.bounded(70)));
        makeTables(employees, wages);
        const QList<WageJoinRow> expected = nested();
        // Guards against a comparison of two empty lists, which would prove nothing.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(joinWageRecords(employees, wages), expected) << "round " << round;
    }
}

TEST_F(WageJoinTest, NestedScanWithoutTheWageTableAddsNoRows)
{
    makeTables({QStringLiteral("E1")}, {QStringLiteral("E1")});
    // Table "b" stays open, so the scan still has an employee to look up but nothing to search.
    ASSERT_TRUE(m_db.close(QStringLiteral("a")));
    EXPECT_TRUE(nested().isEmpty());
}

}  // namespace
