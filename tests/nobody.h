#pragma once

// A second program run as nobody: root may write anywhere, so a test run by
// root meets a read-only file only through another user. Nobody must be able
// to pass through every folder above that program and the files it opens,
// which the checkout's folders need not allow (a clone in a 0700 folder), so
// the program runs from a copy in a folder of the test's own, made under a
// temporary folder that everyone may pass through.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nobody {

// Whether everyone may pass through every folder from the root down to path.
inline bool passable(const QString& path)
{
    QString folder = QDir(path).absolutePath();
    for (;;) {
        struct stat info;
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode)
            || !(info.st_mode & S_IXOTH))
            return false;
        if (QDir(folder).isRoot())
            return true;
        folder = QFileInfo(folder).absolutePath();
    }
}

// A temporary folder of mode 0755 that the user nobody can reach; removed with the object.
class Folder {
public:
    Folder()
    {
        for (const QString& base : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"),
                                    QStringLiteral("/dev/shm")}) {
            if (!passable(base))
                continue;
            auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/velmora-XXXXXX"));
            if (dir->isValid() && ::chmod(QFile::encodeName(dir->path()).constData(), 0755) == 0) {
                m_dir = std::move(dir);
                return;
            }
        }
    }

    bool isValid() const { return m_dir != nullptr; }
    QString path() const { return m_dir ? m_dir->path() : QString(); }
    QString filePath(const QString& name) const { return m_dir ? m_dir->filePath(name) : QString(); }

    // A copy of the file in the folder that everyone may read and run; empty on failure.
    QString copy(const QString& file, const QString& name) const
    {
        const QString target = filePath(name);
        if (target.isEmpty() || !QFile::copy(file, target)
            || ::chmod(QFile::encodeName(target).constData(), 0755) != 0)
            return QString();
        return target;
    }

    // Makes the process run as nobody once started. A sanitizer's suppression
    // file (in the checkout) is handed over as a copy in the folder.
    void runAsNobody(QProcess& process) const
    {
        QProcessEnvironment environment = process.processEnvironment();
        if (environment.isEmpty())
            environment = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("LSAN_OPTIONS"),
                                        QStringLiteral("UBSAN_OPTIONS")}) {
            QStringList options = environment.value(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts);
            for (QString& option : options) {
                if (option.startsWith(QStringLiteral("suppressions="))) {
                    const QString copied = copy(option.mid(13), variable + QStringLiteral(".supp"));
                    option = QStringLiteral("suppressions=") + copied;
                }
            }
            if (!options.isEmpty())
                environment.insert(variable, options.join(QLatin1Char(':')));
        }
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
        });
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace nobody
