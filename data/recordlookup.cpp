/*
 * Passes lookups built from parts to the local object's own search; the indexed variant uses the
 * database's equality index when every part fits it and that same search otherwise.
 */
#include "data/recordlookup.h"

#include "data/localdataaccess.h"

bool findRecord(DataAccess& access, const QList<ConditionPart>& parts)
{
    if (auto* local = dynamic_cast<LocalDataAccess*>(&access))
        return local->findWhere(parts);
    return true;  // the placeholder's find
}

bool findRecordIndexed(DataAccess& access, const QList<ConditionPart>& parts)
{
    auto* local = dynamic_cast<LocalDataAccess*>(&access);
    if (!local || parts.isEmpty())
        return findRecord(access, parts);
    TableDatabase& db = local->database();
    QStringList fields;
    QStringList values;
    for (const ConditionPart& part : parts) {
        const FieldKind kind = db.fieldKind(part.field);
        // One unfit part rules the index out; an unknown field gives FieldKind::None and lands
        // here too.
        if (part.op != OperatorCode::Equal || (kind != FieldKind::Text && kind != FieldKind::Memo))
            return local->findWhere(parts);
        fields.append(part.field);
        values.append(part.value);
    }
    return db.findEqual(fields, values);
}
