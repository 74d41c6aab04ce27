// An organisation's first year with the program, driven headless through the
// real windows in the order an operator works on a fresh data folder laid
// out by the data-folder tool; then the program ends and starts again on the
// same folder, and every table holds exactly what was written.

#include "accounts/changepasswordwindow.h"
#include "accounts/loginwindow.h"
#include "app/mainwindow.h"
#include "data/tabledatabase.h"
#include "payroll/addwageitemwindow.h"
#include "payroll/editformulawindow.h"
#include "payroll/incometaxwindow.h"
#include "payroll/payschemewindow.h"
#include "state/globals.h"
#include "tests/ui/uitest.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/programend.h"
#include "ui/reportlist.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <optional>

namespace {

using Command = MainWindow::Command;
using ui::MessageAnswer;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

const QString kSecondAccount = u("会计王芳");
const QString kSecondPassword = u("wf-2026");

// Every record of a table as text, field by field; photos by their hash.
QStringList tableContents(TableDatabase& db, const QString& path)
{
    QStringList rows;
    if (!db.open(path)) {
        rows.append(u("does not open: ") + db.lastError());
        return rows;
    }
    QStringList names;
    for (int i = 1; i <= db.fieldCount(); ++i)
        names.append(db.fieldName(i));
    rows.append(names.join(u("|")));
    for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1)) {
        QStringList cells{QString::number(db.recordId())};
        for (const QString& name : names) {
            const FieldValue value = db.read(name);
            const auto& data = value.data();
            if (const auto* text = std::get_if<QString>(&data))
                cells.append(*text);
            else if (const auto* integer = std::get_if<qint64>(&data))
                cells.append(QString::number(*integer));
            else if (const auto* number = std::get_if<double>(&data))
                cells.append(QString::number(*number, 'g', 17));
            else if (const auto* flag = std::get_if<bool>(&data))
                cells.append(*flag ? u("真") : u("假"));
            else if (const auto* bytes = std::get_if<QByteArray>(&data))
                cells.append(QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha1).toHex()));
            else
                cells.append(u("-"));
        }
        rows.append(cells.join(u("|")));
    }
    return rows;
}

class OperatorYearTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SETTINGS_FILE), folder.filePath(u("velmora.ini"))));
        QProcess tool;
        tool.start(QStringLiteral(VELMORA_DATA_TOOL), {folder.path()});
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // The wage windows write their work tables into the working directory.
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }

    void TearDown() override
    {
        session.reset();
        TableDatabase::instance().closeAll();
        releaseGlobals();
        QDir::setCurrent(previousDirectory);
    }

    QString dataPath(const char* file) const { return folder.filePath(u("数据库/") + u(file)); }

    // Starts the program as its entry does, logging in through the real login window.
    MainWindow* start(const QString& name, const QString& password)
    {
        session.emplace([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        initGlobals();
        logInNext(name, password);
        MainWindow::Services services;
        services.programFolder = [this] { return folder.path(); };
        services.openUrl = [](const QUrl&) {};
        return ui::loadModeless<MainWindow>(services);
    }

    void logInNext(const QString& name, const QString& password)
    {
        session->onModal<LoginWindow>([name, password](LoginWindow& w) {
            w.组合框1->setText(name);
            w.编辑框1->setText(password);
            w.登入按钮->click();
        });
    }

    // What the program waits for the operator with: every change in its file.
    static void idle() { ASSERT_TRUE(TableDatabase::instance().commit()); }

    QMap<QString, QStringList> allTables()
    {
        QMap<QString, QStringList> tables;
        const QDir data(folder.filePath(u("数据库")));
        for (const QString& name : data.entryList({u("*.edb")}, QDir::Files))
            tables.insert(name, tableContents(TableDatabase::instance(), data.filePath(name)));
        return tables;
    }

    // The item records of the item table as "scheme|number|name|initial|stored|display".
    QStringList items()
    {
        QStringList rows = tableContents(TableDatabase::instance(), dataPath("套帐项目列表.edb"));
        rows.removeFirst();
        for (QString& row : rows)
            row = row.section(QLatin1Char('|'), 1);
        return rows;
    }

    // --- The steps -----------------------------------------------------------

    void addSecondAccountAndLogInWithIt(MainWindow& main)
    {
        session->onModal<ChangePasswordWindow>([](ChangePasswordWindow& w) {
            w.新用户名编辑框->setText(kSecondAccount);
            w.新密码编辑框->setText(kSecondPassword);
            w.密码问题编辑框->setText(u("我的出生地"));
            w.密码答案编辑框->setText(u("苏州"));
            w.添加按钮->click();
            w.取消按钮->click();
        });
        main.runCommand(Command::ChangePassword);
        EXPECT_EQ(gChangePasswordResult, 1);
        idle();

        logInNext(kSecondAccount, kSecondPassword);
        main.runCommand(Command::ReLogin);
        EXPECT_EQ(gSessionUserName, kSecondAccount);
        EXPECT_EQ(gSessionLevel, 5);
        EXPECT_TRUE(main.isVisible());
        idle();
    }

    // Adds an item to the scheme selected in the pay-scheme window, with a
    // formula typed into the formula editor when one is given.
    void addItem(PaySchemeWindow& schemes, const QString& name, const QString& initial, const QString& formula)
    {
        if (!formula.isEmpty())
            session->onModal<EditFormulaWindow>([formula](EditFormulaWindow& f) {
                f.公式编辑框->setText(formula);
                f.保存公式按钮->click();
            });
        session->expectMessage(u("增加成功"));
        session->onModal<AddWageItemWindow>([&](AddWageItemWindow& w) {
            w.项目名称组合框->setText(name);
            w.项目初始值编辑框->setText(initial);
            if (!formula.isEmpty())
                w.按钮3->click();
            w.确定按钮->click();
        });
        schemes.增加项目按钮->click();
        idle();
    }

    // Gives the built-in item 实发工资 of the selected scheme its formula.
    void setNetPay(PaySchemeWindow& schemes, const QString& formula)
    {
        schemes.超级列表框2->setCurrentRow(0);
        ASSERT_EQ(schemes.超级列表框2->cellText(0, 1), u("实发工资"));
        session->onModal<EditFormulaWindow>([formula](EditFormulaWindow& f) {
            f.公式编辑框->setText(formula);
            f.保存公式按钮->click();
        });
        session->expectMessage(u("编辑成功"));
        session->onModal<AddWageItemWindow>([](AddWageItemWindow& w) {
            w.按钮3->click();
            w.确定按钮->click();
        });
        schemes.编辑工资项目按钮->click();
        idle();
    }

    void definePaySchemes(MainWindow& main)
    {
        main.runCommand(Command::PaySchemeMaintenance);
        auto* schemes = ui::loadedWindow<PaySchemeWindow>();
        ASSERT_NE(schemes, nullptr);

        session->answerInput(u("管理人员"));
        schemes->增加套帐按钮->click();
        addItem(*schemes, u("基本工资"), u("3000"), QString());
        addItem(*schemes, u("岗位津贴"), u("800"), QString());
        addItem(*schemes, u("扣款"), u("120"), QString());
        setNetPay(*schemes, u("基本工资+岗位津贴-扣款"));

        session->answerInput(u("工人"));
        schemes->增加套帐按钮->click();
        addItem(*schemes, u("基本工资"), u("2000"), QString());
        addItem(*schemes, u("加班费"), u("450.5"), QString());
        setNetPay(*schemes, u("(基本工资+加班费)*0.9"));
        schemes->destroyWindow();

        // Item numbers run on over both schemes; the stored formulas refer to them.
        EXPECT_EQ(items(), (QStringList{
                               u("1|1|实发工资|0|:g2@+:g3@-:g4@|基本工资+岗位津贴-扣款"),
                               u("1|2|基本工资|3000|:g2@|基本工资"),
                               u("1|3|岗位津贴|800|:g3@|岗位津贴"),
                               u("1|4|扣款|120|:g4@|扣款"),
                               u("2|5|实发工资|0|(:g6@+:g7@)*0.9|(基本工资+加班费)*0.9"),
                               u("2|6|基本工资|2000|:g6@|基本工资"),
                               u("2|7|加班费|450.5|:g7@|加班费"),
                           }));
    }

    void workOutTax(MainWindow& main)
    {
        session->onModal<IncomeTaxWindow>([](IncomeTaxWindow& w) {
            w.工资编辑框->setText(u("3680"));
            // 2480 taxable: 500 at 5 %, 1500 at 10 %, 480 at 15 %.
            EXPECT_EQ(w.所得税编辑框->text(), u("247"));
            w.destroyWindow();
        });
        main.runCommand(Command::IncomeTax);
    }

    QTemporaryDir folder;
    QString previousDirectory;
    std::optional<ui::TestSession> session;
};

TEST_F(OperatorYearTest, AFirstYearThenARestartOnTheSameFolder)
{
    MainWindow* main = start(u("Velmora"), u("888888"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(gSessionUserName, u("Velmora"));
    EXPECT_EQ(gSessionLevel, 1);
    idle();

    addSecondAccountAndLogInWithIt(*main);
    definePaySchemes(*main);
    workOutTax(*main);

    // The operator closes the main window: the program ends.
    idle();
    const QMap<QString, QStringList> written = allTables();
    main->destroyWindow();
    ASSERT_TRUE(session->programEnded());
    session.reset();
    TableDatabase::instance().closeAll();
    releaseGlobals();

    // Started again on the same folder; only the login's own count and time change.
    ASSERT_NE(start(kSecondAccount, kSecondPassword), nullptr);
    idle();
    QMap<QString, QStringList> reread = allTables();
    ASSERT_EQ(reread.keys(), written.keys());
    QStringList& accounts = reread[u("登入账号.edb")];
    const QStringList before = written.value(u("登入账号.edb"));
    ASSERT_EQ(accounts.size(), before.size());
    for (qsizetype i = 1; i < accounts.size(); ++i) {
        QStringList now = accounts[i].split(QLatin1Char('|'));
        const QStringList then = before[i].split(QLatin1Char('|'));
        if (now.value(1) == kSecondAccount) {
            EXPECT_EQ(now.value(7).toInt(), then.value(7).toInt() + 1);  // 登录次数
            now[7] = then.value(7);
            now[8] = then.value(8);  // 上次登录时间
            accounts[i] = now.join(QLatin1Char('|'));
        }
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        EXPECT_EQ(reread.value(it.key()), it.value()) << it.key().toStdString();
}

}  // namespace
