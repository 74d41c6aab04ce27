// The program killed with SIGKILL while it saves employees and builds months:
// a few rounds here (the benchmark run does twenty and more).
#include "bench/crashround.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

TEST(CrashTest, EveryCommitSurvivesAKillAndTheProgramLogsInAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CrashRig rig(QStringLiteral(VELMORA_CRASH_SESSION), folder.path());
    QString error;
    ASSERT_TRUE(rig.layOut(CrashRig::crashWorkload(), &error)) << error.toStdString();

    // Kill times spread over start-up and the first saves, then one kill
    // after a few saves, however slow the machine; fixed seed, so a failure
    // comes back on the next run.
    std::mt19937 rng(16);
    const struct {
        int killAfter;
        int afterCommits;
    } rounds[] = {{150, 0}, {600, 0}, {0, 4}};
    for (const auto& r : rounds) {
        const int killAfter = r.killAfter + int(rng() % 200);
        const QString failure = rig.round(killAfter, rng(), r.afterCommits);
        ASSERT_TRUE(failure.isEmpty()) << "killed after " << killAfter << " ms: " << failure.toStdString();
    }
    EXPECT_GE(rig.employeesCommitted(), 3);
}
