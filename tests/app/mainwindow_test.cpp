// The main window: creation and its order, the commands of the menu bar, the
// roll-up menu and the toolbar, the drop-downs, re-login, layout and link.

#include "state/globals.h"
#include "app/mainwindow.h"
#include "data/deliveredtables.h"
#include "data/localdataaccess.h"
#include "payroll/wagemanagementwindow.h"
#include "personnel/personnelfilewindow.h"
#include "tests/ui/uitest.h"
#include "ui/controls.h"
#include "ui/picturebox.h"
#include "ui/programend.h"
#include "ui/reportlist.h"
#include "ui/rollupmenu.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <deque>
#include <memory>
#include <optional>

namespace {

using Command = MainWindow::Command;

// Turns the UTF-8 literals of this source into QString, so that Chinese captions can be kept in
// plain char tables.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The eight values a login gives back, in the order of the login routine's arguments, gathered so
// that a whole account can be compared at once.
struct Account {
    QString userName;
    QString password;
    QString question;
    QString answer;
    DateTime registeredAt = 0;
    qint32 level = 0;
    qint32 loginCount = 0;
    DateTime lastLogin = 0;

    // The defaulted comparison covers each field, so a field added later is compared without
    // further work.
    bool operator==(const Account&) const = default;
};

// The globals are given by position and have to follow the order of the fields in Account: two
// texts that change places would still compile.
Account sessionAccount()
{
    return {gSessionUserName, gSessionPassword, gSessionQuestion, gSessionAnswer,
            gSessionRegisteredAt, gSessionLevel, gSessionLoginCount, gSessionLastLogin};
}

// Keeps to runLogin's contract: each run either logs an account in or is
// closed without a login; it gives 1, with the most recent login's account,
// once any login of the run has succeeded.
class ScriptedLogin {
public:
    // Queues the outcome of one run. Outcomes are used up in the order they were queued, one for
    // each run.
    void logsIn(const Account& account) { m_runs.push_back(account); }
    void isClosed() { m_runs.push_back(std::nullopt); }

    // Called at the start of every run, before its outcome.
    std::function<void()> onRun;
    // Counts each run, an unexpected one included, so a test can prove that no further login took
    // place.
    int runs = 0;

    // The returned routine keeps a pointer to this object, which therefore has to outlive the
    // window that uses it. As a member of the fixture it does.
    MainWindow::LoginRoutine routine()
    {
        return [this](QString& userName, QString& password, QString& question, QString& answer,
                      DateTime& registeredAt, qint32& level, qint32& loginCount, DateTime& lastLogin) {
            ++runs;
            if (onRun)
                onRun();
            // Reported as a failure and answered with 0, as if nobody had logged in. Taking the
            // front of an empty queue would be undefined.
            if (m_runs.empty()) {
                ADD_FAILURE() << "a login nobody expected";
                return 0;
            }
            const std::optional<Account> run = m_runs.front();
            m_runs.pop_front();
            // A closed run leaves the staged account alone. A login followed by a closed run gives
            // 1 and the same account again; a closed run with no login before it gives 0.
            if (run)
                m_staged = run;
            if (!m_staged)
                return 0;
            // The arguments are written only when there is an account, so a run that gives 0
            // leaves the caller's values as they were.
            userName = m_staged->userName;
            password = m_staged->password;
            question = m_staged->question;
            answer = m_staged->answer;
            registeredAt = m_staged->registeredAt;
            level = m_staged->level;
            loginCount = m_staged->loginCount;
            lastLogin = m_staged->lastLogin;
            return 1;
        };
    }

private:
    // An empty optional stands for a run that is closed without a login.
    std::deque<std::optional<Account>> m_runs;
    // The most recent successful login, kept from one run to the next.
    std::optional<Account> m_staged;
};

// The values differ from each other, so that a mix-up between two fields would show in the
// comparison.
const Account kFirstAccount{u8("张三"), u8("hash-1"), u8("我的小学"), u8("hash-2"), 38000.5, 1, 4, 45000.25};

// Gives each test a main window whose login, program folder and link opening are replaced by
// scripted ones, working on real files in a temporary folder.
class MainWindowTest : public UiTest {
protected:
    // One program folder for the whole suite: the skin kit is written and
    // loaded from it once. Each test gets a fresh data folder in it.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<QTemporaryDir>();
        // The link and the contact text written here are what the home panel test expects to find
        // in the window.
        QFile ini(s_folder->filePath(u8("velmora.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\n"
                  "customerServiceLink=https://service.example.test/chat?from=main\n"
                  "customerServiceContactText=客服热线：400-000-0000\n");
    }
    // Destroying the QTemporaryDir removes the folder with all that the tests wrote into it.
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        QDir data(s_folder->filePath(u8("数据库")));
        // The old folder has to go first: mkdir fails on an existing one, and tables of the test
        // before would still be in it.
        data.removeRecursively();
        ASSERT_TRUE(QDir(s_folder->path()).mkdir(u8("数据库")));
        initGlobals();
    }

