/*
 * Scripts the login window against account tables built for each test, then checks what the user
 * sees, what the table holds afterwards and whether the program ends. A test first prepares its
 * table, next queues the expected messages and the script for the modal window, and loads the
 * window last, because the load runs the script before it returns. Outcomes come back through the
 * gLogin globals and gFailedLoginCount, which outlive a single window, so several logins in one
 * test build on each other. The final suite goes through runLogin and watches how a staged login
 * reaches the session variables.
 */
#include "accounts/loginwindow.h"

#include "accountfixture.h"
#include "data/conversions.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>

namespace {

class LoginTest : public AccountTest {
protected:
    // Loads the login window on the test's table database and runs the script.
    void login(std::function<void(LoginWindow&)> script)
    {
        // The script has to be registered before the load, because the load is modal: control
        // returns here only when the window is gone. Scripts may therefore capture locals of the
        // test by reference.
        session.onModal<LoginWindow>(std::move(script));
        ui::loadModal<LoginWindow>(db);
    }

    // Types the name and password and presses 登入.
    static void attempt(LoginWindow& w, const QString& name, const QString& password)
    {
        // The name is typed and not chosen from the list, so names without an account, such as
        // 无此人, can be tried too.
        w.组合框1->setText(name);
        w.编辑框1->setText(password);
        // A right password destroys the window within this click. Callers that go on using its
        // controls must know that the attempt fails, or ask isDestroyed() first.
        w.登入按钮->click();
    }

    // Queues one message, so it is called once for each wrong attempt and before the script runs.
    void expectWrongPassword() { session.expectMessage(QStringLiteral("密码错误。")); }
};

// Level 1 is what lets the window open: without such an account it ends the program. Fields left
// out keep the defaults of AccountRow.
const AccountRow kAdmin{.name = QStringLiteral("Velmora"), .password = QStringLiteral("888888"), .level = 1};

TEST_F(LoginTest, OpensOnTheAccountsWithTheInitialAccountShown)
{
    makeAccounts({kAdmin, {.name = QStringLiteral("张三"), .password = QStringLiteral("x")}});
    login([](LoginWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("密码登入"));
        EXPECT_EQ(w.outerSize(), QSize(280, 186));
        ASSERT_EQ(w.组合框1->count(), 2);
        EXPECT_EQ(w.组合框1->itemText(0), QStringLiteral("Velmora"));
        EXPECT_EQ(w.组合框1->itemText(1), QStringLiteral("张三"));
        EXPECT_EQ(w.组合框1->currentIndex(), 0);
        EXPECT_EQ(w.组合框1->text(), QStringLiteral("Velmora"));
        EXPECT_TRUE(w.组合框1->isTextEditable());
        EXPECT_TRUE(w.编辑框1->isPasswordMode());
        EXPECT_EQ(w.编辑框1->text(), QStringLiteral("888888"));
        EXPECT_EQ(w.标签3->text(), QStringLiteral("初始用户名：Velmora\u3000初始密码：888888"));
        const QList<QWidget*> inGroup{w.标签1, w.组合框1, w.标签2, w.编辑框1, w.登入按钮, w.退出按钮};
        // Qt places a child relative to its parent, so a control with another parent would appear
        // in the wrong spot. The object name tells which control failed.
        for (QWidget* control : inGroup)
            EXPECT_EQ(control->parentWidget(), w.分组框1) << control->objectName().toStdString();
        // No login took place, so the window is still open and the script takes it down itself.
        // This way of closing leaves the program running, as the last check shows.
        w.destroyWindow();
    });
    // The skin was applied from the program's folder.
    EXPECT_TRUE(QFileInfo::exists(gRunDirectory + QStringLiteral("skinkit.dll")));
    // A table left open would keep hold of the file; the Locked case below shows how another
    // holder's open then fails.
    EXPECT_FALSE(db.isOpen(accountTablePath()));
    EXPECT_FALSE(session.programEnded());
}

TEST_F(LoginTest, ANewInstallationLogsInWithTheInitialAccountAsShown)
{
    ASSERT_TRUE(createDeliveredTables(dataFolder(), QStringLiteral("Velmora"), QStringLiteral("888888"), db));
    // Nothing is typed, so the login succeeds only if the name and password the window starts with
    // match the account in the delivered tables.
    login([](LoginWindow& w) { w.登入按钮->click(); });
    EXPECT_EQ(gLoggedIn, 1);
    EXPECT_EQ(gLoginUserName, QStringLiteral("Velmora"));
    EXPECT_EQ(gLoginLevel, 1);
    EXPECT_EQ(gLoginCount, 1);
}

