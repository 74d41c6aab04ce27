// The wage window over the full workload: 5,000 employees in 300
// departments, 20 schemes of 15 items, 300,000 wage records over 60 months.
// The query of one month for every department (from the click to the grid
// painted), the change of that month's rows and the delete of one row with
// its query, each with the commit that follows when the program waits again;
// and the sheet's join as the literal nested scan against the hashed one.
//
// The generated months mix the 20 schemes; the last month is put on scheme 1
// for every employee so its query and change carry all 5,000 rows.
#include "bench/workload.h"
#include "data/localdataaccess.h"
#include "payroll/wagejoin.h"
#include "payroll/wagemanagementwindow.h"
#include "state/globals.h"
#include "ui/advancedgrid.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/testsession.h"
#include "ui/treeview.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const QString kFullYear = QStringLiteral("2005");
const QString kFullMonth = QStringLiteral("12");

// Everything the benchmarks share. It lives in main and is reached through g; window is a plain
// pointer that stays null if the layout fails, which is what ready tests.
struct Setup {
    QTemporaryDir programFolder;
    QTemporaryDir workFolder;
    std::unique_ptr<ui::TestSession> session;
    WageManagementWindow* window = nullptr;
    QString error;
};

Setup* g = nullptr;

TableDatabase& db()
{
    return TableDatabase::instance();
}

bool layOut(Setup& s)
{
    if (!layOutWorkload(s.programFolder.path(), WorkloadSize(), &s.error))
        return false;
    // Paths are made by appending to this folder, so it needs the closing slash that path() does
    // not give.
    gRunDirectory = s.programFolder.path() + QLatin1Char('/');
    // The query's work files "a.edb" and "b.edb" are named without a folder and so end up here.
    QDir::setCurrent(s.workFolder.path());
    gDataAccess = std::make_unique<LocalDataAccess>();
    openAllTables();
    // Every employee on scheme 1 in the last month.
    if (!db().select(QStringLiteral("工资2005")))
        return false;
    for (bool on = db().first(); on && !db().isAfterLast(); on = db().skip()) {
        if (db().readText(QStringLiteral("年份")) == kFullYear && db().readText(QStringLiteral("月份")) == kFullMonth)
            db().writeText(QStringLiteral("套帐类型"), QStringLiteral("1"));
    }
    // Committed now, so that these 5,000 changes are not left for the first measured commit.
    return db().commit();
}

// Shows the month for every department: no tree item, so no department name.
void chooseMonth(WageManagementWindow& w, const QString& year, const QString& month, int scheme)
{
    // The order matters: the month list is filled after the year is set, and findText can find the
    // month only once it is in the list. The scheme is a position in its list, not a scheme
    // number.
    w.组合框1->setCurrentIndex(w.组合框1->findText(year));
    w.fillMonthList();
    w.组合框3->setCurrentIndex(w.组合框3->findText(month));
    w.组合框2->setCurrentIndex(scheme);
    w.部门树型框->setCurrentItem(-1);
}

void queryAndPaint(WageManagementWindow& w)
{
    w.查工资->click();
    // repaint draws at once, where update would merely ask for a later paint; processEvents then
    // runs what is still pending. Both belong to the time the user waits.
    w.表格1->view()->viewport()->repaint();
    QApplication::processEvents();
}

// Marks the benchmark as skipped with the layout's error. The caller must return when this is
// false, since the window pointer is null.
bool ready(benchmark::State& state)
{
    if (!g->window) {
        state.SkipWithError(("no window: " + g->error.toStdString()).c_str());
        return false;
    }
    return true;
}

void BM_QueryFullMonth(benchmark::State& state)
{
    if (!ready(state))
        return;
    WageManagementWindow& w = *g->window;
    chooseMonth(w, kFullYear, kFullMonth, 0);
    for (auto _ : state)
        queryAndPaint(w);
    // Row 0 of the grid is its heading, so 5,001 rows mean 5,000 employees.
    state.counters["rows"] = w.表格1->rowCount() - 1;
}

void BM_QueryOneSchemeMonth(benchmark::State& state)
{
    if (!ready(state))
        return;
    WageManagementWindow& w = *g->window;
    // This month keeps the generated mix of schemes, so the query carries fewer rows than the full
    // month.
    chooseMonth(w, QStringLiteral("2003"), QStringLiteral("6"), 0);
    for (auto _ : state)
        queryAndPaint(w);
    state.counters["rows"] = w.表格1->rowCount() - 1;
}

// The join alone, over the work tables of the full month's query.
void openJoinTables(WageManagementWindow& w)
{
    chooseMonth(w, kFullYear, kFullMonth, 0);
    // The query has to run first, because it writes the two work files opened here under their
    // aliases. closeJoinTables must follow once the join is measured.
    queryAndPaint(w);
    gDataAccess->openTable(QStringLiteral("a.edb"), QString(), 0, QStringLiteral("a"));
    gDataAccess->openTable(QStringLiteral("b.edb"), QString(), 0, QStringLiteral("b"));
}

void closeJoinTables()
{
    gDataAccess->closeTable(QStringLiteral("a"));
    gDataAccess->closeTable(QStringLiteral("b"));
}

// The list keeps record order, so a position in it stands for a record's position in the table. It
// leaves that table selected and past its end.
QStringList numbersOf(const QString& alias)
{
    QStringList numbers;
    DataAccess& access = *gDataAccess;
    access.selectTable(alias);
    access.first();
    const int count = access.recordCount();
    numbers.reserve(count);
    for (int i = 0; i < count; ++i) {
        numbers.append(access.readText(QStringLiteral("员工编号")));
        access.skip(1);
    }
    return numbers;
}

