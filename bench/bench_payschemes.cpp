// Pay schemes over the generated workload (20 schemes of 15 items, every
// item but the net pay referring to three others of its scheme):
//   - the amounts of one scheme's 15 items over a work table that holds a
//     copy of those items, as a wage build evaluates them (the "per_item"
//     counter is the time of one item, in seconds);
//   - the pay-scheme window opened on those tables and its item list
//     reloaded, on the offscreen platform.

#include "bench/benchutil.h"
#include "bench/workload.h"

#include "data/localdataaccess.h"
#include "data/tabledatabase.h"
#include "data/tableopener.h"
#include "payroll/formula.h"
#include "payroll/payschemewindow.h"
#include "state/globals.h"
#include "ui/reportlist.h"
#include "ui/window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <vector>

namespace {

WorkloadSize schemeWorkload()
{
    WorkloadSize size;
    size.employees = 200;
    size.departments = 20;
    size.wageRecords = 0;
    size.schemes = 20;
    size.itemsPerScheme = 15;
    return size;
}

// A data folder of the workload, laid out once for the whole run.
const QString& programFolder()
{
    static QTemporaryDir dir;
    static const bool laidOut = layOutWorkload(dir.path(), schemeWorkload());
    static const QString folder = laidOut ? dir.path() + QLatin1Char('/') : QString();
    return folder;
}

void BM_EvaluateSchemeItems(benchmark::State& state)
{
    if (programFolder().isEmpty()) {
        state.SkipWithError("the workload could not be laid out");
        return;
    }
    QTemporaryDir work;
    TableDatabase db;
    LocalDataAccess access(db);
    const QString itemTable = programFolder() + QStringLiteral("数据库/套帐项目列表.edb");
    const QString workTable = work.filePath(QStringLiteral("e.edb"));
    if (!db.open(itemTable)) {
        state.SkipWithError("no item table");
        return;
    }
    // The work table: the items of the scheme in the middle, with the item table's fields.
    std::vector<FieldDescription> fields;
    for (int f = 1; f <= db.fieldCount(); ++f) {
        const QString name = db.fieldName(f);
        fields.push_back({name, db.fieldKind(f), db.fieldSize(name)});
    }
    std::vector<std::vector<FieldValue>> rows;
    const int scheme = schemeWorkload().schemes / 2;
    for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip()) {
        if (qint64(db.readNumber(QStringLiteral("套帐编号"))) != scheme)
            continue;
        std::vector<FieldValue> row;
        for (const FieldDescription& field : fields)
            row.push_back(db.read(field.name));
        rows.push_back(row);
    }
    if (!db.create(workTable, fields) || !db.open(workTable)) {
        state.SkipWithError("no work table");
        return;
    }
    QStringList formulas;
    for (const auto& row : rows) {
        db.append(row);
        formulas.append(db.readText(QStringLiteral("项目公式")));
    }

    ScriptComponent script;
    // Amounts that are not 0 show that the references were found.
    int nonZero = 0;
    access.first();
    for (const QString& formula : formulas) {
        nonZero += evaluateFormula(nullptr, script, access, formula) != 0;
        access.skip(1);
    }
    qint64 total = 0;
    for (auto _ : state) {
        access.first();
        for (const QString& formula : formulas) {
            total += evaluateFormula(nullptr, script, access, formula);
            access.skip(1);
        }
    }
    benchmark::DoNotOptimize(total);
    state.counters["items"] = double(formulas.size());
    state.counters["nonzero_amounts"] = nonZero;
    state.counters["per_item"] = benchmark::Counter(
        double(formulas.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The program's state over the workload folder, as the main window leaves
// it before its 套帐维护 command opens the window.
class SchemeWindowTables {
public:
    SchemeWindowTables()
    {
        initGlobals();
        gRunDirectory = programFolder();
        gDataAccess = std::make_unique<LocalDataAccess>();
        openAllTables(*gDataAccess, gRunDirectory);
    }
    ~SchemeWindowTables()
    {
        TableDatabase::instance().closeAll();
        releaseGlobals();
    }
};

void BM_OpenPaySchemeWindow(benchmark::State& state)
{
    if (programFolder().isEmpty()) {
        state.SkipWithError("the workload could not be laid out");
        return;
    }
    SchemeWindowTables tables;
    int rows = 0;
    for (auto _ : state) {
        PaySchemeWindow* window = ui::loadModeless<PaySchemeWindow>();
        if (!window) {
            state.SkipWithError("the window did not open");
            break;
        }
        rows = window->超级列表框1->rowCount() * 100 + window->超级列表框2->rowCount();
        state.PauseTiming();
        window->destroyWindow();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["schemes"] = rows / 100;
    state.counters["items_shown"] = rows % 100;
}

void BM_ReloadItemList(benchmark::State& state)
{
    if (programFolder().isEmpty()) {
        state.SkipWithError("the workload could not be laid out");
        return;
    }
    SchemeWindowTables tables;
    PaySchemeWindow* window = ui::loadModeless<PaySchemeWindow>();
    if (!window) {
        state.SkipWithError("the window did not open");
        return;
    }
    // Each pass selects another scheme, the way a click on the scheme list reloads the items.
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % window->超级列表框1->rowCount();
        window->超级列表框1->setCurrentRow(row);
        window->reloadItemList();
        benchmark::DoNotOptimize(window->超级列表框2->rowCount());
    }
    state.counters["items_shown"] = window->超级列表框2->rowCount();
    window->destroyWindow();
    QApplication::processEvents();
}

}  // namespace

BENCHMARK(BM_EvaluateSchemeItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenPaySchemeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadItemList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
