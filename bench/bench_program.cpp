// Every operator action of the program on the data folder of a large
// customer (the default workload: 5,000 employees over 300 departments,
// 20 schemes of 15 items, 300,000 wage records), each timed from the
// operator's press to the moment the program waits for the operator again
// (the commit included), and the peak resident memory against the size of
// the table files. The run ends with one table of every figure against its
// goal.
//
// The program runs in this process as in its own: the main window over the
// laid-out folder, the real login window answered with the initial account,
// each window opened by its main-window command and closed by its script as
// soon as it is shown.
#include "bench/operatoractions.h"
#include "bench/workload.h"

#include "accounts/changepasswordwindow.h"
#include "accounts/loginwindow.h"
#include "accounts/retrievepasswordwindow.h"
#include "app/aboutbox.h"
#include "app/commitwatch.h"
#include "app/mainwindow.h"
#include "data/credentials.h"
#include "personnel/adjustdepartmentwindow.h"
#include "personnel/autoupdatewindow.h"
#include "personnel/employeeinfowindow.h"
#include "personnel/infosettingswindow.h"
#include "personnel/personaltemplatewindow.h"
#include "personnel/personnelfilewindow.h"
#include "data/tabledatabase.h"
#include "payroll/buildwagetablewindow.h"
#include "payroll/employeepayschemewindow.h"
#include "payroll/incometaxwindow.h"
#include "payroll/payschemewindow.h"
#include "payroll/wagemanagementwindow.h"
#include "ui/advancedgrid.h"
#include "ui/reportlist.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"
#include "state/globals.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/programend.h"
#include "ui/testsession.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// Literals in this file are UTF-8, and this turns them into the QString that the widgets and the
// figure names need.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Set once by main before the tables are laid out. The program folder service, the log count and
// the size sum all read it from here.
QString gFolder;
// One entry per distinct message. A list that is not empty makes main return 1.
QStringList gFailures;

// One figure of the table: the mean seconds of one action against its goal.
struct Figure {
    // Serves as the key: record finds an earlier figure by this text, and printTable picks out the
    // wage query and the actions that include one by words in it.
    QString action;
    double seconds = 0;
    // In seconds, like the measured time. Zero means that there is no goal, so the table prints
    // "-" and no verdict.
    double goal = 0;
    QString note;
    double peakMegabytes = 0;  // the peak resident memory once the action has run
};
std::vector<Figure> gFigures;

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes. It is a high-water mark
// that never falls: a figure's peak also covers whatever ran before it in this process.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Adds a figure, or refreshes the one that already bears this name. Rows keep the order in which
// they were first recorded, which is the order of the printed table.
void record(const QString& action, double seconds, double goal, const QString& note = QString())
{
    for (Figure& f : gFigures)
        if (f.action == action) {
            // Only the time is replaced on a repeat; the goal, the note and the peak memory stay
            // as they were first recorded.
            f.seconds = seconds;
            return;
        }
    gFigures.push_back({action, seconds, goal, note, peakMegabytes()});
}

constexpr double kAction = 0.100;
constexpr double kQuery = 0.200;
constexpr double kBuild = 1.0;

// Nanoseconds are read rather than milliseconds, so that actions below one millisecond still give
// a usable figure. The timer must have been started.
double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Also handed to each TestSession as its failure callback. The same message from several
// iterations is kept once, so a loop cannot flood the report.
void failed(const QString& message)
{
    if (!gFailures.contains(message))
        gFailures.append(message);
}

// Registers the answer to the login window and returns at once; the script runs later, when the
// window is shown inside loadMainWindow. It must therefore be called before the main window is
// loaded. Either callback may be empty.
void scriptLogin(ui::TestSession& session, const std::function<void()>& onShown,
                 const std::function<void()>& onPressed)
{
    // The callbacks are captured by value because the script outlives this call; references to the
    // parameters would dangle by the time the window appears.
    session.onModal<LoginWindow>([onShown, onPressed](LoginWindow& w) {
        if (onShown)
            onShown();
        // Filling the boxes falls between the two callbacks, so it counts neither as time to the
        // login window nor as time after the press.
        w.组合框1->setText(u("Velmora"));
        w.编辑框1->setText(u("888888"));
        if (onPressed)
            onPressed();
        w.登入按钮->click();
    });
}

