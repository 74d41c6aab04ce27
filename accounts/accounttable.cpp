/*
 * Locates the accounts table and scans it record by record. Both scans move the database's current
 * record, so a caller that needs its earlier position has to go back to it.
 */
#include "accounts/accounttable.h"

#include "state/globals.h"

#include <cmath>
#include <limits>

QString accountTablePath()
{
    return gRunDirectory + QStringLiteral("数据库/登入账号.edb");
}

bool isTopAdministratorLevel(double level)
{
    return std::abs(level - 1.0) <= 1e-7;
}

bool hasTopAdministrator(TableDatabase& database)
{
    bool found = false;
    for (bool on = database.first(); on && !database.isAfterLast(); on = database.skip()) {
        if (isTopAdministratorLevel(database.readNumber(kAccountLevelField)))
            found = true;
    }
    return found;
}

bool findAccount(TableDatabase& database, const QString& name)
{
    for (bool on = database.first(); on && !database.isAfterLast(); on = database.skip()) {
        if (database.readText(kAccountUserField) == name)
            return true;
    }
    return false;
}

qint32 truncatedNumber(double value)
{
    // NaN fails both range tests below and has no integer value, so it becomes 0 here.
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    // The limits are tested as doubles because converting an out-of-range double to an integer is
    // undefined: 3e9 gives 2147483647, and -2.9 gives -2.
    if (whole <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (whole >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    return qint32(whole);
}
