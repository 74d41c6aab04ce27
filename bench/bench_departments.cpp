// Departments: the tree load and the opening of the department editor over a
// generated department table of 300 departments (the default workload, four
// levels) and of 3,000. Every iteration reads the table from its file, as the
// first window of a run does. Goals: 300 departments within 50 ms each,
// 3,000 within 500 ms.
#include "bench/workload.h"
#include "data/localdataaccess.h"
#include "data/tabledatabase.h"
#include "personnel/adjustdepartmentwindow.h"
#include "personnel/departmenttree.h"
#include "state/globals.h"
#include "ui/treeview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// One data folder per department count, laid out once: departments only.
QString dataFolderFor(int departments)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& folder = folders[departments];
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        WorkloadSize size;
        size.departments = departments;
        size.employees = 0;
        size.wageRecords = 0;
        QString error;
        if (!layOutWorkload(folder->path(), size, &error))
            return QString();
    }
    return folder->path() + QLatin1Char('/');
}

bool prepare(benchmark::State& state)
{
    const QString folder = dataFolderFor(int(state.range(0)));
    if (folder.isEmpty()) {
        state.SkipWithError("the workload could not be laid out");
        return false;
    }
    gRunDirectory = folder;
    return true;
}

void BM_LoadDepartmentTree(benchmark::State& state)
{
    if (!prepare(state))
        return;
    TableDatabase db;
    LocalDataAccess access(db);
    ui::TreeView tree;
    QStringList codes;
    for (auto _ : state) {
        state.PauseTiming();
        db.closeAll();
        state.ResumeTiming();
        loadDepartmentTree(access, &tree, departmentTablePath(), nullptr, false, codes, true);
        benchmark::DoNotOptimize(tree.count());
    }
    if (tree.count() != state.range(0))
        state.SkipWithError("not every department was shown");
}

void BM_OpenDepartmentEditor(benchmark::State& state)
{
    if (!prepare(state))
        return;
    TableDatabase db;
    LocalDataAccess access(db);
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db.closeAll();
        state.ResumeTiming();
        auto* editor = ui::loadModeless<AdjustDepartmentWindow>(access);
        state.PauseTiming();
        shown = editor ? editor->部门结构树型框->count() : 0;
        if (editor)
            editor->destroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    if (shown != state.range(0))
        state.SkipWithError("not every department was shown");
}

}  // namespace

BENCHMARK(BM_LoadDepartmentTree)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDepartmentEditor)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseGlobals();
    return 0;
}
