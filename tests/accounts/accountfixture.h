#pragma once

// The fixture of the account window tests: an accounts table in the data
// folder of a run directory, a private table database the windows work on,
// and the program's global state fresh for every test.

#include "accounts/accounttable.h"
#include "accounts/changepasswordwindow.h"
#include "accounts/loginwindow.h"
#include "state/globals.h"
#include "data/credentials.h"
#include "data/deliveredtables.h"
#include "tests/ui/runfoldertest.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"

#include <QFile>

#include <functional>
#include <vector>

struct AccountRow {
    QString name = {};
    QString password = {};  // clear; stored hashed
    QString question = {};
    QString answer = {};    // clear; stored hashed, an empty answer stays empty
    double level = 5;
    double loginCount = 0;
    DateTime registeredAt = 45000.25;
    DateTime lastLogin = 45100.5;
};

class AccountTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        QFile ini(gRunDirectory + QStringLiteral("velmora.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[General]\ninitialAccountName=Velmora\ninitialAccountPassword=888888\n");
    }

    void TearDown() override
    {
        db.closeAll();
        TableDatabase::instance().closeAll();
        releaseGlobals();
    }

    static std::vector<FieldDescription> accountFields()
    {
        return deliveredTableLayouts().front().fields;
    }

    // Writes the accounts table with the rows and closes it.
    void makeAccounts(const std::vector<AccountRow>& rows, std::vector<FieldDescription> fields = accountFields())
    {
        const QString path = accountTablePath();
        ASSERT_TRUE(db.create(path, fields)) << db.lastError().toStdString();
        ASSERT_TRUE(db.open(path));
        for (const AccountRow& row : rows) {
            ASSERT_TRUE(db.append({FieldValue::text(row.name), FieldValue::text(hashSecret(row.password)),
                                   FieldValue::text(row.question),
                                   FieldValue::text(row.answer.isEmpty() ? QString() : hashSecret(row.answer)),
                                   FieldValue::dateTime(row.registeredAt), FieldValue::number(row.level),
                                   FieldValue::number(row.loginCount), FieldValue::dateTime(row.lastLogin)}))
                << db.lastError().toStdString();
        }
        ASSERT_TRUE(db.close(path));
    }

    // Opens the accounts table (after the windows have closed it) on the
    // named account's record; false when there is none.
    bool openAccount(const QString& name)
    {
        return db.open(accountTablePath()) && findAccount(db, name);
    }
    QStringList accountNames()
    {
        QStringList names;
        if (db.open(accountTablePath())) {
            for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip())
                names.append(db.readText(kAccountUserField));
            db.close(accountTablePath());
        }
        return names;
    }
    void closeAccounts() { db.close(accountTablePath()); }

    // As the program starts again: every table closed, the global state fresh.
    void restart()
    {
        db.closeAll();
        TableDatabase::instance().closeAll();
        releaseGlobals();
        initGlobals();
        gRunDirectory = runDirectory();
    }

    // Opens 修改密码 on a copy of the account as a login hands it over
    // (password and answer in their stored form) and runs the script.
    void openAs(const QString& name, std::function<void(ChangePasswordWindow&)> script)
    {
        ASSERT_TRUE(openAccount(name));
        gEditAccountName = db.readText(kAccountUserField);
        gEditAccountPassword = db.readText(kAccountPasswordField);
        gEditAccountQuestion = db.readText(kAccountQuestionField);
        gEditAccountAnswer = readStoredAnswer(db).hash;
        gEditAccountRegisteredAt = db.readDateTime(kAccountRegisteredField);
        gEditAccountLevel = truncatedNumber(db.readNumber(kAccountLevelField));
        gEditAccountLoginCount = truncatedNumber(db.readNumber(kAccountLoginCountField));
        gEditAccountLastLogin = db.readDateTime(kAccountLastLoginField);
        closeAccounts();
        session.onModal<ChangePasswordWindow>(std::move(script));
        ui::loadModal<ChangePasswordWindow>(db);
    }

    // The login as the main window runs it, into the logged-in account.
    int logIn(const QString& name, const QString& password)
    {
        session.onModal<LoginWindow>([name, password](LoginWindow& w) {
            w.组合框1->setText(name);
            w.编辑框1->setText(password);
            w.登入按钮->click();
        });
        return runLoginIntoSession();
    }
    // 重新登入 with the login window closed without a login.
    int abandonLogin()
    {
        session.onModal<LoginWindow>([](LoginWindow& w) { w.destroyWindow(); });
        return runLoginIntoSession();
    }
    static int runLoginIntoSession()
    {
        return runLogin(gSessionUserName, gSessionPassword, gSessionQuestion, gSessionAnswer, gSessionRegisteredAt,
                        gSessionLevel, gSessionLoginCount, gSessionLastLogin);
    }

    // 修改密码 as the main window opens it, on the logged-in account.
    int openOnLoggedInAccount(std::function<void(ChangePasswordWindow&)> script)
    {
        session.onModal<ChangePasswordWindow>(std::move(script));
        return openChangePasswordWindow(gSessionUserName, gSessionPassword, gSessionQuestion, gSessionAnswer,
                                        gSessionRegisteredAt, gSessionLevel, gSessionLoginCount, gSessionLastLogin);
    }

    TableDatabase db;
};
