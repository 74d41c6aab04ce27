/*
 * Writes records from field and text pairs, hands out item numbers and turns formulas typed with
 * item names into their stored form. Writing goes through one routine that converts each text to
 * the type of its field, and an append that fails part way is undone. The stored form uses the
 * ":g<number>@" references that evaluateFormula replaces with values.
 */
#include "payroll/itemrecords.h"

#include "data/conversions.h"
#include "data/dataaccess.h"

#include <algorithm>
#include <cmath>

namespace {

bool writeFieldText(DataAccess& dataAccess, const QString& field, const QString& value)
{
    const int code = dataAccess.fieldTypeCode(0, field);
    if (code == 0)
        return false;  // no such field
    if (isNumberTypeCode(code))
        return dataAccess.writeNumber(field, textToNumber(value));
    switch (code) {
    case 11:
        // Only this exact text stores true; every other text, the empty one included, stores
        // false.
        return dataAccess.writeBool(field, value == QStringLiteral("真"));
    case 7:
        return dataAccess.writeDateTime(field, textToDateTime(value));
    default:
        return dataAccess.writeText(field, value);
    }
}

}  // namespace

bool writeFieldTexts(DataAccess& dataAccess, const QList<FieldText>& values)
{
    bool all = true;
    for (const auto& [field, value] : values)
        all = writeFieldText(dataAccess, field, value) && all;
    return all;
}

bool appendRecordWith(DataAccess& dataAccess, const QList<FieldText>& values)
{
    if (!dataAccess.appendBlankRecord())
        return false;
    if (writeFieldTexts(dataAccess, values))
        return true;
    // The appended record is still the current one: leave no half-written record behind.
    dataAccess.deleteRecord();
    return false;
}

// Walks the whole table and moves the current record. An empty table gives 0.
qint32 largestNumber(DataAccess& dataAccess, const QString& field)
{
    qint32 largest = 0;
    bool any = false;
    dataAccess.first();
    const int count = dataAccess.recordCount();
    for (int i = 0; i < count; ++i) {
        const double value = std::trunc(dataAccess.readNumber(field));
        const qint32 number = value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1
                                                                                            : qint32(value);
        // The flag lets the first record replace the starting 0, so a column of -5 and -3 gives
        // -3.
        if (!any || number > largest)
            largest = number;
        any = true;
        dataAccess.skip(1);
    }
    return largest;
}

// Gaps are not reused: 1, 2 and 7 give 8. At the 32-bit maximum the number stays, as adding 1
// would overflow.
qint32 nextItemNumber(const QList<qint32>& numbers)
{
    if (numbers.isEmpty())
        return 1;
    const qint32 largest = *std::max_element(numbers.begin(), numbers.end());
    return largest < 2147483647 ? largest + 1 : largest;
}

QString itemReference(qint32 number)
{
    return QStringLiteral(":g") + QString::number(number) + QLatin1Char('@');
}

// At each position the longest matching name wins: with "Pay" as 1 and "Pay Tax" as 2, "Pay Tax+5"
// becomes ":g2@+5". Of equal names the first counts. The output is built apart, so inserted
// references are never searched for names.
QString toStoredFormula(const QString& displayFormula, const QStringList& names, const QList<qint32>& numbers)
{
    const qsizetype count = std::min(names.size(), numbers.size());
    QString stored;
    stored.reserve(displayFormula.size() * 2);
    qsizetype at = 0;
    while (at < displayFormula.size()) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < count; ++i) {
            const QString& name = names.at(i);
            // An empty name would match everywhere without moving forward, and the loop would not
            // end.
            if (name.isEmpty() || (best >= 0 && name.size() <= names.at(best).size()))
                continue;
            if (QStringView(displayFormula).mid(at).startsWith(name))
                best = i;
        }
        if (best < 0) {
            stored += displayFormula.at(at);
            ++at;
        } else {
            stored += itemReference(numbers.at(best));
            at += names.at(best).size();
        }
    }
    return stored;
}
