#include "accounts/changepasswordwindow.h"
#include "accounts/loginwindow.h"

#include "accountfixture.h"
#include "data/conversions.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"

#include <QLabel>

namespace {

// Renaming and adding both answer a name that is already in use with this text.
const QString kTakenMessage = QStringLiteral("已被注册,请修改为其他名称。");

// 20 Chinese characters: 40 bytes in GBK.
QString chinese(int count)
{
    // The limits under test count bytes, not characters: chinese(10) fills 20 bytes exactly, and
    // with an 'x' behind it makes 21 bytes in just 11 characters, which a check by characters
    // would let pass.
    return QString(count, QChar(0x4E2D));
}

class ChangePasswordTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // The order of the rows matters: the tests choose them by list index 0, 1, 2 and expect
        // record numbers 1, 2, 3. Rows that name no level get 5 from AccountRow. The second row
        // has dates of its own, so a label showing them cannot have got them from the defaults.
        makeAccounts({{.name = QStringLiteral("Velmora"), .password = QStringLiteral("888888"), .level = 1,
                       .loginCount = 9},
                      {.name = QStringLiteral("张三"), .password = QStringLiteral("zs"),
                       .question = QStringLiteral("我的生日"), .answer = QStringLiteral("0101"), .loginCount = 3,
                       .registeredAt = 45000.5, .lastLogin = 45200.75},
                      {.name = QStringLiteral("李四"), .password = QStringLiteral("ls")}});
    }

    bool passwordIs(const QString& name, const QString& password)
    {
        const bool matches = openAccount(name) && verifySecret(db.readText(kAccountPasswordField), password);
        closeAccounts();
        return matches;
    }
    bool answerIs(const QString& name, const QString& answer)
    {
        const bool matches = openAccount(name) && verifySecret(readStoredAnswer(db).hash, answer);
        closeAccounts();
        return matches;
    }
    double levelOf(const QString& name)
    {
        const double level = openAccount(name) ? db.readNumber(kAccountLevelField) : -1;
        closeAccounts();
        return level;
    }
    QString questionOf(const QString& name)
    {
        const QString question = openAccount(name) ? db.readText(kAccountQuestionField) : QStringLiteral("?");
        closeAccounts();
        return question;
    }

    // In record order, as accountNames() returns them; it has to match the rows written in SetUp.
    const QStringList originalNames{QStringLiteral("Velmora"), QStringLiteral("张三"), QStringLiteral("李四")};
};

// The second account has level 5, which locks the account list, the add and delete buttons and the
// level box. What remains is changing one's own data.
TEST_F(ChangePasswordTest, AnOperatorBelowTheTopLevelChangesOnlyTheirOwnAccount)
{
    openAs(QStringLiteral("张三"), [](ChangePasswordWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("修改密码"));
        EXPECT_EQ(w.outerSize(), QSize(437, 385));
        EXPECT_EQ(w.组合框1->count(), 3);
        // List indexes count from 0 and record numbers from 1, so the second account is item 1 and
        // record 2.
        EXPECT_EQ(w.组合框1->currentIndex(), 1);
        EXPECT_EQ(gOwnAccountRecordNumber, 2);
        EXPECT_EQ(gChosenAccountRecordNumber, 2);
        EXPECT_FALSE(w.组合框1->isEnabled());
        EXPECT_FALSE(w.添加按钮->isEnabled());
        EXPECT_FALSE(w.删除按钮->isEnabled());
        EXPECT_FALSE(w.管理员级别编辑框->isEnabled());
        EXPECT_EQ(w.管理员级别编辑框->text(), QStringLiteral("5"));
        // Neither the stored password nor the stored answer shows.
        EXPECT_TRUE(w.密码编辑框->isPasswordMode());
        EXPECT_EQ(w.密码编辑框->text(), QString());
        EXPECT_EQ(w.密码答案编辑框->text(), QString());
        EXPECT_EQ(w.密码问题编辑框->text(), QStringLiteral("我的生日"));
        EXPECT_TRUE(w.新密码编辑框->isPasswordMode());
        EXPECT_EQ(w.注册时间标签->text(), QStringLiteral("注册时间：") + dateTimeToText(45000.5));
        EXPECT_EQ(w.上次登入时间标签->text(), QStringLiteral("上次登入时间：") + dateTimeToText(45200.75));
        EXPECT_EQ(w.登入次数标签->text(), QStringLiteral("登录次数：3"));

        w.新密码编辑框->setText(QStringLiteral("新的zs"));
        // The other boxes stay as they were at opening. The empty answer box beside the unchanged
        // question leaves the stored answer alone, and the empty password box does not stop the
        // change; the checks after the script confirm both.
        w.修改按钮->click();
        EXPECT_TRUE(w.isDestroyed());
    });
    // A modification carried through to its end sets 1; the test with the empty level box below
    // ends with 0.
    EXPECT_EQ(gChangePasswordResult, 1);
    EXPECT_TRUE(passwordIs(QStringLiteral("张三"), QStringLiteral("新的zs")));
    EXPECT_TRUE(answerIs(QStringLiteral("张三"), QStringLiteral("0101")));
    EXPECT_EQ(questionOf(QStringLiteral("张三")), QStringLiteral("我的生日"));
    EXPECT_EQ(levelOf(QStringLiteral("张三")), 5);
    EXPECT_TRUE(passwordIs(QStringLiteral("李四"), QStringLiteral("ls")));
    EXPECT_TRUE(passwordIs(QStringLiteral("Velmora"), QStringLiteral("888888")));
    EXPECT_EQ(accountNames(), originalNames);
    EXPECT_FALSE(db.isOpen(accountTablePath()));
    EXPECT_FALSE(session.programEnded());
}