    void TearDown() override
    {
        // Reports expectations that were queued but never met, such as a message box that did not
        // come.
        session.verifyAllUsed();
        // The database object is shared by all tests, so its tables are closed here before the
        // next SetUp deletes their files.
        TableDatabase::instance().closeAll();
        releaseGlobals();
    }

    static QString folder() { return s_folder->path(); }
    // Built from gRunDirectory, which the creation of the window sets, so it gives a useful path
    // only after load.
    static QString dataPath(const char* file) { return gRunDirectory + u8("数据库/") + u8(file); }

    // Creates the main window and with it runs the scripted login, so the outcome has to be queued
    // before. The result is null when nobody logged in.
    MainWindow* load(const QString& programFolder = folder())
    {
        MainWindow::Services services;
        services.login = login.routine();
        services.programFolder = [programFolder] { return programFolder; };
        // Links are collected here instead of being opened in a browser.
        services.openUrl = [this](const QUrl& url) { openedUrls.append(url); };
        return ui::loadModeless<MainWindow>(services);
    }

    // A window after a successful login whose commands go to `commands`.
    MainWindow* loadRecordingCommands()
    {
        login.logsIn(kFirstAccount);
        MainWindow* window = load();
        // The sink takes the commands in place of the windows they would open. A null window is
        // passed on for the caller's ASSERT to report.
        if (window)
            window->setCommandSink([this](Command command) { commands.append(command); });
        return window;
    }

    // Creates the file without opening the table. Tests that need it open or current do that
    // themselves.
    void makeTable(const QString& path, const std::vector<FieldDescription>& fields)
    {
        TableDatabase& db = TableDatabase::instance();
        ASSERT_TRUE(db.create(path, fields)) << qPrintable(db.lastError());
    }

    static inline std::unique_ptr<QTemporaryDir> s_folder;
    ScriptedLogin login;
    QList<QUrl> openedUrls;
    QList<Command> commands;
};

// --- Creation and end --------------------------------------------------------

TEST_F(MainWindowTest, CreationSetsTheRunDirectoryAndTheDataAccessLogsInThenSkins)
{
    const QString skinLibrary = QDir(folder()).filePath(u8("skinkit.dll"));
    // The folder is shared by the suite, so an earlier test may have left the library there. Once
    // it is removed, its presence shows when this window wrote it.
    QFile::remove(skinLibrary);
    bool checkedDuringLogin = false;
    // Runs inside load, between the setting of the run directory and the skin, which makes the
    // order of creation visible.
    login.onRun = [&] {
        checkedDuringLogin = true;
        EXPECT_EQ(gRunDirectory, folder() + u8("/"));
        EXPECT_NE(dynamic_cast<LocalDataAccess*>(gDataAccess.get()), nullptr);
        EXPECT_FALSE(QFileInfo::exists(skinLibrary)) << "the skin comes after the login";
    };
    login.logsIn(kFirstAccount);

    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    // Without this flag the checks in the hook would pass unnoticed if it never ran.
    EXPECT_TRUE(checkedDuringLogin);
    EXPECT_EQ(sessionAccount(), kFirstAccount);
    EXPECT_TRUE(QFileInfo::exists(skinLibrary));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u8("Velmora人事管理系统  v1.0"));
    EXPECT_EQ(window->pos(), QPoint(50, 50));
    EXPECT_EQ(window->outerSize(), QSize(641, 440));
    EXPECT_FALSE(session.programEnded());
}

// A folder given with a slash must not get a second one, since data paths are made by appending to
// this text.
TEST_F(MainWindowTest, RunDirectoryGetsOneTrailingSeparator)
{
    login.logsIn(kFirstAccount);
    ASSERT_NE(load(folder() + u8("/")), nullptr);
    EXPECT_EQ(gRunDirectory, folder() + u8("/"));

    // The root folder is the edge case: "/" already ends in a separator and stays as it is.
    const struct {
        const char* folder;
        const char* runDirectory;
    } cases[] = {{"/", "/"}, {"/opt/velmora", "/opt/velmora/"}, {"/opt/velmora/", "/opt/velmora/"}};
    for (const auto& c : cases)
        EXPECT_EQ(MainWindow::runDirectoryOf(u8(c.folder)), u8(c.runDirectory)) << c.folder;
}

