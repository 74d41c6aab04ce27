/*
 * Works the password retrieval window with scripted operators and compares what it shows, tells
 * and stores with the account table. A test queues the expected message boxes and a script for the
 * window, then loads it; the script fills boxes, presses buttons and destroys the window, and the
 * checks after the load read gRetrievedPassword and the stored password field. Queuing has to come
 * first, because the load is over only when the script has run. The later tests cover the count of
 * wrong answers across restarts, the session's copy of the password, openings that end the
 * program, and which texts reach the table file.
 */
#include "accounts/changepasswordwindow.h"
#include "accounts/loginwindow.h"
#include "accounts/retrievepasswordwindow.h"

#include "accountfixture.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"

#include <QGroupBox>

namespace {

// Expected in two situations: right after 答案错误。 for the third wrong answer in a row, and on 确定 for
// an account that is already refused.
const QString kRefusedMessage = QStringLiteral("答案连续错误３次，不能再找回该用户的密码，请在修改密码中重新设置答案。");

// The four accounts differ in which of question and answer they have. Velmora carries level 1,
// which has to stay: RetrieveOpeningTest shows that the window ends the program when no account
// has that level.
class RetrievePasswordTest : public AccountTest {
protected:
    void SetUp() override
    {
        AccountTest::SetUp();
        // 无答案 has a question but no answer and can never retrieve; 无问题 has an answer but no
        // question and still can. Velmora has neither and serves as the account that must stay
        // unchanged.
        makeAccounts({{.name = QStringLiteral("Velmora"), .password = QStringLiteral("888888"), .level = 1},
                      {.name = QStringLiteral("张三"), .password = QStringLiteral("zs"),
                       .question = QStringLiteral("我的生日"), .answer = QStringLiteral("0101")},
                      {.name = QStringLiteral("无答案"), .password = QStringLiteral("wd"),
                       .question = QStringLiteral("问题")},
                      {.name = QStringLiteral("无问题"), .password = QStringLiteral("ww"), .answer = QStringLiteral("答")}});
    }

    // Runs one complete opening of the window. The script has to end with destroyWindow, as it
    // stands for the operator who closes the window.
    void retrieve(std::function<void(RetrievePasswordWindow&)> script)
    {
        // Registered before the load, since the load is what runs the script.
        session.onModal<RetrievePasswordWindow>(std::move(script));
        ui::loadModal<RetrievePasswordWindow>(db);
    }

    // 确定 on the name, then 取密码 on the answer.
    static void answer(RetrievePasswordWindow& w, const QString& name, const QString& answerText)
    {
        w.用户名编辑框->setText(name);
        w.确定按钮->click();
        w.答案编辑框->setText(answerText);
        w.取密码按钮->click();
    }

    // Makes the account's record current and checks the clear password against the stored secret
    // with verifySecret, as the field does not hold the clear text. The result is false for a
    // missing account as well as for a wrong password.
    bool passwordIs(const QString& name, const QString& password)
    {
        // The && keeps the field from being read when no record was found. The table is closed
        // afterwards in both cases, so the next window starts with it closed.
        const bool matches = openAccount(name) && verifySecret(db.readText(kAccountPasswordField), password);
        closeAccounts();
        return matches;
    }

