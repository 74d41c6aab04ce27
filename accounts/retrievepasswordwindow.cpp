#include "accounts/retrievepasswordwindow.h"

#include "accounts/accounttable.h"
#include "state/globals.h"
#include "data/credentials.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/programend.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>

namespace {

const int kAnswerAttempts = 3;
const QString kRefusedMessage = QStringLiteral("答案连续错误３次，不能再找回该用户的密码，请在修改密码中重新设置答案。");

}  // namespace

RetrievePasswordWindow::RetrievePasswordWindow(TableDatabase& database)
    : m_database(database)
{
    setWindowTitle(QStringLiteral("找回密码"));
    setDesignSize(343, 319);

    标签1 = create<QLabel>(QStringLiteral("标签1"), 8, 13, 78, 24);
    标签1->setText(QStringLiteral("输入用户名："));
    用户名编辑框 = create<ui::EditBox>(QStringLiteral("用户名编辑框"), 87, 15, 105, 20);
    确定按钮 = create<ui::Button>(QStringLiteral("确定按钮"), 248, 8, 80, 32);
    确定按钮->setText(QStringLiteral("确  定"));

    分组框1 = create<QGroupBox>(QStringLiteral("分组框1"), 8, 59, 320, 136);
    分组框1->setTitle(QStringLiteral("回答问题"));
    标签4 = create<QLabel>(QStringLiteral("标签4"), 16, 28, 44, 22, 分组框1);
    标签4->setText(QStringLiteral("问题："));
    编辑框1 = create<ui::EditBox>(QStringLiteral("编辑框1"), 64, 28, 240, 22, 分组框1);
    编辑框1->setReadOnly(true);
    标签2 = create<QLabel>(QStringLiteral("标签2"), 16, 60, 44, 22, 分组框1);
    标签2->setText(QStringLiteral("答案："));
    答案编辑框 = create<ui::EditBox>(QStringLiteral("答案编辑框"), 64, 60, 240, 22, 分组框1);
    取密码按钮 = create<ui::Button>(QStringLiteral("取密码按钮"), 224, 94, 80, 28, 分组框1);
    取密码按钮->setText(QStringLiteral("取密码"));

    分组框2 = create<QGroupBox>(QStringLiteral("分组框2"), 8, 211, 320, 72);
    分组框2->setTitle(QStringLiteral("您的密码，请牢记"));
    密码编辑框 = create<ui::EditBox>(QStringLiteral("密码编辑框"), 16, 30, 288, 24, 分组框2);
    密码编辑框->setReadOnly(true);

    connect(确定按钮, &ui::Button::clicked, this, &RetrievePasswordWindow::onConfirmClicked);
    connect(取密码按钮, &ui::Button::clicked, this, &RetrievePasswordWindow::onGetPasswordClicked);
}

// The control's y is relative to its parent, so this holds for controls placed directly on the
// client area, not for those inside a group box. For 分组框1 it gives 59 + 136 + 10 = 205 plus the
// frame.
int RetrievePasswordWindow::outerHeightBelow(const QWidget* control) const
{
    return control->y() + control->height() + 10 + frameHeight();
}

void RetrievePasswordWindow::onCreated()
{
    // Only the name row shows at first; the group boxes lie below the client area.
    setOuterSize(确定按钮->x() + 确定按钮->width() + 20, outerHeightBelow(确定按钮));

    const QString path = accountTablePath();
    if (!m_database.open(path)) {
        ui::messageBox(QStringLiteral("打开数据库失败。"), ui::MessageIcon::Information);
        return;
    }
    // The record count is tested first, so an empty table is not scanned. Closing the table here
    // is the signal on which onFirstActivated ends the program.
    if (m_database.recordCount() == 0 || !hasTopAdministrator(m_database))
        m_database.close(path);
}

void RetrievePasswordWindow::onFirstActivated()
{
    if (!m_database.isOpen(accountTablePath()))
        ui::endProgram();
}

