// Generated texts against the evaluator: no text crashes it, and every
// well-formed text gives the value that a computation over the generated
// expression gives.

#include "payroll/formula.h"

#include "data/conversions.h"
#include "data/localdataaccess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

namespace {

// Initial values of the items 1 .. 6 of the work table.
const double kInitialValues[] = {1200, -300, 12.5, 0.25, 0, 99999};

// Builds a text of the evaluator's grammar together with its value, taking
// the same operations in the same order as a reader must; nullopt once a
// division by zero occurs anywhere.
class Generator {
public:
    // The seed fixes the sequence of choices, so a failing text comes back on the next run with
    // the same standard library. withReferences lets :g1@ to :g6@ into the text.
    explicit Generator(unsigned seed, bool withReferences) : m_random(seed), m_references(withReferences) {}

    // Appends to text and returns the value computed alongside. A lost value does not stop the
    // generation, because the text still has to be completed as a well-formed one.
    std::optional<double> expression(QString& text, int depth)
    {
        std::optional<double> value = term(text, depth);
        // Past depth 3 at most one further operator follows, which keeps nested texts small.
        const int more = pick(0, depth > 3 ? 1 : 3);
        for (int i = 0; i < more; ++i) {
            const bool plus = pick(0, 1) == 0;
            text += plus ? u'+' : u'-';
            blanks(text);
            const std::optional<double> right = term(text, depth);
            // Values are combined from left to right as the operators appear. Rounding then
            // matches that of a reader working in the same order, so the results can be compared
            // exactly.
            value = value && right ? std::optional(plus ? *value + *right : *value - *right) : std::nullopt;
        }
        return value;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::optional<double> term(QString& text, int depth)
    {
        std::optional<double> value = factor(text, depth);
        const int more = pick(0, depth > 3 ? 1 : 2);
        for (int i = 0; i < more; ++i) {
            const bool times = pick(0, 1) == 0;
            text += times ? u'*' : u'/';
            blanks(text);
            const std::optional<double> right = factor(text, depth);
            // A zero divisor loses the value for good: the empty optional passes through the
            // operations around it, so 1+2/0*3 has no value either.
            if (!value || !right || (!times && *right == 0))
                value = std::nullopt;
            else
                value = times ? *value * *right : *value / *right;
        }
        return value;
    }

    // Of ten equally likely kinds, 0 is a sign, 1 and 2 are parentheses, 3 and 4 a reference if
    // allowed, and the rest a number. From depth 6 on, 1 and 2 become a reference or a number,
    // which ends the nesting of parentheses.
    std::optional<double> factor(QString& text, int depth)
    {
        const int kind = pick(0, 9);
        if (kind == 0) {
            text += u'-';
            // The sign binds to one factor, so -2*3 is (-2)*3. Signs have no depth limit, but
            // another one follows with a chance of only one in ten.
            const std::optional<double> value = factor(text, depth + 1);
            return value ? std::optional(-*value) : std::nullopt;
        }
        if (kind <= 2 && depth < 6) {
            text += u'(';
            blanks(text);
            const std::optional<double> value = expression(text, depth + 1);
            text += u')';
            blanks(text);
            return value;
        }
        if (m_references && kind <= 4) {
            const int item = pick(1, 6);
            text += QStringLiteral(":g%1@").arg(item);
            blanks(text);
            // Items count from 1 and the array from 0, so :g3@ stands for element 2, which is
            // 12.5.
            return kInitialValues[item - 1];
        }
        // The finished text decides the value, not the picked numbers: 3 and 7 become 3.7, and 50
        // in the last form becomes .50. It is therefore converted back from the text at the end.
        QString number;
        switch (pick(0, 3)) {
        case 0: number = QString::number(pick(0, 9)); break;
        case 1: number = QString::number(pick(0, 99999)); break;
        case 2: number = QStringLiteral("%1.%2").arg(pick(0, 999)).arg(pick(0, 99)); break;
        default: number = QStringLiteral(".%1").arg(pick(0, 9999)); break;
        }
        text += number;
        blanks(text);
        return number.toDouble();
    }

    void blanks(QString& text)
    {
        // One place in sixteen gets a blank. The callers ask for it after a complete sign, number
        // or reference, so it does not split one.
        if (pick(0, 15) == 0)
            text += u' ';
    }

    std::mt19937 m_random;
    bool m_references;
};

// Counts a NaN as no value, since NaN is unequal even to itself and ASSERT_EQ would fail on it.
std::optional<double> finite(std::optional<double> value)
{
    return value && !std::isnan(*value) ? value : std::nullopt;
}

// Each seed is one test, so the shares run side by side and each stays short
// under the sanitizers; together they read 110,000 texts.
class FormulaFuzzTest : public ::testing::TestWithParam<unsigned> {};

// Four seeds times 15000, 10000 and 2500 texts make up the 110,000. The three tests add 0, 1 and 2
// to the seed, which gives them different sequences.
INSTANTIATE_TEST_SUITE_P(Seeds, FormulaFuzzTest, ::testing::Values(20261226u, 7u, 99u, 31337u));

TEST_P(FormulaFuzzTest, WellFormedTextsGiveTheComputedValue)
{
    ScriptComponent script;
    // References stay out here, as the bare evaluator has no table to find them in.
    Generator generator(GetParam(), false);
    for (int i = 0; i < 15000; ++i) {
        QString text;
        const std::optional<double> expected = finite(generator.expression(text, 0));
        const std::optional<double> value = script.evaluate(text);
        ASSERT_EQ(value, expected) << text.toStdString();
    }
}

TEST_P(FormulaFuzzTest, DamagedTextsNeverCrashAndGiveOnlyFiniteValues)
{
    ScriptComponent script;
    Generator generator(GetParam() + 1, true);
    const QString alphabet = QStringLiteral("0123456789+-*/().  :g@工资e;'");
    for (int i = 0; i < 10000; ++i) {
        QString text;
        // Even rounds damage a well-formed text, odd rounds string together up to 30 random
        // characters.
        if (i % 2 == 0) {
            generator.expression(text, 0);
            // Cut, repeat or change a few characters of a well-formed text.
            for (int n = generator.pick(1, 3); n > 0 && !text.isEmpty(); --n) {
                // pick needs low <= high. The loop stops once the text is empty, where size - 1
                // would be -1.
                const int at = generator.pick(0, int(text.size()) - 1);
                switch (generator.pick(0, 2)) {
                case 0: text.remove(at, 1); break;
                case 1: text.insert(at, text.at(at)); break;
                default: text[at] = alphabet.at(generator.pick(0, int(alphabet.size()) - 1)); break;
                }
            }
        } else {
            for (int n = generator.pick(0, 30); n > 0; --n)
                text += alphabet.at(generator.pick(0, int(alphabet.size()) - 1));
        }
        const std::optional<double> value = script.evaluate(text);
        // Having no value is a correct outcome here. A value is not compared with the generator's,
        // since the damage may have changed it.
        if (value) {
            ASSERT_TRUE(std::isfinite(*value)) << text.toStdString();
        }
    }
}

TEST_P(FormulaFuzzTest, StoredFormulasGiveTheAmountOfTheirItemsValues)
{
    QTemporaryDir dir;
    TableDatabase db;
    LocalDataAccess access(db);
    const QString path = dir.filePath(QStringLiteral("e.edb"));
    ASSERT_TRUE(db.create(path, {{QStringLiteral("项目编号"), FieldKind::Int, 0},
                                 {QStringLiteral("项目初始值"), FieldKind::Double, 0}}));
    ASSERT_TRUE(db.open(path));
    // Item n becomes record n with element n - 1 of the array, the same mapping the generator
    // uses.
    for (int item = 1; item <= 6; ++item)
        ASSERT_TRUE(db.append({FieldValue::integer(item), FieldValue::number(kInitialValues[item - 1])}));
    // A record in the middle shows whether a search left the table standing at its start or end.
    ASSERT_TRUE(db.goTo(3));

    ScriptComponent script;
    Generator generator(GetParam() + 2, true);
    for (int i = 0; i < 2500; ++i) {
        QString formula;
        const std::optional<double> expected = finite(generator.expression(formula, 0));
        // A lost value means the amount 0; otherwise the expected double is cut in the same way,
        // so 12.5 becomes 12.
        ASSERT_EQ(evaluateFormula(nullptr, script, access, formula), expected ? amountOf(*expected) : 0)
            << formula.toStdString();
        ASSERT_EQ(db.recordNumber(), 3);
    }
}

}  // namespace