    // Queues one box, so it is called once for each wrong answer, before the window is loaded.
    void expectWrongAnswer() { session.expectMessage(QStringLiteral("答案错误。")); }
};

// Follows one successful retrieval through all three stages and then checks the table.
TEST_F(RetrievePasswordTest, GrowsStageByStageAndHandsOutANewPassword)
{
    retrieve([](RetrievePasswordWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("找回密码"));
        // The client height tells the stage: 50 asks for the name, 205 asks the question, 293
        // shows the password. The other tests rely on these three numbers to see where the window
        // stands.
        EXPECT_EQ(w.clientHeight(), 50);
        EXPECT_EQ(w.outerSize().width(), 348);

        w.用户名编辑框->setText(QStringLiteral("张三"));
        w.确定按钮->click();
        EXPECT_EQ(w.clientHeight(), 205);
        EXPECT_EQ(w.outerSize().width(), 336);
        EXPECT_EQ(w.编辑框1->text(), QStringLiteral("我的生日"));
        EXPECT_TRUE(w.编辑框1->isReadOnly());
        // With 确定 disabled, no second name can be confirmed while the question of the first is
        // showing.
        EXPECT_FALSE(w.确定按钮->isEnabled());

        w.答案编辑框->setText(QStringLiteral("0101"));
        w.取密码按钮->click();
        EXPECT_EQ(w.clientHeight(), 293);
        EXPECT_EQ(w.outerSize().width(), 336);
        EXPECT_EQ(w.分组框2->title(), QStringLiteral("您的密码，请牢记"));
        // The password is shown in the clear because this is the operator's chance to read it; the
        // table keeps it only in a form that verifySecret can check.
        EXPECT_FALSE(w.密码编辑框->isPasswordMode());
        EXPECT_TRUE(w.密码编辑框->isReadOnly());
        EXPECT_EQ(w.密码编辑框->text(), gRetrievedPassword);
        w.destroyWindow();
    });
    const QString handedOut = gRetrievedPassword;
    // The operator has to copy the password by eye, so the characters that are easily mistaken for
    // each other, 0 and O or 1, l and I, must not occur in it.
    EXPECT_GE(handedOut.size(), 10);
    for (QChar c : handedOut)
        EXPECT_FALSE(QStringLiteral("0O1lI").contains(c));
    // The new password works, the old one has stopped working, and the other account keeps its
    // own.
    EXPECT_TRUE(passwordIs(QStringLiteral("张三"), handedOut));
    EXPECT_FALSE(passwordIs(QStringLiteral("张三"), QStringLiteral("zs")));
    EXPECT_TRUE(passwordIs(QStringLiteral("Velmora"), QStringLiteral("888888")));
    EXPECT_FALSE(db.isOpen(accountTablePath()));
    EXPECT_FALSE(session.programEnded());
}

TEST_F(RetrievePasswordTest, AnUnknownNameStaysAtTheNameStage)
{
    // A result left from an earlier retrieval must not survive an unknown name, or the caller
    // could take it for this one. A refused account is different: there the earlier value stays,
    // as the test of three wrong answers shows.
    gRetrievedPassword = QStringLiteral("earlier");
    session.expectMessage(QStringLiteral("用户名错误。"));
    session.expectMessage(QStringLiteral("用户名错误。"));
    retrieve([](RetrievePasswordWindow& w) {
        // Names are compared exactly: "张三 " is not trimmed, and velmora differs from Velmora in
        // case alone.
        for (const QString& name : {QStringLiteral("张三 "), QStringLiteral("velmora")}) {
            w.用户名编辑框->setText(name);
            w.确定按钮->click();
            EXPECT_EQ(w.clientHeight(), 50);
            EXPECT_EQ(w.outerSize().width(), 348);
            // 确定 stays enabled here, so the operator can correct the name in the same window.
            EXPECT_TRUE(w.确定按钮->isEnabled());
        }
        w.destroyWindow();
    });
    EXPECT_EQ(session.messages().first().icon, ui::MessageIcon::Stop);
    EXPECT_EQ(gRetrievedPassword, QString());
}

