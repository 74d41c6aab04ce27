#pragma once

#include "data/tabledatabase.h"
#include "ui/window.h"

#include <QString>

class QGroupBox;
class QLabel;

namespace ui {
class Button;
class ComboBox;
class EditBox;
}  // namespace ui

// The modal login window "密码登入". It asks for one of the accounts of the
// accounts table before the main window can be used and again on 重新登入.
// A right password stages the account (gLoginUserName .. gLoginLastLogin,
// with the login count and time just written) and sets gLoggedIn, which is
// never cleared; runLogin hands the staged account to its caller.
//
// Wrong passwords (an unknown user name counts as one) are counted in
// gFailedLoginCount across login windows until a login succeeds; the third in
// a row ends the program. The table stays open and current while the window
// is open; the window closes it when it is destroyed. The opening ends the
// program when the table does not open, is empty or has no top administrator.
class LoginWindow : public ui::Window {
    Q_OBJECT

public:
    explicit LoginWindow(TableDatabase& database);

    QGroupBox* 分组框1;
    QLabel* 标签1;
    ui::ComboBox* 组合框1;
    QLabel* 标签2;
    ui::EditBox* 编辑框1;
    ui::Button* 登入按钮;
    ui::Button* 退出按钮;
    QLabel* 标签3;

protected:
    void onCreated() override;
    void onFirstActivated() override;
    void onWillBeDestroyed() override;

private:
    void onLoginClicked();
    void onExitClicked();
    void stageCurrentAccount();

    TableDatabase& m_database;
};

// Runs the login window modally; 1 when an account has logged in during the
// run (the outputs then hold the most recent login's account), else 0.
int runLogin(QString& userName, QString& password, QString& question, QString& answer, DateTime& registeredAt,
             qint32& level, qint32& loginCount, DateTime& lastLogin);
