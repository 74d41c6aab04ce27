#pragma once

#include "data/tabledatabase.h"
#include "ui/window.h"

#include <QString>

class QLabel;

namespace ui {
class Button;
class ComboBox;
class EditBox;
}  // namespace ui

// The modal account maintenance window "修改密码". The logged-in operator
// changes the name, password, hint question and hint answer of their own
// account; a top administrator (gEditAccountLevel 1) may also choose any
// other account, change it (level included), delete it and add accounts.
//
// The window opens on the copy of the logged-in account in gEditAccount*
// (its password and answer in their stored, hashed form) and finds the
// account's record by name and stored password. Record numbers:
//   gOwnAccountRecordNumber     the logged-in account; fixed while open
//   gChosenAccountRecordNumber  the account 修改 and 删除 act on; the own one
//                               at the opening, another after a choice
// Controls by state:
//                      own account chosen       another account chosen
//   管理员级别编辑框    disabled                 enabled
//   删除按钮            disabled until a choice  enabled
//   组合框1, 添加按钮   enabled only for a top administrator
// Neither the stored password nor the stored answer is ever shown: both
// boxes start empty. 修改 with an empty question box removes the stored
// answer; with a question, an empty answer box keeps it. Writing the answer
// (or removing it) clears the account's count of wrong answers at the
// password retrieval.
// What 修改 writes into one's own account (name, password, question,
// answer), the copies held of the logged-in account follow
// (followLoggedInAccount), so this window and the others go on finding it
// until the next login; a change of another account leaves them alone.
// The accounts table stays open and current while the window is open; an
// opening that had to close it ends the program on the first activation.
class ChangePasswordWindow : public ui::Window {
    Q_OBJECT

public:
    explicit ChangePasswordWindow(TableDatabase& database);

    ui::ComboBox* 组合框1;
    ui::EditBox* 密码编辑框;
    ui::EditBox* 新用户名编辑框;
    ui::EditBox* 新密码编辑框;
    ui::EditBox* 密码问题编辑框;
    ui::EditBox* 密码答案编辑框;
    ui::EditBox* 管理员级别编辑框;
    QLabel* 注册时间标签;
    QLabel* 上次登入时间标签;
    QLabel* 登入次数标签;
    ui::Button* 添加按钮;
    ui::Button* 修改按钮;
    ui::Button* 删除按钮;
    ui::Button* 取消按钮;

protected:
    void onCreated() override;
    void onFirstActivated() override;
    void onWillBeDestroyed() override;

private:
    void onAccountSelected(int index);
    void onModifyClicked();
    void onDeleteClicked();
    void onAddClicked();
    void onCancelClicked();

    bool goToChosenAccount();

    TableDatabase& m_database;
};

// Opens the account maintenance window modally on a copy of an account
// (password and answer in their stored form); gives gChangePasswordResult,
// which a successful change, delete or add sets to 1 and a failed add to 0.
int openChangePasswordWindow(const QString& userName, const QString& password, const QString& question,
                             const QString& answer, DateTime registeredAt, qint32 level, qint32 loginCount,
                             DateTime lastLogin);