// One state of the table that makes the window refuse to open, with the message and icon it must
// show.
struct OpeningCase {
    const char* what;
    // False leaves the folder without a table file; rows is then ignored.
    bool makeTable;
    std::vector<AccountRow> rows;
    QString message;
    ui::MessageIcon icon;
    // Names in 组合框1 at the moment of destruction. NoLevel1 gives 2, because both names are listed
    // before the missing level is noticed; the other two cases stop earlier, at 0.
    int listed;
};

// GoogleTest finds this overload through the argument's namespace and prints the short name in
// failure output instead of the raw bytes of the struct.
void PrintTo(const OpeningCase& c, std::ostream* out)
{
    *out << c.what;
}

class LoginOpeningTest : public LoginTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(LoginOpeningTest, EndsTheProgramAfterItsMessage)
{
    const OpeningCase& c = GetParam();
    if (c.makeTable)
        makeAccounts(c.rows);
    // No count can be -1, so the comparison below also fails if the signal never arrives.
    int listed = -1;
    // The end of the program destroys the window while it opens.
    auto* window = new LoginWindow(db);
    // Connected before the load, since the window is gone once the load returns. The count is
    // taken here because the combo box still exists while the signal is handled.
    QObject::connect(window, &ui::Window::destroying, [&] { listed = window->组合框1->count(); });
    session.expectMessage(c.message);
    // Takes a window that already exists, which the template form used in login() does not allow;
    // that form would leave no moment to connect the signal. The pointer must not be used after
    // this call.
    ui::detail::loadModal(window);
    EXPECT_TRUE(session.programEnded());
    // Stops the test if the count is wrong, as first() must not be called on an empty list.
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_EQ(session.messages().first().icon, c.icon);
    EXPECT_EQ(session.messages().first().title, QString());
    EXPECT_EQ(listed, c.listed);
    EXPECT_FALSE(db.isOpen(accountTablePath()));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, LoginOpeningTest,
    ::testing::Values(
        OpeningCase{"NoTableFile", false, {}, QStringLiteral("打开数据库失败，程序即将关闭"),
                    ui::MessageIcon::Information, 0},
        OpeningCase{"NoRecord", true, {}, QStringLiteral("读入数据库失败，程序即将关闭"),
                    ui::MessageIcon::Information, 0},
        OpeningCase{"NoLevel1",
                    true,
                    {{.name = QStringLiteral("a"), .level = 2}, {.name = QStringLiteral("b")}},
                    QStringLiteral("没有最高管理员，程序即将关闭"),
                    ui::MessageIcon::None,
                    2}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.what); });

// Each cause of a failed open reads differently, so operator and support can tell them apart.
struct DetailCase {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture anything and receive the test
    // and the path as arguments.
    void (*make)(LoginTest& test, const QString& path);
    const char16_t* reason;
};

void PrintTo(const DetailCase& c, std::ostream* out)
{
    *out << c.what;
}

class LoginDetailTest : public LoginTest, public ::testing::WithParamInterface<DetailCase> {
public:
    // Public so that the lambdas in the case list, which are not members, can call it.
    void makeAdmin() { makeAccounts({kAdmin}); }
};

