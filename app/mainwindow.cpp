/*
 * Static tables describe the menu bar, the roll-up menu and the toolbar; the constructor builds
 * the widgets from them, and a click leads back to a Command, captured by value for menu items and
 * found by index for the other two. runCommand is the one place where a Command becomes a handler
 * call, so the three ways in behave alike. Handlers whose child window takes parameters through
 * globals store those before loading it. onCreated sets the run directory and the data access that
 * many handlers rely on. After the login and the wage table check, the code tests ui::programEnded
 * before it goes on.
 */
#include "app/mainwindow.h"

#include "accounts/changepasswordwindow.h"
#include "accounts/loginwindow.h"
#include "accounts/retrievepasswordwindow.h"
#include "app/aboutbox.h"
#include "payroll/wagemanagementwindow.h"
#include "payroll/wagetable.h"
#include "personnel/autoupdatewindow.h"
#include "personnel/infosettingswindow.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/skin.h"
#include "app/systemtools.h"
#include "personnel/adjustdepartmentwindow.h"
#include "payroll/employeepayschemewindow.h"
#include "payroll/payschemewindow.h"
#include "payroll/incometaxwindow.h"
#include "data/tableopener.h"
#include "personnel/personnelfilewindow.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/picturebox.h"
#include "ui/programend.h"
#include "ui/rollupmenu.h"
#include "ui/toolbar.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <optional>

using Command = MainWindow::Command;