// The services point the program at the laid-out folder and turn the opening of a link into
// nothing, so no browser starts during a run. A null result means that the window did not load,
// and the callers report it.
MainWindow* loadMainWindow()
{
    MainWindow::Services services;
    services.programFolder = [] { return gFolder; };
    services.openUrl = [](const QUrl&) {};
    return ui::loadModeless<MainWindow>(services);
}

// The program after its login, shared by every action after the start-up.
struct Program {
    // Declared first, so it exists before the constructor body registers the login script and is
    // destroyed after the other members.
    ui::TestSession session{&failed};
    MainWindow* main = nullptr;
    // The fixed seed makes the random choices for new employees repeat from run to run.
    std::mt19937 rng{16};
    Departments departments;
    // Counts the employees added by BM_SaveEmployee; the next number makes the next identifier, so
    // none is used twice while this program lives.
    int employees = 0;
    // Counts the months built so far, from January 2100 on, so each build gets a month of its own.
    int months = 0;

    // The order matters: the globals must exist before the window loads, and the login script must
    // be waiting before the login window opens. The departments are read afterwards through the
    // global data access.
    Program()
    {
        initGlobals();
        scriptLogin(session, {}, {});
        main = loadMainWindow();
        if (!main)
            failed(u("the main window did not load"));
        departments = readDepartments(*gDataAccess);
        // Settles what the start left to commit, so that the first timed action does not pay for
        // it.
        TableDatabase::instance().commit();
    }
    ~Program()
    {
        // Runs while the windows are still there. They are destroyed next, before the tables they
        // show are closed, and the globals go last. After BM_EndProgram the end routine has
        // already released the globals, so releaseGlobals has to bear a second call.
        session.verifyAllUsed();
        ui::destroyLoadedWindows();
        TableDatabase::instance().closeAll();
        releaseGlobals();
    }
};
// Must be reset while the QApplication exists, because the destructor destroys windows; main does
// so before it returns instead of leaving it to static destruction.
std::unique_ptr<Program> gProgram;

// Builds the program on first use, login included. That cost is not measured, since the benchmarks
// report only the times they set by hand.
Program& program()
{
    if (!gProgram)
        gProgram = std::make_unique<Program>();
    return *gProgram;
}

// Stands for the program going idle after an action. Called before the clock is read, it charges
// the write to the action that caused it; called after, it only keeps the write out of the next
// action.
void waitForOperator()
{
    TableDatabase::instance().commit();
}

// --- Start-up -----------------------------------------------------------------

void BM_StartAndLogin(benchmark::State& state)
{
    // This benchmark starts and ends the program itself over the same process-wide globals and
    // table database, so a shared program must not be alive beside it.
    gProgram.reset();
    double toLogin = 0;
    double toMain = 0;
    for (auto _ : state) {
        QElapsedTimer start;
        QElapsedTimer pressed;
        double shownAt = 0;
        {
            // The inner block ends the session before the tables are closed and the globals
            // released, so every iteration begins from nothing.
            ui::TestSession session(&failed);
            start.start();
            initGlobals();
            // Capturing locals by reference is fine here, because the login is answered inside
            // loadMainWindow, before they go out of scope.
            scriptLogin(
                session, [&] { shownAt = seconds(start); }, [&] { pressed.start(); });
            MainWindow* main = loadMainWindow();
            waitForOperator();
            // For example, with the login shown at 60 ms, the press at 61 ms and the end at 95 ms,
            // 60 goes to the first figure, 34 to the second and 95 to the iteration. The
            // millisecond spent filling the boxes is in the total alone.
            const double loggedIn = seconds(pressed);
            const double total = seconds(start);
            state.SetIterationTime(total);
            toLogin += shownAt;
            toMain += loggedIn;
            if (!main)
                failed(u("the main window did not load"));
        }
        TableDatabase::instance().closeAll();
        releaseGlobals();
    }
    const double n = double(state.iterations());
    record(u("程序启动到登入窗口"), toLogin / n, kAction);
    record(u("登入到主窗口"), toMain / n, kAction);

    // The part of the login that is the password check by design.
    const QString stored = hashSecret(u("888888"));
    QElapsedTimer timer;
    timer.start();
    verifySecret(stored, u("888888"));
    // Recorded with goal 0, so it is listed without a verdict. The leading blanks indent it under
    // the login figure that contains it. The hash to check against is made before the timer
    // starts.
    record(u("  其中口令校验（Argon2id）"), seconds(timer), 0);
}