TEST_P(LoginDetailTest, AFailedOpenGivesTheEnginesReasonAsDetail)
{
    const DetailCase& c = GetParam();
    // The file is put into its bad state before the window exists, as the window opens the table
    // while it loads.
    c.make(*this, accountTablePath());
    session.expectMessage(QStringLiteral("打开数据库失败，程序即将关闭"));
    ui::detail::loadModal(new LoginWindow(db));
    EXPECT_TRUE(session.programEnded());
    ASSERT_EQ(session.messages().size(), 1);
    const QString detail = session.messages().first().detail;
    // Only parts of the detail are compared: the reason and the file name must occur, while the
    // wording around them may change.
    EXPECT_TRUE(detail.contains(QString::fromUtf16(c.reason))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QFileInfo(accountTablePath()).fileName())) << detail.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Causes, LoginDetailTest,
    ::testing::Values(
        DetailCase{"Missing", [](LoginTest&, const QString&) {}, u"表文件不存在"},
        DetailCase{"Folder", [](LoginTest&, const QString& p) { QDir().mkpath(p); }, u"文件夹"},
        DetailCase{"NotATableFile",
                   [](LoginTest&, const QString& p) {
                       // The file object closes at the end of the lambda, so the bytes are written
                       // out before the window looks at them. A failed assertion leaves only the
                       // lambda, not the test.
                       QFile f(p);
                       ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                       f.write(QByteArray(4096, 'x'));
                   },
                   u"文件格式无法识别"},
        DetailCase{"Truncated",
                   [](LoginTest& t, const QString& p) {
                       // The cast holds because the only caller, the test above, passes itself,
                       // and it is a LoginDetailTest. DetailCase is declared before that class and
                       // can only name the base.
                       static_cast<LoginDetailTest&>(t).makeAdmin();
                       // The start of a valid table stays as it was and only the end is missing,
                       // so the reason must differ from that of a file that was never a table.
                       ASSERT_TRUE(QFile::resize(p, QFileInfo(p).size() - 100));
                   },
                   u"截断"},
        DetailCase{"Locked",
                   [](LoginTest& t, const QString& p) {
                       static_cast<LoginDetailTest&>(t).makeAdmin();
                       // Static so that it still holds the file after the lambda returns; a local
                       // object would be destroyed before the window tries to open the table.
                       static TableDatabase holder;  // another holder of the file
                       // The object lives as long as the process, so anything left open by an
                       // earlier run of this case is dropped first.
                       holder.closeAll();
                       ASSERT_TRUE(holder.open(p)) << holder.lastError().toStdString();
                   },
                   u"正被其他程序使用"}),
    [](const ::testing::TestParamInfo<DetailCase>& info) { return std::string(info.param.what); });

struct LevelCase {
    const char* what;
    double level;
    bool opens;
};

void PrintTo(const LevelCase& c, std::ostream* out)
{
    *out << c.what;
}

class LoginTopLevelTest : public LoginTest, public ::testing::WithParamInterface<LevelCase> {};

// The level counts as 1 if it is less than 1e-7 away. For example, 1 + 5e-8 opens the window,
// while 1 + 2e-7 is treated as no administrator.
TEST_P(LoginTopLevelTest, CountsWithin1e7)
{
    std::vector<FieldDescription> fields = accountFields();
    for (FieldDescription& field : fields) {
        // The cases differ from 1 only far behind the decimal point, which a field for whole
        // numbers would lose.
        if (field.name == kAccountLevelField)
            field.kind = FieldKind::Double;
    }
    makeAccounts({{.name = QStringLiteral("a"), .level = GetParam().level}}, fields);
    // The window needs a script only if it stays open; otherwise it shows its message and ends
    // during the load.
    if (GetParam().opens)
        session.onModal<LoginWindow>([](LoginWindow& w) { w.destroyWindow(); });
    else
        session.expectMessage(QStringLiteral("没有最高管理员，程序即将关闭"));
    ui::loadModal<LoginWindow>(db);
    EXPECT_EQ(session.programEnded(), !GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Levels, LoginTopLevelTest,
                         ::testing::Values(LevelCase{"Exactly1", 1.0, true}, LevelCase{"Above5e8", 1.0 + 5e-8, true},
                                           LevelCase{"Below5e8", 1.0 - 5e-8, true},
                                           LevelCase{"Above2e7", 1.0 + 2e-7, false},
                                           LevelCase{"Below2e7", 1.0 - 2e-7, false},
                                           LevelCase{"Level2", 2.0, false}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.what); });

TEST_F(LoginTest, ALoginStagesTheAccountAsWrittenBack)
{
    // The 6 is the login count before the login and 44000.5 the registration time. The login must
    // raise the first to 7 and leave the second alone.
    makeAccounts({{QStringLiteral("Velmora"), QStringLiteral("888888"), QStringLiteral("问题"),
                   QStringLiteral("答案"), 1, 6, 44000.5, 44001.5}});
    // The exact login time cannot be known, so it is enclosed between two readings of the clock.
    const DateTime before = currentDateTime();
    login([](LoginWindow& w) { attempt(w, QStringLiteral("Velmora"), QStringLiteral("888888")); });
    const DateTime after = currentDateTime();

    EXPECT_EQ(gLoggedIn, 1);
    EXPECT_EQ(gFailedLoginCount, 0);
    EXPECT_EQ(gLoginUserName, QStringLiteral("Velmora"));
    EXPECT_EQ(gLoginQuestion, QStringLiteral("问题"));
    EXPECT_EQ(gLoginRegisteredAt, 44000.5);
    EXPECT_EQ(gLoginLevel, 1);
    EXPECT_EQ(gLoginCount, 7);
    EXPECT_GE(gLoginLastLogin, before);
    EXPECT_LE(gLoginLastLogin, after);
    // Password and answer travel in their stored form only.
    EXPECT_TRUE(verifySecret(gLoginPassword, QStringLiteral("888888")));
    EXPECT_TRUE(verifySecret(gLoginAnswer, QStringLiteral("答案")));

    // The row is read back from the table, so the staged values are compared with what was really
    // written.
    ASSERT_TRUE(openAccount(QStringLiteral("Velmora")));
    EXPECT_EQ(db.readNumber(kAccountLoginCountField), 7);
    EXPECT_EQ(db.readDateTime(kAccountLastLoginField), gLoginLastLogin);
    EXPECT_EQ(db.readText(kAccountPasswordField), gLoginPassword);
}

