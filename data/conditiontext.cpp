/*
 * Cuts a condition text into field, operator and value by plain string search. splitCondition
 * first hides quoted joiners behind the marker, then splits at the joiners that are left;
 * parseConditionPart takes one such part, finds its operator and turns the marker back. Between
 * the two calls the parts still carry markers and quotes, so parseConditionPart has to be given
 * the same separator that was protected, here joiner().
 */
#include "data/conditiontext.h"

#include <algorithm>
#include <array>

namespace conditiontext {

namespace {

const QChar kQuote = u'\'';

struct Operator {
    QString text;
    int code;
};

// The toolkit's half-width to full-width conversion, for the operators.
QString toFullWidth(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        // Printable ASCII sits 0xfee0 below its full-width forms: '>' is 0x3e and becomes 0xff1e.
        if (c.unicode() >= 0x21 && c.unicode() <= 0x7e)
            c = QChar(char16_t(c.unicode() + 0xfee0));
        else if (c == u' ')
            c = QChar(char16_t(0x3000));
    }
    return result;
}

// Search order: two-character operators before the one-character ones they
// contain, every half-width form before every full-width one.
const std::array<Operator, 12>& operatorList()
{
    static const std::array<Operator, 12> list = [] {
        // With ">" ahead of ">=", the part a>=5 would split into "a" and "=5".
        const std::array<Operator, 6> half = {{
            {QStringLiteral(">="), 4},
            {QStringLiteral("<="), 5},
            {QStringLiteral("<>"), 6},
            {QStringLiteral(">"), 1},
            {QStringLiteral("<"), 2},
            {QStringLiteral("="), 3},
        }};
        std::array<Operator, 12> all;
        for (std::size_t i = 0; i < half.size(); ++i) {
            all[i] = half[i];
            all[i + half.size()] = {toFullWidth(half[i].text), half[i].code};
        }
        return all;
    }();
    return list;
}

}  // namespace

QString separatorMarker()
{
    return QStringLiteral("%$%$%$");
}

QString joiner()
{
    return QStringLiteral("and");
}

bool protectQuotedSeparators(QString& text, const QString& separator)
{
    // An empty search text matches without moving p on, so the counting loop below would never
    // end.
    if (separator.isEmpty())
        return false;
    const QString marker = separatorMarker();
    // For "and" this is 6 - 3 = 3: in a='x and y' the closing quote moves from index 10 to 13.
    const qsizetype growth = marker.size() - separator.size();
    bool replaced = false;
    qsizetype open = text.indexOf(kQuote);
    while (open >= 0) {
        qsizetype close = text.indexOf(kQuote, open + 1);
        if (close < 0)
            break;  // an unpaired last quote opens nothing
        int inside = 0;
        for (qsizetype p = text.indexOf(separator, open + 1); p >= 0 && p + separator.size() <= close;
             p = text.indexOf(separator, p + separator.size()))
            ++inside;
        // One replacement per separator inside, each of the first one at or
        // after the opening quote; the closing quote moves with the text.
        for (int i = 0; i < inside; ++i) {
            const qsizetype p = text.indexOf(separator, open);
            if (p < 0)
                break;
            text.replace(p, separator.size(), marker);
            replaced = true;
            if (p < close)
                close += growth;
        }
        open = text.indexOf(kQuote, std::max(close, open) + 1);
    }
    return replaced;
}

QStringList splitCondition(const QString& condition)
{
    // Splitting an empty text with KeepEmptyParts would give one empty part instead of none.
    if (condition.isEmpty())
        return {};
    QString text = condition;
    protectQuotedSeparators(text, joiner());
    return text.split(joiner(), Qt::KeepEmptyParts);
}

int parseConditionPart(const QString& part, QStringList& pieces, const QString& separator)
{
    // The part a=b>c gives "a=b" and "c" with code 1, since ">" is tried before "=".
    for (const Operator& op : operatorList()) {
        if (!part.contains(op.text))
            continue;
        pieces = part.split(op.text, Qt::KeepEmptyParts);
        if (pieces.size() < 2)
            pieces.append(QString());
        const QString marker = separatorMarker();
        // Trimming comes last so that blanks just inside the quotes go too.
        for (QString& piece : pieces) {
            piece.replace(marker, separator);
            piece.remove(kQuote);
            piece = piece.trimmed();
        }
        return op.code;
    }
    return 0;
}

}  // namespace conditiontext