TEST_F(MainWindowTest, NoLoginEndsTheProgramSilentlyBeforeTheSkin)
{
    const QString skinLibrary = QDir(folder()).filePath(u8("skinkit.dll"));
    QFile::remove(skinLibrary);
    // The run gives 0, as no login came before it.
    login.isClosed();

    EXPECT_EQ(load(), nullptr);
    EXPECT_TRUE(session.programEnded());
    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_TRUE(session.messages().isEmpty());
    // The window that was being created must not stay behind in the list of loaded windows.
    EXPECT_TRUE(ui::loadedWindows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(skinLibrary));
}

TEST_F(MainWindowTest, DestroyingItEndsTheProgram)
{
    MainWindow* window = loadRecordingCommands();
    ASSERT_NE(window, nullptr);
    window->close();
    EXPECT_TRUE(session.programEnded());
    EXPECT_EQ(session.exitCode(), 0);
}

// --- The window's controls ---------------------------------------------------

TEST_F(MainWindowTest, LayoutFillsTheHeightBetweenToolbarAndStatusBar)
{
    MainWindow* window = loadRecordingCommands();
    ASSERT_NE(window, nullptr);
    // Grows, shrinks and then returns to the size the window is created with, so positions that
    // depend on an earlier size would show.
    for (const QSize outer : {QSize(900, 700), QSize(500, 360), QSize(641, 440)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(outer.width()).arg(outer.height()).toStdString());
        window->setOuterSize(outer.width(), outer.height());
        const int top = 8 + ui::clientSize(window->工具条1).height() + 4;
        // What remains after the toolbar down to 36, the status bar of 20 and a gap of 4: a client
        // height of 400 leaves 340.
        const int height = window->clientHeight() - (8 + 28) - 20 - 4;
        EXPECT_EQ(window->工具条1->geometry(), QRect(8, 8, 600, 28));
        EXPECT_EQ(window->状态条1->geometry(), QRect(0, window->clientHeight() - 20, window->clientWidth(), 20));
        EXPECT_EQ(window->卷帘式菜单1->geometry(), QRect(0, top, 120, height));
        // Starting at 116, the picture lies 4 pixels under the edge of the menu, which is 120
        // wide. Its width leaves 8 pixels free on the right: 116 plus the client width less 124.
        EXPECT_EQ(window->图片框1->geometry(), QRect(116, top, window->clientWidth() - 124, height));
        // Nothing reaches under the status bar.
        EXPECT_LE(window->卷帘式菜单1->geometry().bottom(), window->状态条1->geometry().top());
    }
}

TEST_F(MainWindowTest, EveryToolbarEntryFitsTheToolbarUnderTheSkin)
{
    MainWindow* window = loadRecordingCommands();
    ASSERT_NE(window, nullptr);
    // The style sheet affects the size of the buttons, so measuring them without the skin would
    // prove nothing.
    ASSERT_FALSE(qApp->styleSheet().isEmpty());
    ui::ToolBar* toolbar = window->工具条1;
    ASSERT_EQ(toolbar->entryCount(), 13);
    for (int i = 0; i < toolbar->entryCount(); ++i) {
        // Separators have no button to measure.
        if (toolbar->isSeparator(i))
            continue;
        QToolButton* button = toolbar->button(i);
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(button->isVisible());
        EXPECT_LE(button->geometry().right(), toolbar->contentsRect().right());
        // A button narrower than its size hint would cut off its caption, even if it lay within
        // the toolbar.
        EXPECT_GE(button->width(), button->sizeHint().width());
    }
}

TEST_F(MainWindowTest, HomePanelShowsTheContactTextAndOpensTheServiceLink)
{
    MainWindow* window = loadRecordingCommands();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->透明标签2->text(), u8("客服热线：400-000-0000"));
    EXPECT_EQ(window->透明标签1->text(), u8("操作首页"));
    EXPECT_TRUE(window->图片框3->hasImage());
    EXPECT_TRUE(window->图片框2->hasImage());

    // The click goes to the replaced openUrl with the link from the ini file, and not through the
    // command sink.
    QTest::mouseClick(window->图片框2, Qt::LeftButton);
    EXPECT_EQ(openedUrls, QList<QUrl>{QUrl(u8("https://service.example.test/chat?from=main"))});
    EXPECT_TRUE(commands.isEmpty());
}

// --- Wiring -----------------------------------------------------------------

