#include "state/skin.h"

#include "state/settings.h"
#include "resources/skinkit/skinkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLibraryFileName = QStringLiteral("skinkit.dll");

QString libraryPath(const QString& folder)
{
    return QDir(folder).filePath(kLibraryFileName);
}

QByteArray readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Only the library the program carries is loaded: any other file of that
// name (a different library, whose constructor would run at dlopen, or a cut-off
// copy that dlopen would map and crash on later) is left alone. The file is
// read only when it is a regular file, so a FIFO or a device under that name
// cannot stall the start. What is loaded is the very file that was compared:
// dlopen goes through our descriptor, not the name, so a file swapped in
// meanwhile is never the one loaded.
void* openCarriedLibrary(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    const QByteArray carried = embeddedSkinLibrary();
    bool isCarried = false;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && !carried.isEmpty()
        && status.st_size == qint64(carried.size())) {
        QFile file;
        isCarried = file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && file.readAll() == carried;
    }
    if (!isCarried) {
        ::close(fd);
        return nullptr;
    }
    // The loader knows a library by every name it was asked for, so a name
    // of a descriptor must never come to mean another file: a file is loaded
    // once, and the descriptor it was loaded through stays open (which also
    // keeps its inode from going to another file).
    static QHash<QPair<quint64, quint64>, void*> loaded;
    const QPair<quint64, quint64> id(quint64(status.st_dev), quint64(status.st_ino));
    if (void* library = loaded.value(id)) {
        ::close(fd);
        return library;
    }
    const QByteArray byDescriptor = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
    void* library = dlopen(byDescriptor.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ::close(fd);
        return nullptr;
    }
    loaded.insert(id, library);
    return library;
}

// Loads the kit from the folder's library file and finds one of its
// functions; nullptr when the file is not the carried kit or lacks it.
// The library is never unloaded: it has styled the application.
void* kitFunction(const QString& folder, const char* name)
{
    void* library = openCarriedLibrary(libraryPath(folder));
    if (!library)
        return nullptr;
    return dlsym(library, name);
}

} // namespace

QByteArray embeddedSkinLibrary()
{
    return readResource(QStringLiteral(":/skinkit/skinkit.dll"));
}

QByteArray embeddedSkin(qint32 n)
{
    if (n < 1 || n > 33)
        return QByteArray();
    return readResource(QStringLiteral(":/skins/skin%1.skin").arg(n, 2, 10, QLatin1Char('0')));
}

void ensureSkinLibrary(const QString& folder)
{
    const QString path = libraryPath(folder);
    if (QFileInfo::exists(path))
        return;
    // NewOnly: a file that appeared meanwhile is still never replaced.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    const QByteArray bytes = embeddedSkinLibrary();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    // A cut-off library would never load and, never being replaced, would
    // leave every later run unskinned: take it away so the next run retries.
    if (!written || bytes.isEmpty())
        file.remove();
    // This platform has no hidden file attribute; the file stays visible.
}

void applyEmbeddedSkin(qint32 n, const QString& folder)
{
    ensureSkinLibrary(folder);
    const QByteArray skin = embeddedSkin(n);
    auto attach = reinterpret_cast<SkinkitAttachResourceFunction>(kitFunction(folder, "skinkitAttachResource"));
    if (attach)
        attach(skin.constData(), int(skin.size()), "", 0, 0, 0);
}

void enableSkinAero(const QString& folder)
{
    ensureSkinLibrary(folder);
    auto setAero = reinterpret_cast<SkinkitSetAeroFunction>(kitFunction(folder, "skinkitSetAero"));
    if (setAero)
        setAero(1);
}

void ensureSkinLibrary()
{
    ensureSkinLibrary(Settings::programFolder());
}

void applyEmbeddedSkin(qint32 n)
{
    applyEmbeddedSkin(n, Settings::programFolder());
}

void enableSkinAero()
{
    enableSkinAero(Settings::programFolder());
}
