// The personnel windows over the large workload (5,000 employees in 300
// departments): opening the personnel file with "显示全部", a department's
// subtree listing, opening the employee editor, one step of it and a save.
#include "bench/workload.h"

#include "data/localdataaccess.h"
#include "data/tabledatabase.h"
#include "personnel/employeeinfowindow.h"
#include "personnel/personnelfilewindow.h"
#include "state/globals.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/reportlist.h"
#include "ui/treeview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// One data folder for the whole run; every benchmark starts from the same globals.
class Workload {
public:
    static Workload& get()
    {
        static Workload workload;
        return workload;
    }

    bool ready() const { return m_ready; }
    const QString& error() const { return m_error; }

    // The columns the main window's 人员档案管理 hands over: every number and text field.
    static void setPersonnelParameters()
    {
        const QString path = EmployeeInfoWindow::employeeTablePath();
        gDataAccess->openTable(path);
        QStringList names;
        if (gDataAccess->selectTable(path)) {
            for (int i = 1; i <= gDataAccess->fieldCount(); ++i) {
                const QString name = gDataAccess->fieldName(i);
                const int code = gDataAccess->fieldTypeCode(0, name);
                if (code == 11 || code == 7 || code == 0 || code > 100)
                    continue;
                names.append(name);
            }
        }
        gPersonnelTablePath = path;
        gPersonnelFilter = QStringLiteral("员工姓名=ABC");
        gPersonnelColumnCaptions = names;
        gPersonnelColumnFields = names;
    }

private:
    Workload()
    {
        m_ready = m_dir.isValid() && layOutWorkload(m_dir.path(), m_size, &m_error);
        initGlobals();
        gRunDirectory = m_dir.path() + QLatin1Char('/');
        gDataAccessPrototype = std::make_unique<LocalDataAccess>();
        gDataAccess = std::make_unique<LocalDataAccess>();
    }

    QTemporaryDir m_dir;
    WorkloadSize m_size = [] {
        WorkloadSize size;
        size.wageRecords = 0;  // the personnel windows never read wages
        return size;
    }();
    bool m_ready = false;
    QString m_error;
};

bool prepare(benchmark::State& state)
{
    if (!Workload::get().ready()) {
        state.SkipWithError(Workload::get().error().toUtf8().constData());
        return false;
    }
    Workload::setPersonnelParameters();
    return true;
}

// Destroyed windows are deleted once the event loop would run again.
void destroy(ui::Window* window)
{
    ui::destroyWindow(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenPersonnelFileShowAll(benchmark::State& state)
{
    if (!prepare(state))
        return;
    int rows = 0;
    for (auto _ : state) {
        auto* window = ui::loadModeless<PersonnelFileWindow>();
        state.PauseTiming();
        rows = window->超级列表框1->rowCount();
        destroy(window);
        // "显示全部" cleared the filter; the main window sets it anew at every opening.
        Workload::setPersonnelParameters();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// The first department of the tree (a top-level one) with everything below it,
// chosen after "显示全部" as the operator does.
void BM_SubtreeListing(benchmark::State& state)
{
    if (!prepare(state))
        return;
    auto* window = ui::loadModeless<PersonnelFileWindow>();
    const int showAll = window->部门树型框->count() - 1;
    int rows = 0;
    for (auto _ : state) {
        window->部门树型框->setCurrentItem(0);
        state.PauseTiming();
        rows = window->超级列表框1->rowCount();
        window->部门树型框->setCurrentItem(showAll);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    destroy(window);
}

void BM_OpenEmployeeEditor(benchmark::State& state)
{
    if (!prepare(state))
        return;
    gEmployeeFormMode = 2;
    for (auto _ : state) {
        gEmployeeId = QStringLiteral("YG02500");
        auto* window = ui::loadModeless<EmployeeInfoWindow>();
        state.PauseTiming();
        if (window->编号编辑框->text() != QStringLiteral("YG02500"))
            state.SkipWithError("the editor shows another employee");
        destroy(window);
        state.ResumeTiming();
    }
}

// 下一个 and 上一个 in turn, in the middle of the table.
void BM_EmployeeEditorStep(benchmark::State& state)
{
    if (!prepare(state))
        return;
    gEmployeeFormMode = 2;
    gEmployeeId = QStringLiteral("YG02500");
    auto* window = ui::loadModeless<EmployeeInfoWindow>();
    bool forward = true;
    for (auto _ : state) {
        if (forward)
            window->下一个按钮->click();
        else
            window->上一个按钮->click();
        forward = !forward;
    }
    destroy(window);
}

// A save in place of the employee shown, with the write to the table file.
void BM_EmployeeSave(benchmark::State& state)
{
    if (!prepare(state))
        return;
    gEmployeeFormMode = 2;
    gEmployeeId = QStringLiteral("YG02500");
    auto* window = ui::loadModeless<EmployeeInfoWindow>();
    int n = 0;
    for (auto _ : state) {
        window->备注编辑框->setText(QStringLiteral("备注 %1").arg(++n));
        window->保存按钮->click();
        TableDatabase::instance().commit();
    }
    destroy(window);
}

}  // namespace

BENCHMARK(BM_OpenPersonnelFileShowAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubtreeListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenEmployeeEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmployeeEditorStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmployeeSave)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseGlobals();
    return 0;
}