namespace {

// The menu bar; an item without a caption is a separator line.
struct MenuItem {
    const char16_t* caption;
    // Empty for a separator; buildMenuBar tests this field and not the caption.
    std::optional<Command> command;
};
struct BarMenu {
    const char16_t* caption;
    std::initializer_list<MenuItem> items;
};
constexpr MenuItem kSeparator = {nullptr, std::nullopt};

// The menu captions double as lookup keys: onToolbarDropDown finds its menus by 数据维护, 辅助功能 and 帮助,
// so a caption changed here must be changed there too, or menu() returns null. The separator must
// also stay directly behind 信息设置, because buildMenuBar recognises it by the item before it.
const BarMenu kMenus[] = {
    {u"人事管理",
     {{u"人员档案管理", Command::PersonnelFile},
      {u"自动更新(年龄与工龄)", Command::AutoUpdate},
      {u"调整部门", Command::AdjustDepartment}}},
    {u"工资管理",
     {{u"员工工资管理", Command::WageManagement},
      {u"套帐维护", Command::PaySchemeMaintenance},
      {u"员工套帐设定", Command::EmployeePayScheme}}},
    {u"辅助功能",
     {{u"计算器", Command::Calculator},
      {u"画板", Command::Paint},
      {u"记事本", Command::Notepad},
      {u"个人所得税", Command::IncomeTax}}},
    {u"数据维护",
     {{u"信息设置", Command::InfoSettings},
      kSeparator,
      {u"重新登入", Command::ReLogin},
      {u"修改密码", Command::ChangePassword},
      {u"找回密码", Command::RetrievePassword}}},
    {u"帮助", {{u"帮助主题", Command::HelpTopics}, kSeparator, {u"关于", Command::About}}},
};

// The roll-up menu, groups and items in the order their indices count.
struct RollUpItem {
    const char16_t* caption;
    const char* icon;
    Command command;
};
struct RollUpGroup {
    const char16_t* caption;
    std::initializer_list<RollUpItem> items;
};

// Both indices count from zero, so a click reported as group 2, item 3 resolves to 信息设置.
const RollUpGroup kRollUpGroups[] = {
    {u"人事管理",
     {{u"人员档案管理", "personnelfile", Command::PersonnelFile},
      {u"自动更新", "autoupdate", Command::AutoUpdate},
      {u"调整部门", "adjustdepartment", Command::AdjustDepartment}}},
    {u"工资管理",
     {{u"工资管理", "wagemanagement", Command::WageManagement},
      {u"套帐维护", "payschememaintenance", Command::PaySchemeMaintenance},
      {u"员工套帐设定", "payschemeassignment", Command::EmployeePayScheme}}},
    {u"基本设置",
     {{u"重新登入", "relogin", Command::ReLogin},
      {u"修改密码", "changepassword", Command::ChangePassword},
      {u"找回密码", "retrievepassword", Command::RetrievePassword},
      {u"信息设置", "infosettings", Command::InfoSettings}}},
    {u"辅助功能",
     {{u"计算器", "calculator", Command::Calculator},
      {u"画板", "paint", Command::Paint},
      {u"记事本", "notepad", Command::Notepad},
      {u"个人所得税", "incometax", Command::IncomeTax}}},
    {u"其他", {{u"帮助", "help", Command::HelpTopics}, {u"关于", "about", Command::About}}},
};

// The toolbar, entries in the order their indices count.
enum class EntryKind { Button, DropDown, Separator };
struct ToolbarEntry {
    EntryKind kind;
    const char16_t* caption;
    const char* icon;
    // Empty for separators and for drop-downs, which pop up a menu instead of starting a command.
    std::optional<Command> click;
};

// Separators take an index as well: 档案管理 is 0, the separator after it 1 and 工资管理 2, which puts 管 理
// 员 at 6. Adding or removing an entry shifts everything behind it, and the three index constants
// below must then be adjusted by hand.
const ToolbarEntry kToolbarEntries[] = {
    {EntryKind::Button, u"档案管理", "personnelfile", Command::PersonnelFile},
    {EntryKind::Separator, nullptr, nullptr, std::nullopt},
    {EntryKind::Button, u"工资管理", "wagemanagement", Command::WageManagement},
    {EntryKind::Button, u"套帐维护", "payschememaintenance", Command::PaySchemeMaintenance},
    {EntryKind::Button, u"套帐设定", "payschemeassignment", Command::EmployeePayScheme},
    {EntryKind::Separator, nullptr, nullptr, std::nullopt},
    {EntryKind::DropDown, u"管 理 员", "administrator", std::nullopt},
    {EntryKind::Separator, nullptr, nullptr, std::nullopt},
    {EntryKind::Button, u"信息设置", "infosettings", Command::InfoSettings},
    {EntryKind::Separator, nullptr, nullptr, std::nullopt},
    {EntryKind::DropDown, u"辅助功能", "tools", std::nullopt},
    {EntryKind::Separator, nullptr, nullptr, std::nullopt},
    {EntryKind::DropDown, u"帮助", "help", std::nullopt},
};

// The toolbar drop-downs: the menu each one pops up.
constexpr int kAdministratorEntry = 6;
constexpr int kToolsEntry = 10;
constexpr int kHelpEntry = 12;

QString text(const char16_t* literal)
{
    return QString::fromUtf16(literal);
}

QIcon commandIcon(const char* name)
{
    // The resource path follows from the icon name in the tables: "relogin" becomes
    // ":/pictures/icons/relogin.png".
    return QIcon(QStringLiteral(":/pictures/icons/%1.png").arg(QString::fromLatin1(name)));
}

QByteArray pictureBytes(const QString& resource)
{
    QFile file(resource);
    // A resource that cannot be opened gives an empty array, not an error, and the caller passes
    // that on to setPicture.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The form's fonts "方正大黑简体" and "楷体_GB2312" are Windows fonts that a
// Linux desktop rarely has; without them the labels fall back to the
// program's CJK font, bold where the original face is a heavy one.
QFont labelFont(const QString& family, int points, bool boldFallback)
{
    if (QFontDatabase::hasFamily(family))
        return QFont(family, points);
    QFont font(QStringLiteral("Noto Sans CJK SC"), points);
    font.setBold(boldFallback);
    return font;
}

}  // namespace

MainWindow::MainWindow(Services services)
    : m_services(std::move(services))
{
    // Each empty function is replaced on its own, so a caller can supply just a login routine and
    // keep the other defaults. This has to happen before buildHomePanel, which already calls
    // programFolder.
    if (!m_services.login)
        m_services.login = &runLogin;
    if (!m_services.programFolder)
        m_services.programFolder = &Settings::programFolder;
    if (!m_services.openUrl)
        m_services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    setWindowTitle(QStringLiteral("Velmora人事管理系统  v1.0"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/velmora.png")));
    setDesignGeometry(50, 50, 641, 440);
    buildMenuBar();

    工具条1 = create<ui::ToolBar>(QStringLiteral("工具条1"), 8, 8, 600, 28);
    卷帘式菜单1 = create<ui::RollUpMenu>(QStringLiteral("卷帘式菜单1"), 0, 60, 120, 308);
    图片框1 = create<ui::PictureBox>(QStringLiteral("图片框1"), 116, 60, 516, 308);
    // The build functions fill widgets that must exist by now: the toolbar, the roll-up menu and
    // 图片框1, which becomes the parent of the home panel's contents.
    buildToolBar();
    buildRollUpMenu();
    buildHomePanel();
    状态条1 = create<ui::StatusBar>(QStringLiteral("状态条1"), 0, 356, 600, 20);
}

void MainWindow::buildMenuBar()
{
    // Besides creating the menus, this loop remembers each one in m_menus for menu(), and picks
    // out the 信息设置 action and its separator, which onToolbarDropDown hides and shows again.
    QMenuBar* bar = menuBar();
    for (const BarMenu& barMenu : kMenus) {
        QMenu* menu = bar->addMenu(text(barMenu.caption));
        menu->setObjectName(text(barMenu.caption));
        m_menus.append(menu);
        // Starts afresh for each menu, so a separator is compared only with an entry of its own
        // menu.
        QAction* previous = nullptr;
        for (const MenuItem& item : barMenu.items) {
            if (!item.command) {
                QAction* separator = menu->addSeparator();
                // The line after 信息设置 goes with it in the 管 理 员 drop-down.
                if (previous && previous == m_infoSettingsItem)
                    m_infoSettingsSeparator = separator;
                previous = separator;
                continue;
            }
            QAction* action = menu->addAction(text(item.caption));
            // Taken out of the optional first, so the lambda holds the plain value and needs no
            // check when the item is triggered.
            const Command command = *item.command;
            connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
            if (command == Command::InfoSettings)
                m_infoSettingsItem = action;
            previous = action;
        }
    }
}

void MainWindow::buildToolBar()
{
    // Each entry appends exactly one item, whatever its kind, because the index that the toolbar
    // reports later is used directly in kToolbarEntries. An entry skipped here would make the
    // buttons behind it start the wrong commands.
    for (const ToolbarEntry& entry : kToolbarEntries) {
        switch (entry.kind) {
        case EntryKind::Button:
            工具条1->appendButton(text(entry.caption), commandIcon(entry.icon));
            break;
        case EntryKind::DropDown:
            工具条1->appendDropDownButton(text(entry.caption), commandIcon(entry.icon));
            break;
        case EntryKind::Separator:
            工具条1->appendSeparator();
            break;
        }
    }
    // Thirteen entries in the design's 600 pixels: small icons with the
    // caption beside them, a smaller caption font and narrower margins than
    // the skin gives tool buttons elsewhere; with the skin's own the last
    // entries would fall off the end.
    工具条1->setIconSize(QSize(16, 16));
    工具条1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    工具条1->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px 1px; }"
                                          "QToolBar::separator { margin: 3px 2px; }"
                                          "QToolButton { padding: 1px 0px; font-size: 7.5pt; }"
                                          "QToolButton[popupMode=\"1\"] { padding-right: 10px; }"
                                          "QToolButton::menu-button { width: 10px; }"));
    // A plain click carries just the index; the drop-down signal also brings the point at which
    // the menu is to appear.
    connect(工具条1, &ui::ToolBar::buttonClicked, this, &MainWindow::onToolbarButtonClicked);
    connect(工具条1, &ui::ToolBar::dropDownClicked, this,
            [this](int index, QPoint position) { onToolbarDropDown(index, position.x(), position.y()); });
}

