#pragma once

#include "data/dataaccess.h"

#include <QList>
#include <QString>

// Record lookups whose values are data, never syntax.
//
// A condition text pasted together from a typed or stored value changes its
// meaning when the value holds "and", an operator, a quote or blanks at its
// ends (an employee number saved with a trailing blank would find the first
// employee). Wherever such a value enters a condition, build the condition
// from parts instead:
//
//     findRecord(*gDataAccess, {{QStringLiteral("员工编号"), OperatorCode::Equal, id}});
//
// Each part is tested exactly like a part of a condition text, by the kind
// of its field (numbers within 1e-7, bool against "真", date-times clamped,
// text byte for byte), but the value is never split, unquoted or trimmed.

// The operator of a condition part, with the codes of the condition language.
enum class OperatorCode : int {
    None = 0,
    Greater = 1,
    Less = 2,
    Equal = 3,
    GreaterOrEqual = 4,
    LessOrEqual = 5,
    NotEqual = 6,
};

// One part of a condition built in code: field, operator, value. The value
// is the text that the condition language would compare (a number in
// decimal, "真" for true, a date-time as text).
struct ConditionPart {
    QString field;
    OperatorCode op = OperatorCode::Equal;
    QString value;
};

// The find of the condition language with parts in place of a text: from the
// current record on, the first record for which every part holds becomes
// current and the result is true; on a miss the start record is current
// again. A part naming a field the current table lacks, or with
// OperatorCode::None, never holds; an empty list finds nothing.
// On an object other than a LocalDataAccess (the start-up placeholder) it
// answers as that object's find does by default: true, touching no table.
bool findRecord(DataAccess& access, const QList<ConditionPart>& parts);

// findRecord through an equality index: when every part is OperatorCode::Equal
// on a text (or memo) field of the current table, the record is found through
// the table's index over those fields (TableDatabase::findEqual), the same
// record findRecord would give, without visiting the others. Any other list
// goes to findRecord.
bool findRecordIndexed(DataAccess& access, const QList<ConditionPart>& parts);
