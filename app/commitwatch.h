#pragma once

#include <QString>
#include <QStringList>

class TableDatabase;

// The commit that runs whenever the program waits for the operator, and what
// the operator is told when the changes do not reach the files.
//
// Failure episode: from a failed commit to the next one that succeeds. The
// operator is told once per episode, after the action that caused it (the
// box is posted, never shown from inside the event loop's wait); the changes
// stay pending in the engine and every later commit tries again. A table
// that could only be opened read-only is named once, when its first change
// is refused. At the end of the program every table is committed a last
// time and closed, and the tables that still could not be saved are named
// before the program ends.
class CommitWatch {
public:
    explicit CommitWatch(TableDatabase& database);

    void commitNow();
    void closeAtEnd();

    bool inFailureEpisode() const { return m_failing; }

private:
    void post(const QString& text, const QString& detail);

    TableDatabase& m_database;
    bool m_failing = false;
};
