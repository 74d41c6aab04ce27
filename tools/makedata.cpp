// Lays out the data folder "数据库" of a program folder: creates every
// delivered table file and the grid template that are missing and never
// touches an existing one. It refuses while a copy of the program works on
// the folder.
// Usage: velmora-data <program folder>
#include "state/settings.h"
#include "data/datafolderlock.h"
#include "data/deliveredtables.h"
#include "data/gridtemplate.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velmora-data <program folder>\n");
        return 2;
    }
    const QString folder = QDir(args.at(1)).absolutePath();
    const Settings settings(folder);
    const QString dataFolder = QDir(folder).filePath(QStringLiteral("数据库"));
    QString error;
    QDir().mkpath(dataFolder);
    DataFolderLock lock;
    if (lock.acquire(dataFolder, error) == DataFolderLock::Result::InUse) {
        std::fprintf(stderr, "velmora-data: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    QStringList created;
    const bool ok = createDeliveredTables(dataFolder,
                                          settings.initialAccountName(), settings.initialAccountPassword(),
                                          TableDatabase::instance(), &created, &error)
        && createDeliveredGridTemplate(dataFolder, &created, &error);
    for (const QString& name : created)
        std::printf("created %s\n", qPrintable(name));
    if (!ok) {
        std::fprintf(stderr, "velmora-data: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