// --- Windows opened from the main window ---------------------------------------

// A modal window: from the command to the window shown and waiting.
template <class W>
void openModal(benchmark::State& state, MainWindow::Command command, const char* name)
{
    // Fetched before any timer starts, since the first call may have to start the whole program.
    Program& p = program();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        double shown = 0;
        // The script has to be registered before the command, which does not return until the
        // modal window is closed. Its first statement reads the clock, so closing the window is
        // not measured, and destroying it is what lets runCommand return.
        p.session.onModal<W>([&](W& w) {
            shown = seconds(timer);
            w.destroyWindow();
        });
        timer.start();
        p.main->runCommand(command);
        // Comes after the time has been taken: it clears the way for the next iteration and adds
        // nothing to this figure.
        waitForOperator();
        state.SetIterationTime(shown);
        total += shown;
    }
    record(u("打开") + u(name), total / double(state.iterations()), kAction);
}

// A non-modal window: from the command to the window shown and waiting; then closed.
template <class W>
void openModeless(benchmark::State& state, MainWindow::Command command, const char* name)
{
    Program& p = program();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        p.main->runCommand(command);
        // Unlike openModal, the commit is counted here, because the command returns with the
        // window open and the program is not idle until the commit is done.
        waitForOperator();
        const double t = seconds(timer);
        state.SetIterationTime(t);
        total += t;
        // The command hands back no window, so it is looked up by its type. Without one there is
        // nothing to close, and the loop stops with a failure.
        W* window = ui::loadedWindow<W>();
        if (!window) {
            failed(u("no window opened for ") + u(name));
            break;
        }
        // Closed after the clock is read, so each iteration opens the window afresh and closing it
        // costs nothing in the figure.
        window->destroyWindow();
    }
    record(u("打开") + u(name), total / double(state.iterations()), kAction);
}

void BM_OpenPaySchemes(benchmark::State& state)
{
    openModeless<PaySchemeWindow>(state, MainWindow::Command::PaySchemeMaintenance, "套帐维护");
}

void BM_OpenAdjustDepartment(benchmark::State& state)
{
    openModal<AdjustDepartmentWindow>(state, MainWindow::Command::AdjustDepartment, "调整部门");
}

void BM_OpenEmployeePaySchemes(benchmark::State& state)
{
    openModeless<EmployeePaySchemeWindow>(state, MainWindow::Command::EmployeePayScheme, "员工套帐设定");
}

// The employees of a department and its sub-departments with their schemes:
// the department chosen in 员工套帐设定's tree (the first top-level one).
void BM_ListSchemeEmployees(benchmark::State& state)
{
    Program& p = program();
    p.main->runCommand(MainWindow::Command::EmployeePayScheme);
    auto* w = ui::loadedWindow<EmployeePaySchemeWindow>();
    if (!w) {
        failed(u("员工套帐设定 did not open"));
        return;
    }
    double total = 0;
    int rows = 0;
    for (auto _ : state) {
        // Clearing the selection before the clock starts makes choosing item 0 a real change in
        // every iteration, not just in the first.
        w->部门树型框->setCurrentItem(-1);
        QElapsedTimer timer;
        timer.start();
        w->部门树型框->setCurrentItem(0);
        waitForOperator();
        const double t = seconds(timer);
        state.SetIterationTime(t);
        total += t;
        // Read after the time is taken. The counter shows the size of the last listing, which
        // tells how much work the figure stands for.
        rows = w->超级列表框1->rowCount();
    }
    w->destroyWindow();
    state.counters["rows"] = rows;
    record(u("列出一个一级部门的员工（员工套帐设定）"), total / double(state.iterations()), kAction);
}