TEST_F(MainWindowTest, MenuBarRollUpMenuAndToolbarStartTheirCommands)
{
    MainWindow* window = loadRecordingCommands();
    ASSERT_NE(window, nullptr);

    // One command with the up to three places that start it. The captions are listed separately,
    // because the same command can be named differently in each place.
    struct Way {
        const char* menu;
        const char* item;
        int group;  // -1: not in the roll-up menu
        int rollUpItem;
        const char* rollUpCaption;
        int toolbarIndex;  // -1: not on the toolbar
        const char* toolbarCaption;
        Command command;
    };
    const Way ways[] = {
        {"人事管理", "人员档案管理", 0, 0, "人员档案管理", 0, "档案管理", Command::PersonnelFile},
        {"人事管理", "自动更新(年龄与工龄)", 0, 1, "自动更新", -1, "", Command::AutoUpdate},
        {"人事管理", "调整部门", 0, 2, "调整部门", -1, "", Command::AdjustDepartment},
        {"工资管理", "员工工资管理", 1, 0, "工资管理", 2, "工资管理", Command::WageManagement},
        {"工资管理", "套帐维护", 1, 1, "套帐维护", 3, "套帐维护", Command::PaySchemeMaintenance},
        {"工资管理", "员工套帐设定", 1, 2, "员工套帐设定", 4, "套帐设定", Command::EmployeePayScheme},
        {"数据维护", "重新登入", 2, 0, "重新登入", -1, "", Command::ReLogin},
        {"数据维护", "修改密码", 2, 1, "修改密码", -1, "", Command::ChangePassword},
        {"数据维护", "找回密码", 2, 2, "找回密码", -1, "", Command::RetrievePassword},
        {"数据维护", "信息设置", 2, 3, "信息设置", 8, "信息设置", Command::InfoSettings},
        {"辅助功能", "计算器", 3, 0, "计算器", -1, "", Command::Calculator},
        {"辅助功能", "画板", 3, 1, "画板", -1, "", Command::Paint},
        {"辅助功能", "记事本", 3, 2, "记事本", -1, "", Command::Notepad},
        {"辅助功能", "个人所得税", 3, 3, "个人所得税", -1, "", Command::IncomeTax},
        {"帮助", "帮助主题", 4, 0, "帮助", -1, "", Command::HelpTopics},
        {"帮助", "关于", 4, 1, "关于", -1, "", Command::About},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.item);
        QAction* item = window->menuItem(u8(way.menu), u8(way.item));
        ASSERT_NE(item, nullptr);
        // Emptied before each click, so that the comparison proves exactly one command and not a
        // leftover from the place tried before.
        commands.clear();
        item->trigger();
        EXPECT_EQ(commands, QList<Command>{way.command});

        EXPECT_EQ(window->卷帘式菜单1->itemCaption(way.group, way.rollUpItem), u8(way.rollUpCaption));
        commands.clear();
        window->卷帘式菜单1->clickItem(way.group, way.rollUpItem);
        EXPECT_EQ(commands, QList<Command>{way.command});

        // Commands without a toolbar button have -1 here and are tried in two places only.
        if (way.toolbarIndex >= 0) {
            QToolButton* button = window->工具条1->button(way.toolbarIndex);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), u8(way.toolbarCaption));
            commands.clear();
            button->click();
            EXPECT_EQ(commands, QList<Command>{way.command});
        }
    }

    // The menus in their order, with their separators.
    QStringList menus;
    for (QAction* action : window->menuBar()->actions())
        menus.append(action->text());
    // The order differs from the roll-up menu: here 辅助功能 comes before 数据维护, there 基本设置 comes
    // before 辅助功能.
    EXPECT_EQ(menus, (QStringList{u8("人事管理"), u8("工资管理"), u8("辅助功能"), u8("数据维护"), u8("帮助")}));
    QStringList maintenance;
    for (QAction* action : window->menu(u8("数据维护"))->actions())
        maintenance.append(action->isSeparator() ? u8("-") : action->text());
    EXPECT_EQ(maintenance, (QStringList{u8("信息设置"), u8("-"), u8("重新登入"), u8("修改密码"), u8("找回密码")}));

    // Roll-up group captions; separators and drop-down buttons start nothing.
    QStringList groups;
    for (int g = 0; g < window->卷帘式菜单1->groupCount(); ++g)
        groups.append(window->卷帘式菜单1->itemText(g));
    EXPECT_EQ(groups, (QStringList{u8("人事管理"), u8("工资管理"), u8("基本设置"), u8("辅助功能"), u8("其他")}));
    commands.clear();
    // These are the toolbar entries the table above does not use: it has 0, 2, 3, 4 and 8 of the
    // 13. An entry without a button has to be a separator.
    for (int index : {1, 5, 6, 7, 9, 10, 11, 12}) {
        if (QToolButton* button = window->工具条1->button(index))
            button->click();
        else
            EXPECT_TRUE(window->工具条1->isSeparator(index)) << index;
    }
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(window->工具条1->button(6)->text(), u8("管 理 员"));
    EXPECT_EQ(window->工具条1->button(10)->text(), u8("辅助功能"));
    EXPECT_EQ(window->工具条1->button(12)->text(), u8("帮助"));
}

