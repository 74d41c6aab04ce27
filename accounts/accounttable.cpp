#include "accounts/accounttable.h"

#include "state/globals.h"

#include <algorithm>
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

namespace {

const QChar kCountMark = QLatin1Char('#');

}  // namespace

StoredAnswer readStoredAnswer(TableDatabase& database)
{
    const QString text = database.readText(kAccountAnswerField);
    const qsizetype mark = text.lastIndexOf(kCountMark);
    const QString digits = text.mid(mark + 1);
    // Anything else after a mark is left in the stored form, which then never matches.
    if (mark < 0 || digits.isEmpty() || digits.size() > 9
        || !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {text, 0};
    return {text.left(mark), digits.toInt()};
}

bool writeStoredAnswer(TableDatabase& database, const StoredAnswer& answer)
{
    QString text = answer.hash;
    if (answer.wrongInARow > 0)
        text += kCountMark + QString::number(answer.wrongInARow);
    return database.writeText(kAccountAnswerField, text);
}

void followLoggedInAccount(TableDatabase& database, const QString& nameBefore, const QString& passwordBefore)
{
    const QString name = database.readText(kAccountUserField);
    const QString password = database.readText(kAccountPasswordField);
    const QString question = database.readText(kAccountQuestionField);
    const QString answer = readStoredAnswer(database).hash;
    const struct {
        QString *name, *password, *question, *answer;
    } copies[] = {
        {&gSessionUserName, &gSessionPassword, &gSessionQuestion, &gSessionAnswer},
        {&gLoginUserName, &gLoginPassword, &gLoginQuestion, &gLoginAnswer},
        {&gEditAccountName, &gEditAccountPassword, &gEditAccountQuestion, &gEditAccountAnswer},
    };
    for (const auto& copy : copies) {
        if (*copy.name != nameBefore || *copy.password != passwordBefore)
            continue;
        *copy.name = name;
        *copy.password = password;
        *copy.question = question;
        *copy.answer = answer;
    }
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