TEST_F(ChangePasswordTest, TheTopAdministratorChangesAnotherAccountsLevel)
{
    openAs(QStringLiteral("Velmora"), [](ChangePasswordWindow& w) {
        EXPECT_TRUE(w.组合框1->isEnabled());
        EXPECT_TRUE(w.添加按钮->isEnabled());
        // At opening the window stands on the administrator's own account, whose level cannot be
        // edited; deleting becomes possible with the first choice from the list.
        EXPECT_FALSE(w.管理员级别编辑框->isEnabled());
        EXPECT_FALSE(w.删除按钮->isEnabled());

        w.组合框1->chooseItem(1);
        EXPECT_TRUE(w.删除按钮->isEnabled());
        EXPECT_TRUE(w.管理员级别编辑框->isEnabled());
        EXPECT_EQ(gChosenAccountRecordNumber, 2);
        EXPECT_EQ(w.管理员级别编辑框->text(), QStringLiteral("5"));
        EXPECT_EQ(w.密码问题编辑框->text(), QStringLiteral("我的生日"));
        EXPECT_EQ(w.密码编辑框->text(), QString());
        EXPECT_EQ(w.密码答案编辑框->text(), QString());
        EXPECT_EQ(w.注册时间标签->text(), QStringLiteral("注册时间：") + dateTimeToText(45000.5));
        // The text set by a choice begins with a space, while the one set at opening does not.
        EXPECT_EQ(w.上次登入时间标签->text(), QStringLiteral(" 上次登入时间：") + dateTimeToText(45200.75));
        EXPECT_EQ(w.登入次数标签->text(), QStringLiteral("登录次数：3"));

        // Back on one's own entry the level box is disabled again.
        w.组合框1->chooseItem(0);
        EXPECT_FALSE(w.管理员级别编辑框->isEnabled());
        EXPECT_EQ(w.管理员级别编辑框->text(), QStringLiteral("1"));

        w.组合框1->chooseItem(2);
        w.管理员级别编辑框->setText(QStringLiteral("3"));
        w.修改按钮->click();
        EXPECT_TRUE(w.isDestroyed());
    });
    // The chosen record alone gets the new level; the administrator's and the second account's
    // must come through unchanged.
    EXPECT_EQ(levelOf(QStringLiteral("李四")), 3);
    EXPECT_EQ(levelOf(QStringLiteral("Velmora")), 1);
    EXPECT_EQ(levelOf(QStringLiteral("张三")), 5);
    EXPECT_EQ(gChangePasswordResult, 1);
}