// Runs through near misses of the stored answer: nothing typed, a blank or line break at the end,
// a missing first digit, and the question given as its own answer.
TEST_F(RetrievePasswordTest, OnlyTheStoredAnswerGivesAPassword)
{
    const struct {
        QString name;
        QString question;
        QStringList wrongAnswers;  // each answered "答案错误。", then
        QString rightAnswer;       // empty: the account can never retrieve
    } cases[] = {
        // Four wrong answers, never three in a row: the right one in between resets the count.
        {QStringLiteral("张三"), QStringLiteral("我的生日"), {QString(), QStringLiteral("0101 ")}, QStringLiteral("0101")},
        {QStringLiteral("张三"), QStringLiteral("我的生日"), {QStringLiteral("101"), QStringLiteral("0101\n")},
         QStringLiteral("0101")},
        {QStringLiteral("无答案"), QStringLiteral("问题"), {QString(), QStringLiteral("问题")}, {}},
        {QStringLiteral("无问题"), QString(), {QStringLiteral("答 ")}, QStringLiteral("答")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Emptied for each case, because the check after the window would otherwise see the
        // password of the case before. 无答案, for example, follows two successful retrievals.
        gRetrievedPassword.clear();
        for (int i = 0; i < c.wrongAnswers.size(); ++i)
            expectWrongAnswer();
        // The case can be captured by reference, since the script runs inside this call and not
        // after the round of the loop.
        retrieve([&c](RetrievePasswordWindow& w) {
            w.用户名编辑框->setText(c.name);
            w.确定按钮->click();
            // For 无问题 the box stays empty, yet the window still moves on and accepts the answer.
            EXPECT_EQ(w.编辑框1->text(), c.question);
            for (const QString& wrong : c.wrongAnswers) {
                w.答案编辑框->setText(wrong);
                w.取密码按钮->click();
                // Two wrong answers at most come in a row here, so the count stays below three and
                // the window remains at the question. For 无答案 the empty text is wrong too: a
                // missing answer is not matched by typing nothing.
                EXPECT_EQ(w.clientHeight(), 205);
            }
            if (!c.rightAnswer.isEmpty()) {
                w.答案编辑框->setText(c.rightAnswer);
                w.取密码按钮->click();
                EXPECT_EQ(w.clientHeight(), 293);
            }
            w.destroyWindow();
        });
        // Both sides have to agree: a password exists exactly when the case has a right answer.
        EXPECT_EQ(gRetrievedPassword.isEmpty(), c.rightAnswer.isEmpty());
        if (!c.rightAnswer.isEmpty()) {
            // The second case for 张三 succeeds with 0101 again after the first one replaced the
            // password, so a retrieval leaves the stored answer as it was.
            EXPECT_TRUE(passwordIs(c.name, gRetrievedPassword));
        }
    }
    EXPECT_EQ(session.messages().first().icon, ui::MessageIcon::Stop);
}

TEST_F(RetrievePasswordTest, ThreeWrongAnswersInARowRefuseThatAccount)
{
    const QString refused = kRefusedMessage;
    // Two wrong answers in one opening, the third in the next: the count is the account's.
    expectWrongAnswer();
    expectWrongAnswer();
    retrieve([](RetrievePasswordWindow& w) {
        // The helper confirms the name and gives the first answer. The second answer goes straight
        // into the box, because the name is already confirmed.
        answer(w, QStringLiteral("张三"), QStringLiteral("1"));
        w.答案编辑框->setText(QStringLiteral("2"));
        w.取密码按钮->click();
        EXPECT_EQ(w.clientHeight(), 205);
        w.destroyWindow();
    });
    expectWrongAnswer();
    // The third answer brings 答案错误。 and the first of these refusals. The second refusal belongs to
    // 确定, which the script presses once more for the same account.
    session.expectMessage(refused);
    session.expectMessage(refused);
    retrieve([](RetrievePasswordWindow& w) {
        answer(w, QStringLiteral("张三"), QStringLiteral("3"));
        // Back at the name stage.
        EXPECT_EQ(w.clientHeight(), 50);
        EXPECT_EQ(w.outerSize().width(), 348);
        EXPECT_TRUE(w.确定按钮->isEnabled());
        // Question and answer are emptied on the way back. The name box is not filled again before
        // the next 确定, and that press brings the refusal for 张三, so the name has stayed in it.
        EXPECT_EQ(w.编辑框1->text(), QString());
        EXPECT_EQ(w.答案编辑框->text(), QString());
        // The account stays refused, another one is still retrieved.
        w.确定按钮->click();
        EXPECT_EQ(w.clientHeight(), 50);
        // The same window goes on with another account, which shows that the refusal belongs to
        // the account and not to the opening.
        answer(w, QStringLiteral("无问题"), QStringLiteral("答"));
        EXPECT_EQ(w.clientHeight(), 293);
        w.destroyWindow();
    });
    EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Stop);
    EXPECT_TRUE(passwordIs(QStringLiteral("无问题"), gRetrievedPassword));

    // A later opening refuses it at once, even with the right answer at hand.
    const QString handedOut = gRetrievedPassword;
    session.expectMessage(refused);
    retrieve([](RetrievePasswordWindow& w) {
        w.用户名编辑框->setText(QStringLiteral("张三"));
        w.确定按钮->click();
        EXPECT_EQ(w.clientHeight(), 50);
        EXPECT_TRUE(w.确定按钮->isEnabled());
        w.destroyWindow();
    });
    // The refusal touches neither the password handed out before nor, as the next check shows, the
    // stored password of 张三, which is still the first one.
    EXPECT_EQ(gRetrievedPassword, handedOut);
    EXPECT_TRUE(passwordIs(QStringLiteral("张三"), QStringLiteral("zs")));
}