TEST_F(LoginTest, NamesAndPasswordsCompareExactly)
{
    // Two names differ only in case and have different passwords, so a comparison that ignores
    // case would pick the wrong account or accept the wrong password. The third account has an
    // empty password.
    makeAccounts({kAdmin,
                  {.name = QStringLiteral("velmora"), .password = QStringLiteral("lower"), .loginCount = 3},
                  {.name = QStringLiteral("空密码")}});
    const struct {
        QString name;
        QString password;
        QString loggedInAs;  // empty: a wrong password
    } cases[] = {
        {QStringLiteral("velmora"), QStringLiteral("lower"), QStringLiteral("velmora")},
        {QStringLiteral("velmora"), QStringLiteral("888888"), {}},
        {QStringLiteral("Velmora"), QStringLiteral("lower"), {}},
        {QStringLiteral("Velmora "), QStringLiteral("888888"), {}},
        {QStringLiteral("Velmora"), QStringLiteral("888888 "), {}},
        {QStringLiteral("无此人"), QString(), {}},
        {QStringLiteral("空密码"), QString(), QStringLiteral("空密码")},
        {QStringLiteral("空密码"), QStringLiteral(" "), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.name + QLatin1Char('/') + c.password).toStdString());
        // These globals survive the window. Without the reset, the wrong passwords of successive
        // cases would add up, the title would not read 1次错误 and the third in a row would end the
        // program.
        gLoggedIn = 0;
        gFailedLoginCount = 0;
        gLoginUserName.clear();
        const QStringList before = accountNames();
        double countBefore = 0;
        // A name without a row, such as 无此人, makes this false, and the comparison of counts
        // further down is skipped as well.
        if (openAccount(c.name)) {
            countBefore = db.readNumber(kAccountLoginCountField);
            closeAccounts();
        }
        if (c.loggedInAs.isEmpty())
            expectWrongPassword();
        login([&c](LoginWindow& w) {
            attempt(w, c.name, c.password);
            // After a right password the controls must not be touched. After a wrong one the
            // window stays open with the typed text kept, so the script has to end it.
            if (!w.isDestroyed()) {
                EXPECT_EQ(w.windowTitle(), QStringLiteral("密码登入--1次错误"));
                EXPECT_EQ(w.组合框1->text(), c.name);
                EXPECT_EQ(w.编辑框1->text(), c.password);
                w.destroyWindow();
            }
        });
        EXPECT_EQ(gLoginUserName, c.loggedInAs);
        EXPECT_EQ(gFailedLoginCount, c.loggedInAs.isEmpty() ? 1 : 0);
        // Neither outcome may add, drop or reorder accounts.
        EXPECT_EQ(accountNames(), before);
        if (openAccount(c.name)) {
            // Only a successful login counts: the first case takes velmora from 3 to 4, and the
            // wrong password after it leaves 4.
            EXPECT_EQ(db.readNumber(kAccountLoginCountField), countBefore + (c.loggedInAs.isEmpty() ? 0 : 1));
            closeAccounts();
        }
    }
    // Of the eight cases, velmora with its own password and 空密码 with an empty one log in; the
    // other six each leave a message.
    ASSERT_EQ(session.messages().size(), 6);
    EXPECT_EQ(session.messages().first().icon, ui::MessageIcon::Information);
}

