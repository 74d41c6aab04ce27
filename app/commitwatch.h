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
// before the program ends. A log that an earlier run left in the data folder
// beside a table this run never opened is written into its table then too.
class CommitWatch {
public:
    explicit CommitWatch(TableDatabase& database);

    void commitNow();
    void closeAtEnd();
    // The data folder whose lock this copy holds; none: the end touches only
    // the tables this run opened.
    void setDataFolder(const QString& folder) { m_dataFolder = folder; }

    bool inFailureEpisode() const { return m_failing; }

private:
    void post(const QString& text, const QString& detail);
    void takeInLeftLogs();

    TableDatabase& m_database;
    bool m_failing = false;
    QString m_dataFolder;
};
