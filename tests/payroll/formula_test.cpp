/*
 * Checks how the text of a wage formula becomes a whole amount. The bare evaluator turns
 * arithmetic text into a double or no value, amountOf cuts a double down to a 32-bit integer, and
 * evaluateFormula also resolves references such as :g3@ from the current table. A formula without
 * a value ends as the amount 0. The first tests need no data, while the last group runs on a
 * database table and also checks that the position in it is left as it was.
 */
#include "payroll/formula.h"

#include "payrollfixture.h"

#include <limits>
#include <optional>

namespace {

struct ScriptCase {
    const char* text;
    std::optional<double> value;
};

TEST(ScriptComponentTest, ReadsTheArithmeticOfStoredFormulas)
{
    // 8-2-2 gives 4 and 8/2/2 gives 2 because operators of equal rank group from the left; from
    // the right both would give 8. A double minus as in 5000--300 has to be readable because a
    // reference after a minus can stand for a negative value, as in :g1@-:g2@ further down.
    const ScriptCase cases[] = {
        {"5000--300", 5300},
        {"2+3*4", 14},
        {"(2+3)*4", 20},
        {"8-2-2", 4},
        {"8/2/2", 2},
        {"10/4", 2.5},
        {"-(2+3)*2", -10},
        {"2*-3", -6},
        {"+4", 4},
        {" 1 + 2 ", 3},
        {".5+5.", 5.5},
        {"007", 7},
        {"((((1))))", 1},
    };
    ScriptComponent script;
    for (const ScriptCase& c : cases)
        EXPECT_EQ(script.evaluate(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(ScriptComponentTest, GivesNoValueForTextItCannotRead)
{
    // Broken syntax, characters outside the grammar (an exponent, names, references, the
    // full-width １) and divisions by zero all end the same way. 1e5 and 1 2 must fail as a whole
    // instead of giving the leading 1.
    const char* const cases[] = {
        "", " ", "1+", "(1", "1)", "()", "1..2", "1 2", "1e5", "工资+1", "1+:g3@", ":g", "1/0", "0/0",
        "1/(2-2)", "１", "--", "2**3", "abs(1)", "1;2",
    };
    ScriptComponent script;
    for (const char* text : cases)
        EXPECT_EQ(script.evaluate(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(ScriptComponentTest, DeepNestingEndsWithoutValueInsteadOfExhaustingTheStack)
{
    ScriptComponent script;
    const int deep = 100000;
    // Parentheses and signs are tried separately, since a run of signs can nest as deeply as
    // parentheses do.
    EXPECT_EQ(script.evaluate(QString(deep, u'(') + u'1' + QString(deep, u')')), std::nullopt);
    EXPECT_EQ(script.evaluate(QString(deep, u'-') + u'1'), std::nullopt);
    // Nesting just below the limit still has to work, so refusing nested text altogether would not
    // pass.
    const int shallow = ScriptComponent::kMaxDepth - 1;
    EXPECT_EQ(script.evaluate(QString(shallow, u'(') + u'1' + QString(shallow, u')')), 1.0);
}

TEST(AmountTest, TruncatesTowardZeroAndSaturatesAt32Bits)
{
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    // 0.57 * 100 comes out just under 57 in binary, so a plain cast would give 56; the expected 57
    // calls for a small tolerance before the cut. Converting a double outside the integer's range
    // is undefined in C++, hence the cases beyond both ends, the infinity and the NaN.
    const struct {
        double value;
        qint32 amount;
    } cases[] = {
        {2.5, 2},          {-2.5, -2},       {0.57 * 100, 57},   {-0.0, 0},
        {2147483647, kMax}, {2147483648.0, kMax}, {1e300, kMax},  {std::numeric_limits<double>::infinity(), kMax},
        {-2147483648.0, kMin}, {-2147483648.9, kMin}, {-1e300, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(amountOf(c.value), c.amount) << c.value;
}

// A work table as the wage windows make it: one scheme's items.
class EvaluateFormulaTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        // Item numbers and record positions differ: item 7 is record 1 and item 3 is record 2, so
        // a lookup by position would give other amounts. Item 9 is absent and item 10 holds 0,
        // which the cases below rely on.
        addItems({{1, 7, QStringLiteral("实发工资"), 1200, {}, {}},
                  {1, 3, QStringLiteral("基本工资"), 100, {}, {}},
                  {1, 4, QStringLiteral("奖金"), 50, {}, {}},
                  {1, 5, QStringLiteral("a"), 10, {}, {}},
                  {1, 6, QStringLiteral("b"), 4, {}, {}},
                  {1, 8, QStringLiteral("c"), -10, {}, {}},
                  {1, 1, QStringLiteral("d"), 5000, {}, {}},
                  {1, 2, QStringLiteral("e"), -300, {}, {}},
                  {1, 10, QStringLiteral("f"), 0, {}, {}}});
        // evaluateFormula is given no table name and searches the current table, so the item table
        // must be selected here.
        ASSERT_TRUE(gDataAccess->selectTable(itemPath()));
    }

    ScriptComponent script;
};

TEST_F(EvaluateFormulaTest, ReplacesEachReferenceByTheInitialValueOfItsItem)
{
    // The result is cut like any amount: 10/4 is 2.5 and gives 2, and -10/4 gives -2. Precedence
    // holds across references, as 100+50*2 is 200. The last two cases leave the 32-bit range and
    // stop at its ends.
    const struct {
        const char* formula;
        qint32 amount;
    } cases[] = {
        {":g7@", 1200},
        {":g3@+:g4@*2", 200},
        {":g5@/:g6@", 2},
        {":g8@/:g6@", -2},
        {":g1@-:g2@", 5300},
        {":g3@+:g3@", 200},
        {"7*3", 21},
        {"-:g2@", 300},
        {":g3@*:g2@", -30000},
        {":g007@", 1200},
        {":g9@", 0},            // no item 9
        {":g3@+:g9@", 0},       // one missing reference makes the whole amount 0
        {":g@", 0},
        {":gx@", 0},            // not an item number: missing
        {":g 3@", 0},
        {":g-3@", 0},
        {":g3@+工资", 0},       // a name left as text
        {":g3@+:g", 0},         // a stray opener
        {":g3@/:g10@", 0},      // division by an item holding 0
        {"2147483647+:g3@", std::numeric_limits<qint32>::max()},
        {"-2147483647-:g3@", std::numeric_limits<qint32>::min()},
    };
    for (const auto& c : cases) {
        // The caller's loop stands on some record; it must stand there again afterwards.
        ASSERT_TRUE(gDataAccess->goToRecord(4));
        EXPECT_EQ(evaluateFormula(nullptr, script, *gDataAccess, QString::fromUtf8(c.formula)), c.amount)
            << c.formula;
        EXPECT_EQ(gDataAccess->recordNumber(), 4) << c.formula;
        EXPECT_EQ(db().currentPath(), itemPath());
    }
}

TEST_F(EvaluateFormulaTest, LooksReferencesUpInWhicheverTableIsCurrent)
{
    // A work table with other values for the same numbers.
    const QString work = m_dir.filePath(QStringLiteral("e.edb"));
    ASSERT_TRUE(db().create(work, {{QStringLiteral("项目编号"), FieldKind::Int, 0},
                                   {QStringLiteral("项目初始值"), FieldKind::Double, 0}}));
    ASSERT_TRUE(db().open(work, QStringLiteral("e")));
    ASSERT_TRUE(db().append({FieldValue::integer(3), FieldValue::number(1.5)}));
    ASSERT_TRUE(db().append({FieldValue::integer(4), FieldValue::number(2)}));
    // 1.5*2*10 is 30. Cutting 1.5 to a whole number before multiplying would give 20, and the
    // values of the item table would give 50000.
    EXPECT_EQ(evaluateFormula(nullptr, script, *gDataAccess, QStringLiteral(":g3@*:g4@*10")), 30);
    // Item 7 exists in the item table but not in this one, so it counts as missing.
    EXPECT_EQ(evaluateFormula(nullptr, script, *gDataAccess, QStringLiteral(":g7@")), 0);
    // Appending left record 2 current, and both calls must come back to it.
    EXPECT_EQ(gDataAccess->recordNumber(), 2);
}

}  // namespace
