#include "accounts/changepasswordwindow.h"

#include "accounts/accounttable.h"
#include "state/globals.h"
#include "data/conversions.h"
#include "data/credentials.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/programend.h"

#include <QLabel>

namespace {

void information(const QString& text)
{
    ui::messageBox(text, ui::MessageIcon::Information);
}

}  // namespace

ChangePasswordWindow::ChangePasswordWindow(TableDatabase& database)
    : m_database(database)
{
    setWindowTitle(QStringLiteral("修改密码"));
    setDesignSize(437, 385);

    // One row per box, each with its caption on the left.
    int rowTop = 14;
    // Returns the row's top and moves rowTop on by 30, so the order of the calls is the order on
    // screen. The seven rows start at 14, 44, 74 and so on to 194; the last box ends at 216, above
    // the first information label at 228.
    auto captionedRow = [this, &rowTop](const char* caption) {
        auto* label = new QLabel(QString::fromUtf8(caption), client());
        label->setGeometry(16, rowTop, 128, 22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int top = rowTop;
        rowTop += 30;
        return top;
    };
    auto editBox = [this, &captionedRow](const char* name, const char* caption) {
        const int top = captionedRow(caption);
        return create<ui::EditBox>(QString::fromUtf8(name), 150, top, 220, 22);
    };

    const int comboTop = captionedRow("用户名：");
    组合框1 = create<ui::ComboBox>(QStringLiteral("组合框1"), 150, comboTop, 220, 22);
    密码编辑框 = editBox("密码编辑框", "密码：");
    密码编辑框->setPasswordMode(true);
    密码编辑框->setReadOnly(true);
    新用户名编辑框 = editBox("新用户名编辑框", "更改/添加用户名：");
    新密码编辑框 = editBox("新密码编辑框", "更改/添加密码：");
    新密码编辑框->setPasswordMode(true);
    密码问题编辑框 = editBox("密码问题编辑框", "密码问题：");
    密码答案编辑框 = editBox("密码答案编辑框", "密码答案：");
    管理员级别编辑框 = editBox("管理员级别编辑框", "管理员级别：");

    auto infoLabel = [this](const char* name, const char* text, int top) {
        QLabel* label = create<QLabel>(QString::fromUtf8(name), 60, top, 340, 20);
        label->setTextFormat(Qt::PlainText);
        label->setText(QString::fromUtf8(text));
        return label;
    };
    注册时间标签 = infoLabel("注册时间标签", "注册时间：", 228);
    上次登入时间标签 = infoLabel("上次登入时间标签", "上次登入时间：", 250);
    登入次数标签 = infoLabel("登入次数标签", "登入次数：", 272);

    auto button = [this](const char* name, const char* text, int left) {
        ui::Button* b = create<ui::Button>(QString::fromUtf8(name), left, 308, 80, 28);
        b->setText(QString::fromUtf8(text));
        return b;
    };
    添加按钮 = button("添加按钮", "添加", 24);
    修改按钮 = button("修改按钮", "修改", 124);
    删除按钮 = button("删除按钮", "删除", 224);
    取消按钮 = button("取消按钮", "取消", 324);

    connect(组合框1, &ui::ComboBox::itemChosen, this, &ChangePasswordWindow::onAccountSelected);
    connect(修改按钮, &ui::Button::clicked, this, &ChangePasswordWindow::onModifyClicked);
    connect(删除按钮, &ui::Button::clicked, this, &ChangePasswordWindow::onDeleteClicked);
    connect(添加按钮, &ui::Button::clicked, this, &ChangePasswordWindow::onAddClicked);
    connect(取消按钮, &ui::Button::clicked, this, &ChangePasswordWindow::onCancelClicked);
}

// Fills the list and finds the operator's own record in one pass. Each early return leaves the
// table closed, which is how onFirstActivated learns that the opening failed.
void ChangePasswordWindow::onCreated()
{
    const QString path = accountTablePath();
    if (!m_database.open(path)) {
        information(QStringLiteral("打开数据库失败。"));
        return;
    }
    if (m_database.recordCount() == 0) {
        m_database.close(path);
        return;
    }
    bool hasTop = false;
    // The global outlives the window, so an earlier opening's number must go first; 0 then means
    // that no record matched.
    gOwnAccountRecordNumber = 0;
    for (bool on = m_database.first(); on && !m_database.isAfterLast(); on = m_database.skip()) {
        if (isTopAdministratorLevel(m_database.readNumber(kAccountLevelField)))
            hasTop = true;
        const QString name = m_database.readText(kAccountUserField);
        // The stored password is compared in its stored form: after a change
        // of one's own password the old copy no longer finds the account.
        if (name == gEditAccountName && m_database.readText(kAccountPasswordField) == gEditAccountPassword)
            gOwnAccountRecordNumber = m_database.recordNumber();
        // Each record adds one item, in table order and without exception. The index set after the
        // loop depends on this, so leaving a record out here would shift the selection.
        组合框1->appendItem(name);
    }
    if (!hasTop) {
        m_database.close(path);
        return;
    }
    // Either the name or the stored password matched no record, so there is no own account to
    // edit.
    if (gOwnAccountRecordNumber == 0) {
        ui::messageBox(QStringLiteral("管理员名称或密码错误。"), ui::MessageIcon::Stop);
        m_database.close(path);
        return;
    }

    // Record numbers count from 1 and list indexes from 0: record 3 is item 2.
    组合框1->setCurrentIndex(gOwnAccountRecordNumber - 1);
    gChosenAccountRecordNumber = gOwnAccountRecordNumber;
    管理员级别编辑框->setEnabled(false);
    删除按钮->setEnabled(false);
    // An operator below the top level stays on the own record, because the list is the only way to
    // change gChosenAccountRecordNumber after the opening.
    if (gEditAccountLevel != 1) {
        组合框1->setEnabled(false);
        添加按钮->setEnabled(false);
    }
    密码编辑框->setText(QString());
    // These values come from the copy passed to openChangePasswordWindow, whereas
    // onAccountSelected reads them from the table.
    密码问题编辑框->setText(gEditAccountQuestion);
    密码答案编辑框->setText(QString());
    管理员级别编辑框->setText(QString::number(gEditAccountLevel));
    注册时间标签->setText(QStringLiteral("注册时间：") + dateTimeToText(gEditAccountRegisteredAt));
    上次登入时间标签->setText(QStringLiteral("上次登入时间：") + dateTimeToText(gEditAccountLastLogin));
    登入次数标签->setText(QStringLiteral("登录次数：") + QString::number(gEditAccountLoginCount));
}

void ChangePasswordWindow::onFirstActivated()
{
    if (!m_database.isOpen(accountTablePath()))
        ui::endProgram();
}

// Finds the record by the item's name and shows its fields. The steps after the search rely on
// findAccount having left that record current.
void ChangePasswordWindow::onAccountSelected(int index)
{
    // Also enabled when the own account is chosen again; onDeleteClicked refuses that case itself.
    删除按钮->setEnabled(true);
    // Without a match the boxes and gChosenAccountRecordNumber keep the previous account.
    if (!findAccount(m_database, 组合框1->itemText(index)))
        return;
    注册时间标签->setText(QStringLiteral("注册时间：") + dateTimeToText(m_database.readDateTime(kAccountRegisteredField)));
    上次登入时间标签->setText(QStringLiteral(" 上次登入时间：")
                              + dateTimeToText(m_database.readDateTime(kAccountLastLoginField)));
    登入次数标签->setText(QStringLiteral("登录次数：") + numberToText(m_database.readNumber(kAccountLoginCountField)));
    密码编辑框->setText(QString());
    密码问题编辑框->setText(m_database.readText(kAccountQuestionField));
    密码答案编辑框->setText(QString());
    管理员级别编辑框->setText(numberToText(m_database.readNumber(kAccountLevelField)));
    // The own level stays locked, so top administrators cannot lower themselves here and perhaps
    // leave the table without a top level, which would keep the window from opening.
    管理员级别编辑框->setEnabled(m_database.recordNumber() != gOwnAccountRecordNumber);
    gChosenAccountRecordNumber = m_database.recordNumber();
}

// Makes the chosen record current again. Writes go to the current record, and any findAccount
// since the choice may have moved it.
bool ChangePasswordWindow::goToChosenAccount()
{
    return m_database.goTo(gChosenAccountRecordNumber);
}

void ChangePasswordWindow::onModifyClicked()
{
    const QString newName = 新用户名编辑框->text();
    const QString newPassword = 新密码编辑框->text();
    const QString question = 密码问题编辑框->text();
    const QString answer = 密码答案编辑框->text();
    if (gbkByteLength(newName) > 20) {
        information(QStringLiteral("用户名长度不能大于20个字节。"));
        return;
    }
    if (gbkByteLength(newPassword) > 20) {
        information(QStringLiteral("密码长度不能大于20个字节。"));
        return;
    }
    if (gbkByteLength(question) > 40) {
        information(QStringLiteral("问题长度不能大于40个字节。"));
        return;
    }
    if (gbkByteLength(answer) > 40) {
        information(QStringLiteral("答案长度不能大于40个字节。"));
        return;
    }

    // What is written into one's own account, the copies held of the
    // logged-in account follow, also when a later step stops: otherwise the
    // next opening would no longer find the account.
    const bool own = gChosenAccountRecordNumber == gOwnAccountRecordNumber && goToChosenAccount();
    const QString nameBefore = own ? m_database.readText(kAccountUserField) : QString();
    const QString passwordBefore = own ? m_database.readText(kAccountPasswordField) : QString();
    auto followOwnAccount = [&] {
        if (own && goToChosenAccount())
            followLoggedInAccount(m_database, nameBefore, passwordBefore);
    };

    if (!newName.isEmpty() && newName != gEditAccountName) {
        if (findAccount(m_database, newName)) {
            information(QStringLiteral("已被注册,请修改为其他名称。"));
            return;
        }
        if (!goToChosenAccount() || !m_database.writeText(kAccountUserField, newName)) {
            information(QStringLiteral("修改失败。"));
            return;
        }
    }
    if (!newPassword.isEmpty()) {
        const QString stored = hashSecret(newPassword);
        if (stored.isEmpty() || !goToChosenAccount() || !m_database.writeText(kAccountPasswordField, stored)) {
            followOwnAccount();
            ui::messageBox(QStringLiteral("修改/添加密码失败。"));
            return;
        }
    }
    if (管理员级别编辑框->text().isEmpty()) {
        followOwnAccount();
        information(QStringLiteral("管理员级别不能为空。"));
        return;
    }
    goToChosenAccount();
    m_database.writeNumber(kAccountLevelField, textToNumber(管理员级别编辑框->text()));
    m_database.writeText(kAccountQuestionField, question);
    // Without a question there is nothing to answer: the stored answer goes.
    // With one, an empty answer box keeps the stored answer: it is never
    // shown, so the box cannot hold it.
    const bool answerGoes = question.isEmpty();
    const QString storedAnswer = answerGoes || answer.isEmpty() ? QString() : hashSecret(answer);
    if (answerGoes || !storedAnswer.isEmpty()) {
        // A new answer, or none, starts the count of wrong answers at the retrieval again.
        writeStoredAnswer(m_database, {storedAnswer, 0});
        gFailedAnswerCounts.remove(m_database.recordId());
    }
    followOwnAccount();
    gChangePasswordResult = 1;
    destroyWindow();
}

// Tests the level and the own record again instead of relying on the buttons' state, since the
// delete button is enabled after any choice.
void ChangePasswordWindow::onDeleteClicked()
{
    if (gEditAccountLevel != 1) {
        ui::messageBox(QStringLiteral("无权删除。"));
        return;
    }
    if (gChosenAccountRecordNumber == gOwnAccountRecordNumber) {
        information(QStringLiteral("不能删除自身。"));
        return;
    }
    // Each step runs only if the one before it succeeded, so nothing is marked unless the chosen
    // record is current, and nothing is purged unless the mark was set.
    if (goToChosenAccount() && m_database.markDeleted() && m_database.purge())
        gChangePasswordResult = 1;
    // The window closes after the attempt whatever its result; its list was filled at the opening
    // and would still show a deleted name.
    destroyWindow();
}

// Checks the right to add first, then the input, and appends one complete record. Unlike a change
// or a deletion, a successful add leaves the window open.
void ChangePasswordWindow::onAddClicked()
{
    const QString name = 新用户名编辑框->text();
    const QString password = 新密码编辑框->text();
    const QString question = 密码问题编辑框->text();
    const QString answer = 密码答案编辑框->text();
    if (gEditAccountLevel != 1) {
        ui::messageBox(QStringLiteral("无权添加。"));
        return;
    }
    if (name.isEmpty()) {
        information(QStringLiteral("用户名不能为空。"));
        return;
    }
    // An exact match is needed for a refusal: names that differ only in letter case count as
    // different accounts.
    if (findAccount(m_database, name)) {
        information(QStringLiteral("已被注册,请修改为其他名称。"));
        return;
    }
    if (gbkByteLength(name) > 20) {
        information(QStringLiteral("用户名长度不能大于20个字节。"));
        return;
    }
    if (gbkByteLength(password) > 20) {
        information(QStringLiteral("密码长度不能大于20个字节。"));
        新密码编辑框->setText(QString());
        return;
    }
    if (!question.isEmpty() && gbkByteLength(question) > 40) {
        information(QStringLiteral("密码提示长度不能大于40个字符。"));
        return;
    }
    // A question needs an answer, while leaving both empty is allowed.
    if ((!question.isEmpty() && answer.isEmpty()) || gbkByteLength(answer) > 40) {
        information(QStringLiteral("提示答案不能为空或长度不能大于40个字符。"));
        return;
    }

    // No answer stays empty, so that the account can never retrieve.
    const QString storedPassword = hashSecret(password);
    const QString storedAnswer = answer.isEmpty() ? QString() : hashSecret(answer);
    // An empty storedAnswer can mean no answer or a failed hash. Looking at the typed answer tells
    // them apart, so a failed hash stops the add instead of storing an account without its answer.
    const bool hashed = !storedPassword.isEmpty() && (answer.isEmpty() || !storedAnswer.isEmpty());
    const DateTime registeredAt = currentDateTime();
    // The values carry no field names, so their order has to match the table's fields: name,
    // password, question, answer, registration time, level, login count, last login. A new account
    // gets level 5 and count 1; the level box is not read.
    if (hashed
        && m_database.append({FieldValue::text(name), FieldValue::text(storedPassword), FieldValue::text(question),
                              FieldValue::text(storedAnswer), FieldValue::dateTime(registeredAt),
                              FieldValue::integer(5), FieldValue::integer(1),
                              FieldValue::dateTime(currentDateTime())})) {
        gChangePasswordResult = 1;
        return;
    }
    information(QStringLiteral("注册新用户失败。"));
    gChangePasswordResult = 0;
}

// Leaves gChangePasswordResult alone, so an account added before the click still counts as a
// change.
void ChangePasswordWindow::onCancelClicked()
{
    destroyWindow();
}

void ChangePasswordWindow::onWillBeDestroyed()
{
    // The accounts table is the current table while the window is open.
    if (m_database.isOpen(accountTablePath()))
        m_database.close(accountTablePath());
}

int openChangePasswordWindow(const QString& userName, const QString& password, const QString& question,
                             const QString& answer, DateTime registeredAt, qint32 level, qint32 loginCount,
                             DateTime lastLogin)
{
    // All of these must be set before loadModal, because the window reads them while it is being
    // created.
    gEditAccountName = userName;
    gEditAccountPassword = password;
    gEditAccountQuestion = question;
    gEditAccountAnswer = answer;
    gEditAccountRegisteredAt = registeredAt;
    gEditAccountLevel = level;
    gEditAccountLoginCount = loginCount;
    gEditAccountLastLogin = lastLogin;
    ui::loadModal<ChangePasswordWindow>(TableDatabase::instance());
    return gChangePasswordResult;
}
