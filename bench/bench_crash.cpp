// The program killed with SIGKILL at random moments while it saves employees
// and builds months: one round per iteration, at least twenty. A round that
// fails a check (a table that does not open or is damaged, a commit that is
// gone, a program that no longer logs in) stops the run with the reason.
#include "bench/crashround.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <random>

namespace {

void BM_KilledProgram(benchmark::State& state)
{
    QTemporaryDir folder;
    CrashRig rig(QStringLiteral(VELMORA_CRASH_SESSION), folder.path());
    QString error;
    if (!rig.layOut(CrashRig::crashWorkload(), &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    std::mt19937 rng(std::random_device{}());
    int rounds = 0;
    for (auto _ : state) {
        // From the start-up to well inside the second or third build.
        const int killAfter = 100 + int(rng() % 2900);
        const QString failure = rig.round(killAfter, rng());
        ++rounds;
        if (!failure.isEmpty()) {
            const QString text = QStringLiteral("round %1, killed after %2 ms: %3").arg(rounds).arg(killAfter).arg(failure);
            state.SkipWithError(text.toUtf8().constData());
            break;
        }
    }
    state.counters["rounds"] = rounds;
    state.counters["employees"] = rig.employeesCommitted();
    state.counters["months"] = rig.monthsCommitted();
}

}  // namespace

BENCHMARK(BM_KilledProgram)->Unit(benchmark::kMillisecond)->Iterations(25);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