// What the operator does to 张三's account, one window opening each.
enum class Step {
    Wrong,           // a wrong answer: "答案错误。", still at the question
    WrongRefused,    // a wrong answer, the third in a row: refused, back at the name
    Right,           // the answer 0101 gives a new password
    RightNew,        // the answer set by NewAnswer gives a new password
    RefusedAtOnce,   // 确定 refuses the account
    Restart,         // the program ends and starts again
    NewAnswer,       // the top administrator sets a new answer in 修改密码
    KeepAnswer,      // 修改密码 with a new question and an empty answer box
};

// One sequence of steps, run in order on the same records, so that the outcome of a step depends
// on those before it.
struct CountCase {
    // Also becomes part of the test's name through the generator at the instantiation, so it has
    // to be unique and made of letters, digits and underscores.
    const char* what;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument lookup and prints the name in its reports; without it the
// bytes of the struct would be printed.
void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.what;
}

class WrongAnswerCountTest : public RetrievePasswordTest, public ::testing::WithParamInterface<CountCase> {
protected:
    // Carries out one step and checks its immediate effect. Each step queues its own boxes and
    // opens its own window, so steps can be combined in any order that the account's state allows.
    void run(Step step)
    {
        const QString zhang = QStringLiteral("张三");
        switch (step) {
        case Step::Wrong:
        case Step::WrongRefused:
            expectWrongAnswer();
            if (step == Step::WrongRefused)
                session.expectMessage(kRefusedMessage);
            retrieve([&](RetrievePasswordWindow& w) {
                // 1231 matches neither 0101 nor 新答, so it is wrong before and after a NewAnswer
                // step.
                answer(w, zhang, QStringLiteral("1231"));
                EXPECT_EQ(w.clientHeight(), step == Step::Wrong ? 205 : 50);
                w.destroyWindow();
            });
            // A wrong answer must leave the password alone, including one that was handed out by
            // an earlier step.
            EXPECT_TRUE(passwordIs(zhang, password));
            break;
        case Step::Right:
        case Step::RightNew:
            gRetrievedPassword.clear();
            retrieve([&](RetrievePasswordWindow& w) {
                answer(w, zhang, step == Step::Right ? QStringLiteral("0101") : QStringLiteral("新答"));
                EXPECT_EQ(w.clientHeight(), 293);
                w.destroyWindow();
            });
            // Fatal, because the following steps would compare against an empty password. It
            // leaves only this function; the loop in the test has to notice it.
            ASSERT_FALSE(gRetrievedPassword.isEmpty());
            // Remembered so that later wrong answers are checked against the newest password:
            // after Right, zs is no longer valid.
            password = gRetrievedPassword;
            EXPECT_TRUE(passwordIs(zhang, password));
            break;
        case Step::RefusedAtOnce:
            session.expectMessage(kRefusedMessage);
            retrieve([&](RetrievePasswordWindow& w) {
                // No answer is typed: the refusal has to come from the name alone.
                w.用户名编辑框->setText(zhang);
                w.确定按钮->click();
                EXPECT_EQ(w.clientHeight(), 50);
                w.destroyWindow();
            });
            break;
        case Step::Restart:
            restart();
            break;
        case Step::NewAnswer:
        case Step::KeepAnswer:
            openAs(QStringLiteral("Velmora"), [step](ChangePasswordWindow& w) {
                // Item 1 is 张三, the second account made in SetUp. The password box is left alone,
                // and the later steps expect the password to be unchanged.
                w.组合框1->chooseItem(1);
                w.密码问题编辑框->setText(QStringLiteral("我的生日?"));
                // An empty box keeps the stored answer together with its count, while a new answer
                // starts the count at zero and makes 新答 the right one.
                w.密码答案编辑框->setText(step == Step::NewAnswer ? QStringLiteral("新答") : QString());
                w.修改按钮->click();
                // 修改 closes the window itself, so this script does not destroy it.
                EXPECT_TRUE(w.isDestroyed());
            });
            break;
        }
    }