TEST_F(ChangePasswordTest, TheTopAdministratorDeletesAnotherAccountButNotItself)
{
    openAs(QStringLiteral("Velmora"), [this](ChangePasswordWindow& w) {
        // The own entry is chosen explicitly because the delete button starts out disabled. After
        // a choice it reacts even on the own entry, and the refusal then comes from the click.
        w.组合框1->chooseItem(0);
        session.expectMessage(QStringLiteral("不能删除自身。"));
        w.删除按钮->click();
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Information);
        EXPECT_FALSE(w.isDestroyed());

        w.组合框1->chooseItem(1);
        w.删除按钮->click();
        EXPECT_TRUE(w.isDestroyed());
    });
    EXPECT_EQ(accountNames(), (QStringList{QStringLiteral("Velmora"), QStringLiteral("李四")}));
    // The account behind the deleted one must still have its own password, which shows that the
    // right record went.
    EXPECT_TRUE(passwordIs(QStringLiteral("李四"), QStringLiteral("ls")));
    EXPECT_EQ(gChangePasswordResult, 1);
}

TEST_F(ChangePasswordTest, RenamesOnlyToAFreeName)
{
    // The third case differs from the stored name only in the case of one letter. It counts as a
    // free name and is written as typed, so the comparison of names is case-sensitive.
    const struct {
        QString newName;
        QString message;  // empty: none, the window closes
        QStringList names;
    } cases[] = {
        // One's own name is no rename.
        {QStringLiteral("Velmora"), {}, originalNames},
        {QStringLiteral("张三"), kTakenMessage, originalNames},
        {QStringLiteral("velmora"), {}, {QStringLiteral("velmora"), QStringLiteral("张三"), QStringLiteral("李四")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newName.toStdString());
        if (!c.message.isEmpty())
            session.expectMessage(c.message);
        // The first name is read from the table for each case, so a case still finds the account
        // if an earlier one has renamed it.
        openAs(accountNames().first(), [&c](ChangePasswordWindow& w) {
            w.新用户名编辑框->setText(c.newName);
            w.修改按钮->click();
            EXPECT_EQ(w.isDestroyed(), c.message.isEmpty());
            // After the refusal the window is still open and has to be taken down for loadModal to
            // return; in the other cases it is already gone.
            w.destroyWindow();
        });
        EXPECT_EQ(accountNames(), c.names);
    }
}

TEST_F(ChangePasswordTest, AnEmptyLevelBoxStopsAfterTheNewNameAndPasswordAreWritten)
{
    openAs(QStringLiteral("Velmora"), [this](ChangePasswordWindow& w) {
        w.组合框1->chooseItem(2);
        w.新用户名编辑框->setText(QStringLiteral("赵六"));
        w.新密码编辑框->setText(QStringLiteral("zl"));
        w.管理员级别编辑框->setText(QString());
        session.expectMessage(QStringLiteral("管理员级别不能为空。"));
        w.修改按钮->click();
        EXPECT_FALSE(w.isDestroyed());
        w.取消按钮->click();
    });
    // Name and password are written before the level is checked, and neither the message nor the
    // cancel button takes them back. The level stays 5 and the result stays 0.
    EXPECT_EQ(accountNames(), (QStringList{QStringLiteral("Velmora"), QStringLiteral("张三"), QStringLiteral("赵六")}));
    EXPECT_TRUE(passwordIs(QStringLiteral("赵六"), QStringLiteral("zl")));
    EXPECT_EQ(levelOf(QStringLiteral("赵六")), 5);
    EXPECT_EQ(gChangePasswordResult, 0);
}

TEST_F(ChangePasswordTest, TheStoredAnswerFollowsTheQuestionAndAnswerBoxes)
{
    // In order, each on what the case before left.
    const struct {
        QString question;
        QString answer;
        QString storedAnswer;  // clear; empty: no stored answer
    } cases[] = {
        {QStringLiteral("新问题"), QStringLiteral("新答案"), QStringLiteral("新答案")},
        {QStringLiteral("新问题"), QString(), QStringLiteral("新答案")},
        {QString(), QString(), QString()},
        {QStringLiteral("Q"), QStringLiteral("0101 "), QStringLiteral("0101 ")},
        // Without a question an answer typed is not kept either.
        {QString(), QStringLiteral("答"), QString()},
    };
    // The second case repeats the question with an empty answer box and expects the answer stored
    // by the first, so the cases cannot be reordered. The fourth keeps the space at the end of
    // "0101 ", so answers are not trimmed.
    for (const auto& c : cases) {
        SCOPED_TRACE((c.question + QLatin1Char('/') + c.answer).toStdString());
        openAs(QStringLiteral("张三"), [&c](ChangePasswordWindow& w) {
            w.密码问题编辑框->setText(c.question);
            w.密码答案编辑框->setText(c.answer);
            w.修改按钮->click();
        });
        EXPECT_EQ(questionOf(QStringLiteral("张三")), c.question);
        // No answer is stored as an empty field, not as the hash of an empty text, so the field is
        // read directly here.
        if (c.storedAnswer.isEmpty()) {
            ASSERT_TRUE(openAccount(QStringLiteral("张三")));
            EXPECT_EQ(db.readText(kAccountAnswerField), QString());
            closeAccounts();
        } else {
            EXPECT_TRUE(answerIs(QStringLiteral("张三"), c.storedAnswer));
        }
        // The new-password box was left empty in each case, which must leave the password as it
        // was.
        EXPECT_TRUE(passwordIs(QStringLiteral("张三"), QStringLiteral("zs")));
    }
}

TEST_F(ChangePasswordTest, ModifyRefusesTextsOverTheirByteLimits)
{
    const struct {
        // A pointer to member names the box, because the window it belongs to does not exist yet
        // when the table of cases is built.
        ui::EditBox* ChangePasswordWindow::*box;
        QString text;
        QString message;
    } cases[] = {
        {&ChangePasswordWindow::新用户名编辑框, QStringLiteral("abcdefghijklmnopqrstu"),
         QStringLiteral("用户名长度不能大于20个字节。")},
        {&ChangePasswordWindow::新用户名编辑框, chinese(10) + QLatin1Char('x'),
         QStringLiteral("用户名长度不能大于20个字节。")},
        {&ChangePasswordWindow::新密码编辑框, chinese(11), QStringLiteral("密码长度不能大于20个字节。")},
        {&ChangePasswordWindow::密码问题编辑框, chinese(20) + QLatin1Char('x'),
         QStringLiteral("问题长度不能大于40个字节。")},
        {&ChangePasswordWindow::密码答案编辑框, chinese(20) + QLatin1Char('x'),
         QStringLiteral("答案长度不能大于40个字节。")},
    };
    // Each case fills one box and leaves the others as opened, so the message can only concern
    // that box. The texts lie just over the limits: 21 or 22 bytes against 20, and 41 against 40.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        session.expectMessage(c.message);
        openAs(QStringLiteral("张三"), [&c](ChangePasswordWindow& w) {
            (w.*c.box)->setText(c.text);
            w.修改按钮->click();
            EXPECT_FALSE(w.isDestroyed());
            w.取消按钮->click();
        });
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Information);
        EXPECT_EQ(accountNames(), originalNames);
        EXPECT_TRUE(passwordIs(QStringLiteral("张三"), QStringLiteral("zs")));
        EXPECT_TRUE(answerIs(QStringLiteral("张三"), QStringLiteral("0101")));
        EXPECT_EQ(questionOf(QStringLiteral("张三")), QStringLiteral("我的生日"));
    }

    // At the limits everything is taken.
    openAs(QStringLiteral("张三"), [](ChangePasswordWindow& w) {
        // chinese(10) is 20 bytes and chinese(20) is 40, so the limits themselves are still
        // allowed.
        w.新用户名编辑框->setText(chinese(10));
        w.新密码编辑框->setText(chinese(10));
        w.密码问题编辑框->setText(chinese(20));
        w.密码答案编辑框->setText(chinese(20));
        w.修改按钮->click();
        EXPECT_TRUE(w.isDestroyed());
    });
    // The account was renamed as well, so from here on it is found under its new name.
    EXPECT_TRUE(passwordIs(chinese(10), chinese(10)));
    EXPECT_TRUE(answerIs(chinese(10), chinese(20)));
    EXPECT_EQ(questionOf(chinese(10)), chinese(20));
}