void BM_OpenChangePassword(benchmark::State& state)
{
    openModal<ChangePasswordWindow>(state, MainWindow::Command::ChangePassword, "修改密码");
}
void BM_OpenRetrievePassword(benchmark::State& state)
{
    openModal<RetrievePasswordWindow>(state, MainWindow::Command::RetrievePassword, "找回密码");
}
void BM_OpenIncomeTax(benchmark::State& state)
{
    openModal<IncomeTaxWindow>(state, MainWindow::Command::IncomeTax, "个人所得税");
}
void BM_OpenAbout(benchmark::State& state)
{
    openModal<AboutBox>(state, MainWindow::Command::About, "关于");
}

// --- Employees and wages -------------------------------------------------------

// The personnel file, opened once for the personnel actions.
PersonnelFileWindow* personnelFile(Program& p)
{
    // Reuses the window when it is already open, so later benchmarks see the department and list
    // that earlier ones left. It stays open until the program is torn down. The result is null
    // when opening failed, and callers must check it.
    if (auto* w = ui::loadedWindow<PersonnelFileWindow>())
        return w;
    p.main->runCommand(MainWindow::Command::PersonnelFile);
    auto* w = ui::loadedWindow<PersonnelFileWindow>();
    if (!w)
        failed(u("the personnel file did not open"));
    return w;
}

void BM_OpenPersonnelFile(benchmark::State& state)
{
    // Closes its window every time, so the next benchmark that asks personnelFile for one gets a
    // newly opened window.
    openModeless<PersonnelFileWindow>(state, MainWindow::Command::PersonnelFile, "人员档案管理（列出全部员工）");
}

// The list refilled for a top-level department and everything below it.
void BM_ListDepartment(benchmark::State& state)
{
    Program& p = program();
    PersonnelFileWindow* w = personnelFile(p);
    if (!w)
        return;
    double total = 0;
    int rows = 0;
    for (auto _ : state) {
        // Deselecting outside the timed part leaves only the refill for item 0 to be measured.
        w->部门树型框->setCurrentItem(-1);
        QElapsedTimer timer;
        timer.start();
        w->部门树型框->setCurrentItem(0);
        waitForOperator();
        const double t = seconds(timer);
        state.SetIterationTime(t);
        total += t;
        rows = w->超级列表框1->rowCount();
    }
    state.counters["rows"] = rows;
    record(u("列出一个一级部门的员工（人事档案）"), total / double(state.iterations()), kAction);
}

// The editor opened on the list's first employee (修改).
void BM_OpenEmployeeEditor(benchmark::State& state)
{
    Program& p = program();
    PersonnelFileWindow* w = personnelFile(p);
    if (!w)
        return;
    double total = 0;
    for (auto _ : state) {
        // Row 0 of whatever the list holds now: in a full run that is the department
        // BM_ListDepartment chose last.
        w->超级列表框1->setCurrentRow(0);
        QElapsedTimer timer;
        double shown = 0;
        // The time is taken as soon as the editor is up; the press of its close button then ends
        // the modal call inside onModifySelected.
        p.session.onModal<EmployeeInfoWindow>([&](EmployeeInfoWindow& editor) {
            shown = seconds(timer);
            editor.关闭按钮->click();
        });
        timer.start();
        w->onModifySelected();
        state.SetIterationTime(shown);
        total += shown;
    }
    record(u("打开员工信息（修改）"), total / double(state.iterations()), kAction);
}

