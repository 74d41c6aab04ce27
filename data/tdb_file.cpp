/*
 * Does the POSIX file work around SQLite table files: judging a header from its raw bytes, locking
 * a file, and creating, syncing, renaming or removing files. Paths reach the system calls through
 * nativePath, and failures come back as a return value, a message or a saved errno. The only
 * lasting state is the counter behind temporary names and the descriptor each FileLock holds.
 */
#include "data/tdb_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tdb {

namespace {

// Widening each byte before the shift keeps a high first byte out of an int's sign bit. Bytes 00
// 00 10 00 give 4096.
quint32 bigEndian32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint32 bigEndian16(const unsigned char* p)
{
    return (quint32(p[0]) << 8) | quint32(p[1]);
}

}  // namespace

QString cleanAbsolutePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// The checks run from general to specific, and the first one that fails supplies the message. The
// length test at the magic comparison also guards the later reads, which go up to offset 95.
QString checkHeader(const unsigned char* header, qint64 headerBytes, qint64 fileSize, bool walHasFrames)
{
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    if (fileSize == 0)
        return QStringLiteral("文件是空的");
    if (headerBytes < kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return QStringLiteral("文件格式无法识别");
    if (bigEndian32(header + 68) != kApplicationId)
        return QStringLiteral("不是本系统的表文件");

    quint32 pageSize = bigEndian16(header + 16);
    // The two-byte field can't hold 65536, so the format stores 1 for it.
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 3000 & 2999 is
    // not.
    const bool pageSizeValid = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    const bool versionsValid = header[18] >= 1 && header[18] <= 2 && header[19] >= 1 && header[19] <= 2;
    const bool fractionsValid = header[21] == 64 && header[22] == 32 && header[23] == 32;
    if (!pageSizeValid || !versionsValid || !fractionsValid)
        return QStringLiteral("文件头已损坏");
    if (bigEndian32(header + 60) != quint32(kFormatVersion))
        return QStringLiteral("表文件的格式版本不受支持");

    // SQLite writes whole pages, so a file that is not a whole number of
    // pages, or shorter than its header says, has lost its end.
    const QString truncated = QStringLiteral("文件不完整，可能被截断");
    if (fileSize < qint64(pageSize) || fileSize % pageSize != 0)
        return truncated;
    const quint32 pages = bigEndian32(header + 28);
    // The stored page count counts only when the change counter at 24 matches the copy at 92;
    // otherwise it may be stale and is ignored.
    const bool pagesValid = pages != 0 && bigEndian32(header + 24) == bigEndian32(header + 92);
    // With 4096-byte pages and a count of 10, a file of 36864 bytes passes the whole-page test
    // above but is refused here, being one page short. The product is taken in 64 bits so that
    // large counts don't overflow.
    if (!walHasFrames && pagesValid && qint64(pages) * pageSize > fileSize)
        return truncated;
    return QString();
}

qint64 fileSizeOf(const QString& path)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_size);
}

bool pathExists(const QString& path)
{
    struct stat st;
    // lstat looks at the name itself, so a link whose target is gone still counts as taken.
    return ::lstat(nativePath(path).constData(), &st) == 0;
}

QString reserveTemporaryFile(const QString& target, QString& error)
{
    // The process id separates names between running programs, and the atomic counter separates
    // them between threads and calls within one.
    static std::atomic<unsigned> counter{0};
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Staying in the target's own folder lets a later rename remain on one file system.
        const QString candidate = folder + QLatin1Char('/') + QLatin1Char('.') + info.fileName()
            + QStringLiteral(".tmp%1-%2").arg(::getpid()).arg(counter.fetch_add(1));
        const int fd = ::open(nativePath(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        const int err = errno;
        // A leftover file may hold this name; the next attempt draws a new number. Any other error
        // would recur, so it ends the loop with a message.
        if (err == EEXIST)
            continue;
        if (err == ENOENT || err == ENOTDIR)
            error = QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(folder));
        else if (err == EACCES || err == EPERM || err == EROFS)
            error = QStringLiteral("没有权限在文件夹中写入：%1").arg(QDir::toNativeSeparators(folder));
        else
            error = QStringLiteral("无法在文件夹中创建文件：%1（%2）").arg(QDir::toNativeSeparators(folder), systemErrorText(err));
        return QString();
    }
    error = QStringLiteral("无法在文件夹中创建临时文件：%1").arg(QDir::toNativeSeparators(folder));
    return QString();
}

void removeWithCompanions(const QString& path)
{
    // The empty suffix stands for the main file. Results are ignored, so absent companions do no
    // harm.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        ::unlink((nativePath(path) + suffix).constData());
}

void removeNewEmptyCompanions(const QString& path, bool hadWal, bool hadShm, bool hadJournal)
{
    const struct {
        const char* suffix;
        bool had;
    } companions[] = {{"-wal", hadWal}, {"-shm", hadShm}, {"-journal", hadJournal}};
    for (const auto& c : companions) {
        if (c.had)
            continue;
        const QByteArray name = nativePath(path) + c.suffix;
        struct stat st;
        // A companion with content may hold data SQLite still needs, so only empty regular files
        // go.
        if (::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
            ::unlink(name.constData());
    }
}

bool syncFile(const QString& path, QString& error)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    // If the open failed, fsync is skipped and errno still describes the open.
    if (fd < 0 || ::fsync(fd) != 0) {
        error = QStringLiteral("无法把表文件写入磁盘：%1（%2）").arg(QDir::toNativeSeparators(path), systemErrorText(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

void syncFolderOf(const QString& path)
{
    // Syncing the directory makes a new or renamed entry in it durable; this is best effort, and a
    // failure isn't reported.
    const int fd = ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool renameNoReplace(const QString& from, const QString& to, int& errorNumber)
{
    const QByteArray a = nativePath(from);
    const QByteArray b = nativePath(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    errorNumber = errno;
    // Only these two codes mean the flag or call is unsupported. Others, such as EEXIST for a
    // taken name, are final and go to the caller.
    if (errorNumber != EINVAL && errorNumber != ENOSYS)
        return false;
    // The file system cannot rename without replacing: a hard link fails on
    // an existing name just as well.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    errorNumber = errno;
    return false;
}

FileLock::Result FileLock::acquire(const QString& path, int& errorNumber)
{
    // An object holds at most one lock, and after a failed acquire it holds none, even if it held
    // one before.
    release();
    // O_NONBLOCK keeps a FIFO given as a table path from hanging the open.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        errorNumber = errno;
        return errorNumber == ENOENT ? Result::Missing : Result::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        errorNumber = errno;
        ::close(fd);
        return Result::Failed;
    }
    // The type is checked on the open descriptor, so the answer concerns the very file that would
    // be locked. errorNumber is left untouched on this path.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? Result::Folder : Result::NotAFile;
    }
    int rc;
    // A signal may interrupt the call, so it is repeated; a lock held elsewhere gives EWOULDBLOCK
    // at once and ends the loop.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        errorNumber = errno;
        // A file system without flock leaves SQLite's own exclusive lock.
        if (errorNumber != ENOLCK && errorNumber != EOPNOTSUPP) {
            ::close(fd);
            return errorNumber == EWOULDBLOCK ? Result::Busy : Result::Failed;
        }
    }
    // The lock lasts as long as this descriptor stays open, so it is kept rather than closed.
    m_fd = fd;
    return Result::Locked;
}

void FileLock::release()
{
    // Resetting to -1 makes a second release, or the destructor after one, do nothing instead of
    // closing a reused descriptor number.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

}  // namespace tdb
