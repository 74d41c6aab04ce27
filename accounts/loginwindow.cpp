#include "accounts/loginwindow.h"

#include "accounts/accounttable.h"
#include "state/globals.h"
#include "state/settings.h"
#include "state/skin.h"
#include "data/conversions.h"
#include "data/credentials.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/programend.h"

#include <QChar>
#include <QGroupBox>
#include <QLabel>

LoginWindow::LoginWindow(TableDatabase& database)
    : m_database(database)
{
    setWindowTitle(QStringLiteral("密码登入"));
    setDesignSize(280, 186);

    const Settings settings(gRunDirectory);
    const QString initialName = settings.initialAccountName();
    const QString initialPassword = settings.initialAccountPassword();

    分组框1 = create<QGroupBox>(QStringLiteral("分组框1"), 8, 4, 256, 104);
    标签1 = create<QLabel>(QStringLiteral("标签1"), 16, 22, 72, 22, 分组框1);
    标签1->setText(QStringLiteral("登入用户："));
    组合框1 = create<ui::ComboBox>(QStringLiteral("组合框1"), 88, 22, 150, 22, 分组框1);
    // The name can be typed as well as picked, so onLoginClicked reads the box's text rather than
    // a list index.
    组合框1->setTextEditable(true);
    标签2 = create<QLabel>(QStringLiteral("标签2"), 16, 50, 72, 22, 分组框1);
    标签2->setText(QStringLiteral("登入密码："));
    编辑框1 = create<ui::EditBox>(QStringLiteral("编辑框1"), 88, 50, 150, 22, 分组框1);
    编辑框1->setPasswordMode(true);
    编辑框1->setText(initialPassword);
    登入按钮 = create<ui::Button>(QStringLiteral("登入按钮"), 52, 76, 72, 24, 分组框1);
    登入按钮->setText(QStringLiteral("登入"));
    登入按钮->setDefault(true);
    退出按钮 = create<ui::Button>(QStringLiteral("退出按钮"), 136, 76, 72, 24, 分组框1);
    退出按钮->setText(QStringLiteral("退出"));

    标签3 = create<QLabel>(QStringLiteral("标签3"), 8, 112, 256, 34);
    // Plain text keeps a configured name or password that contains markup characters from being
    // rendered as rich text.
    标签3->setTextFormat(Qt::PlainText);
    标签3->setWordWrap(true);
    标签3->setText(QStringLiteral("初始用户名：") + initialName + QChar(0x3000) + QStringLiteral("初始密码：")
                   + initialPassword);

    connect(登入按钮, &ui::Button::clicked, this, &LoginWindow::onLoginClicked);
    connect(退出按钮, &ui::Button::clicked, this, &LoginWindow::onExitClicked);
}

// Applies the skin, then opens the table and checks that it can serve a login. Each failure shows
// its own message before the program ends.
void LoginWindow::onCreated()
{
    applyEmbeddedSkin(9, gRunDirectory);
    enableSkinAero(gRunDirectory);

    if (!m_database.open(accountTablePath())) {
        // The engine's reason lets the operator and support tell the causes apart.
        ui::messageBox(QStringLiteral("打开数据库失败，程序即将关闭"), ui::MessageIcon::Information, ui::MessageButtons::Ok,
                       QString(), m_database.lastError());
        ui::endProgram();
        return;
    }
    // An empty table offers no account to log in with, so it is treated like a failed opening.
    if (m_database.recordCount() == 0) {
        ui::messageBox(QStringLiteral("读入数据库失败，程序即将关闭"), ui::MessageIcon::Information);
        m_database.close(accountTablePath());
        ui::endProgram();
        return;
    }
    // One pass both looks for a top administrator and fills the list, so the check adds no second
    // read of the table.
    bool hasTop = false;
    for (bool on = m_database.first(); on && !m_database.isAfterLast(); on = m_database.skip()) {
        if (isTopAdministratorLevel(m_database.readNumber(kAccountLevelField)))
            hasTop = true;
        组合框1->appendItem(m_database.readText(kAccountUserField));
    }
    // Preselects the first record's name; the table is known to hold at least one record here.
    组合框1->setCurrentIndex(0);
    if (!hasTop) {
        ui::messageBox(QStringLiteral("没有最高管理员，程序即将关闭"));
        ui::endProgram();
        return;
    }
}

void LoginWindow::onFirstActivated()
{
    if (!m_database.isOpen(accountTablePath()))
        ui::endProgram();
}

void LoginWindow::onLoginClicked()
{
    // The order matters: findAccount makes the matching record current, and only then does the
    // password read belong to the typed name. An unknown name ends the test before any password is
    // read.
    const bool right = findAccount(m_database, 组合框1->text())
        && verifySecret(m_database.readText(kAccountPasswordField), 编辑框1->text());
    if (!right) {
        ui::messageBox(QStringLiteral("密码错误。"), ui::MessageIcon::Information);
        // The first wrong attempt puts 1 in the title and the second puts 2; the third meets the
        // limit and ends the program instead.
        ++gFailedLoginCount;
        if (gFailedLoginCount >= 3) {
            ui::messageBox(QStringLiteral("密码连续错误３次，程序即将关闭"));
            ui::endProgram();
            return;
        }
        setWindowTitle(QStringLiteral("密码登入--") + QString::number(gFailedLoginCount) + QStringLiteral("次错误"));
        return;
    }

    gLoggedIn = 1;
    gFailedLoginCount = 0;
    // The record found by the password check is still current, so both writes land on it. They
    // come before staging so that the staged copy includes them: a stored count of 7 becomes 8,
    // and gLoginCount is then 8 too.
    m_database.writeNumber(kAccountLoginCountField, m_database.readNumber(kAccountLoginCountField) + 1);
    m_database.writeDateTime(kAccountLastLoginField, currentDateTime());
    stageCurrentAccount();
    destroyWindow();
}

void LoginWindow::stageCurrentAccount()
{
    gLoginUserName = m_database.readText(kAccountUserField);
    gLoginPassword = m_database.readText(kAccountPasswordField);
    gLoginQuestion = m_database.readText(kAccountQuestionField);
    gLoginAnswer = readStoredAnswer(m_database).hash;
    gLoginRegisteredAt = m_database.readDateTime(kAccountRegisteredField);
    gLoginLevel = truncatedNumber(m_database.readNumber(kAccountLevelField));
    gLoginCount = truncatedNumber(m_database.readNumber(kAccountLoginCountField));
    gLoginLastLogin = m_database.readDateTime(kAccountLastLoginField);
}

// Destroys the window before ending the program, so that its table is closed first.
void LoginWindow::onExitClicked()
{
    destroyWindow();
    ui::endProgram();
}

void LoginWindow::onWillBeDestroyed()
{
    // The accounts table is the current table while the window is open.
    if (m_database.isOpen(accountTablePath()))
        m_database.close(accountTablePath());
}

int runLogin(QString& userName, QString& password, QString& question, QString& answer, DateTime& registeredAt,
             qint32& level, qint32& loginCount, DateTime& lastLogin)
{
    ui::loadModal<LoginWindow>(TableDatabase::instance());
    // A return of 0 leaves the caller's variables untouched. Because the flag stays 1 after a
    // login, abandoning a later login window still yields the earlier account.
    if (gLoggedIn != 1)
        return 0;
    userName = gLoginUserName;
    password = gLoginPassword;
    question = gLoginQuestion;
    answer = gLoginAnswer;
    registeredAt = gLoginRegisteredAt;
    level = gLoginLevel;
    loginCount = gLoginCount;
    lastLogin = gLoginLastLogin;
    return 1;
}
