/*
 * Checks how secrets are hashed and verified, and how the set of delivered tables is created in a
 * data folder. The creation test runs against a folder that does not exist yet, opens each table
 * to compare its layout, and then reads the initial account, whose password must be stored only as
 * a hash. The last test runs the creation a second time over a partly filled folder. The tests use
 * their own TableDatabase and temporary folder, so they share no tables.
 */
#include "data/credentials.h"
#include "data/deliveredtables.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <tuple>
#include <vector>

namespace {

// SHA-256 of the file's content, or an empty array when the file cannot be opened; a real hash has
// 32 bytes.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Joins the raw content of the files directly in the folder, so that one search covers them
// together. A file that cannot be opened adds nothing.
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

// Case and trailing spaces count. The empty secret is a valid one: it has a stored form that is
// not empty, and only empty input matches it.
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
        // An empty string is contained in any string, so the empty secret has to be left out of
        // this check.
        EXPECT_FALSE(stored.contains(c.secret) && !c.secret.isEmpty());
        EXPECT_EQ(verifySecret(stored, c.typed), c.matches) << c.secret.toStdString();
    }
    // Salted: the same secret never gives the same stored form twice.
    EXPECT_NE(hashSecret(QStringLiteral("x")), hashSecret(QStringLiteral("x")));
    // Something that is not one of our hashes (a clear password) never matches.
    EXPECT_FALSE(verifySecret(QStringLiteral("888888"), QStringLiteral("888888")));
    // An empty stored value is not the hash of an empty secret, so even empty input fails against
    // it.
    EXPECT_FALSE(verifySecret(QString(), QString()));
}

TEST(Credentials, RandomPasswordsUseTheUnambiguousAlphabet)
{
    const QString a = randomPassword();
    EXPECT_GE(a.size(), 10);
    // Ten characters is the minimum: asking for four still gives ten.
    EXPECT_EQ(randomPassword(4).size(), 10);
    EXPECT_NE(a, randomPassword());
    // The long second password gives a look-alike character many chances to turn up.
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

    // The layouts the windows rely on, field by field in file order. Sizes
    // are GBK bytes and matter for text fields only; the password and the
    // answer hold their hash, so their fields are wider than the 20 and 40
    // bytes the operator may type.
    const FieldKind T = FieldKind::Text, I = FieldKind::Int, D = FieldKind::DateTime, B = FieldKind::Bool;
    const struct {
        const char* file;
        std::vector<std::tuple<const char*, FieldKind, int>> fields;
    } expected[] = {
        {"登入账号.edb",
         {{"管理员", T, 20}, {"密码", T, 128}, {"密码提示", T, 40}, {"密码提示答案", T, 128}, {"注册时间", D, 0},
          {"管理员级别", I, 0}, {"登录次数", I, 0}, {"上次登录时间", D, 0}}},
        {"员工信息.edb",
         {{"部门编码", T, 30}, {"员工姓名", T, 20}, {"员工编号", T, 20}, {"性别", B, 0}, {"年龄", I, 0},
          {"联系地址", T, 100}, {"邮政编码", T, 10}, {"电话", T, 30}, {"电子邮件", T, 50}, {"身份证号码", T, 18},
          {"婚否", B, 0}, {"银行号码", T, 30}, {"像片", FieldKind::Bytes, 0}, {"备注", T, 255}, {"学历", I, 0},
          {"籍贯", I, 0}, {"职务", I, 0}, {"银行名称", I, 0}, {"出生日期", D, 0}, {"本单位工作时间", D, 0},
          {"参加工作时间", D, 0}, {"本单位工作工龄", I, 0}, {"工作工龄", I, 0}, {"套帐编号", I, 0}}},
        {"部门信息.edb", {{"部门名称", T, 50}, {"部门编码", T, 30}}},
        {"员工信息类别.edb", {{"类别名称", T, 20}, {"字段名称", T, 50}}},
        {"套帐名称.edb", {{"套帐编号", I, 0}, {"套帐名称", T, 50}}},
        {"套帐项目列表.edb",
         {{"套帐编号", I, 0}, {"项目编号", I, 0}, {"项目名称", T, 50}, {"项目初始值", FieldKind::Double, 0},
          {"项目公式", T, 255}, {"显示公式", T, 255}}},
        {"查询条件表.edb", {{"条件名称", T, 50}, {"条件内容", T, 255}}},
    };
    for (const auto& table : expected) {
        SCOPED_TRACE(table.file);
        const QString path = QDir(folder).filePath(QString::fromUtf8(table.file));
        ASSERT_TRUE(db.open(path)) << db.lastError().toStdString();
        // Must stop the test on a mismatch, because the loop below uses the table's own field
        // count to index the expected list.
        ASSERT_EQ(db.fieldCount(), int(table.fields.size()));
        for (int i = 0; i < db.fieldCount(); ++i) {
            const auto& [name, kind, size] = table.fields[std::size_t(i)];
            const QString fieldName = QString::fromUtf8(name);
            // Field numbers start at 1 and the expected list at 0, hence the i + 1.
            EXPECT_EQ(db.fieldName(i + 1), fieldName);
            EXPECT_EQ(db.fieldKind(i + 1), kind) << name;
            if (kind == T) {
                EXPECT_EQ(db.fieldSize(fieldName), size) << name;
            }
        }
        db.close(path);
    }

    const QString accounts = QDir(folder).filePath(QStringLiteral("登入账号.edb"));
    ASSERT_TRUE(db.open(accounts));
    ASSERT_EQ(db.recordCount(), 1);
    db.first();
    EXPECT_EQ(db.readText(QStringLiteral("管理员")), QStringLiteral("Velmora"));
    EXPECT_EQ(db.readNumber(QStringLiteral("管理员级别")), 1.0);
    EXPECT_TRUE(verifySecret(db.readText(QStringLiteral("密码")), kPassword));
    // The answer field stays empty instead of holding the hash of an empty text, so verifySecret
    // matches nothing against it.
    EXPECT_EQ(db.readText(QStringLiteral("密码提示答案")), QString());
    db.close(accounts);

    // The employee table starts with the fields the wage sheet shows first.
    const TableLayout employees = deliveredTableLayouts().at(1);
    EXPECT_EQ(employees.fields.at(0).name, QStringLiteral("部门编码"));
    EXPECT_EQ(employees.fields.at(1).name, QStringLiteral("员工姓名"));
    EXPECT_EQ(employees.fields.at(2).name, QStringLiteral("员工编号"));

    // Searches the stored bytes themselves, which would also reveal a clear password left outside
    // the fields read above.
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
    // The different account name and password would change the accounts file if it were written
    // again. Tables that already exist are no failure, and the list names only the one file that
    // was missing.
    ASSERT_TRUE(createDeliveredTables(folder, QStringLiteral("Other"), QStringLiteral("other"), db, &created));
    EXPECT_EQ(created, QStringList{QStringLiteral("员工信息.edb")});
    EXPECT_EQ(fileHash(accounts), before);
}
