#pragma once

#include <QByteArray>
#include <QString>

#include <QtGlobal>

// File-level helpers of the table database: the checks made on a table file
// before SQLite is allowed to touch it, the lock descriptor, and the
// temporary-file-and-rename steps that write a new table file atomically.
namespace tdb {

// Marks our table files in the SQLite header (application_id, offset 68) and
// gives the layout version (user_version, offset 60), so a foreign SQLite file
// is recognised from its first 100 bytes.
constexpr quint32 kApplicationId = 0x564C4D54;  // "VLMT"
constexpr int kFormatVersion = 1;
constexpr int kHeaderSize = 100;

QString cleanAbsolutePath(const QString& path);
QByteArray nativePath(const QString& path);
QString systemErrorText(int errorNumber);

// Why the first bytes of a file are not those of one of our table files;
// empty when they are. walHasFrames relaxes the size check: after a crash
// the main file may be behind its write-ahead log until recovery.
QString checkHeader(const unsigned char* header, qint64 headerBytes, qint64 fileSize, bool walHasFrames);

// Size of the file, -1 when it does not exist.
qint64 fileSizeOf(const QString& path);
bool pathExists(const QString& path);  // also a dangling link or a folder

// A new empty file in the folder of target, reserved with O_EXCL; empty on failure.
QString reserveTemporaryFile(const QString& target, QString& error);
// Removes the file and the companions SQLite may have left beside it.
void removeWithCompanions(const QString& path);
// Removes the companions of path that did not exist before and are empty.
void removeNewEmptyCompanions(const QString& path, bool hadWal, bool hadShm, bool hadJournal);

bool syncFile(const QString& path, QString& error);
void syncFolderOf(const QString& path);
// rename that never replaces an existing file; errno is left in error.
bool renameNoReplace(const QString& from, const QString& to, int& errorNumber);

// An exclusive advisory lock (flock) on a table file, held on a descriptor of
// our own. It must be released after SQLite has closed the file: closing any
// descriptor of a file drops the process's POSIX locks on it, which SQLite uses.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Result { Locked, Missing, Folder, NotAFile, Busy, Failed };
    // Opens the file read-only and locks it without waiting.
    Result acquire(const QString& path, int& errorNumber);
    void release();
    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
};

}  // namespace tdb