TEST_F(MainWindowTest, DropDownsPopUpTheirMenusAdministratorWithoutCategorySettings)
{
    MainWindow* window = loadRecordingCommands();
    ASSERT_NE(window, nullptr);
    ui::ToolBar* toolbar = window->工具条1;
    QAction* infoSettings = window->menuItem(u8("数据维护"), u8("信息设置"));

    // Set from inside the sink, because 信息设置 is hidden only for the time the drop-down is up.
    bool hiddenWhileChosen = false;
    window->setCommandSink([&](Command command) {
        commands.append(command);
        if (command == Command::ChangePassword)
            hiddenWhileChosen = !infoSettings->isVisible();
    });
    // One answer for each drop-down, in the order they are shown. The empty one closes the second
    // menu without a choice, so three menus give two commands.
    session.answerPopup(u8("修改密码"));
    session.answerPopup(QString());
    session.answerPopup(u8("关于"));
    toolbar->showDropDown(6);
    toolbar->showDropDown(10);
    toolbar->showDropDown(12);

    ASSERT_EQ(session.popups().size(), 3);
    EXPECT_EQ(session.popups().at(0).items, (QStringList{u8("重新登入"), u8("修改密码"), u8("找回密码")}));
    // The menu opens at the lower left corner of its button.
    EXPECT_EQ(session.popups().at(0).position, toolbar->button(6)->mapToGlobal(QPoint(0, toolbar->button(6)->height())));
    EXPECT_EQ(session.popups().at(1).items, (QStringList{u8("计算器"), u8("画板"), u8("记事本"), u8("个人所得税")}));
    EXPECT_EQ(session.popups().at(2).items, (QStringList{u8("帮助主题"), u8("-"), u8("关于")}));
    EXPECT_EQ(commands, (QList<Command>{Command::ChangePassword, Command::About}));
    EXPECT_TRUE(hiddenWhileChosen);

    // Afterwards the menu bar's 数据维护 is whole again.
    QStringList maintenance;
    // Hidden entries are left out, so 信息设置 and its separator appear in the list only if they were
    // made visible again.
    for (QAction* action : window->menu(u8("数据维护"))->actions()) {
        if (action->isVisible())
            maintenance.append(action->isSeparator() ? u8("-") : action->text());
    }
    EXPECT_EQ(maintenance, (QStringList{u8("信息设置"), u8("-"), u8("重新登入"), u8("修改密码"), u8("找回密码")}));
}

// --- Commands ----------------------------------------------------------------

TEST_F(MainWindowTest, PersonnelFileListsTheNumberAndTextFieldsInFieldOrder)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    const QString employees = dataPath("员工信息.edb");
    // Has a field of many kinds, 13 in all. Eight become columns: the texts and the numbers from
    // Byte to Double. Bool, DateTime, Bytes, Memo and SubroutinePointer are passed over.
    makeTable(employees, {{u8("员工编号"), FieldKind::Text, 20},    {u8("在职"), FieldKind::Bool, 1},
                          {u8("年龄"), FieldKind::Byte, 1},         {u8("出生日期"), FieldKind::DateTime, 8},
                          {u8("工龄"), FieldKind::Short, 2},        {u8("照片"), FieldKind::Bytes, 0},
                          {u8("套帐编号"), FieldKind::Int, 4},      {u8("简历"), FieldKind::Memo, 0},
                          {u8("档案号"), FieldKind::Int64, 8},      {u8("回调"), FieldKind::SubroutinePointer, 4},
                          {u8("基本工资"), FieldKind::Float, 4},    {u8("奖金"), FieldKind::Double, 8},
                          {u8("员工姓名"), FieldKind::Text, 20}});
    // Another table current before: the command makes the employee table current itself.
    const QString departments = dataPath("部门信息.edb");
    makeTable(departments, {{u8("部门名称"), FieldKind::Text, 20}, {u8("部门编号"), FieldKind::Text, 30}});
    // Its fields are texts too and would be taken for columns if the command read whichever table
    // is current.
    ASSERT_TRUE(TableDatabase::instance().open(departments, u8("部门信息")));

    window->menuItem(u8("人事管理"), u8("人员档案管理"))->trigger();

    const QStringList expected = {u8("员工编号"), u8("年龄"),     u8("工龄"), u8("套帐编号"),
                                  u8("档案号"),   u8("基本工资"), u8("奖金"), u8("员工姓名")};
    EXPECT_EQ(gPersonnelColumnFields, expected);
    EXPECT_EQ(gPersonnelColumnCaptions, expected);
    EXPECT_EQ(gPersonnelTablePath, employees);
    // The window opened on those columns; choosing "显示全部" cleared the
    // filter, and the list closed the employee table after filling.
    auto* personnel = ui::loadedWindow<PersonnelFileWindow>();
    ASSERT_NE(personnel, nullptr);
    QStringList headings;
    // The headings are read from the list itself, to show that the window used the globals and did
    // not merely leave them set.
    for (int c = 0; c < personnel->超级列表框1->columnCount(); ++c)
        headings.append(personnel->超级列表框1->columnHeading(c));
    EXPECT_EQ(headings, expected);
    EXPECT_EQ(gPersonnelFilter, QString());
    EXPECT_FALSE(TableDatabase::instance().isOpen(employees));
}

