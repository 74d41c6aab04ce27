#pragma once

#include "data/tabledatabase.h"
#include "ui/window.h"

#include <QString>

class QGroupBox;
class QLabel;

namespace ui {
class Button;
class EditBox;
}  // namespace ui

// The modal password retrieval window "找回密码". Whoever types an account's
// user name and the answer to its hint question gets a fresh random password
// for that account: its hash replaces the stored password and the new
// password is shown once. The stored password itself is never shown; an
// account without a stored answer can never retrieve. When the account is
// the logged-in one, the session's stored password follows the new hash.
//
// Stages; the window grows so that its client area ends 10 below the last
// part shown (client heights 50, 205 and 293 with the design places):
//   name      after the opening, after a wrong name, a refused account and
//             the third wrong answer in a row; 确定 enabled
//   question  确定 found an account (m_foundRecord); 确定 disabled, so the
//             account stays the same until the window goes back to the name
//   password  a right answer; the new password in 密码编辑框
// Wrong answers in a row count per account and are kept with it in
// 密码提示答案 (accounts/accounttable.h), so a restart does not start them
// again; the run keeps its own count too (gFailedAnswerCounts) for a table
// that cannot take the write. A right answer, or a new answer set in
// 修改密码, clears the count; an account with three is refused at 确定.
// The accounts table stays open and current while the window is open; an
// opening that had to close it ends the program on the first activation.
class RetrievePasswordWindow : public ui::Window {
    Q_OBJECT

public:
    explicit RetrievePasswordWindow(TableDatabase& database);

    QLabel* 标签1;
    ui::EditBox* 用户名编辑框;
    ui::Button* 确定按钮;
    QGroupBox* 分组框1;
    QLabel* 标签4;
    ui::EditBox* 编辑框1;
    QLabel* 标签2;
    ui::EditBox* 答案编辑框;
    ui::Button* 取密码按钮;
    QGroupBox* 分组框2;
    ui::EditBox* 密码编辑框;

protected:
    void onCreated() override;
    void onFirstActivated() override;
    void onWillBeDestroyed() override;

private:
    void onConfirmClicked();
    void onGetPasswordClicked();
    void backToNameStage();
    // Of the current record: the stored count or the run's, the larger.
    int wrongAnswersInARow();
    // Outer height for a client area that ends 10 below the control.
    int outerHeightBelow(const QWidget* control) const;

    TableDatabase& m_database;
    int m_foundRecord = 0;
};

// Opens the password retrieval window modally; gives the password handed out.
QString openRetrievePasswordWindow();
