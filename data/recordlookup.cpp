#include "data/recordlookup.h"

#include "data/localdataaccess.h"

bool findRecord(DataAccess& access, const QList<ConditionPart>& parts)
{
    if (auto* local = dynamic_cast<LocalDataAccess*>(&access))
        return local->findWhere(parts);
    return true;  // the placeholder's find
}