TEST_F(MainWindowTest, PersonnelFileWithoutTheEmployeeTableTakesNoOtherTablesFields)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    const QString departments = dataPath("部门信息.edb");
    makeTable(departments, {{u8("部门名称"), FieldKind::Text, 20}});
    // The current table is the trap: the employee table does not exist, so a command that ignored
    // this would list 部门名称.
    ASSERT_TRUE(TableDatabase::instance().open(departments, u8("部门信息")));

    // The list says once that it cannot read the employee table.
    session.expectMessage(u8("无法打开表文件“员工信息.edb”，操作已停止，没有做任何修改。"));
    window->menuItem(u8("人事管理"), u8("人员档案管理"))->trigger();

    EXPECT_TRUE(gPersonnelColumnFields.isEmpty());
    // The path is set even though the file is missing; only the columns stay empty.
    EXPECT_EQ(gPersonnelTablePath, dataPath("员工信息.edb"));
    EXPECT_EQ(session.messages().size(), 1);
}

TEST_F(MainWindowTest, CategorySettingsHandTheFourCategoriesToItsWindow)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    // The window reads the parameters while it opens.
    session.onModal(u8("InfoSettingsWindow"), [](ui::Window& w) {
        EXPECT_EQ(w.windowTitle(), u8("信息设置"));
        w.destroyWindow();
    });
    // Entry 8 is the toolbar's 信息设置. The script above has to be registered by now, as the click
    // loads the window modally.
    window->工具条1->button(8)->click();
    EXPECT_EQ(session.modalLoads(), QStringList{u8("InfoSettingsWindow")});
    // The three lists belong together by index, one entry for each category. Path and entry field
    // are the same four times, and the filter alone tells the categories apart.
    EXPECT_EQ(gCategoryTablePaths, QStringList(4, dataPath("员工信息类别.edb")));
    EXPECT_EQ(gCategoryFilters, (QStringList{u8("类别名称=学历"), u8("类别名称=职务"), u8("类别名称=籍贯"),
                                             u8("类别名称=银行名称")}));
    EXPECT_EQ(gCategoryEntryFields, QStringList(4, u8("字段名称")));
}

TEST_F(MainWindowTest, AutoUpdateLoadsItsWindowModally)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    session.onModal(u8("AutoUpdateWindow"), [](ui::Window& w) {
        EXPECT_EQ(w.windowTitle(), u8("自动更新(年龄和工龄)"));
        w.destroyWindow();
    });
    // Group 0, item 1 is 自动更新, as in the table of the wiring test.
    window->卷帘式菜单1->clickItem(0, 1);
    EXPECT_EQ(session.modalLoads(), QStringList{u8("AutoUpdateWindow")});
}

// Records every table that the data-access objects newly open.
class CountingDataAccess : public LocalDataAccess {
public:
    // The lists are shared pointers, so the test and all clones write to and read from the same
    // ones.
    explicit CountingDataAccess(std::shared_ptr<QStringList> opened,
                                std::shared_ptr<QStringList> selected = std::make_shared<QStringList>())
        : m_opened(std::move(opened)), m_selected(std::move(selected))
    {
    }
    // Has to be overridden: a clone made by the base class would be a plain LocalDataAccess and
    // record nothing.
    std::unique_ptr<DataAccess> clone() const override
    {
        return std::make_unique<CountingDataAccess>(m_opened, m_selected);
    }
    bool openTable(const QString& path, const QString& option, int reserved, const QString& alias) override
    {
        // The table is noted only when this call turned it from closed to open. Opening it a
        // second time, or failing to, leaves the list unchanged.
        const bool wasOpen = isOpen(path);
        const bool result = LocalDataAccess::openTable(path, option, reserved, alias);
        if (!wasOpen && isOpen(path))
            m_opened->append(QFileInfo(path).fileName());
        return result;
    }
    bool selectTable(const QString& name) override
    {
        // Noted before the attempt, so a selection that fails is recorded as well.
        m_selected->append(QFileInfo(name).fileName());
        return LocalDataAccess::selectTable(name);
    }

private:
    std::shared_ptr<QStringList> m_opened;
    std::shared_ptr<QStringList> m_selected;
};