    QString password = QStringLiteral("zs");  // 张三's, clear
};

TEST_P(WrongAnswerCountTest, IsKeptWithTheAccount)
{
    int index = 0;
    for (Step step : GetParam().steps) {
        // The trace counts from 1, so a failure names the position in the list; the same step
        // often occurs several times.
        SCOPED_TRACE("step " + std::to_string(++index));
        run(step);
        // A failed ASSERT returns from run alone. Going on would bury the first failure under
        // those that follow from it.
        if (HasFatalFailure())
            return;
    }
}

// Every case starts on records written before the count was kept.
INSTANTIATE_TEST_SUITE_P(
    Steps, WrongAnswerCountTest,
    ::testing::Values(
        CountCase{"ARestartKeepsTheCount",
                  {Step::Wrong, Step::Restart, Step::Wrong, Step::Restart, Step::WrongRefused, Step::Restart,
                   Step::RefusedAtOnce, Step::Restart, Step::RefusedAtOnce}},
        CountCase{"ARightAnswerResetsIt",
                  {Step::Wrong, Step::Wrong, Step::Restart, Step::Right, Step::Restart, Step::Wrong, Step::Wrong,
                   Step::Restart, Step::Right}},
        CountCase{"ANewAnswerResetsIt",
                  {Step::Wrong, Step::Wrong, Step::WrongRefused, Step::NewAnswer, Step::Wrong, Step::Wrong,
                   Step::Restart, Step::WrongRefused, Step::Restart, Step::RefusedAtOnce, Step::NewAnswer,
                   Step::Restart, Step::Wrong, Step::Wrong, Step::RightNew}},
        CountCase{"KeepingTheAnswerKeepsTheCount",
                  {Step::Wrong, Step::Wrong, Step::Restart, Step::KeepAnswer, Step::Restart, Step::WrongRefused}}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.what); });

// The count is in the table file before the operator is told the answer was
// wrong, not only at the next commit: a program ended then keeps it.
TEST_F(RetrievePasswordTest, AWrongAnswerReachesTheFileBeforeItIsTold)
{
    ASSERT_TRUE(openAccount(QStringLiteral("张三")));
    // The count is kept behind the hash of the answer, so one wrong answer gives the hash followed
    // by #1. The text is built while the record is current and before the window changes it.
    const QString counted = readStoredAnswer(db).hash + QStringLiteral("#1");
    closeAccounts();
    // Looks in the table file and in its write-ahead log, since a committed change can still be in
    // the log alone. A missing log adds nothing.
    auto fileHolds = [](const QString& text) {
        QByteArray bytes;
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(accountTablePath() + suffix);
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        // Each UTF-16 unit takes two bytes, so 10 units give 20 bytes. Either encoding counts as
        // found, which frees the test from knowing how the file stores text.
        const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return bytes.contains(text.toUtf8()) || bytes.contains(utf16);
    };
    expectWrongAnswer();
    retrieve([&](RetrievePasswordWindow& w) {
        answer(w, QStringLiteral("张三"), QStringLiteral("1"));
        // Checked while the window is still open, so that its closing cannot be what wrote the
        // count.
        EXPECT_TRUE(fileHolds(counted));
        w.destroyWindow();
    });
}

TEST_F(RetrievePasswordTest, TheNameBoxChangesNothingAfterConfirm)
{
    retrieve([](RetrievePasswordWindow& w) {
        w.用户名编辑框->setText(QStringLiteral("张三"));
        w.确定按钮->click();
        // 0101 is the answer of 张三, whereas 无问题 has 答. A password for 0101 therefore proves that
        // the confirmed name counts and not the text now in the box.
        w.用户名编辑框->setText(QStringLiteral("无问题"));
        w.答案编辑框->setText(QStringLiteral("0101"));
        w.取密码按钮->click();
        EXPECT_EQ(w.编辑框1->text(), QStringLiteral("我的生日"));
        w.destroyWindow();
    });
    EXPECT_TRUE(passwordIs(QStringLiteral("张三"), gRetrievedPassword));
    EXPECT_TRUE(passwordIs(QStringLiteral("无问题"), QStringLiteral("ww")));
}

