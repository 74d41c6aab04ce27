// The real program (runProgram) with a driver that plays the operator, for
// the tests that start it in a child process. The test copies it into a
// program folder; what it does comes from VELMORA_PROBE:
//   change-orderly   log in, add a department, end through ui::endProgram
//   change-loop      log in, add a department, end by leaving the event loop
//   change-close     log in, add a department, close the main window
//   change-exit      log in, add a department, 重新登入, then 退出
//   change-refused   log in, add a department, 重新登入, three wrong passwords
//   change-killed    log in, add a department, let the event loop wait, then SIGKILL
//   change-hold      log in, add a department, wait to be stopped by a signal
//   change-wait      log in, add a department, let the event loop run a while, end
//   count            log in, print "departments <n>", end
//   hold             log in, print "ready", end once the file "stop" appears
//   signal-action    log in, print "working", add 400 departments over about a
//                    second in one action, print "worked 400", wait to be stopped by a signal
//   held-signal      log in, add a department, then a change that its table
//                    cannot commit; wait to be stopped by a signal
//   held-close       the same, then close the main window
//   unopened-killed  log in, add a record to the category and the wage table
//                    (each that exists), let the event loop wait, then SIGKILL
//   unopened-close   log in, print "opened <n>": how many of those two tables
//                    are open, close the main window
// Every message box is printed as "message: <text> | <detail>" and answered;
// in the held- modes the end's box "下列表文件的修改没能保存…" is printed once
// and never answered: the end waits for ever.
#include "app/program.h"
#include "data/tabledatabase.h"
#include "state/globals.h"
#include "ui/editbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "ui/programend.h"

namespace {

void say(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QString departments()
{
    return gRunDirectory + QStringLiteral("数据库/部门信息.edb");
}

// Tables that a login and the main window never open.
QStringList unopenedTables()
{
    return {gRunDirectory + QStringLiteral("数据库/员工信息类别.edb"), gRunDirectory + QStringLiteral("数据库/工资2005.edb")};
}

QWidget* mainWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (QString::fromLatin1(top->metaObject()->className()) == QStringLiteral("MainWindow"))
            return top;
    }
    std::abort();
}

