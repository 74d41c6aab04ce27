#pragma once

#include <QString>

// One program per data folder: a kernel lock (flock) on the data folder
// itself, taken before any table is opened and held until the process ends.
// The kernel drops it with the process, so a copy that was killed never
// blocks the next start, and nothing is written into the folder for it.
class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock() { release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    enum class Result {
        Locked,      // ours until release
        InUse,       // another copy of the program holds it; nothing was touched
        Unlockable,  // no such folder, or it cannot be read: reason says why
    };
    Result acquire(const QString& dataFolder, QString& reason);
    void release();

private:
    int m_fd = -1;
};