TEST_F(AccountTest, OpenRetrievePasswordWindowGivesTheNewPassword)
{
    makeAccounts({{.name = QStringLiteral("Velmora"), .password = QStringLiteral("888888"),
                   .question = QStringLiteral("?"), .answer = QStringLiteral("!"), .level = 1}});
    session.onModal<RetrievePasswordWindow>([](RetrievePasswordWindow& w) {
        w.用户名编辑框->setText(QStringLiteral("Velmora"));
        w.确定按钮->click();
        w.答案编辑框->setText(QStringLiteral("!"));
        w.取密码按钮->click();
        w.destroyWindow();
    });
    // Unlike the tests above, this one goes through the function the program calls, whose return
    // value has to be the password left in the global.
    const QString password = openRetrievePasswordWindow();
    EXPECT_FALSE(password.isEmpty());
    EXPECT_EQ(password, gRetrievedPassword);
    ASSERT_TRUE(openAccount(QStringLiteral("Velmora")));
    EXPECT_TRUE(verifySecret(db.readText(kAccountPasswordField), password));
}

// A new password for the logged-in account must not make the session's
// copy stale: the account maintenance window still finds the account, also
// after a re-login that was abandoned. Another account's retrieval leaves
// the session alone.
TEST_F(AccountTest, RetrievalForTheLoggedInAccountKeepsTheSessionValid)
{
    makeAccounts({{.name = QStringLiteral("Velmora"), .password = QStringLiteral("888888"),
                   .question = QStringLiteral("?"), .answer = QStringLiteral("!"), .level = 1},
                  {.name = QStringLiteral("张三"), .password = QStringLiteral("zs"), .question = QStringLiteral("?"),
                   .answer = QStringLiteral("0101")}});
    // Retrieves through the program's own function. Name and answer are captured by value, so the
    // stored script does not depend on the caller's strings.
    auto retrieveFor = [this](const QString& name, const QString& answerText) {
        session.onModal<RetrievePasswordWindow>([name, answerText](RetrievePasswordWindow& w) {
            w.用户名编辑框->setText(name);
            w.确定按钮->click();
            w.答案编辑框->setText(answerText);
            w.取密码按钮->click();
            w.destroyWindow();
        });
        return openRetrievePasswordWindow();
    };
    // True while the program is still running after the window was opened and cancelled. Index 0
    // is Velmora, the first account made.
    auto maintenanceFindsTheAccount = [this] {
        openOnLoggedInAccount([](ChangePasswordWindow& w) {
            EXPECT_EQ(w.组合框1->currentIndex(), 0);
            w.取消按钮->click();
        });
        return !session.programEnded();
    };

    ASSERT_EQ(logIn(QStringLiteral("Velmora"), QStringLiteral("888888")), 1);
    const QString loggedIn = gSessionPassword;

    // The other account comes first, while the session still holds the value from the login, so
    // that a change made by mistake would show.
    ASSERT_FALSE(retrieveFor(QStringLiteral("张三"), QStringLiteral("0101")).isEmpty());
    EXPECT_EQ(gSessionPassword, loggedIn);

    ASSERT_FALSE(retrieveFor(QStringLiteral("Velmora"), QStringLiteral("!")).isEmpty());
    EXPECT_NE(gSessionPassword, loggedIn);
    ASSERT_TRUE(openAccount(QStringLiteral("Velmora")));
    // The session keeps the text of the stored field, not the clear password. A retrieval replaces
    // that text, so the session has to take over the new one.
    EXPECT_EQ(gSessionPassword, db.readText(kAccountPasswordField));
    closeAccounts();
    EXPECT_TRUE(maintenanceFindsTheAccount());

    // 重新登入 closed without a login gives back the staged account.
    ASSERT_EQ(abandonLogin(), 1);
    EXPECT_TRUE(maintenanceFindsTheAccount());
}

// A table state in which the window cannot work: no file, no record, or no account of level 1.
struct OpeningCase {
    const char* what;
    // When false, no table is made and the rows are not used.
    bool makeTable;
    std::vector<AccountRow> rows;
};

void PrintTo(const OpeningCase& c, std::ostream* out)
{
    *out << c.what;
}

