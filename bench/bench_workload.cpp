// The full workload layout: every delivered table filled for 5,000 employees
// and the wage table of 300,000 records, into a temporary folder.
#include "bench/workload.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

void layOut(benchmark::State& state, const WorkloadSize& size)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        if (!layOutWorkload(dir.path(), size, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            break;
        }
    }
}

void BM_LayOutFullWorkload(benchmark::State& state)
{
    layOut(state, WorkloadSize());
}

void BM_LayOutWithoutWages(benchmark::State& state)
{
    WorkloadSize size;
    size.wageRecords = 0;
    layOut(state, size);
}

} // namespace

BENCHMARK(BM_LayOutFullWorkload)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayOutWithoutWages)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