void BM_OpenCategoryEditor(benchmark::State& state)
{
    openModal<InfoSettingsWindow>(state, MainWindow::Command::InfoSettings, "信息设置");
}

void BM_OpenAutoUpdate(benchmark::State& state)
{
    openModal<AutoUpdateWindow>(state, MainWindow::Command::AutoUpdate, "自动更新");
}

// Every employee's age worked out again from the date of birth.
void BM_UpdateAges(benchmark::State& state)
{
    Program& p = program();
    double total = 0;
    for (auto _ : state) {
        double t = 0;
        // The timer lives inside the script, so opening the window is left out and only the update
        // with its commit counts. The result goes out through t, which is reset in every
        // iteration.
        p.session.onModal<AutoUpdateWindow>([&](AutoUpdateWindow& w) {
            QElapsedTimer timer;
            timer.start();
            w.更新年龄按钮->click();
            waitForOperator();
            t = seconds(timer);
            w.destroyWindow();
        });
        p.main->runCommand(MainWindow::Command::AutoUpdate);
        state.SetIterationTime(t);
        total += t;
    }
    record(u("更新全部员工的年龄"), total / double(state.iterations()), kAction);
}

// 打印 in the personnel file: the personal template filled and shown.
void BM_OpenPersonalTemplate(benchmark::State& state)
{
    Program& p = program();
    PersonnelFileWindow* w = personnelFile(p);
    if (!w)
        return;
    double total = 0;
    for (auto _ : state) {
        w->超级列表框1->setCurrentRow(0);
        QElapsedTimer timer;
        timer.start();
        w->onPrintSelected();
        waitForOperator();
        const double t = seconds(timer);
        state.SetIterationTime(t);
        total += t;
    }
    // Closed once, after the loop; the iterations themselves do not close the sheet.
    if (auto* sheet = ui::loadedWindow<PersonalTemplateWindow>())
        sheet->destroyWindow();
    record(u("打开个人模板"), total / double(state.iterations()), kAction);
}

// 保存 of a new employee in the editor, every box filled: timed from the
// press to the commit. The saves run first; their times feed the iterations.
void BM_SaveEmployee(benchmark::State& state)
{
    Program& p = program();
    PersonnelFileWindow* w = personnelFile(p);
    if (!w)
        return;
    QList<NewEmployee> batch;
    // The number of saves must be known before the loop, since one call enters the whole batch.
    // With the registered 20 iterations the batch holds 20 employees.
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i) {
        // Padded to six digits: 1 becomes BM000001 and 20 becomes BM000020.
        const int e = ++p.employees;
        batch.append({QStringLiteral("BM%1").arg(e, 6, 10, QLatin1Char('0')), u("测试员工") + QString::number(e)});
    }
    std::vector<double> times;
    QElapsedTimer timer;
    // The first callback starts the clock at the press and the second commits and then reads it,
    // so filling the boxes is not timed. One timer serves the whole batch because the saves run
    // one after another.
    addEmployeesThroughWindows(
        p.session, *w, batch, p.rng, [&](int) { timer.start(); },
        [&](int) {
            waitForOperator();
            times.push_back(seconds(timer));
        });
    double total = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        // The loop does no work of its own and only hands over the measured times. An iteration
        // without a matching save reports 0.
        const double t = i < times.size() ? times[i++] : 0;
        state.SetIterationTime(t);
        total += t;
    }
    record(u("保存新员工（员工信息）"), total / double(state.iterations()), kAction);
}

// Runs the script inside the wage window that the main window's 工资管理 opens.
void inWageWindow(Program& p, const std::function<void(WageManagementWindow&)>& script)
{
    p.session.onModal<WageManagementWindow>([&](WageManagementWindow& w) {
        script(w);
        w.destroyWindow();
    });
    p.main->runCommand(MainWindow::Command::WageManagement);
}

// The wage window's sheet for every employee: no department chosen in the tree.
void queryEveryone(WageManagementWindow& w)
{
    w.部门树型框->setCurrentItem(-1);
    w.查工资->click();
}