TEST_F(ChangePasswordTest, AddChecksInOrder)
{
    // The rows show which check comes first. The second has both a taken name and a password of 22
    // bytes and gets the message about the name. The row with the long question also brings an
    // answer, so that a missing answer cannot be the cause.
    const struct {
        const char* what;
        QString name, password, question, answer;
        QString message;
    } cases[] = {
        {"empty name", {}, {}, {}, {}, QStringLiteral("用户名不能为空。")},
        {"taken before too long", QStringLiteral("张三"), chinese(11), {}, {}, kTakenMessage},
        {"taken byte for byte", QStringLiteral("李四"), {}, {}, {}, kTakenMessage},
        {"name over 20 bytes", chinese(10) + QLatin1Char('x'), {}, {}, {}, QStringLiteral("用户名长度不能大于20个字节。")},
        {"password over 20 bytes", QStringLiteral("王五"), QStringLiteral("abcdefghijklmnopqrstu"), {}, {},
         QStringLiteral("密码长度不能大于20个字节。")},
        {"password of 21 bytes in 11 characters", QStringLiteral("王五"), chinese(10) + QLatin1Char('x'), {}, {},
         QStringLiteral("密码长度不能大于20个字节。")},
        {"question over 40 bytes", QStringLiteral("王五"), {}, chinese(20) + QLatin1Char('x'), QStringLiteral("a"),
         QStringLiteral("密码提示长度不能大于40个字符。")},
        {"question without answer", QStringLiteral("王五"), {}, QStringLiteral("问"), {},
         QStringLiteral("提示答案不能为空或长度不能大于40个字符。")},
        {"answer over 40 bytes", QStringLiteral("王五"), {}, {}, chinese(20) + QLatin1Char('x'),
         QStringLiteral("提示答案不能为空或长度不能大于40个字符。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.expectMessage(c.message);
        // Opened as the level 1 administrator, since the add button is disabled for an account of
        // level 5.
        openAs(QStringLiteral("Velmora"), [&c](ChangePasswordWindow& w) {
            w.新用户名编辑框->setText(c.name);
            w.新密码编辑框->setText(c.password);
            w.密码问题编辑框->setText(c.question);
            w.密码答案编辑框->setText(c.answer);
            w.添加按钮->click();
            EXPECT_FALSE(w.isDestroyed());
            // Only the refusal of a password takes it out of its box.
            const bool refused = c.message == QStringLiteral("密码长度不能大于20个字节。");
            // In the second row the password is too long as well, but the taken name is refused
            // first, so the 22 bytes stay in the box.
            EXPECT_EQ(w.新密码编辑框->text(), refused ? QString() : c.password);
            w.取消按钮->click();
        });
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Information);
        EXPECT_EQ(accountNames(), originalNames);
    }
}

TEST_F(ChangePasswordTest, AddAppendsAnAccountAndKeepsTheWindowOpen)
{
    // The window takes the time of adding itself, so the test can only check that it lies between
    // two readings of the clock.
    const DateTime before = currentDateTime();
    openAs(QStringLiteral("Velmora"), [this](ChangePasswordWindow& w) {
        w.新用户名编辑框->setText(QStringLiteral("新用户"));
        w.新密码编辑框->setText(QString());
        w.密码问题编辑框->setText(chinese(20));
        w.密码答案编辑框->setText(chinese(20));
        w.添加按钮->click();
        EXPECT_FALSE(w.isDestroyed());
        // Adding sets the result at once, while the window is still open.
        EXPECT_EQ(gChangePasswordResult, 1);
        EXPECT_EQ(w.新用户名编辑框->text(), QStringLiteral("新用户"));
        // The list shows the new name from the next opening on.
        EXPECT_EQ(w.组合框1->count(), 3);

        // The same click again meets the name it has just added. The list still has its three
        // entries, so the check for taken names does not rely on that list.
        session.expectMessage(kTakenMessage);
        w.添加按钮->click();

        // Neither question nor answer is accepted too.
        w.新用户名编辑框->setText(QStringLiteral("无提示"));
        w.新密码编辑框->setText(QStringLiteral("p"));
        w.密码问题编辑框->setText(QString());
        w.密码答案编辑框->setText(QString());
        w.添加按钮->click();

        // Name and password of exactly 20 bytes.
        w.新用户名编辑框->setText(chinese(10));
        w.新密码编辑框->setText(chinese(10));
        w.添加按钮->click();
        w.取消按钮->click();
    });
    const DateTime after = currentDateTime();
    EXPECT_EQ(accountNames(),
              (originalNames + QStringList{QStringLiteral("新用户"), QStringLiteral("无提示"), chinese(10)}));
    EXPECT_TRUE(passwordIs(chinese(10), chinese(10)));

    ASSERT_TRUE(openAccount(QStringLiteral("新用户")));
    // An empty password is stored as a hash and verifies against the empty text, unlike an empty
    // answer, which stays an empty field.
    EXPECT_TRUE(verifySecret(db.readText(kAccountPasswordField), QString()));
    EXPECT_EQ(db.readText(kAccountQuestionField), chinese(20));
    EXPECT_TRUE(verifySecret(db.readText(kAccountAnswerField), chinese(20)));
    // A new account starts with level 5 and a login count of 1, whatever the administrator's own
    // values are; here those are level 1 and count 9.
    EXPECT_EQ(db.readNumber(kAccountLevelField), 5);
    EXPECT_EQ(db.readNumber(kAccountLoginCountField), 1);
    for (const QString& field : {kAccountRegisteredField, kAccountLastLoginField}) {
        EXPECT_GE(db.readDateTime(field), before);
        EXPECT_LE(db.readDateTime(field), after);
    }
    closeAccounts();
    // No answer stays empty: that account can never retrieve.
    ASSERT_TRUE(openAccount(QStringLiteral("无提示")));
    EXPECT_EQ(db.readText(kAccountAnswerField), QString());
    EXPECT_TRUE(verifySecret(db.readText(kAccountPasswordField), QStringLiteral("p")));
}

// One state of the accounts table with which the window cannot work, and the message expected for
// it.
struct OpeningCase {
    const char* what;
    std::vector<AccountRow> rows;  // none: no table file
    // Tells a missing file from a table without records, since rows is empty for both: NoTableFile
    // has false here, NoRecord has true.
    bool makeTable;
    QString message;  // empty: none
};

// GoogleTest finds this through the argument's type, so it has to stay in the namespace of
// OpeningCase. It prints the case's name in place of the raw bytes.
void PrintTo(const OpeningCase& c, std::ostream* out)
{
    *out << c.what;
}

// Builds on AccountTest and not on ChangePasswordTest, whose SetUp would already have written a
// table.
class ChangePasswordOpeningTest : public AccountTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(ChangePasswordOpeningTest, EndsTheProgramOnTheFirstActivation)
{
    const OpeningCase& c = GetParam();
    if (c.makeTable)
        makeAccounts(c.rows);
    gEditAccountName = QStringLiteral("Velmora");
    // This second hash of the same password differs from the one makeAccounts stored. In
    // AccountNotFound the name and the clear password therefore agree, yet the account is not
    // found.
    gEditAccountPassword = hashSecret(QStringLiteral("888888"));
    gEditAccountLevel = 1;
    if (!c.message.isEmpty())
        session.expectMessage(c.message);
    bool closedBeforeActivation = false;
    // Made by hand instead of through ui::loadModal, because the handler for destroying must be
    // connected before the window is loaded. The test does not delete it.
    auto* window = new ChangePasswordWindow(db);
    // Shown means created: the table is closed (or never opened) by then.
    QObject::connect(window, &ui::Window::destroying, [&] { closedBeforeActivation = !db.isOpen(accountTablePath()); });
    ui::detail::loadModal(window);
    EXPECT_TRUE(session.programEnded());
    EXPECT_TRUE(closedBeforeActivation);
    EXPECT_EQ(session.modalLoads(), QStringList());
    if (!c.message.isEmpty()) {
        // makeTable can select the icon because just two cases have a message: the missing file,
        // reported as information, and the account that was not found, reported as a stop.
        ASSERT_EQ(session.messages().size(), 1);
        EXPECT_EQ(session.messages().first().icon,
                  c.makeTable ? ui::MessageIcon::Stop : ui::MessageIcon::Information);
    }
}

// The last argument turns the text in what into part of the test's name, so it must be unique and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Checks, ChangePasswordOpeningTest,
    ::testing::Values(
        OpeningCase{"NoTableFile", {}, false, QStringLiteral("打开数据库失败。")},
        OpeningCase{"NoRecord", {}, true, {}},
        OpeningCase{"NoLevel1", {{.name = QStringLiteral("Velmora"), .password = QStringLiteral("888888"), .level = 2}},
                    true, {}},
        // Hashed afresh: the stored form differs from the copy's.
        OpeningCase{"AccountNotFound",
                    {{.name = QStringLiteral("Velmora"), .password = QStringLiteral("888888"), .level = 1}},
                    true,
                    QStringLiteral("管理员名称或密码错误。")}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.what); });