void MainWindow::buildRollUpMenu()
{
    for (const RollUpGroup& group : kRollUpGroups) {
        // The number returned by addGroup addresses the group for its list and its items.
        // onRollUpMenuItemClicked uses the reported group number as a position in kRollUpGroups,
        // so the groups have to be added in table order.
        const int g = 卷帘式菜单1->addGroup(text(group.caption));
        卷帘式菜单1->groupList(g)->setIconSize(QSize(24, 24));
        for (const RollUpItem& item : group.items)
            卷帘式菜单1->addItem(g, text(item.caption), commandIcon(item.icon));
    }
    connect(卷帘式菜单1, &ui::RollUpMenu::itemClicked, this, &MainWindow::onRollUpMenuItemClicked);
}

void MainWindow::buildHomePanel()
{
    图片框1->setFrameShape(QFrame::StyledPanel);
    图片框1->setFrameShadow(QFrame::Sunken);

    // Positions are relative to the parent: 图片框3 at 8, 16 lies inside 分组框1, which itself lies
    // inside 图片框1. When onResized moves the panel, its contents move along and need no code of
    // their own.
    分组框1 = create<QGroupBox>(QStringLiteral("分组框1"), 11, 83, 216, 224, 图片框1);
    分组框1->setTitle(QStringLiteral("VelmoraLOGO"));
    图片框3 = create<ui::PictureBox>(QStringLiteral("图片框3"), 8, 16, 200, 200, 分组框1);
    图片框3->setPicture(pictureBytes(QStringLiteral(":/pictures/logo.png")));

    图片框2 = create<ui::PictureBox>(QStringLiteral("图片框2"), 11, 59, 77, 22, 图片框1);
    图片框2->setPicture(pictureBytes(QStringLiteral(":/pictures/customerservice.png")));
    // The picture acts as a link: the pointing hand shows it, and a left press leads to
    // onChatPictureClicked.
    图片框2->setCursor(Qt::PointingHandCursor);
    connect(图片框2, &ui::PictureBox::leftPressed, this, &MainWindow::onChatPictureClicked);

    // Serves the contact text only; onChatPictureClicked builds its own Settings at the moment of
    // the click.
    const Settings settings(m_services.programFolder());
    透明标签2 = create<QLabel>(QStringLiteral("透明标签2"), 3, 3, 320, 48, 图片框1);
    // The text comes from the settings, so markup characters in it are shown as they are.
    透明标签2->setTextFormat(Qt::PlainText);
    透明标签2->setWordWrap(true);
    透明标签2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    透明标签2->setFont(labelFont(QStringLiteral("方正大黑简体"), 10, true));
    透明标签2->setText(settings.customerServiceContactText());

    透明标签1 = create<QLabel>(QStringLiteral("透明标签1"), 259, 179, 128, 40, 图片框1);
    透明标签1->setAlignment(Qt::AlignCenter);
    透明标签1->setFont(labelFont(QStringLiteral("楷体_GB2312"), 20, false));
    透明标签1->setText(QStringLiteral("操作首页"));
}

