#pragma once

#include "bench/workload.h"

#include <QString>

#include <random>

// Rounds of the program killed with SIGKILL in the middle of its work.
//
// The rig lays out a workload in its program folder once; each round starts
// the scripted session (bench/crashsession.cpp) on it, lets it save employees
// and build months for a random time, kills it, and then checks the folder:
//   - every table file there and in the program folder opens in the engine
//     and passes SQLite's integrity check;
//   - every employee and month the session reported committed is there
//     (employees once each, with their name and category entries; months with
//     as many records as were built) and the login count has not gone back;
//   - the program starts on the folder and logs in again.
// The rounds build on each other: the next one starts where the kill left
// the folder, and the report file keeps every round's commits.
class CrashRig {
public:
    // sessionProgram: the path of velmora-crashsession; folder: an empty
    // program folder the rig owns.
    CrashRig(const QString& sessionProgram, const QString& folder);

    bool layOut(const WorkloadSize& size, QString* error);

    // One round killed killAfterMs milliseconds after its start, or after the
    // session has reported afterCommits more commits (its login counts) when
    // that is given. Gives an empty text when every check held, else what failed.
    QString round(int killAfterMs, unsigned seed, int afterCommits = 0);

    // What the report holds so far.
    int employeesCommitted() const { return m_employees; }
    int monthsCommitted() const { return m_months; }

    // The size the rounds use: small enough to lay out in a moment, large
    // enough that a build takes a while.
    static WorkloadSize crashWorkload();

private:
    qsizetype reportLines() const;
    QString verifyTables();
    QString verifyCommits();
    QString verifyLogin();

    QString m_program;
    QString m_folder;
    QString m_report;
    int m_employees = 0;
    int m_months = 0;
};
