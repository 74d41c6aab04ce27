/*
 * Takes an exclusive flock without waiting and keeps the folder's descriptor open for as long as
 * the lock is wanted. Only a descriptor that has been locked reaches m_fd, so release can tell
 * from m_fd alone whether there is anything to give up.
 */
#include "data/datafolderlock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DataFolderLock::Result DataFolderLock::acquire(const QString& dataFolder, QString& reason)
{
    // Drops an earlier lock first, so after any result but Locked the object holds nothing.
    release();
    const QByteArray native = QFile::encodeName(dataFolder);
    // The folder's own descriptor: a read-only folder can be locked as well.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason = QStringLiteral("无法打开数据文件夹：%1（%2）")
                     .arg(QDir::toNativeSeparators(dataFolder), QString::fromLocal8Bit(std::strerror(errno)));
        return Result::Unlockable;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // close may change errno, so the error of flock is kept before it.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            reason = QStringLiteral("数据文件夹正被本程序的另一个副本使用：%1").arg(QDir::toNativeSeparators(dataFolder));
            return Result::InUse;
        }
        reason = QStringLiteral("无法锁定数据文件夹：%1（%2）")
                     .arg(QDir::toNativeSeparators(dataFolder), QString::fromLocal8Bit(std::strerror(err)));
        return Result::Unlockable;
    }
    m_fd = fd;
    reason.clear();
    return Result::Locked;
}

void DataFolderLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
