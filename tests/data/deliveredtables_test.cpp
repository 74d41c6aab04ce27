#include "data/credentials.h"
#include "data/deliveredtables.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QByteArray folderBytes(const QString& folder)
{
    QByteArray all;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

const QString kPassword = QStringLiteral("Pa55-初始");

} // namespace

TEST(Credentials, HashVerifiesOnlyTheSecret)
{
    const struct {
        QString secret;
        QString typed;
        bool matches;
    } cases[] = {
        {QStringLiteral("888888"), QStringLiteral("888888"), true},
        {QStringLiteral("888888"), QStringLiteral("888888 "), false},
        {QStringLiteral("Abc"), QStringLiteral("abc"), false},
        {QString(), QString(), true},
        {QString(), QStringLiteral(" "), false},
        {QStringLiteral("答案"), QStringLiteral("答案"), true},
    };
    for (const auto& c : cases) {
        const QString stored = hashSecret(c.secret);
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_FALSE(stored.contains(c.secret) && !c.secret.isEmpty());
        EXPECT_EQ(verifySecret(stored, c.typed), c.matches) << c.secret.toStdString();
    }
    // Salted: the same secret never gives the same stored form twice.
    EXPECT_NE(hashSecret(QStringLiteral("x")), hashSecret(QStringLiteral("x")));
    // Something that is not one of our hashes (a clear password) never matches.
    EXPECT_FALSE(verifySecret(QStringLiteral("888888"), QStringLiteral("888888")));
    EXPECT_FALSE(verifySecret(QString(), QString()));
}

TEST(Credentials, RandomPasswordsUseTheUnambiguousAlphabet)
{
    const QString a = randomPassword();
    EXPECT_GE(a.size(), 10);
    EXPECT_EQ(randomPassword(4).size(), 10);
    EXPECT_NE(a, randomPassword());
    for (QChar c : a + randomPassword(200))
        EXPECT_FALSE(QStringLiteral("0O1lI").contains(c)) << c.toLatin1();
}

TEST(DeliveredTables, CreatesEveryTableWithTheInitialAccount)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("数据库"));
    TableDatabase db;
    QStringList created;
    ASSERT_TRUE(createDeliveredTables(folder, QStringLiteral("Velmora"), kPassword, db, &created));
    EXPECT_EQ(created.size(), 7);
    for (const TableLayout& layout : deliveredTableLayouts()) {
        const QString path = QDir(folder).filePath(layout.fileName);
        ASSERT_TRUE(db.open(path)) << db.lastError().toStdString();
        ASSERT_EQ(db.fieldCount(), int(layout.fields.size()));
        for (int i = 0; i < db.fieldCount(); ++i)
            EXPECT_EQ(db.fieldName(i + 1), layout.fields[i].name);
        db.close(path);
    }

    const QString accounts = QDir(folder).filePath(QStringLiteral("登入账号.edb"));
    ASSERT_TRUE(db.open(accounts));
    ASSERT_EQ(db.recordCount(), 1);
    db.first();
    EXPECT_EQ(db.readText(QStringLiteral("管理员")), QStringLiteral("Velmora"));
    EXPECT_EQ(db.readNumber(QStringLiteral("管理员级别")), 1.0);
    EXPECT_TRUE(verifySecret(db.readText(QStringLiteral("密码")), kPassword));
    EXPECT_EQ(db.readText(QStringLiteral("密码提示答案")), QString());
    db.close(accounts);

    // The employee table starts with the fields the wage sheet shows first.
    const TableLayout employees = deliveredTableLayouts().at(1);
    EXPECT_EQ(employees.fields.at(0).name, QStringLiteral("部门编码"));
    EXPECT_EQ(employees.fields.at(1).name, QStringLiteral("员工姓名"));
    EXPECT_EQ(employees.fields.at(2).name, QStringLiteral("员工编号"));

    EXPECT_FALSE(folderBytes(folder).contains(kPassword.toUtf8()));
}

TEST(DeliveredTables, NeverTouchesExistingFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    TableDatabase db;
    ASSERT_TRUE(createDeliveredTables(folder, QStringLiteral("Velmora"), kPassword, db));
    const QString accounts = QDir(folder).filePath(QStringLiteral("登入账号.edb"));
    const QString employees = QDir(folder).filePath(QStringLiteral("员工信息.edb"));
    ASSERT_TRUE(QFile::remove(employees));
    const QByteArray before = fileHash(accounts);

    QStringList created;
    ASSERT_TRUE(createDeliveredTables(folder, QStringLiteral("Other"), QStringLiteral("other"), db, &created));
    EXPECT_EQ(created, QStringList{QStringLiteral("员工信息.edb")});
    EXPECT_EQ(fileHash(accounts), before);
}
