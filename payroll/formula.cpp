/*
 * Turns a stored wage formula into a whole 32-bit amount. evaluateFormula first replaces the item
 * references with numbers read from the current table, then hands the plain arithmetic to
 * ScriptComponent::evaluate, which runs a Parser over it, and amountOf cuts the result to a whole
 * number. The parser works through expression, term and factor, one routine for each level of
 * binding, all moving the same position forward through the text. Failure travels up as false,
 * becomes an empty optional and ends as amount 0.
 */
#include "payroll/formula.h"

#include "data/conversions.h"
#include "data/dataaccess.h"
#include "data/recordlookup.h"
#include "payroll/payrollfields.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace payrollfields;

// Recursive descent over the text; every routine gives false when the text
// cannot be read, and the first failure ends the whole evaluation.
class Parser {
public:
    // Only a view is kept, so the text must outlive the parser.
    explicit Parser(QStringView text) : m_text(text) {}

    bool parse(double& value)
    {
        if (!expression(value))
            return false;
        skipBlanks();
        // Text left over means failure: "2 3" reads 2, stops at the 3 and gives no value.
        return m_pos == m_text.size();
    }

private:
    // Adds up terms as they come, so 10-4-3 is (10-4)-3 = 3. An operator without a term after it
    // fails.
    bool expression(double& value)
    {
        if (!term(value))
            return false;
        for (;;) {
            skipBlanks();
            const QChar op = peek();
            if (op != u'+' && op != u'-')
                return true;
            ++m_pos;
            double right = 0;
            if (!term(right))
                return false;
            value = op == u'+' ? value + right : value - right;
        }
    }

    bool term(double& value)
    {
        if (!factor(value))
            return false;
        for (;;) {
            skipBlanks();
            const QChar op = peek();
            if (op != u'*' && op != u'/')
                return true;
            ++m_pos;
            double right = 0;
            if (!factor(right))
                return false;
            if (op == u'*') {
                value *= right;
            } else {
                // Refused here, since a double division would otherwise carry on with infinity or
                // NaN.
                if (right == 0)
                    return false;
                value /= right;
            }
        }
    }

    // Reads a number, a signed factor or a parenthesised expression. The sign takes only the next
    // factor, so -(2+3)*4 is -5 times 4. The depth goes down again on the way out, so it measures
    // nesting and not the length of the text; the early return may skip that because a failure
    // ends the parse.
    bool factor(double& value)
    {
        // Signs and parentheses nest; a bound keeps a hostile text off the stack's end.
        if (++m_depth > ScriptComponent::kMaxDepth)
            return false;
        skipBlanks();
        const QChar c = peek();
        bool ok;
        if (c == u'-' || c == u'+') {
            ++m_pos;
            ok = factor(value);
            if (ok && c == u'-')
                value = -value;
        } else if (c == u'(') {
            ++m_pos;
            ok = expression(value);
            skipBlanks();
            // At the end of the text peek() gives a null character, so a missing parenthesis fails
            // here as well.
            ok = ok && peek() == u')';
            if (ok)
                ++m_pos;
        } else {
            ok = number(value);
        }
        --m_depth;
        return ok;
    }

    // Collects digits and at most one point. A second point ends the number, so "1.2.3" reads 1.2
    // and the rest makes parse fail.
    bool number(double& value)
    {
        std::string digits;
        bool point = false;
        bool anyDigit = false;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos];
            if (c >= u'0' && c <= u'9') {
                anyDigit = true;
            } else if (c == u'.' && !point) {
                point = true;
            } else {
                break;
            }
            digits.push_back(char(c.unicode()));
            ++m_pos;
        }
        if (!anyDigit)
            return false;
        const char* begin = digits.data();
        const char* end = begin + digits.size();
        // from_chars ignores the locale, so the point is always the decimal sign, and it reports a
        // number too large for a double through ec.
        const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
        return ec == std::errc() && ptr == end && std::isfinite(value);
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
            ++m_pos;
    }

    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// An empty text gives false, so ":g@" names no item; signs and blanks are refused too.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

}  // namespace

std::optional<double> ScriptComponent::evaluate(QStringView expression) const
{
    double value = 0;
    Parser parser(expression);
    // Infinity can arise from overflowing products and is let through for amountOf to saturate,
    // but infinity minus infinity is NaN and counts as no value.
    if (!parser.parse(value) || std::isnan(value))
        return std::nullopt;
    return value;
}

qint32 amountOf(double value)
{
    constexpr double kMax = double(std::numeric_limits<qint32>::max());
    constexpr double kMin = double(std::numeric_limits<qint32>::min());
    if (std::isnan(value))
        return 0;
    // Settles infinities and far values before the text step. The limits are tested again
    // afterwards, because rounding to text can lift 2147483647.9999999 to 2147483648.
    if (value >= kMax + 1)
        return std::numeric_limits<qint32>::max();
    if (value <= kMin - 1)
        return std::numeric_limits<qint32>::min();
    // Through the decimal text, as an amount shown to the operator reads:
    // 0.57*100 is 57, not the 56.99999999999999 the double holds.
    const double whole = std::trunc(textToNumber(numberToText(value)));
    if (whole >= kMax)
        return std::numeric_limits<qint32>::max();
    if (whole <= kMin)
        return std::numeric_limits<qint32>::min();
    return qint32(whole);
}

qint32 evaluateFormula(ui::Window*, ScriptComponent& script, DataAccess& dataAccess, const QString& formula)
{
    // The lookups below move the current record, so both exits after them go back to this one.
    const int start = dataAccess.recordNumber();
    QString text = formula;
    const QString opener = QStringLiteral(":g");
    qsizetype d = text.indexOf(opener);
    qsizetype e = d < 0 ? -1 : text.indexOf(u'@', d);
    while (d >= 0 && e >= 0) {
        // In ":g3@*2", d is 0 and e is 3, so the number is the one character "3". With an initial
        // value of 5000 the text becomes "5000*2" and the amount 10000.
        const QStringView number = QStringView(text).mid(d + 2, e - d - 2);
        // Only a plain item number is looked up; anything else names no item.
        bool found = false;
        if (allDigits(number)) {
            dataAccess.first();
            found = findRecord(dataAccess,
                               {{kItemNumberField, OperatorCode::Equal, number.toString()}});
        }
        if (!found) {
            dataAccess.goToRecord(start);
            return 0;
        }
        const QString value = numberToText(dataAccess.readNumber(kInitialValueField));
        // The reference is exactly the text from d to e.
        text.replace(d, e - d + 1, value);
        // Each pass removes one reference and puts in a number, which holds no ":g", so the loop
        // ends. A ":g" without a closing "@" also ends it and then fails in the evaluator, giving
        // 0.
        d = text.indexOf(opener);
        e = d < 0 ? -1 : text.indexOf(u'@', d);
    }
    dataAccess.goToRecord(start);
    const std::optional<double> value = script.evaluate(text);
    return value ? amountOf(*value) : 0;
}
