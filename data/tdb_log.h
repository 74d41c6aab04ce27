#pragma once

#include <QByteArray>
#include <QString>

// Which write-ahead log belongs to which table file.
//
// SQLite replays whatever "<file>-wal" lies beside a database, so a log left
// by a killed writer would be replayed onto any later file of that name: a
// file laid out again, a copy renamed over it, a backup restored. Our rule:
//   - every table file carries a log owner, a random token in tdb_meta;
//   - the first commit after the log was emptied writes the page that holds
//     the token into the log, so every log that holds changes holds the token
//     of the file its changes were made on;
//   - the token changes with every checkpoint (the only moment the file
//     itself changes while it is open), so an older copy of the same file
//     does not own a newer log either;
//   - a file whose log lacks its token is refused, and nothing is changed;
//   - creating or replacing a file first moves any log of that name aside.
namespace tdb {

// A fresh log owner: 32 hex digits.
QByteArray makeLogOwner();

// The log owner stored in the file itself, read past any log (empty: a file
// made before owners existed). False with error when the file cannot be read.
bool readLogOwner(const QString& path, QByteArray& owner, QString& error);

// Empty when the companions beside path may be read with it; otherwise why
// not. A log without the file's owner is taken only when no commit in it is
// complete (nothing of it would be replayed); ownerInLog says which it was.
QString foreignCompanionReason(const QString& path, bool* ownerInLog = nullptr);

// Moves "-wal", "-shm" and "-journal" beside path aside (renamed, never
// deleted) and says so in the engine's error log. False with error when one
// could not be moved.
bool setCompanionsAside(const QString& path, QString& error);

// The engine's error log, a text file in the folder of the table files.
QString engineLogPath(const QString& folder);
void logEngineEvent(const QString& folder, const QString& text);

}  // namespace tdb