// Through the program's entry points: once 修改 has changed one's own
// account, the copy held since login finds it again, so 修改密码 opens on it
// (and does not end the program with "管理员名称或密码错误。"), also after a
// re-login that was abandoned. A change of another account leaves the copy
// as it was. In order, each on what the case before left.
TEST_F(ChangePasswordTest, TheLoggedInAccountFollowsChangesOfItsOwn)
{
    struct Held {
        QString name;
        QString password;  // clear
        QString question;
        QString answer;    // clear; empty: none stored
    };
    const struct {
        const char* what;
        std::function<void(ChangePasswordWindow&)> change;  // leaves the window closed
        Held after;  // of the logged-in account
    } cases[] = {
        {"new name",
         [](ChangePasswordWindow& w) {
             w.新用户名编辑框->setText(QStringLiteral("管理员甲"));
             w.修改按钮->click();
         },
         {QStringLiteral("管理员甲"), QStringLiteral("888888"), QString(), QString()}},
        {"new password",
         [](ChangePasswordWindow& w) {
             w.新密码编辑框->setText(QStringLiteral("pw-2"));
             w.修改按钮->click();
         },
         {QStringLiteral("管理员甲"), QStringLiteral("pw-2"), QString(), QString()}},
        {"new question and answer",
         [](ChangePasswordWindow& w) {
             w.密码问题编辑框->setText(QStringLiteral("问"));
             w.密码答案编辑框->setText(QStringLiteral("答"));
             w.修改按钮->click();
         },
         {QStringLiteral("管理员甲"), QStringLiteral("pw-2"), QStringLiteral("问"), QStringLiteral("答")}},
        // What was written before the stop is followed too; 修改 again then
        // takes the new name as the account's own, not as one already taken.
        {"new name and password, then a stop",
         [this](ChangePasswordWindow& w) {
             w.新用户名编辑框->setText(QStringLiteral("管理员乙"));
             w.新密码编辑框->setText(QStringLiteral("pw-3"));
             w.管理员级别编辑框->setText(QString());
             session.expectMessage(QStringLiteral("管理员级别不能为空。"));
             w.修改按钮->click();
             ASSERT_FALSE(w.isDestroyed());
             w.新密码编辑框->setText(QString());
             w.管理员级别编辑框->setText(QStringLiteral("1"));
             w.修改按钮->click();
             EXPECT_TRUE(w.isDestroyed());
         },
         {QStringLiteral("管理员乙"), QStringLiteral("pw-3"), QStringLiteral("问"), QStringLiteral("答")}},
        {"another account",
         [](ChangePasswordWindow& w) {
             w.组合框1->chooseItem(1);
             w.新用户名编辑框->setText(QStringLiteral("张三丰"));
             w.新密码编辑框->setText(QStringLiteral("zsf"));
             w.密码问题编辑框->setText(QStringLiteral("另一个问题"));
             w.密码答案编辑框->setText(QStringLiteral("另一个答案"));
             w.修改按钮->click();
         },
         {QStringLiteral("管理员乙"), QStringLiteral("pw-3"), QStringLiteral("问"), QStringLiteral("答")}},
    };

    ASSERT_EQ(logIn(QStringLiteral("Velmora"), QStringLiteral("888888")), 1);
    auto opensOnTheAccount = [this](const QString& name) {
        openOnLoggedInAccount([name](ChangePasswordWindow& w) {
            EXPECT_EQ(w.组合框1->currentIndex(), 0);
            EXPECT_EQ(w.组合框1->text(), name);
            w.取消按钮->click();
        });
        return !session.programEnded();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(openOnLoggedInAccount(c.change), 1);
        EXPECT_EQ(gSessionUserName, c.after.name);
        EXPECT_TRUE(verifySecret(gSessionPassword, c.after.password));
        EXPECT_EQ(gSessionQuestion, c.after.question);
        EXPECT_EQ(verifySecret(gSessionAnswer, c.after.answer), !c.after.answer.isEmpty());
        EXPECT_TRUE(passwordIs(c.after.name, c.after.password));
        ASSERT_TRUE(opensOnTheAccount(c.after.name));
    }
    EXPECT_EQ(accountNames(), (QStringList{QStringLiteral("管理员乙"), QStringLiteral("张三丰"), QStringLiteral("李四")}));
    EXPECT_TRUE(passwordIs(QStringLiteral("张三丰"), QStringLiteral("zsf")));

    // 重新登入 closed without a login gives back the staged account, which followed as well.
    ASSERT_EQ(abandonLogin(), 1);
    EXPECT_EQ(gSessionUserName, QStringLiteral("管理员乙"));
    EXPECT_TRUE(opensOnTheAccount(QStringLiteral("管理员乙")));
}

}  // namespace