class RetrieveOpeningTest : public AccountTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(RetrieveOpeningTest, EndsTheProgramOnTheFirstActivation)
{
    // Only the missing file is reported to the operator; a table without a usable account ends the
    // program without a box.
    if (GetParam().makeTable)
        makeAccounts(GetParam().rows);
    else
        session.expectMessage(QStringLiteral("打开数据库失败。"));
    // No script is queued, since the window is expected to end the program by itself.
    ui::loadModal<RetrievePasswordWindow>(db);
    EXPECT_TRUE(session.programEnded());
    EXPECT_EQ(session.modalLoads(), QStringList());
    if (!GetParam().makeTable) {
        EXPECT_EQ(session.messages().first().icon, ui::MessageIcon::Information);
    }
}

// The row with level 3 shows that having an account is not enough: without level 1 the table is
// treated like an empty one.
INSTANTIATE_TEST_SUITE_P(Checks, RetrieveOpeningTest,
                         ::testing::Values(OpeningCase{"NoTableFile", false, {}}, OpeningCase{"NoRecord", true, {}},
                                           OpeningCase{"NoLevel1", true, {{.name = QStringLiteral("a"), .level = 3}}}),
                         [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.what); });

// Every secret typed into the account windows, and the password handed out,
// must be absent from the table file and its write-ahead log.
TEST_F(AccountTest, NoSecretReachesTheTableFileInTheClear)
{
    makeAccounts({{.name = QStringLiteral("Velmora"), .password = QStringLiteral("Init-Pass-888"), .level = 1}});
    // In order: the first password, the password and answer of the added account, then the
    // password and answer it changes to. The scripts below pick them by index.
    const QStringList secrets{QStringLiteral("Init-Pass-888"), QStringLiteral("Added-Secret-1"),
                              QStringLiteral("答案甲乙丙丁"), QStringLiteral("Changed-Secret-2"),
                              QStringLiteral("新答案戊己庚")};
    openAs(QStringLiteral("Velmora"), [&secrets](ChangePasswordWindow& w) {
        w.新用户名编辑框->setText(QStringLiteral("operator"));
        w.新密码编辑框->setText(secrets[1]);
        w.密码问题编辑框->setText(QStringLiteral("问"));
        w.密码答案编辑框->setText(secrets[2]);
        w.添加按钮->click();
        // 添加 leaves the window open, so it is cancelled here; 修改 in the next script closes it.
        w.取消按钮->click();
    });
    openAs(QStringLiteral("operator"), [&secrets](ChangePasswordWindow& w) {
        w.新密码编辑框->setText(secrets[3]);
        w.密码问题编辑框->setText(QStringLiteral("问"));
        w.密码答案编辑框->setText(secrets[4]);
        w.修改按钮->click();
    });
    session.onModal<RetrievePasswordWindow>([&secrets](RetrievePasswordWindow& w) {
        w.用户名编辑框->setText(QStringLiteral("operator"));
        w.确定按钮->click();
        // The answer from the change, not from the adding, is the valid one by now.
        w.答案编辑框->setText(secrets[4]);
        w.取密码按钮->click();
        w.destroyWindow();
    });
    ui::loadModal<RetrievePasswordWindow>(db);
    ASSERT_FALSE(gRetrievedPassword.isEmpty());

    ASSERT_TRUE(db.open(accountTablePath()));
    // Writes out whatever is still pending, so that the search covers all changes made above.
    ASSERT_TRUE(db.commit());
    QByteArray bytes;
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(accountTablePath() + suffix);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    ASSERT_FALSE(bytes.isEmpty());
    // The names are there in the clear; the check would see a secret as well.
    ASSERT_TRUE(bytes.contains(QStringLiteral("operator").toUtf8()));
    for (const QString& secret : secrets + QStringList{gRetrievedPassword}) {
        SCOPED_TRACE(secret.toStdString());
        EXPECT_FALSE(bytes.contains(secret.toUtf8()));
        // The bytes are searched in both encodings, as a text stored in UTF-16 would not be found
        // by its UTF-8 form.
        const QByteArray utf16(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2);
        EXPECT_FALSE(bytes.contains(utf16));
    }
}

}  // namespace