void BM_JoinNestedScan(benchmark::State& state)
{
    if (!ready(state))
        return;
    openJoinTables(*g->window);
    qsizetype rows = 0;
    for (auto _ : state)
        rows = joinWageRecordsByNestedScan(*gDataAccess, QStringLiteral("b"), QStringLiteral("a")).size();
    state.counters["rows"] = double(rows);
    closeJoinTables();
}

void BM_JoinHashed(benchmark::State& state)
{
    if (!ready(state))
        return;
    openJoinTables(*g->window);
    qsizetype rows = 0;
    bool same = true;
    for (auto _ : state) {
        // Reading both lists is inside the timed part, so the hashed figure bears the cost of
        // table access as the nested scan does.
        const QList<WageJoinRow> joined = joinWageRecords(numbersOf(QStringLiteral("b")), numbersOf(QStringLiteral("a")));
        rows = joined.size();
        state.PauseTiming();
        // The check runs with the clock stopped. It compares the whole lists, so a different order
        // counts as a difference too, and after a first mismatch the slow scan is not repeated.
        same = same && joined == joinWageRecordsByNestedScan(*gDataAccess, QStringLiteral("b"), QStringLiteral("a"));
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    if (!same)
        state.SkipWithError("the hashed join differs from the nested scan");
    closeJoinTables();
}

void BM_ChangeFullMonth(benchmark::State& state)
{
    if (!ready(state))
        return;
    WageManagementWindow& w = *g->window;
    chooseMonth(w, kFullYear, kFullMonth, 0);
    queryAndPaint(w);
    const int rows = w.表格1->rowCount() - 1;
    for (auto _ : state) {
        // Queued before the trigger, because the message box comes up while the action is running.
        // Each iteration uses up one answer.
        g->session->answerMessage(ui::MessageAnswer::Ok);
        w.修改工资菜单->trigger();
        // The write is committed inside the timed part, so the change is measured up to its being
        // stored.
        db().commit();
        QApplication::processEvents();
    }
    state.counters["rows"] = rows;
    // Tests the last message of the final iteration; any other text turns the result into an error
    // that shows it.
    if (g->session->messages().last().text != QStringLiteral("已成功修改记录！"))
        state.SkipWithError(g->session->messages().last().text.toUtf8().constData());
}

void BM_DeleteOneRowAndQuery(benchmark::State& state)
{
    if (!ready(state))
        return;
    WageManagementWindow& w = *g->window;
    chooseMonth(w, kFullYear, kFullMonth, 0);
    queryAndPaint(w);
    for (auto _ : state) {
        // Take the first row's record out and put it back at the end.
        state.PauseTiming();
        // The employee number is read from the first data row before the delete; with the year and
        // month it identifies the wage record.
        const QString number = w.表格1->cellText(1, 1);
        db().select(QStringLiteral("工资2005"));
        db().first();
        while (!db().isAfterLast() && !(db().readText(QStringLiteral("员工编号")) == number
                                        && db().readText(QStringLiteral("年份")) == kFullYear
                                        && db().readText(QStringLiteral("月份")) == kFullMonth))
            db().skip();
        // Every value is kept in field order, which is the order in which append gets them back.
        std::vector<FieldValue> values;
        for (int f = 1; f <= db().fieldCount(); ++f)
            values.push_back(db().read(db().fieldName(f)));
        w.表格1->setCursor(1, 1);
        // The delete asks twice: Yes to the question, then Ok to the notice.
        g->session->answerMessage(ui::MessageAnswer::Yes);
        g->session->answerMessage(ui::MessageAnswer::Ok);
        state.ResumeTiming();

        w.删除工资菜单->trigger();
        w.表格1->view()->viewport()->repaint();
        db().commit();
        QApplication::processEvents();

        state.PauseTiming();
        db().select(QStringLiteral("工资2005"));
        // Puts the record back at the end of the table, so each iteration starts from 5,000 rows
        // and not 4,999, 4,998 and so on. The query after it brings the grid in line, so that row
        // 1 again names an existing record.
        db().append(values);
        db().commit();
        queryAndPaint(w);
        state.ResumeTiming();
    }
    state.counters["rows"] = w.表格1->rowCount() - 1;
}

}  // namespace

BENCHMARK(BM_QueryFullMonth)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_QueryOneSchemeMonth)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_JoinNestedScan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JoinHashed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ChangeFullMonth)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteOneRowAndQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // A platform already given in the environment is kept; otherwise the windows are drawn
    // offscreen. It must be decided before the QApplication exists.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    initGlobals();
    Setup setup;
    g = &setup;
    // Message boxes answered from the queue; failures printed.
    setup.session = std::make_unique<ui::TestSession>(
        [](const QString& message) { std::fprintf(stderr, "%s\n", message.toUtf8().constData()); });
    // If the layout fails, the window stays null and the benchmarks still run, each reporting the
    // error through ready.
    if (layOut(setup)) {
        setup.window = ui::loadModeless<WageManagementWindow>();
        // A fixed size keeps the painted part of the grid the same from run to run.
        setup.window->setOuterSize(1024, 740);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The session ends first, then the tables are closed, then the globals released. The temporary
    // folders in setup go when main returns, by which time no table is open in them.
    setup.session.reset();
    db().closeAll();
    releaseGlobals();
    return 0;
}
