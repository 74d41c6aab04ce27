/*
 * Converts typed text into field values, writes them into the current record, and supplies key
 * numbers and stored formulas for wage items. valueOfText serves both the write and the dry check
 * in canWriteFieldTexts, so both judge the same converted value. appendRecordWith builds on
 * writeFieldTexts and undoes its append on failure. The table functions work on the table that is
 * current, so the caller selects it first.
 */
#include "payroll/itemrecords.h"

#include "data/conversions.h"
#include "data/dataaccess.h"
#include "data/localdataaccess.h"
#include "data/tabledatabase.h"

#include <algorithm>
#include <cmath>

namespace {

// A value's text as the field of that type code (not 0) takes it.
FieldValue valueOfText(int code, const QString& text)
{
    if (isNumberTypeCode(code))
        return FieldValue::number(textToNumber(text));
    switch (code) {
    case 11:
        return FieldValue::boolean(text == QStringLiteral("真"));
    case 7:
        return FieldValue::dateTime(textToDateTime(text));
    default:
        return FieldValue::text(text);
    }
}

bool writeFieldText(DataAccess& dataAccess, const QString& field, const QString& value)
{
    const int code = dataAccess.fieldTypeCode(0, field);
    if (code == 0)
        return false;  // no such field
    const FieldValue converted = valueOfText(code, value);
    // std::get throws when the alternative does not match, so a new kind in valueOfText needs its
    // own case below unless it holds a double.
    const FieldValue::Data& v = converted.data();
    switch (converted.kind()) {
    case FieldKind::Bool:
        return dataAccess.writeBool(field, std::get<bool>(v));
    case FieldKind::DateTime:
        return dataAccess.writeDateTime(field, std::get<double>(v));
    case FieldKind::Text:
        return dataAccess.writeText(field, std::get<QString>(v));
    default:
        return dataAccess.writeNumber(field, std::get<double>(v));
    }
}

}  // namespace

bool writeFieldTexts(DataAccess& dataAccess, const QList<FieldText>& values)
{
    bool all = true;
    // The write stands left of &&, so a failed field does not keep the later ones from being
    // written.
    for (const auto& [field, value] : values)
        all = writeFieldText(dataAccess, field, value) && all;
    return all;
}

bool canWriteFieldTexts(DataAccess& dataAccess, const QList<FieldText>& values)
{
    TableDatabase& database = tableDatabaseOf(dataAccess);
    for (const auto& [field, value] : values) {
        const int code = dataAccess.fieldTypeCode(0, field);
        if (code == 0 || !database.canHold(field, valueOfText(code, value)))
            return false;
    }
    return true;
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

qint32 largestNumber(DataAccess& dataAccess, const QString& field)
{
    qint32 largest = 0;
    // Lets the first record set the result, so a table holding -5 and -3 gives -3 and not 0. The
    // walk moves the current record and does not restore it.
    bool any = false;
    dataAccess.first();
    const int count = dataAccess.recordCount();
    for (int i = 0; i < count; ++i) {
        const double value = std::trunc(dataAccess.readNumber(field));
        const qint32 number = value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1
                                                                                            : qint32(value);
        if (!any || number > largest)
            largest = number;
        any = true;
        dataAccess.skip(1);
    }
    return largest;
}

qint32 nextItemNumber(const QList<qint32>& numbers)
{
    if (numbers.isEmpty())
        return 1;
    const qint32 largest = *std::max_element(numbers.begin(), numbers.end());
    return largest < 2147483647 ? largest + 1 : largest;
}

QString itemReference(qint32 number)
{
    // evaluateFormula accepts digits alone between ":g" and "@".
    return QStringLiteral(":g") + QString::number(number) + QLatin1Char('@');
}

QString toStoredFormula(const QString& displayFormula, const QStringList& names, const QList<qint32>& numbers)
{
    // Names and numbers pair up by index; entries beyond the shorter list are ignored.
    const qsizetype count = std::min(names.size(), numbers.size());
    QString stored;
    stored.reserve(displayFormula.size() * 2);
    qsizetype at = 0;
    while (at < displayFormula.size()) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < count; ++i) {
            const QString& name = names.at(i);
            // An empty name would match at each position and advance by nothing, so the loop would
            // not end. The size test lets the longer name win: with 工资 as 1 and 工资总额 as 2,
            // "工资总额+工资" becomes ":g2@+:g1@".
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