void RetrievePasswordWindow::onConfirmClicked()
{
    if (!findAccount(m_database, 用户名编辑框->text())) {
        ui::messageBox(QStringLiteral("用户名错误。"), ui::MessageIcon::Stop);
        gRetrievedPassword.clear();
        return;
    }
    if (wrongAnswersInARow() >= kAnswerAttempts) {
        ui::messageBox(kRefusedMessage, ui::MessageIcon::Stop);
        return;
    }
    m_foundRecord = m_database.recordNumber();
    setOuterSize(分组框1->x() * 2 + 分组框1->width(), outerHeightBelow(分组框1));
    编辑框1->setText(m_database.readText(kAccountQuestionField));
    确定按钮->setEnabled(false);
}

int RetrievePasswordWindow::wrongAnswersInARow()
{
    // The run's own count still holds where the table could not take it.
    return std::max(readStoredAnswer(m_database).wrongInARow, gFailedAnswerCounts.value(m_database.recordId()));
}

// Returns to the name stage after the last permitted wrong answer. Another account can then be
// tried, while the refused one is stopped by its count in onConfirmClicked.
void RetrievePasswordWindow::backToNameStage()
{
    // With 0 here, onGetPasswordClicked returns at once until a name is confirmed again.
    m_foundRecord = 0;
    编辑框1->setText(QString());
    答案编辑框->setText(QString());
    确定按钮->setEnabled(true);
    setOuterSize(确定按钮->x() + 确定按钮->width() + 20, outerHeightBelow(确定按钮));
}

void RetrievePasswordWindow::onGetPasswordClicked()
{
    if (m_foundRecord == 0 || !m_database.goTo(m_foundRecord))
        return;
    const qint64 account = m_database.recordId();
    StoredAnswer storedAnswer = readStoredAnswer(m_database);
    if (storedAnswer.hash.isEmpty() || !verifySecret(storedAnswer.hash, 答案编辑框->text())) {
        // Otherwise the answer could be guessed without end. The count is in
        // the file before the operator learns the answer was wrong, so that
        // ending the program does not start it again.
        const int wrong = wrongAnswersInARow() + 1;
        gFailedAnswerCounts[account] = wrong;
        storedAnswer.wrongInARow = wrong;
        if (writeStoredAnswer(m_database, storedAnswer))
            m_database.commit(accountTablePath());
        ui::messageBox(QStringLiteral("答案错误。"), ui::MessageIcon::Stop);
        if (wrong >= kAnswerAttempts) {
            ui::messageBox(kRefusedMessage, ui::MessageIcon::Stop);
            backToNameStage();
        }
        return;
    }
    gFailedAnswerCounts.remove(account);
    if (storedAnswer.wrongInARow != 0) {
        storedAnswer.wrongInARow = 0;
        writeStoredAnswer(m_database, storedAnswer);
    }

    // The stored password cannot be shown: the account gets a new one.
    const QString name = m_database.readText(kAccountUserField);
    const QString oldStored = m_database.readText(kAccountPasswordField);
    const QString password = randomPassword();
    const QString stored = hashSecret(password);
    if (stored.isEmpty() || !m_database.writeText(kAccountPasswordField, stored)) {
        ui::messageBox(QStringLiteral("修改/添加密码失败。"));
        return;
    }
    followLoggedInAccount(m_database, name, oldStored);

    setOuterSize(outerSize().width(), outerHeightBelow(分组框2));
    密码编辑框->setText(password);
    gRetrievedPassword = password;
}

void RetrievePasswordWindow::onWillBeDestroyed()
{
    // The accounts table is the current table while the window is open.
    if (m_database.isOpen(accountTablePath()))
        m_database.close(accountTablePath());
}

QString openRetrievePasswordWindow()
{
    ui::loadModal<RetrievePasswordWindow>(TableDatabase::instance());
    return gRetrievedPassword;
}