TEST_F(MainWindowTest, PaySchemeCommandsOpenTheTablesOnceAndLeaveTheEmployeesCurrent)
{
    auto opened = std::make_shared<QStringList>();
    auto selected = std::make_shared<QStringList>();
    // Replaced before load, so that the recording object is already in place when the window sets
    // up its data access.
    gDataAccessPrototype = std::make_unique<CountingDataAccess>(opened, selected);
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    // One field is enough here, since the test looks at which tables are opened and not at their
    // contents.
    for (const char* file : {"员工信息.edb", "套帐名称.edb", "套帐项目列表.edb", "查询条件表.edb", "部门信息.edb",
                             "员工信息类别.edb"})
        makeTable(dataPath(file), {{u8("编号"), FieldKind::Text, 20}});
    TableDatabase& db = TableDatabase::instance();

    QAction* maintenance = window->menuItem(u8("工资管理"), u8("套帐维护"));
    QAction* assignment = window->menuItem(u8("工资管理"), u8("员工套帐设定"));
    // 套帐维护 runs twice to show that tables already open are not opened again; 员工套帐设定 then works on
    // the same ones.
    for (QAction* command : {maintenance, maintenance, assignment}) {
        SCOPED_TRACE(command->text().toStdString());
        db.select(dataPath("部门信息.edb"));  // some other table current before
        // Emptied for each command, so that the first entry is this command's first selection. If
        // there were none, value would give an empty text and the check would fail.
        selected->clear();
        command->trigger();
        // The employee table is made current before the window opens; the
        // window then makes its own tables current.
        EXPECT_EQ(selected->value(0), u8("员工信息.edb"));
    }
    EXPECT_TRUE(ui::isLoaded(QStringLiteral("PaySchemeWindow")));
    // The assignment window opens non-modally over the same tables.
    EXPECT_TRUE(ui::isLoaded(QStringLiteral("EmployeePaySchemeWindow")));
    // The wage table is missing until the wage window creates it: passed over.
    EXPECT_EQ(*opened, (QStringList{u8("员工信息.edb"), u8("套帐名称.edb"), u8("套帐项目列表.edb"),
                                    u8("查询条件表.edb"), u8("部门信息.edb"), u8("员工信息类别.edb")}));
    // The employee table can also be found under its alias, which the command gives it when
    // opening.
    EXPECT_TRUE(db.isOpen(u8("员工信息表")));
    EXPECT_TRUE(session.messages().isEmpty());
}

TEST_F(MainWindowTest, WageManagementMakesSureOfTheWageTableBeforeItsWindow)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    // The wage window needs real tables with their full fields, so the whole delivered set is
    // created. The wage table is not part of it, as the first command below has to ask for it.
    ASSERT_TRUE(createDeliveredTables(gRunDirectory + u8("数据库"), u8("Velmora"), u8("888888"),
                                      TableDatabase::instance()));
    // The wage window leaves its work tables in the working directory.
    const QString previousDirectory = QDir::currentPath();
    // The working directory belongs to the whole process. It is put back at the end, because the
    // temporary folder disappears after the suite.
    ASSERT_TRUE(QDir::setCurrent(folder()));
    const QString wageTable = dataPath("工资2005.edb");
    QAction* command = window->menuItem(u8("工资管理"), u8("员工工资管理"));

    // Missing: created on the operator's word, then the window opens.
    session.expectMessage(u8("工资数据库不存在，是否要创建？"), ui::MessageAnswer::Yes);
    session.expectMessage(u8("已经成功创建工资数据库！ "));
    session.onModal<WageManagementWindow>([](WageManagementWindow& w) { w.destroyWindow(); });
    command->trigger();
    EXPECT_TRUE(QFileInfo::exists(wageTable));

    // Present: the window opens at once.
    session.onModal<WageManagementWindow>([](WageManagementWindow& w) { w.destroyWindow(); });
    window->工具条1->button(2)->click();
    EXPECT_EQ(session.modalLoads(), (QStringList{u8("WageManagementWindow"), u8("WageManagementWindow")}));
    // Still the two boxes from the creation: with the file present nothing is asked.
    EXPECT_EQ(session.messages().size(), 2);

    // Declined: the program ends and no window opens.
    TableDatabase::instance().close(wageTable);
    ASSERT_TRUE(QFile::remove(wageTable));
    session.expectMessage(u8("工资数据库不存在，是否要创建？"), ui::MessageAnswer::No);
    session.expectMessage(u8("没有可操作的数据库，系统将退出！"));
    command->trigger();
    EXPECT_TRUE(session.programEnded());
    // The count stays at the two loads from before, so the refusal stopped the command ahead of
    // its window.
    EXPECT_EQ(session.modalLoads().size(), 2);
    QDir::setCurrent(previousDirectory);
}

