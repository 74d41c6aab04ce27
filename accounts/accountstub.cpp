// Stand-in for the account windows until they are built: logs in the
// initial account without asking.
#include "accounts/changepasswordwindow.h"
#include "accounts/loginwindow.h"
#include "accounts/retrievepasswordwindow.h"
#include "app/settings.h"
#include "data/conversions.h"

// Returns 1, the value that reports a login, and fills all eight outputs, so the caller gets a
// complete account.
int runLogin(QString& userName, QString& password, QString& question, QString& answer, DateTime& registeredAt,
             qint32& level, qint32& loginCount, DateTime& lastLogin)
{
    userName = Settings(Settings::programFolder()).initialAccountName();
    password.clear();
    question.clear();
    answer.clear();
    // Both times come from one clock reading, so they are equal.
    registeredAt = lastLogin = currentDateTime();
    // Level 1 is the top administrator's level, the one isTopAdministratorLevel accepts.
    level = 1;
    loginCount = 1;
    return 1;
}

int openChangePasswordWindow(const QString&, const QString&, const QString&, const QString&, DateTime, qint32,
                             qint32, DateTime)
{
    return 0;
}

QString openRetrievePasswordWindow()
{
    return QString();
}
