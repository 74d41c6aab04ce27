// The age and seniority update over 5,000 employees and the opening of the
// category editor on a category of 1,000 entries, both on the shared workload.
#include "bench/benchutil.h"
#include "bench/workload.h"
#include "data/localdataaccess.h"
#include "personnel/autoupdatewindow.h"
#include "personnel/infosettingswindow.h"
#include "state/globals.h"
#include "ui/listbox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// One program folder per workload size for the whole run.
QString programFolder(const WorkloadSize& size, const char* name)
{
    static QHash<QString, std::shared_ptr<QTemporaryDir>> folders;
    const QString key = QString::fromLatin1(name);
    if (!folders.contains(key)) {
        auto dir = std::make_shared<QTemporaryDir>();
        QString error;
        if (!layOutWorkload(dir->path(), size, &error))
            qFatal("workload: %s", qPrintable(error));
        folders.insert(key, dir);
    }
    return folders.value(key)->path() + QLatin1Char('/');
}

void prepare(const QString& folder)
{
    TableDatabase::instance().closeAll();
    initGlobals();
    gRunDirectory = folder;
    replaceCurrentDataAccess();
}

// The three buttons one after another, each followed by the commit the
// program makes when it returns to the event loop. `cold`: the first click
// opens the employee table.
void autoUpdate(benchmark::State& state, bool cold)
{
    WorkloadSize size;
    size.wageRecords = 0;
    prepare(programFolder(size, "employees"));
    AutoUpdateWindow window(*gDataAccess);
    TableDatabase& db = TableDatabase::instance();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            db.closeAll();
            state.ResumeTiming();
        }
        bool ok = window.updateYearsField(QStringLiteral("出生日期"), QStringLiteral("年龄"));
        db.commit();
        ok = window.updateYearsField(QStringLiteral("本单位工作时间"), QStringLiteral("本单位工作工龄")) && ok;
        db.commit();
        ok = window.updateYearsField(QStringLiteral("参加工作时间"), QStringLiteral("工作工龄")) && ok;
        db.commit();
        if (!ok) {
            state.SkipWithError("an update stopped early");
            break;
        }
    }
    state.counters["employees"] = db.recordCount();
}

void BM_AutoUpdateAllThreeFields(benchmark::State& state)
{
    autoUpdate(state, false);
}

void BM_AutoUpdateAllThreeFieldsOpeningTheTable(benchmark::State& state)
{
    autoUpdate(state, true);
}

// Loading the window: the categories filled, the first one's entries read
// from the table and listed, the window shown.
void BM_OpenCategoryEditorOn1000Entries(benchmark::State& state)
{
    WorkloadSize size;
    size.wageRecords = 0;
    size.categoryEntriesPerKind = 1000;
    prepare(programFolder(size, "categories"));
    const QString path = gRunDirectory + QStringLiteral("数据库/员工信息类别.edb");
    gCategoryTablePaths = QStringList(4, path);
    gCategoryFilters = {QStringLiteral("类别名称=学历"), QStringLiteral("类别名称=职务"), QStringLiteral("类别名称=籍贯"),
                        QStringLiteral("类别名称=银行名称")};
    gCategoryEntryFields = QStringList(4, QStringLiteral("字段名称"));
    int listed = 0;
    for (auto _ : state) {
        InfoSettingsWindow* window = ui::loadModeless<InfoSettingsWindow>(*gDataAccess);
        state.PauseTiming();
        listed = window ? window->名称列表框->count() : 0;
        if (window)
            window->destroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["entries"] = listed;
    if (listed != 1000)
        state.SkipWithError("the category does not hold 1,000 entries");
}

}  // namespace

BENCHMARK(BM_AutoUpdateAllThreeFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoUpdateAllThreeFieldsOpeningTheTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCategoryEditorOn1000Entries)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv, [] { TableDatabase::instance().closeAll(); });
}