void BM_BuildMonth(benchmark::State& state)
{
    Program& p = program();
    double total = 0;
    for (auto _ : state) {
        // The counter runs on across iterations: 0 gives year 2100 month 1, 11 gives 2100 month
        // 12, and 13 gives 2101 month 2.
        const int m = p.months++;
        const QString year = QString::number(2100 + m / 12);
        const QString month = QString::number(m % 12 + 1);
        double t = 0;
        inWageWindow(p, [&](WageManagementWindow& wages) {
            // Registered while the wage window is already open; onBuildWagesSelected below opens
            // this second modal window and returns once it is closed.
            p.session.onModal<BuildWageTableWindow>([&](BuildWageTableWindow& build) {
                // A name no department bears: every employee.
                build.编辑框1->setText(u("全体员工"));
                build.编辑框2->setText(year);
                build.编辑框3->setText(month);
                // Both answers are queued before the press, because the messages come up while
                // click() is still running.
                p.session.answerMessage(ui::MessageAnswer::Yes);
                p.session.answerMessage(ui::MessageAnswer::Yes);  // stays open: no list refresh timed
                QElapsedTimer timer;
                timer.start();
                build.增加工资按钮->click();
                waitForOperator();
                t = seconds(timer);
                // Pressed after the time is taken; it closes the build window so that control
                // returns to the wage window.
                build.取消按钮->click();
            });
            wages.onBuildWagesSelected();
        });
        state.SetIterationTime(t);
        total += t;
    }
    // Counts the records of January 2100, the first month this program builds, as a measure of the
    // work in one build.
    state.counters["records"] = monthRecords(*gDataAccess, u("2100"), u("1"));
    record(u("建一个月的工资（全部员工）"), total / double(state.iterations()), kBuild);
}

void BM_OpenWageWindow(benchmark::State& state)
{
    openModal<WageManagementWindow>(state, MainWindow::Command::WageManagement, "工资管理（含首次查询）");
}

void BM_QueryWages(benchmark::State& state)
{
    Program& p = program();
    double total = 0;
    int rows = 0;
    // The whole loop runs inside one open window, so neither opening it nor its first query enters
    // the figure.
    inWageWindow(p, [&](WageManagementWindow& w) {
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            queryEveryone(w);
            waitForOperator();
            const double t = seconds(timer);
            state.SetIterationTime(t);
            total += t;
            // Row 0 is not a wage record; the benchmarks below work from row 1, so one is taken
            // off.
            rows = w.表格1->rowCount() - 1;
        }
    });
    state.counters["rows"] = rows;
    record(u("查询一个月一个套帐（全部员工）"), total / double(state.iterations()), kQuery);
}

void BM_ChangeWages(benchmark::State& state)
{
    Program& p = program();
    double total = 0;
    inWageWindow(p, [&](WageManagementWindow& w) {
        // Fills the sheet once, untimed, so that there is a row to edit.
        queryEveryone(w);
        for (auto _ : state) {
            // The edit and the queued answer come before the timer; only the recalculation, its
            // message, the new query and the commit are measured.
            w.表格1->setCellNumber(1, 5, ui::AdvancedGrid::kEditCell, 1000 + double(state.iterations()));
            p.session.answerMessage(ui::MessageAnswer::Ok);
            QElapsedTimer timer;
            timer.start();
            w.onModifyWagesSelected();
            waitForOperator();
            const double t = seconds(timer);
            state.SetIterationTime(t);
            total += t;
        }
    });
    record(u("修改工资并重算（全表，含重新查询）"), total / double(state.iterations()), kAction);
}

