// Lookups whose values are data: whatever a value holds, it finds exactly the
// record that holds it.
#include "tablefixture.h"

#include "data/recordlookup.h"

namespace {

// Values that a textual condition would misread: blanks at either end, operator words and signs in
// normal and full width, quotes, a semicolon, and the empty string. Each value occurs once, which
// the exact-match tests rely on, and its position is its record number: a;b is record 12.
const char* const kTrickyNumbers[] = {
    "1001", "1001 ", " 1001", "a and b", "and", "x=y", "x＝y", "p<>q", "＜＞", "it's", "'q'", "a;b", "%$%$%$", "",
};

class RecordLookup : public TableFixture {
protected:
    void SetUp() override
    {
        std::vector<std::vector<FieldValue>> rows;
        int n = 0;
        // A braced list is evaluated left to right, so ++n comes before n % 2: 序号 runs from 1 to
        // 14 and 在职 is true for the seven even ones.
        for (const char* number : kTrickyNumbers)
            rows.push_back({textValue(number), FieldValue::integer(++n), FieldValue::boolean(n % 2 == 0)});
        makeTable(QStringLiteral("employees.edb"),
                  {{u8("员工编号"), FieldKind::Text, 20}, {u8("序号"), FieldKind::Int, 4}, {u8("在职"), FieldKind::Bool, 1}},
                  rows);
    }

    // Every record number, in table order, that findRecord visits from the first.
    QList<int> allFound(const QList<ConditionPart>& parts)
    {
        QList<int> found;
        m_access.first();
        // findRecord tests the current record first, so the skip after a hit is needed; without it
        // the same record would be found forever.
        while (findRecord(m_access, parts)) {
            found.append(m_access.recordNumber());
            m_access.skip();
        }
        return found;
    }
};

TEST_F(RecordLookup, EachValueFindsExactlyItsRecord)
{
    int record = 0;
    for (const char* number : kTrickyNumbers) {
        ++record;
        const QList<ConditionPart> parts{{u8("员工编号"), OperatorCode::Equal, u8(number)}};
        EXPECT_EQ(allFound(parts), QList<int>{record}) << '"' << number << '"';
    }
}

TEST_F(RecordLookup, TestsByFieldKindLikeTheConditionLanguage)
{
    const auto found = [this](const char* field, OperatorCode op, const char* value) {
        return allFound({{u8(field), op, u8(value)}});
    };
    // Numbers compare with a tolerance, so 3.00000001 still finds 3.
    EXPECT_EQ(found("序号", OperatorCode::Equal, "3.00000001"), QList<int>{3});
    EXPECT_EQ(found("序号", OperatorCode::GreaterOrEqual, "13"), (QList<int>{13, 14}));
    EXPECT_EQ(found("员工编号", OperatorCode::NotEqual, "1001").size(), 13);
    EXPECT_EQ(found("在职", OperatorCode::Equal, "真").size(), 7);
    // never holds: a field the table lacks, or no operator
    EXPECT_EQ(found("无此字段", OperatorCode::Equal, "1"), QList<int>{});
    EXPECT_EQ(found("序号", OperatorCode::None, "1"), QList<int>{});
    EXPECT_EQ(allFound({}), QList<int>{});
    // several parts must all hold
    EXPECT_EQ(allFound({{u8("员工编号"), OperatorCode::Equal, u8("a;b")}, {u8("序号"), OperatorCode::Equal, u8("12")}}),
              QList<int>{12});
    EXPECT_EQ(allFound({{u8("员工编号"), OperatorCode::Equal, u8("a;b")}, {u8("序号"), OperatorCode::Equal, u8("1")}}),
              QList<int>{});
}

TEST_F(RecordLookup, AMissLeavesTheStartRecordCurrent)
{
    m_access.goToRecord(5);
    // The search only runs forward: 1001 is in record 1, behind the start, so it misses and goes
    // back to record 5. TableDatabase::findNext would stay after the last record instead.
    EXPECT_FALSE(findRecord(m_access, {{u8("员工编号"), OperatorCode::Equal, u8("1001")}}));
    EXPECT_EQ(m_access.recordNumber(), 5);
}

TEST(RecordLookupPlaceholder, AnswersLikeThePlaceholdersFind)
{
    DataAccess placeholder;
    EXPECT_TRUE(findRecord(placeholder, {{u8("员工编号"), OperatorCode::Equal, u8("1")}}));
}

}  // namespace