TEST_F(LoginTest, ThreeWrongPasswordsInARowEndTheProgramAcrossLoginWindows)
{
    makeAccounts({kAdmin});
    const QString wrong = QStringLiteral("wrong");
    const QString right = QStringLiteral("888888");

    // Two wrong, the right one, then one wrong on the next login: the program goes on.
    expectWrongPassword();
    expectWrongPassword();
    login([&](LoginWindow& w) {
        attempt(w, kAdmin.name, wrong);
        attempt(w, kAdmin.name, wrong);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("密码登入--2次错误"));
        // The right password sets the count back to zero, which is why the next wrong one is shown
        // as the first again.
        attempt(w, kAdmin.name, right);
        EXPECT_TRUE(w.isDestroyed());
    });
    expectWrongPassword();
    login([&](LoginWindow& w) {
        attempt(w, kAdmin.name, wrong);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("密码登入--1次错误"));
        // Closing neither ends the program nor resets the count, so the 1 carries over into the
        // next window.
        w.close();
    });
    EXPECT_FALSE(session.programEnded());

    // Two wrong, the close box, then one wrong in the next window: the third in a row.
    expectWrongPassword();
    login([&](LoginWindow& w) {
        attempt(w, kAdmin.name, wrong);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("密码登入--2次错误"));
        w.close();
    });
    EXPECT_FALSE(session.programEnded());
    expectWrongPassword();
    // The third wrong password brings its usual message and then this one, whose icon is checked
    // through last() below.
    session.expectMessage(QStringLiteral("密码连续错误３次，程序即将关闭"));
    login([&](LoginWindow& w) { attempt(w, kAdmin.name, wrong); });
    EXPECT_TRUE(session.programEnded());
    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::None);
    EXPECT_FALSE(db.isOpen(accountTablePath()));
}

TEST_F(LoginTest, ExitEndsTheProgram)
{
    makeAccounts({kAdmin});
    // Unlike close(), this button ends the program, and the script needs no further step to get
    // rid of the window.
    login([](LoginWindow& w) { w.退出按钮->click(); });
    EXPECT_TRUE(session.programEnded());
    EXPECT_EQ(gLoggedIn, 0);
}

// runLogin works on the program's table database.
class RunLoginTest : public AccountTest {
protected:
    // Only the name and level are parameters; the other outputs go straight to the session
    // globals.
    int run(QString& name, qint32& level)
    {
        return runLogin(name, gSessionPassword, gSessionQuestion, gSessionAnswer, gSessionRegisteredAt, level,
                        gSessionLoginCount, gSessionLastLogin);
    }
};

TEST_F(RunLoginTest, GivesTheMostRecentLoginAlsoWhenClosedWithoutOne)
{
    makeAccounts({kAdmin, {.name = QStringLiteral("李四"), .password = QStringLiteral("pw")}});
    auto closeBox = [](LoginWindow& w) { w.close(); };

    // Closed at start-up without a login: 0, outputs untouched.
    session.onModal<LoginWindow>(closeBox);
    // A marker that no account uses, so any write to the output would show.
    gSessionUserName = QStringLiteral("untouched");
    // The 0 requires that no login from before this test is still staged.
    EXPECT_EQ(run(gSessionUserName, gSessionLevel), 0);
    EXPECT_EQ(gSessionUserName, QStringLiteral("untouched"));

    session.onModal<LoginWindow>([](LoginWindow& w) {
        // Index 1 is the second row, 李四.
        w.组合框1->chooseItem(1);
        w.编辑框1->setText(QStringLiteral("pw"));
        w.登入按钮->click();
    });
    EXPECT_EQ(run(gSessionUserName, gSessionLevel), 1);
    EXPECT_EQ(gSessionUserName, QStringLiteral("李四"));
    // The row gives no level, so this is the default of AccountRow.
    EXPECT_EQ(gSessionLevel, 5);
    EXPECT_EQ(gSessionLoginCount, 1);
    const DateTime lastLogin = gSessionLastLogin;

    // A re-login closed with the close box keeps the account.
    session.onModal<LoginWindow>(closeBox);
    // Emptied so that the name checked below can only come from the second call and not from the
    // login before it.
    gSessionUserName.clear();
    EXPECT_EQ(run(gSessionUserName, gSessionLevel), 1);
    EXPECT_EQ(gSessionUserName, QStringLiteral("李四"));
    // An unchanged time shows that the closed window was not taken for a new login.
    EXPECT_EQ(gSessionLastLogin, lastLogin);
    EXPECT_FALSE(TableDatabase::instance().isOpen(accountTablePath()));
}

}  // namespace