void BM_DeleteWages(benchmark::State& state)
{
    Program& p = program();
    double total = 0;
    inWageWindow(p, [&](WageManagementWindow& w) {
        queryEveryone(w);
        for (auto _ : state) {
            // Set anew in every iteration, because each deletion is followed by a new query. Row 1
            // is then the next record, so the iterations delete different ones.
            w.表格1->setCursor(1, 1);
            // Answers are used in the order they are queued: Yes for the first message, Ok for the
            // second.
            p.session.answerMessage(ui::MessageAnswer::Yes);
            p.session.answerMessage(ui::MessageAnswer::Ok);
            QElapsedTimer timer;
            timer.start();
            w.onDeleteWagesSelected();
            waitForOperator();
            const double t = seconds(timer);
            state.SetIterationTime(t);
            total += t;
        }
    });
    record(u("删除一名员工一个月的工资（含重新查询）"), total / double(state.iterations()), kAction);
}

// The end of the program after every action above: the end routine of the
// program closes each table, which writes its log into the table file.
void BM_EndProgram(benchmark::State& state)
{
    Program& p = program();
    const QDir data(QDir(gFolder).filePath(u("数据库")));
    // Sums the write-ahead logs in the table folder and in the program folder itself; subfolders
    // are not searched.
    auto logBytes = [&data] {
        qint64 total = 0;
        for (const QDir& folder : {data, QDir(gFolder)}) {
            for (const QFileInfo& file : folder.entryInfoList({u("*.edb-wal")}, QDir::Files))
                total += file.size();
        }
        return total;
    };
    // Taken before the end, since closing the tables removes what is being counted.
    const qint64 logs = logBytes();
    CommitWatch watch(TableDatabase::instance());
    watch.setDataFolder(data.path());  // as the program does once it holds the folder
    // The routine holds a reference to the local watch, so it must be replaced by an empty one
    // before this function returns.
    ui::setEndRoutine([&watch] {
        watch.closeAtEnd();
        releaseGlobals();
    });
    double t = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Returns here instead of ending the process, because the test session is in charge; it
        // notes the end, which is checked below.
        ui::endProgram();
        t = seconds(timer);
        state.SetIterationTime(t);
    }
    ui::setEndRoutine({});
    if (!p.session.programEnded())
        failed(u("the end routine did not end the program"));
    // A table that was closed properly has its log folded into its file, so any bytes left mean
    // that one stayed open.
    if (logBytes() != 0)
        failed(u("a table log is left after the end"));
    record(u("结束程序（每个表写入自己的文件）"), t, 0,
           QStringLiteral("结束前日志共 %1 MB").arg(double(logs) / 1048576.0, 0, 'f', 1));
}

}  // namespace

