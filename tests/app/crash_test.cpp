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

    // Kill times spread over start-up, the first saves and a build; fixed
    // seed, so a failure comes back on the next run.
    std::mt19937 rng(16);
    for (int killAfter : {150, 600, 1100}) {
        const int jitter = int(rng() % 200);
        const QString failure = rig.round(killAfter + jitter, rng());
        ASSERT_TRUE(failure.isEmpty()) << "killed after " << killAfter + jitter << " ms: " << failure.toStdString();
    }
    EXPECT_GT(rig.employeesCommitted(), 0);
}