QString MainWindow::runDirectoryOf(const QString& folder)
{
    // Table paths are made by plain concatenation with gRunDirectory, so without the slash the
    // folder name and 数据库 would run together. "/opt/app" becomes "/opt/app/", while "/opt/app/" is
    // returned unchanged.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QMenu* MainWindow::menu(const QString& caption) const
{
    for (QMenu* m : m_menus) {
        // The whole title has to match exactly; a caption that no menu carries gives null.
        if (m->title() == caption)
            return m;
    }
    return nullptr;
}

QAction* MainWindow::menuItem(const QString& menuCaption, const QString& itemCaption) const
{
    // An unknown menu and an unknown item both end in null, so the caller needs a single check.
    // Separators are skipped because their text is empty and would match an empty item caption.
    if (QMenu* m = menu(menuCaption)) {
        for (QAction* action : m->actions()) {
            if (!action->isSeparator() && action->text() == itemCaption)
                return action;
        }
    }
    return nullptr;
}

// --- Creation, layout, end --------------------------------------------------

void MainWindow::onCreated()
{
    // Set before the login and before any handler can run, since the handlers build their table
    // paths from this value.
    gRunDirectory = runDirectoryOf(m_services.programFolder());
    replaceCurrentDataAccess();

    // The routine writes the session globals through its reference parameters, and its result
    // tells whether to go on: 0 means that no account was logged in.
    if (m_services.login(gSessionUserName, gSessionPassword, gSessionQuestion, gSessionAnswer,
                         gSessionRegisteredAt, gSessionLevel, gSessionLoginCount, gSessionLastLogin) == 0) {
        // The login window has said what there was to say.
        ui::endProgram();
        // endProgram comes back to this point, so the return is what keeps the skin from being
        // applied to a program that is ending.
        return;
    }
    // A nonzero result alone is not enough, as the program may have been ended while the login was
    // running.
    if (ui::programEnded())
        return;

    const QString folder = m_services.programFolder();
    applyEmbeddedSkin(9, folder);
    enableSkinAero(folder);
}

void MainWindow::onResized()
{
    // The roll-up menu and the home panel take the height between the toolbar
    // and the status bar. The toolbar's own top counts too: leaving it out
    // would push their bottom edge that far under the status bar.
    const int gap = 4;
    // With the toolbar at y 8 and both its heights 28, top is 8 + 28 + 4 = 40. For a client height
    // of 400 and a status bar of 20, height is 400 - 36 - 20 - 4 = 340. The lower edge is then 40
    // + 340 = 380, just where a status bar at the bottom of the window begins.
    const int top = 工具条1->y() + ui::clientSize(工具条1).height() + gap;
    const int height = clientHeight() - (工具条1->y() + 工具条1->height()) - 状态条1->height() - gap;
    卷帘式菜单1->setGeometry(卷帘式菜单1->x(), top, 卷帘式菜单1->width(), height);
    // The panel gets the width that the roll-up menu and one gap leave over: a client width of 641
    // gives 641 - 120 - 4 = 517. Its x position and the roll-up menu's width stay as they are.
    图片框1->setGeometry(图片框1->x(), top, clientWidth() - 卷帘式菜单1->width() - gap, height);
}

void MainWindow::onWillBeDestroyed()
{
    // Every other window goes with it.
    ui::endProgram();
}

// --- Dispatch ---------------------------------------------------------------

void MainWindow::runCommand(Command command)
{
    // Clicks from the menu bar, the roll-up menu and the toolbar all pass this test, so a sink
    // catches commands from each of them before a handler can open a window.
    if (m_commandSink) {
        m_commandSink(command);
        return;
    }
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // to a Command added without a handler.
    switch (command) {
    case Command::PersonnelFile: onPersonnelFileSelected(); break;
    case Command::AutoUpdate: onAutoUpdateSelected(); break;
    case Command::AdjustDepartment: onAdjustDepartmentSelected(); break;
    case Command::WageManagement: onWageManagementSelected(); break;
    case Command::PaySchemeMaintenance: onPaySchemeMaintenanceSelected(); break;
    case Command::EmployeePayScheme: onEmployeePaySchemeSelected(); break;
    case Command::IncomeTax: onIncomeTaxSelected(); break;
    case Command::InfoSettings: onInfoSettingsSelected(); break;
    case Command::ReLogin: onReLoginSelected(); break;
    case Command::ChangePassword: onChangePasswordSelected(); break;
    case Command::RetrievePassword: onRetrievePasswordSelected(); break;
    case Command::Calculator: onCalculatorSelected(); break;
    case Command::Paint: onPaintSelected(); break;
    case Command::Notepad: onNotepadSelected(); break;
    case Command::HelpTopics: onHelpTopicsSelected(); break;
    case Command::About: onAboutSelected(); break;
    }
}

void MainWindow::onRollUpMenuItemClicked(int group, int item)
{
    // Neither the array nor the initializer_list checks an index itself, so both numbers are
    // tested before use. The group must be tested first, because the item's limit depends on it.
    if (group < 0 || group >= int(std::size(kRollUpGroups)))
        return;
    const auto& items = kRollUpGroups[group].items;
    if (item < 0 || item >= int(items.size()))
        return;
    // An initializer_list has no index operator; its begin() is a plain pointer that can be
    // indexed.
    runCommand(items.begin()[item].command);
}

void MainWindow::onToolbarButtonClicked(int index)
{
    // The table's last index is 12; anything outside 0 to 12 is dropped before the array is read.
    if (index < 0 || index >= int(std::size(kToolbarEntries)))
        return;
    // The drop-down buttons do nothing when the button itself is clicked.
    if (const std::optional<Command> command = kToolbarEntries[index].click)
        runCommand(*command);
}

void MainWindow::onToolbarDropDown(int index, int x, int y)
{
    // The drop-downs pop up the menu bar's own menus, so their items start commands through the
    // connections made in buildMenuBar and need no wiring here.
    const QPoint position(x, y);
    switch (index) {
    case kAdministratorEntry: {
        // The operator's own account commands only: category settings have their own button.
        QPointer<QAction> item = m_infoSettingsItem;
        // A QPointer becomes null when its action is deleted, so the checks after the popup leave
        // out actions that have gone in the meantime. The members themselves would not show this.
        QPointer<QAction> separator = m_infoSettingsSeparator;
        // The popup is the same menu object that the menu bar shows, so the two actions are hidden
        // just for this call and made visible again afterwards. With both hidden, three items
        // remain: 重新登入, 修改密码 and 找回密码.
        item->setVisible(false);
        separator->setVisible(false);
        ui::popupMenu(menu(QStringLiteral("数据维护")), position);
        if (item)
            item->setVisible(true);
        if (separator)
            separator->setVisible(true);
        break;
    }
    case kToolsEntry:
        ui::popupMenu(menu(QStringLiteral("辅助功能")), position);
        break;
    case kHelpEntry:
        ui::popupMenu(menu(QStringLiteral("帮助")), position);
        break;
    default:
        break;
    }
}

void MainWindow::onChatPictureClicked()
{
    // The address goes through the function given in Services, so whoever constructs the window
    // decides what opening a link means.
    m_services.openUrl(QUrl(Settings(m_services.programFolder()).customerServiceLink()));
}

// --- Commands ---------------------------------------------------------------

void MainWindow::onPersonnelFileSelected()
{
    const QString path = gRunDirectory + QStringLiteral("数据库/员工信息.edb");
    // The result is not looked at here; whether the table can be used is decided by selectTable
    // below.
    gDataAccess->openTable(path);
    // Columns come from the employee table only: when it cannot be made
    // current, another table's fields must not become the list's columns.
    QStringList names;
    if (gDataAccess->selectTable(path)) {
        const int count = gDataAccess->fieldCount();
        // Field numbers start at 1, so the loop includes count itself.
        for (int i = 1; i <= count; ++i) {
            const QString name = gDataAccess->fieldName(i);
            const int code = gDataAccess->fieldTypeCode(0, name);
            // Number and text fields only: no bool (11), date-time (7), bytes (205) or memo (200).
            if (code == 11 || code == 7 || code == 0 || code > 100)
                continue;
            names.append(name);
        }
    }
    // The same list serves as captions and as fields, so each column is headed by its field name.
    // When the table could not be selected, both lists are empty and the window is opened all the
    // same.
    openPersonnelFileWindow(path, QStringLiteral("员工姓名=ABC"), names, names);
}

void MainWindow::openPersonnelFileWindow(const QString& tablePath, const QString& filter,
                                         const QStringList& captions, const QStringList& fields)
{
    // The window is loaded without arguments and gets its parameters through these globals, so
    // they have to be stored before the load.
    gPersonnelTablePath = tablePath;
    gPersonnelFilter = filter;
    gPersonnelColumnCaptions = captions;
    gPersonnelColumnFields = fields;
    ui::loadModeless<PersonnelFileWindow>();
}

void MainWindow::onAutoUpdateSelected()
{
    // Needs the data access set up in onCreated, because the pointer is dereferenced without a
    // test.
    ui::loadModal<AutoUpdateWindow>(*gDataAccess);
}

void MainWindow::onAdjustDepartmentSelected()
{
    openAdjustDepartmentWindow();
}

void MainWindow::openAdjustDepartmentWindow()
{
    // Without a data access the command does nothing.
    if (gDataAccess)
        ui::loadModal<AdjustDepartmentWindow>(*gDataAccess);
}

void MainWindow::onWageManagementSelected()
{
    // Returns only when the wage table exists; otherwise the program has ended.
    ensureWageTable(gRunDirectory + QStringLiteral("数据库/工资2005.edb"),
                    gRunDirectory + QStringLiteral("数据库/套帐项目列表.edb"));
    // Ending the program does not leave this function by itself; without the test the window would
    // still be loaded.
    if (ui::programEnded())
        return;
    ui::loadModal<WageManagementWindow>();
}

void MainWindow::openTablesForPaySchemes()
{
    // The order matters: the tables are opened first, then the employee table is made current by
    // its path. The window loaded next thus does not depend on which table an earlier command had
    // left current.
    openAllTables();
    gDataAccess->selectTable(gRunDirectory + QStringLiteral("数据库/员工信息.edb"));
}

void MainWindow::onPaySchemeMaintenanceSelected()
{
    openTablesForPaySchemes();
    openPaySchemeWindow();
}

void MainWindow::openPaySchemeWindow()
{
    // Modeless, so the call does not wait for the window to be closed and the main window stays
    // usable beside it.
    ui::loadModeless<PaySchemeWindow>();
}

void MainWindow::onEmployeePaySchemeSelected()
{
    openTablesForPaySchemes();
    openEmployeePaySchemeWindow();
}

void MainWindow::openEmployeePaySchemeWindow()
{
    ui::loadModeless<EmployeePaySchemeWindow>();
}

void MainWindow::onIncomeTaxSelected()
{
    ui::loadModal<IncomeTaxWindow>();
}

void MainWindow::onInfoSettingsSelected()
{
    const QString path = gRunDirectory + QStringLiteral("数据库/员工信息类别.edb");
    // One table holds all four categories, and the filter alone tells them apart.
    const QStringList filters = {QStringLiteral("类别名称=学历"), QStringLiteral("类别名称=职务"),
                                 QStringLiteral("类别名称=籍贯"), QStringLiteral("类别名称=银行名称")};
    // The entries at one position belong together: position 0 is the table path, the filter for 学历
    // and the field 字段名称. QStringList(4, path) repeats its value four times, so a fifth filter
    // would need both counts raised to 5.
    openInfoSettingsWindow(QStringList(4, path), filters, QStringList(4, QStringLiteral("字段名称")));
}

void MainWindow::openInfoSettingsWindow(const QStringList& tablePaths, const QStringList& filters,
                                        const QStringList& entryFields)
{
    // Stored before the load, as in openPersonnelFileWindow; here the data access is additionally
    // handed over as an argument.
    gCategoryTablePaths = tablePaths;
    gCategoryFilters = filters;
    gCategoryEntryFields = entryFields;
    ui::loadModal<InfoSettingsWindow>(*gDataAccess);
}

void MainWindow::onReLoginSelected()
{
    // The window can be deleted while the login runs, and the guard is then null. It must be the
    // first thing tested afterwards, because isDestroyed already needs a living object.
    QPointer<MainWindow> guard(this);
    hide();
    // The session globals are passed by reference, so the routine can replace the current
    // account's values in place.
    const int loggedIn = m_services.login(gSessionUserName, gSessionPassword, gSessionQuestion, gSessionAnswer,
                                          gSessionRegisteredAt, gSessionLevel, gSessionLoginCount,
                                          gSessionLastLogin);
    // The login window may have ended the program meanwhile.
    if (!guard || isDestroyed() || ui::programEnded())
        return;
    if (loggedIn == 1)
        show();
}

void MainWindow::onChangePasswordSelected()
{
    // Takes the eight session values in the same order as the login routine, so a change to that
    // list concerns both calls.
    openChangePasswordWindow(gSessionUserName, gSessionPassword, gSessionQuestion, gSessionAnswer,
                             gSessionRegisteredAt, gSessionLevel, gSessionLoginCount, gSessionLastLogin);
}

void MainWindow::onRetrievePasswordSelected()
{
    openRetrievePasswordWindow();
}

void MainWindow::onCalculatorSelected()
{
    // The three tool commands differ only in the Windows program name they pass on; starting it is
    // left to startSystemTool.
    startSystemTool(QStringLiteral("calc.exe"));
}

void MainWindow::onPaintSelected()
{
    startSystemTool(QStringLiteral("mspaint.exe"));
}

void MainWindow::onNotepadSelected()
{
    startSystemTool(QStringLiteral("notepad.exe"));
}

// The entries in the menu bar and in the roll-up menu both reach this handler and have no effect.
void MainWindow::onHelpTopicsSelected()
{
    // There are no help topics.
}

void MainWindow::onAboutSelected()
{
    showAboutBox();
}