TEST_F(MainWindowTest, HelpItemsDoNothing)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    // A copy to compare with afterwards, taken from two of the global lists that other commands
    // fill.
    const QStringList globalsBefore = gPersonnelColumnFields + gCategoryFilters;
    window->menuItem(u8("帮助"), u8("帮助主题"))->trigger();
    window->卷帘式菜单1->clickItem(4, 0);
    // Clicks the button itself. Its menu comes through showDropDown, so no popup may be recorded
    // here.
    window->工具条1->button(12)->click();
    // Nothing opened, asked, shown or stored; the session fails on any box or window.
    EXPECT_TRUE(session.modalLoads().isEmpty());
    EXPECT_TRUE(session.popups().isEmpty());
    EXPECT_EQ(ui::loadedWindows(), QList<ui::Window*>{window});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(gPersonnelColumnFields + gCategoryFilters, globalsBefore);
    // The one run is the login at creation.
    EXPECT_EQ(login.runs, 1);
    EXPECT_TRUE(openedUrls.isEmpty());
}

TEST_F(MainWindowTest, IncomeTaxLoadsItsWindowModallyFromMenuAndRollUpMenu)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    // Each registered script serves one load, so two are needed for the two ways of starting the
    // command.
    for (int way = 0; way < 2; ++way) {
        session.onModal(u8("IncomeTaxWindow"), [](ui::Window& tax) {
            EXPECT_EQ(tax.windowTitle(), u8("个人所得税"));
            tax.destroyWindow();
        });
    }
    window->menuItem(u8("辅助功能"), u8("个人所得税"))->trigger();
    window->卷帘式菜单1->clickItem(3, 3);
    EXPECT_EQ(session.modalLoads(), (QStringList{u8("IncomeTaxWindow"), u8("IncomeTaxWindow")}));
}

TEST_F(MainWindowTest, AboutLoadsTheAboutBoxModally)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    session.onModal(u8("AboutBox"), [](ui::Window& box) {
        EXPECT_EQ(box.windowTitle(), u8("关于 通用工资管理"));
        box.destroyWindow();
    });
    window->卷帘式菜单1->clickItem(4, 1);
    EXPECT_EQ(session.modalLoads(), QStringList{u8("AboutBox")});
}

TEST_F(MainWindowTest, AdjustDepartmentLoadsTheDepartmentEditorModally)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    const QString departments = dataPath("部门信息.edb");
    makeTable(departments, {{u8("部门名称"), FieldKind::Text, 50}, {u8("部门编码"), FieldKind::Text, 30}});
    TableDatabase& db = TableDatabase::instance();
    ASSERT_TRUE(db.open(departments));
    // A single department, whose name must appear as the first entry of the tree.
    ASSERT_TRUE(db.append({FieldValue::text(u8("总部")), FieldValue::text(u8("001"))}));

    QString shown;
    session.onModal(u8("AdjustDepartmentWindow"), [&](ui::Window& editor) {
        EXPECT_EQ(editor.windowTitle(), u8("调整部门"));
        // The tree is looked up by its object name. If it were missing, the text would stay empty
        // and the comparison after the command would fail.
        if (auto* tree = editor.findChild<ui::TreeView*>(u8("部门结构树型框")))
            shown = tree->itemText(0);
        editor.destroyWindow();
    });
    window->卷帘式菜单1->clickItem(0, 2);
    EXPECT_EQ(session.modalLoads(), QStringList{u8("AdjustDepartmentWindow")});
    EXPECT_EQ(shown, u8("总部"));
}

TEST_F(MainWindowTest, ReLoginHidesTheWindowAndBringsItBackWithTheLatestAccount)
{
    login.logsIn(kFirstAccount);
    MainWindow* window = load();
    ASSERT_NE(window, nullptr);
    QAction* reLogin = window->menuItem(u8("数据维护"), u8("重新登入"));

    // Starts as true, so the check also fails if the login never ran and the hook could not set
    // it.
    bool visibleDuringLogin = true;
    // Set after the window was created, so it sees the later logins and not the first one.
    login.onRun = [&] { visibleDuringLogin = window->isVisible(); };

    // Closed without logging in: the same account.
    login.isClosed();
    reLogin->trigger();
    EXPECT_FALSE(visibleDuringLogin);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(sessionAccount(), kFirstAccount);

    // A new login: its account.
    Account second = kFirstAccount;
    second.userName = u8("李四");
    second.level = 5;
    second.loginCount = 1;
    login.logsIn(second);
    // Set back to true, because the run before left it false and would hide a hook that did not
    // run.
    visibleDuringLogin = true;
    window->卷帘式菜单1->clickItem(2, 0);
    EXPECT_FALSE(visibleDuringLogin);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(sessionAccount(), second);
    // The login at creation, the closed one and the new one.
    EXPECT_EQ(login.runs, 3);
    EXPECT_FALSE(session.programEnded());
}

} // namespace
