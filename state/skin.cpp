#include "state/skin.h"

#include "state/settings.h"
#include "resources/skinkit/skinkit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <dlfcn.h>
#include <link.h>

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

// dlopen maps a library's segments straight from its file, so a file cut
// off inside one would bring the program down when the kit is first used
// instead of failing to load. Only a file whose headers and loaded segments
// all lie inside it is handed to dlopen.
bool isCompleteLibrary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const quint64 size = quint64(file.size());
    const auto inside = [size](quint64 offset, quint64 length) {
        return offset <= size && length <= size - offset;
    };
    ElfW(Ehdr) header;
    if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header))
        return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_phentsize != sizeof(ElfW(Phdr)))
        return false;
    if (!inside(header.e_phoff, quint64(header.e_phnum) * header.e_phentsize)
        || !inside(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize))
        return false;
    if (!file.seek(qint64(header.e_phoff)))
        return false;
    for (int i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        if (file.read(reinterpret_cast<char*>(&segment), sizeof segment) != qint64(sizeof segment))
            return false;
        if (segment.p_type == PT_LOAD && !inside(segment.p_offset, segment.p_filesz))
            return false;
    }
    return true;
}

// Loads the kit from the folder's library file and finds one of its
// functions; nullptr when the file is no loadable library or lacks it.
// The library is never unloaded: it has styled the application.
void* kitFunction(const QString& folder, const char* name)
{
    if (!isCompleteLibrary(libraryPath(folder)))
        return nullptr;
    const QByteArray path = QFile::encodeName(libraryPath(folder));
    void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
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