// Benchmarks run in the order of registration, and later ones build on the state left by earlier
// ones. Manual time means that each iteration must report its own time through SetIterationTime.
// The fixed counts keep the library from calling a function again to find a suitable number.
BENCHMARK(BM_StartAndLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenChangePassword)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenRetrievePassword)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenIncomeTax)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenAbout)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenAdjustDepartment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenEmployeePaySchemes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListSchemeEmployees)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenPersonnelFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ListDepartment)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenEmployeeEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenPersonalTemplate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenCategoryEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenAutoUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UpdateAges)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenPaySchemes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The count is also the number of employees added, so every later benchmark works on a table that
// is larger by that many.
BENCHMARK(BM_SaveEmployee)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_OpenWageWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BuildMonth)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QueryWages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChangeWages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteWages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// Has to stay last and to run once: it closes the tables and releases the globals that the other
// benchmarks need.
BENCHMARK(BM_EndProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {

// The pattern leaves out the logs, so the sum is only complete once the tables are closed. main
// calls printTable after the program is gone for this reason.
qint64 tableFilesSize()
{
    qint64 total = 0;
    const QDir data(QDir(gFolder).filePath(u("数据库")));
    for (const QFileInfo& file : data.entryInfoList({u("*.edb")}, QDir::Files))
        total += file.size();
    return total;
}

// The text padded to a width in terminal columns (a Chinese character takes
// two), on the right or, for a column of figures, on the left.
QByteArray padded(const QString& text, int columns, bool right = false)
{
    // printf pads by bytes, and a Chinese character has three in UTF-8 but fills two columns, so
    // the width is counted here. "实测 ms" takes 2 + 2 + 1 + 2 = 7 columns and gets 3 blanks for a
    // width of 10.
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    // Text wider than the column gets no blanks and is not cut, so a long name pushes its row to
    // the right.
    const QString blanks(std::max(0, columns - width), QLatin1Char(' '));
    return (right ? blanks + text : text + blanks).toUtf8();
}

void printTable()
{
    std::printf("\n%s %s %s %s\n", padded(u("操作"), 34).constData(), padded(u("实测 ms"), 10, true).constData(),
                padded(u("目标 ms"), 10, true).constData(), padded(u("峰值 MB"), 9, true).constData());
    // The plain wage query is the figure whose name begins with 查询. It stays 0 when that benchmark
    // was filtered out, and then no notes are made below.
    double query = 0;
    for (const Figure& f : gFigures)
        if (f.action.startsWith(u("查询")))
            query = f.seconds;
    // For an action that contains a query and misses its goal, the note shows the time without it:
    // 130 ms with a query of 50 ms gives 80.00 ms. The verdict still goes by the full time.
    for (Figure& f : gFigures)
        if (f.action.contains(u("含")) && f.action.contains(u("查询")) && query > 0 && f.seconds > f.goal)
            f.note = QStringLiteral("除去查询 %1 ms").arg((f.seconds - query) * 1e3, 0, 'f', 2);
    for (const Figure& f : gFigures) {
        // A figure without a goal counts as met here, but its verdict column is left blank.
        const bool met = f.goal <= 0 || f.seconds <= f.goal;
        std::printf("%s %10.2f %10s %9.0f  %s%s%s\n", padded(f.action, 34).constData(), f.seconds * 1e3,
                    f.goal > 0 ? QByteArray::number(f.goal * 1e3).constData() : "-", f.peakMegabytes,
                    f.goal > 0 ? (met ? "达到" : "未达到") : "", f.note.isEmpty() ? "" : "  ",
                    f.note.toUtf8().constData());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Kilobytes to bytes, to match the file sizes. With 100 MB of tables, a peak of 250 MB prints
    // as 2.50× and meets the limit of three.
    const double peak = double(usage.ru_maxrss) * 1024.0;
    const double tables = double(tableFilesSize());
    std::printf("%s %7.1f MB %7.1f MB  %.2f× (目标 ≤ 3×) %s\n", padded(u("峰值内存 / 表文件大小"), 34).constData(),
                peak / 1048576.0, tables / 1048576.0, peak / tables, peak <= 3 * tables ? "达到" : "未达到");
    for (const QString& f : gFailures)
        std::printf("失败：%s\n", f.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    // Declared before the application, so the folder is removed last, after everything that might
    // use it.
    QTemporaryDir folder;
    gFolder = folder.path();
    // Laid out by a child process, so the peak memory is the program's alone.
    const pid_t child = fork();
    // The fork comes before QApplication, so the child does not inherit a half-usable copy of it.
    if (child == 0) {
        QString error;
        const bool ok = layOutWorkload(gFolder, WorkloadSize(), &error);
        if (!ok)
            std::fprintf(stderr, "workload: %s\n", error.toUtf8().constData());
        std::fflush(stderr);
        // _exit skips the destructors. A normal return would destroy the child's copy of the
        // temporary folder and delete the files the parent is about to use. It does not flush
        // stdio either, hence the flush before it.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Stops when the fork or the wait failed, the child was killed by a signal, or the layout
    // reported an error.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 1;

    // Must be set before QApplication is constructed, which is when the platform plugin is chosen;
    // no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    benchmark::Initialize(&argc, argv);
    // The wage windows write their work tables into the working directory.
    QDir::setCurrent(gFolder);

    benchmark::RunSpecifiedBenchmarks();
    // Done while the application still exists and before the table is printed, so the files are
    // closed when they are measured.
    gProgram.reset();
    benchmark::Shutdown();
    printTable();
    // Only failures decide the exit code; a missed goal shows in the table but still returns 0.
    return gFailures.isEmpty() ? 0 : 1;
}