void drive()
{
    static const QByteArray mode = qgetenv("VELMORA_PROBE");
    static int stage = 0;
    static int answered = 0;  // message boxes
    // Message boxes first: a login window stays visible below its box.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
            const bool held = mode.startsWith("held-") && box->text().startsWith(QStringLiteral("下列表文件的修改没能保存"));
            static bool heldSaid = false;
            if (held && heldSaid)
                return;
            heldSaid = heldSaid || held;
            say(QStringLiteral("message: ") + box->text() + QStringLiteral(" | ") + box->informativeText());
            if (!held) {
                box->buttons().first()->click();
                ++answered;
            }
            return;
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || QString::fromLatin1(top->metaObject()->className()) != QStringLiteral("LoginWindow"))
            continue;
        // The first login succeeds; the one after 重新登入 ends the program.
        if (gLoggedIn == 1 && mode == "change-refused") {
            // A wrong password shows a box from inside the click: click from
            // the loop, so that this timer fires again to answer it.
            static bool trying = false;
            auto* password = top->findChild<ui::EditBox*>(QStringLiteral("编辑框1"));
            auto* login = top->findChild<QAbstractButton*>(QStringLiteral("登入按钮"));
            if (!trying && password && login) {
                trying = true;
                password->setText(QStringLiteral("不是密码"));
                QMetaObject::invokeMethod(
                    login, [login] {
                        login->click();
                        trying = false;
                    },
                    Qt::QueuedConnection);
            }
            return;
        }
        const QString button = gLoggedIn == 1 && mode == "change-exit" ? QStringLiteral("退出按钮") : QStringLiteral("登入按钮");
        if (auto* login = top->findChild<QAbstractButton*>(button))
            login->click();
        return;
    }
    if (gLoggedIn != 1)
        return;
    TableDatabase& db = TableDatabase::instance();
    if (mode == "count") {
        db.open(departments());
        say(QStringLiteral("departments %1").arg(db.recordCount()));
        ui::endProgram();
    } else if (mode == "hold") {
        if (stage++ == 0)
            say(QStringLiteral("ready"));
        if (QFileInfo::exists(gRunDirectory + QStringLiteral("stop")))
            ui::endProgram();
    } else if (mode == "signal-action") {
        if (stage++ == 0) {
            // One action that a stop signal meets halfway: the end waits for it.
            db.open(departments());
            say(QStringLiteral("working"));
            QElapsedTimer clock;
            clock.start();
            constexpr int added = 400;
            for (int i = 0; i < added; ++i) {
                db.appendBlank();
                db.writeText(QStringLiteral("部门名称"), QStringLiteral("部门%1").arg(i));
                db.writeText(QStringLiteral("部门编码"), QString::number(i));
                while (clock.elapsed() < (i + 1) * 1000 / added)
                    QThread::msleep(1);
            }
            say(QStringLiteral("worked %1").arg(added));
        }
    } else if (mode.startsWith("held-")) {
        if (stage == 0) {
            db.open(departments());
            db.appendBlank();
            db.writeText(QStringLiteral("部门名称"), QStringLiteral("新部门"));
            say(QStringLiteral("changed"));
            ++stage;
        } else if (stage == 1) {
            // Committed by the wait since; now a change that grows the record
            // beyond the length limit, so that no commit of the table succeeds
            // and its close at the end fails.
            db.open(departments());
            db.last();
            db.writeText(QStringLiteral("部门名称"), QString(50, QChar(0x90E8)));
            db.setLengthLimit(60);
            ++stage;
        } else if (stage == 2 && answered > 0 && mode == "held-close") {
            // The failed commit has been told. From the loop, not this tick:
            // the end's box must see the timer fire again.
            ++stage;
            QMetaObject::invokeMethod(mainWindow(), &QWidget::close, Qt::QueuedConnection);
        }
    } else if (mode == "unopened-killed") {
        if (stage++ == 0) {
            for (const QString& table : unopenedTables()) {
                if (QFileInfo::exists(table) && db.open(table))
                    db.appendBlank();
            }
            say(QStringLiteral("changed"));
        } else {
            std::raise(SIGKILL);  // the loop has waited, and committed, since the change
        }
    } else if (mode == "unopened-close") {
        if (stage++ == 0) {
            int opened = 0;
            for (const QString& table : unopenedTables())
                opened += db.isOpen(table) ? 1 : 0;
            say(QStringLiteral("opened %1").arg(opened));
            mainWindow()->close();
        }
    } else if (mode.startsWith("change-")) {
        if (stage++ == 0) {
            db.open(departments());
            db.appendBlank();
            db.writeText(QStringLiteral("部门名称"), QStringLiteral("新部门"));
            say(QStringLiteral("changed"));
            if (mode == "change-orderly") {
                ui::endProgram();
            } else if (mode == "change-loop") {
                QCoreApplication::quit();
            } else if (mode == "change-close") {
                mainWindow()->close();
            } else if (mode == "change-exit" || mode == "change-refused") {
                // From the loop, not this tick: the login window's modal loop
                // must see the timer fire again.
                for (QAction* action : mainWindow()->findChildren<QAction*>()) {
                    if (action->text() == QStringLiteral("重新登入")) {
                        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
                        break;
                    }
                }
            }
        } else if (mode == "change-wait") {
            if (stage > 10)
                ui::endProgram();
        } else if (mode == "change-killed") {
            // The loop has waited for the next tick since the change.
            std::raise(SIGKILL);
        }
    }
}

void startDriver()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &drive);
    timer->start(20);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)

int main()
{
    return runProgram();
}
