// A scripted session of the program for the crash rounds (bench/crashround.h).
//
//   velmora-crashsession <program folder> <report file> work <seed>
//   velmora-crashsession <program folder> <report file> login
//
// Both modes start as the program does: the main window is loaded, which runs
// the real login window (answered with the initial account) over the data
// folder of the program folder. "login" then ends the program and prints
// "logged in". "work" goes on as an operator would until it is killed: four
// new employees through the personnel file and the employee editor, then a
// month built for a department subtree through the wage windows, again and
// again.
//
// After every action the session commits, as the program does whenever it
// waits for the operator, and only then appends one line to the report file
// and syncs it, so the report never claims more than the tables hold:
//   L <login count>                 a login
//   E <employee number> <name>      an employee saved
//   W <year> <month> <records>      a month built for a department subtree
// The working directory must be the program folder: the wage build writes its
// work tables d.edb and e.edb there.

#include "bench/operatoractions.h"
#include "accounts/loginwindow.h"
#include "app/mainwindow.h"
#include "personnel/personnelfilewindow.h"
#include "state/globals.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/programend.h"
#include "ui/testsession.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

[[noreturn]] void die(const QString& why)
{
    std::fprintf(stderr, "velmora-crashsession: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    _exit(3);
}

class Report {
public:
    explicit Report(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            die(u("cannot open the report file ") + path);
    }
    ~Report() { ::close(m_fd); }

    void line(const QString& text)
    {
        const QByteArray bytes = text.toUtf8() + '\n';
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(m_fd) != 0)
            die(u("cannot write the report file"));
    }

private:
    int m_fd = -1;
};

// What the program does whenever it waits for the operator.
void waitForOperator()
{
    if (!TableDatabase::instance().commit())
        die(u("commit failed: ") + TableDatabase::instance().lastError());
}

// Counts of what earlier sessions reported, so numbers and months go on from there.
struct Progress {
    int employees = 0;
    int builds = 0;
};

Progress readProgress(const QString& path)
{
    Progress p;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return p;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("E "))
            ++p.employees;
        else if (line.startsWith("W "))
            ++p.builds;
    }
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool work = args.size() == 5 && args.at(3) == u("work");
    const bool login = args.size() == 4 && args.at(3) == u("login");
    if (!work && !login) {
        std::fprintf(stderr, "usage: velmora-crashsession <program folder> <report file> work <seed> | login\n");
        return 2;
    }
    const QString folder = args.at(1);
    Report report(args.at(2));

    ui::TestSession session([](const QString& message) { die(message); });
    initGlobals();
    session.onModal<LoginWindow>([](LoginWindow& w) {
        w.组合框1->setText(u("Velmora"));
        w.编辑框1->setText(u("888888"));
        w.登入按钮->click();
    });
    MainWindow::Services services;
    services.programFolder = [folder] { return folder; };
    services.openUrl = [](const QUrl&) {};
    MainWindow* main = ui::loadModeless<MainWindow>(services);
    if (!main || gLoggedIn != 1 || session.programEnded())
        die(u("the login failed"));
    waitForOperator();
    report.line(u("L ") + QString::number(gSessionLoginCount));

    if (login) {
        ui::endProgram();
        std::printf("logged in\n");
        return 0;
    }

    std::mt19937 rng(args.at(4).toUInt());
    Progress progress = readProgress(args.at(2));
    const Departments departments = readDepartments(*gDataAccess);
    if (departments.codes.isEmpty())
        die(u("the data folder holds no department"));
    main->runCommand(MainWindow::Command::PersonnelFile);
    auto* personnel = ui::loadedWindow<PersonnelFileWindow>();
    if (!personnel)
        die(u("the personnel file did not open"));
    for (;;) {
        // Four employees in one opening of the editor. An action committed
        // just before an earlier kill is in the tables but not in the report:
        // its number or month is passed over.
        QList<NewEmployee> batch;
        while (batch.size() < 4) {
            const int e = ++progress.employees;
            const NewEmployee next{QStringLiteral("KS%1").arg(e, 6, 10, QLatin1Char('0')),
                                   u("崩溃员工") + QString::number(e)};
            if (!employeeExists(*gDataAccess, next.number))
                batch.append(next);
        }
        addEmployeesThroughWindows(session, *personnel, batch, rng, {}, [&](int i) {
            waitForOperator();
            report.line(QStringLiteral("E %1 %2").arg(batch.at(i).number, batch.at(i).name));
        });

        const int b = progress.builds++;
        const QString year = QString::number(2100 + b / 12);
        const QString month = QString::number(b % 12 + 1);
        if (monthBuilt(*gDataAccess, year, month))
            continue;
        const QString department = departments.topNames.at(int(rng() % departments.topNames.size()));
        const QString closing = buildMonthThroughWindows(session, *main, department, year, month);
        if (!closing.startsWith(u("已成功添加")))
            die(u("the build did not end with its closing question: ") + closing);
        waitForOperator();
        report.line(QStringLiteral("W %1 %2 %3").arg(year, month).arg(monthRecords(*gDataAccess, year, month)));
    }
}
