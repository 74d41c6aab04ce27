/*
 * Takes a file through one descriptor in a fixed order: open, judge by fstat, read. The caller's
 * bytes are filled only as the last step, so every earlier return leaves them empty.
 */
#include "data/regularfile.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileRead readRegularFile(const QString& path, qint64 limit, QByteArray& bytes, QString& error)
{
    bytes.clear();
    error.clear();
    auto failed = [&](const QString& why) {
        error = why;
        return RegularFileRead::Failed;
    };
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    // Declared before the QFile, so it runs after that is destroyed; DontCloseHandle leaves this
    // as the single close.
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return failed(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return RegularFileRead::NotRegular;
    if (status.st_size > limit)
        return RegularFileRead::TooLarge;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return failed(file.errorString());
    // To the end, but never past the limit: the file may have grown since fstat.
    QByteArray read = file.read(status.st_size + 1);
    // The one extra byte reveals growth. With limit 10, a size of 4 that yields 5 bytes allows 6
    // more; a size of 10 that yields 11 allows 0, and the check below gives TooLarge.
    if (read.size() > status.st_size && file.error() == QFileDevice::NoError)
        read += file.read(limit + 1 - read.size());
    if (file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    if (read.size() > limit)
        return RegularFileRead::TooLarge;
    bytes = std::move(read);
    return RegularFileRead::Read;
}
