#pragma once

#include "data/tabledatabase.h"

#include <QString>

// What the three account windows share about the accounts table
// "数据库/登入账号.edb": its path, its field names, the top level and the
// lookup by user name. The windows work on the table database directly: each
// opens the table by its path, keeps it current while it is open and closes
// it when it is destroyed.
//
// 密码 and 密码提示答案 hold the stored (hashed) form of the secret, never
// the clear text (data/credentials.h); an empty 密码提示答案 means the
// account has no answer.
//
// 密码提示答案 also keeps the count of wrong answers in a row at the
// password retrieval, so that a restart does not start it again: after the
// answer's stored form comes "#" and the count ("<stored form>#2", "#1" for
// an account without an answer). No count means 0, so records written
// before the count existed read as they always did; "#" is no character of
// a stored form.

inline const QString kAccountUserField = QStringLiteral("管理员");
inline const QString kAccountPasswordField = QStringLiteral("密码");
inline const QString kAccountQuestionField = QStringLiteral("密码提示");
inline const QString kAccountAnswerField = QStringLiteral("密码提示答案");
inline const QString kAccountRegisteredField = QStringLiteral("注册时间");
inline const QString kAccountLevelField = QStringLiteral("管理员级别");
inline const QString kAccountLoginCountField = QStringLiteral("登录次数");
inline const QString kAccountLastLoginField = QStringLiteral("上次登录时间");

// gRunDirectory + "数据库/登入账号.edb".
QString accountTablePath();

// A level read as a real number counts as the top administrator's (1) when
// it lies within 1e-7 of it.
bool isTopAdministratorLevel(double level);

// Whether any record of the current table has the top level; the position
// afterwards is after the last record.
bool hasTopAdministrator(TableDatabase& database);

// From the first record, the first whose user name equals name code unit for
// code unit (letter case and blanks count) becomes current; false when there
// is none (the position is then after the last record).
bool findAccount(TableDatabase& database, const QString& name);

// 密码提示答案 of the current record, split into its two parts.
struct StoredAnswer {
    QString hash;          // the answer's stored form; empty: no answer
    int wrongInARow = 0;   // wrong answers in a row at the password retrieval
};
StoredAnswer readStoredAnswer(TableDatabase& database);
bool writeStoredAnswer(TableDatabase& database, const StoredAnswer& answer);

// The logged-in account is held in copies (gSession*, the staged login
// gLogin* that an abandoned re-login gives back, the account maintenance
// window's gEditAccount*). After a write into the current record, each copy
// that was this record's (the name and stored password it had before the
// write) takes the record's name, stored password, question and answer as
// they are now, so the windows keep finding the account until the next login.
void followLoggedInAccount(TableDatabase& database, const QString& nameBefore, const QString& passwordBefore);

// A number read from the table as a 32-bit integer, truncated toward zero
// (and held inside the integer's range).
qint32 truncatedNumber(double value);
