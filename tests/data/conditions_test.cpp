// Record search with condition texts, the aggregates and field-list writes.
#include "tablefixture.h"

#include "data/conversions.h"

#include <limits>

namespace {

// Five records covering every field kind with a test.
class ConditionSearch : public TableFixture {
protected:
    void SetUp() override
    {
        const auto i = [](qint64 v) { return FieldValue::integer(v); };
        const auto d = [](double v) { return FieldValue::number(v); };
        const auto b = [](bool v) { return FieldValue::boolean(v); };
        const auto t = [](DateTime v) { return FieldValue::dateTime(v); };
        const auto memo = [](const char* v) { return FieldValue(FieldKind::Memo, QString::fromUtf8(v)); };
        const auto bytes = FieldValue::bytes(QByteArrayLiteral("x"));
        makeTable(QStringLiteral("records.edb"),
                  {{u8("名称"), FieldKind::Text, 20},
                   {u8("代码"), FieldKind::Text, 20},
                   {u8("数值"), FieldKind::Double, 8},
                   {u8("整数"), FieldKind::Int, 4},
                   {u8("字节"), FieldKind::Byte, 1},
                   {u8("短整数"), FieldKind::Short, 2},
                   {u8("标志"), FieldKind::Bool, 1},
                   {u8("日期"), FieldKind::DateTime, 8},
                   {u8("备注"), FieldKind::Memo, 0},
                   {u8("照片"), FieldKind::Bytes, 0}},
                  {
                      {textValue("甲"), textValue(""), d(2.00000005), i(10), i(200), i(-5), b(true), t(30270), memo("m"), bytes},
                      {textValue("乙"), textValue(""), d(2.0000002), i(20), i(0), i(5), b(false), t(30270.5), memo(""), bytes},
                      {textValue("Sand and Co"), textValue("p and q"), d(1.5), i(10), i(255), i(0), b(false), t(0), memo(""), bytes},
                      {textValue("甲 "), textValue(""), d(-1), i(30), i(1), i(1), b(true), t(-700000), memo(""), bytes},
                      {textValue("a=b"), textValue(""), d(2), i(40), i(2), i(2), b(false), t(3000000), memo(""), bytes},
                  });
    }
};

struct MatchCase {
    const char* condition;
    QList<int> records;
};

TEST_F(ConditionSearch, WhichRecordsACondition)
{
    const QList<int> all{1, 2, 3, 4, 5};
    const MatchCase cases[] = {
        // numbers within an absolute 1e-7, in both widths
        {"数值 = 2", {1, 5}},
        {"数值=2", {1, 5}},
        {"数值 > 2", {2}},
        {"数值 >= 2", {1, 2, 5}},
        {"数值 <= 2", {1, 3, 4, 5}},
        {"数值 <> 2", {2, 3, 4}},
        {"数值 < 2", {3, 4}},
        {"数值 ＝ 2", {1, 5}},
        {"数值＞2", {2}},
        {"数值 ＞＝ 2", {1, 2, 5}},
        {"数值＜＝2", {1, 3, 4, 5}},
        {"数值 ＜＞ 2", {2, 3, 4}},
        {"数值＜2", {3, 4}},
        {"数值 = abc", {}},
        {"数值 > abc", {1, 2, 3, 5}},
        {"字节 = 200", {1}},
        {"字节 > 199", {1, 3}},
        {"短整数 = -5", {1}},
        {"短整数 < 0", {1}},
        // text: "=" byte for byte, every other operator "differs"
        {"名称 = 甲", {1}},
        {"名称=甲", {1}},
        {"名称 =  甲  ", {1}},
        {"名称 > 甲", {2, 3, 4, 5}},
        {"名称 <= 甲", {2, 3, 4, 5}},
        {"代码 =", {1, 2, 4, 5}},
        // joiner, blanks or none around it
        {"名称 = 乙 and 整数 = 20", {2}},
        {"名称=乙and整数=20", {2}},
        {"名称 = 乙   and   整数=20", {2}},
        {"名称 = 乙 and 整数 = 10", {}},
        {"整数 = 10 and 数值 < 2", {3}},
        // "and" in a value splits it unless quoted
        {"名称 = Sand and Co", {}},
        {"名称 ＝'Sand and Co'", {3}},
        {"名称 ＝' Sand and Co '", {3}},
        {"名称 = S%$%$%$ %$%$%$ Co", {3}},
        {"名称 = 'Sand and Co' and 代码 = 'p and q'", {3}},
        {"名称 = 'Sand and Co' and 代码 = 'p and'", {}},
        // the operator twice: the part is ignored
        {"名称 = a=b", all},
        {"名称 = a=b and 整数 = 30", {4}},
        {"名称 = 甲 AND 整数 = 10", all},
        // bool: "真" against true, anything else against false, any operator
        {"标志 = 真", {1, 4}},
        {"标志 <> 真", {1, 4}},
        {"标志 = 假", {2, 3, 5}},
        {"标志 =", {2, 3, 5}},
        {"标志 > 1", {2, 3, 5}},
        // date-times, clamped to 0100-01-01 .. 9999-12-31
        {"日期 = 1982-11-15", {1}},
        {"日期 > 1982-11-15", {2, 5}},
        {"日期 >= 1982-11-15 12:00:00", {2, 5}},
        {"日期 < 1899-12-31", {3, 4}},
        {"日期 <> 1982-11-15", {2, 3, 4, 5}},
        {"日期 = 0100-01-01", {4}},
        {"日期 = 9999-12-31", {5}},
        {"日期 = 无效", {3}},
        // kinds without a test hold
        {"备注 = zzz", all},
        {"照片 = x", all},
        // our rules: no operator, or a field the table lacks, holds for nothing
        {"名称", {}},
        {"整数 = 10 and 名称", {}},
        {"整数 = 10 and", {}},
        {"无此字段 = 1", {}},
        {"整数 = 10 and 无此字段 = 1", {}},
        {"", {}},
    };
    for (const MatchCase& c : cases) {
        m_access.goToRecord(2);
        EXPECT_EQ(findAll(u8(c.condition)), c.records) << c.condition;
        EXPECT_EQ(m_access.recordNumber(), 2) << c.condition;
    }
}

TEST_F(ConditionSearch, FindMovesToTheNextMatchAndRestoresOnAMiss)
{
    const QString tens = u8("整数 = 10");
    ASSERT_TRUE(m_access.first());
    ASSERT_TRUE(m_access.find(tens));
    EXPECT_EQ(m_access.recordNumber(), 1);
    EXPECT_TRUE(m_access.find(tens));  // the current record is tested first
    EXPECT_EQ(m_access.recordNumber(), 1);
    m_access.skip();
    ASSERT_TRUE(m_access.find(tens));
    EXPECT_EQ(m_access.recordNumber(), 3);
    m_access.skip();
    EXPECT_FALSE(m_access.find(tens));
    EXPECT_EQ(m_access.recordNumber(), 4);  // back where the scan began

    // from the last record only that record is tested; it never wraps
    m_access.last();
    EXPECT_FALSE(m_access.find(tens));
    EXPECT_EQ(m_access.recordNumber(), 5);
    EXPECT_TRUE(m_access.find(u8("整数 = 40")));
    EXPECT_EQ(m_access.recordNumber(), 5);

    // an ignored part holds at once
    m_access.goToRecord(2);
    EXPECT_TRUE(m_access.find(u8("名称 = a=b")));
    EXPECT_EQ(m_access.recordNumber(), 2);
}

TEST_F(ConditionSearch, FindOffTheRecords)
{
    // before the first record (as a delete of the first leaves it) the scan
    // starts with the first and reaches the last
    m_access.first();
    m_access.skip(-1);
    ASSERT_TRUE(m_access.isBeforeFirst());
    EXPECT_TRUE(m_access.find(u8("整数 = 40")));
    EXPECT_EQ(m_access.recordNumber(), 5);

    m_access.first();
    m_access.skip(-1);
    EXPECT_FALSE(m_access.find(u8("整数 = 99")));
    EXPECT_TRUE(m_access.isBeforeFirst());

    // after the last record nothing matches, not even an ignored part
    m_access.last();
    m_access.skip();
    ASSERT_TRUE(m_access.isAfterLast());
    EXPECT_FALSE(m_access.find(u8("名称 = a=b")));
    EXPECT_TRUE(m_access.isAfterLast());
}

TEST_F(ConditionSearch, EmptyConditionStepsOnAndFindsNothing)
{
    m_access.goToRecord(2);
    EXPECT_FALSE(m_access.find());
    EXPECT_EQ(m_access.recordNumber(), 3);
}

TEST_F(ConditionSearch, FindAllAppendsInTableOrder)
{
    QList<int> numbers{99};
    m_access.goToRecord(4);
    EXPECT_EQ(m_access.findAll(u8("数值 <= 2"), numbers), 4);
    EXPECT_EQ(numbers, (QList<int>{99, 1, 3, 4, 5}));
    EXPECT_EQ(m_access.recordNumber(), 4);
}

TEST_F(ConditionSearch, RecordMatchesTestsTheCurrentRecord)
{
    m_access.goToRecord(3);
    const QStringList parts{u8("名称 ＝'Sand %$%$%$ Co'"), u8(" 整数 = 10")};
    EXPECT_TRUE(m_access.recordMatches(parts, u8("and")));
    EXPECT_FALSE(m_access.recordMatches(parts, u8(";")));
    EXPECT_FALSE(m_access.recordMatches({}, u8("and")));
    EXPECT_EQ(m_access.recordNumber(), 3);
}

class Aggregates : public TableFixture {
protected:
    void SetUp() override
    {
        std::vector<std::vector<FieldValue>> rows;
        for (const auto& [amount, group] : std::vector<std::pair<double, int>>{
                 {1.5, 1}, {2.5, 1}, {-1.5, 2}, {3, 3}, {1, 3}, {2, 3}, {2e9, 4}, {2e9, 4}, {-2e9, 5}, {-2e9, 5}})
            rows.push_back({FieldValue::number(amount), FieldValue::integer(group)});
        makeTable(QStringLiteral("amounts.edb"),
                  {{u8("金额"), FieldKind::Double, 8}, {u8("组"), FieldKind::Int, 4}}, rows);
    }
};

struct AggregateCase {
    const char* condition;
    double sum;
    double average;
    double maximum;
    double minimum;
};

TEST_F(Aggregates, OverTheMatchingRecords)
{
    constexpr double top = std::numeric_limits<qint32>::max();
    constexpr double bottom = std::numeric_limits<qint32>::min();
    const AggregateCase cases[] = {
        // each addition is cut toward zero into the 32-bit total
        {"组 = 1", 3, 1.5, 2.5, 1.5},
        {"组 = 2", -1, -1, -1.5, -1.5},
        {"组 = 3", 6, 2, 3, 1},
        {"组 = 9", 0, 0, 0, 0},
        // beyond the 32-bit range the total saturates
        {"组 = 4", top, top / 2, 2e9, 2e9},
        {"组 = 5", bottom, bottom / 2, -2e9, -2e9},
    };
    for (const AggregateCase& c : cases) {
        m_access.goToRecord(3);
        const QString field = u8("金额");
        EXPECT_EQ(m_access.sumOf(field, u8(c.condition)), c.sum) << c.condition;
        EXPECT_EQ(m_access.averageOf(field, u8(c.condition)), c.average) << c.condition;
        EXPECT_EQ(m_access.maximumOf(field, u8(c.condition)), c.maximum) << c.condition;
        EXPECT_EQ(m_access.minimumOf(field, u8(c.condition)), c.minimum) << c.condition;
        EXPECT_EQ(m_access.recordNumber(), 3) << c.condition;
    }
}

TEST_F(Aggregates, EmptyConditionUsesTheEnginesArithmetic)
{
    const QString field = u8("金额");
    EXPECT_DOUBLE_EQ(m_access.sumOf(field), 8.5);
    EXPECT_DOUBLE_EQ(m_access.averageOf(field), 0.85);
    EXPECT_EQ(m_access.maximumOf(field), 2e9);
    EXPECT_EQ(m_access.minimumOf(field), -2e9);
}

TEST_F(Aggregates, CollectValuesInTableOrder)
{
    QList<double> values{7};
    m_access.goToRecord(2);
    EXPECT_TRUE(m_access.collectValues(u8("金额"), u8("组 >= 2 and 组 <= 3"), values));
    EXPECT_EQ(values, (QList<double>{7, -1.5, 3, 1, 2}));
    EXPECT_TRUE(m_access.collectValues(u8("金额"), QString(), values));
    EXPECT_EQ(values.size(), 5);
    EXPECT_EQ(m_access.recordNumber(), 2);
}

// Field-list writes, each case on a fresh blank record.
class FieldListWrites : public TableFixture {
protected:
    void SetUp() override
    {
        makeTable(QStringLiteral("items.edb"),
                  {{u8("套帐编号"), FieldKind::Int, 4},
                   {u8("套帐名称"), FieldKind::Text, 20},
                   {u8("项目初始值"), FieldKind::Double, 8},
                   {u8("标志"), FieldKind::Bool, 1},
                   {u8("日期"), FieldKind::DateTime, 8}});
    }
};

struct WriteCase {
    const char* names;
    const char* values;
    bool result;
    double number;      // 套帐编号
    const char* name;   // 套帐名称
    double initial;     // 项目初始值
    bool flag;          // 标志
    DateTime day;       // 日期
};

TEST_F(FieldListWrites, EveryRule)
{
    const WriteCase cases[] = {
        {"", "1;x", true, 0, "", 0, false, 0},
        {"套帐编号;套帐名称", "1;A", true, 1, "A", 0, false, 0},
        // extra values are ignored; too few write nothing
        {"套帐编号;套帐名称", "1;A;B", true, 1, "A", 0, false, 0},
        {"套帐编号;套帐名称;项目初始值", "1;A", false, 0, "", 0, false, 0},
        // a one-field write keeps its ";"
        {"套帐编号", "12;34", true, 12, "", 0, false, 0},
        {"套帐名称", "a;b", true, 0, "a;b", 0, false, 0},
        // no ";" among the values: one field named by the whole name list
        {"套帐编号;套帐名称", "5", true, 0, "", 0, false, 0},
        // a typed ";" splits the value
        {"套帐编号;套帐名称", "7;a;b", true, 7, "a", 0, false, 0},
        // nothing is trimmed; empty items are items
        {"套帐编号;套帐名称", "1; b ", true, 1, " b ", 0, false, 0},
        {"套帐编号;套帐名称", "1;", true, 1, "", 0, false, 0},
        // quotes protect ";" and go; without protection they stay
        {"套帐编号;套帐名称", "3;'a;b'", true, 3, "a;b", 0, false, 0},
        {"套帐编号;套帐名称", "3;'ab'", true, 3, "'ab'", 0, false, 0},
        {"套帐编号;套帐名称", "3;'a;b' 'c'", true, 3, "a;b c", 0, false, 0},
        {"套帐名称", "'a;b'", true, 0, "'a;b'", 0, false, 0},
        {"'套帐编号';套帐名称", "4;x", true, 0, "x", 0, false, 0},
        {"套帐编号;套帐名称", "1;'x;y' %$%$%$", true, 1, "x;y ;", 0, false, 0},
        // conversion by kind
        {"项目初始值", " 2.5x", true, 0, "", 2.5, false, 0},
        {"项目初始值;套帐编号", "abc;-3", true, -3, "", 0, false, 0},
        {"标志", "真", true, 0, "", 0, true, 0},
        {"标志", "真 ", true, 0, "", 0, false, 0},
        {"标志;套帐名称", ";x", true, 0, "x", 0, false, 0},
        {"日期", "1982-11-15", true, 0, "", 0, false, 30270},
        {"日期;套帐编号", "1982-11-15 12:00:00;1", true, 1, "", 0, false, 30270.5},
        {"日期", "无效", true, 0, "", 0, false, 0},
        // a name the table lacks changes nothing else
        {"无此字段;套帐名称", "1;y", true, 0, "y", 0, false, 0},
    };
    for (const WriteCase& c : cases) {
        ASSERT_TRUE(m_access.appendBlankRecord());
        const int record = m_access.recordNumber();
        EXPECT_EQ(m_access.writeFields(u8(c.names), u8(c.values)), c.result) << c.names << " / " << c.values;
        EXPECT_EQ(m_access.recordNumber(), record);
        EXPECT_EQ(m_access.readNumber(u8("套帐编号")), c.number) << c.names << " / " << c.values;
        EXPECT_EQ(m_access.readText(u8("套帐名称")), u8(c.name)) << c.names << " / " << c.values;
        EXPECT_EQ(m_access.readNumber(u8("项目初始值")), c.initial) << c.names << " / " << c.values;
        EXPECT_EQ(m_access.readBool(u8("标志")), c.flag) << c.names << " / " << c.values;
        EXPECT_EQ(m_access.readDateTime(u8("日期")), c.day) << c.names << " / " << c.values;
    }
}

}  // namespace
