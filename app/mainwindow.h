#pragma once

#include "data/tabledatabase.h"
#include "ui/window.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QUrl;

namespace ui {
class PictureBox;
class RollUpMenu;
class StatusBar;
class ToolBar;
}  // namespace ui

// The program's start window, titled "Velmora人事管理系统  v1.0", and the hub
// of the application. While it is created it fixes the run directory, gives
// the program its working data-access object, runs the login (ending the
// program when nobody logs in) and applies the built-in skin. Every other
// window is opened from its menu bar, its roll-up menu or its toolbar; the
// three start the same commands (Command). Destroying it ends the program.
//
// The window is hidden only while a re-login runs.
class MainWindow : public ui::Window {
    Q_OBJECT

public:
    // runLogin's form: the eight CurrentAccount values as outputs; 1 when an
    // account is logged in.
    using LoginRoutine = std::function<int(QString& userName, QString& password, QString& question,
                                           QString& answer, DateTime& registeredAt, qint32& level,
                                           qint32& loginCount, DateTime& lastLogin)>;

    // What the window reaches outside itself; the defaults are the program's.
    struct Services {
        LoginRoutine login;                           // default runLogin
        std::function<QString()> programFolder;       // default the running program's folder
        std::function<void(const QUrl&)> openUrl;     // default the desktop's web browser
    };

    // One per menu item; the roll-up menu and the toolbar start the same ones.
    enum class Command {
        PersonnelFile,
        AutoUpdate,
        AdjustDepartment,
        WageManagement,
        PaySchemeMaintenance,
        EmployeePayScheme,
        IncomeTax,
        InfoSettings,
        ReLogin,
        ChangePassword,
        RetrievePassword,
        Calculator,
        Paint,
        Notepad,
        HelpTopics,
        About,
    };

    explicit MainWindow(Services services = {});

    // The run directory of a program folder: the folder with one trailing "/".
    static QString runDirectoryOf(const QString& folder);

    // Runs a command as its menu item does.
    void runCommand(Command command);
    // For tests: commands go to the sink instead of running.
    void setCommandSink(std::function<void(Command)> sink) { m_commandSink = std::move(sink); }

    // The menu bar's menus and items, for the drop-downs and for tests.
    QMenu* menu(const QString& caption) const;
    QAction* menuItem(const QString& menuCaption, const QString& itemCaption) const;

    ui::ToolBar* 工具条1;
    ui::RollUpMenu* 卷帘式菜单1;
    ui::PictureBox* 图片框1;
    QGroupBox* 分组框1;
    ui::PictureBox* 图片框3;
    ui::PictureBox* 图片框2;
    QLabel* 透明标签2;
    QLabel* 透明标签1;
    ui::StatusBar* 状态条1;

protected:
    void onCreated() override;
    void onResized() override;
    void onWillBeDestroyed() override;

private:
    void buildMenuBar();
    void buildRollUpMenu();
    void buildToolBar();
    void buildHomePanel();

    void onRollUpMenuItemClicked(int group, int item);
    void onToolbarButtonClicked(int index);
    void onToolbarDropDown(int index, int x, int y);
    void onChatPictureClicked();

    // One handler per menu item.
    void onPersonnelFileSelected();
    void onAutoUpdateSelected();
    void onAdjustDepartmentSelected();
    void onWageManagementSelected();
    void onPaySchemeMaintenanceSelected();
    void onEmployeePaySchemeSelected();
    void onIncomeTaxSelected();
    void onInfoSettingsSelected();
    void onReLoginSelected();
    void onChangePasswordSelected();
    void onRetrievePasswordSelected();
    void onCalculatorSelected();
    void onPaintSelected();
    void onNotepadSelected();
    void onHelpTopicsSelected();
    void onAboutSelected();

    // Store the child window's parameters and load it.
    void openPersonnelFileWindow(const QString& tablePath, const QString& filter, const QStringList& captions,
                                 const QStringList& fields);
    void openAdjustDepartmentWindow();
    void openPaySchemeWindow();
    void openEmployeePaySchemeWindow();
    void openInfoSettingsWindow(const QStringList& tablePaths, const QStringList& filters,
                                const QStringList& entryFields);

    // The employee table opened by the table opener and made current by its path.
    void openTablesForPaySchemes();

    Services m_services;
    std::function<void(Command)> m_commandSink;
    QList<QMenu*> m_menus;
    QAction* m_infoSettingsItem = nullptr;
    QAction* m_infoSettingsSeparator = nullptr;
};
