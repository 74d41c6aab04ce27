#include "app/program.h"

#include "app/commitwatch.h"
#include "app/mainwindow.h"
#include "data/datafolderlock.h"
#include "data/tabledatabase.h"
#include "state/globals.h"
#include "state/settings.h"
#include "ui/dialogs.h"
#include "ui/localisation.h"
#include "ui/programend.h"
#include "ui/window.h"

#include <QApplication>
#include <QDir>
#include <QFont>

#include <cstdlib>

int runProgram()
{
    // Qt gets the program's name only: the program reads no command line.
    static int argc = 1;
    static char name[] = "velmora";
    static char* argv[] = {name, nullptr};
    ui::nameChineseLocaleForQt();
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    ui::useChineseForQt();
    // The main window is hidden while a re-login runs; that is no reason to end.
    QApplication::setQuitOnLastWindowClosed(false);

    initGlobals();
    static CommitWatch commits(TableDatabase::instance());
    // Once however the program ends: by ui::endProgram, or by a plain exit.
    ui::setEndRoutine([] {
        commits.closeAtEnd();
        releaseGlobals();
    });
    std::atexit(&releaseGlobals);
    ui::setProcessExit(&ui::terminateProcess);
    // Every change is in its file whenever the program waits for the operator.
    ui::setCommitRoutine([] { commits.commitNow(); });
    runStartRoutine();

    // One copy of the program per data folder, before any table is opened;
    // held until the process ends.
    static DataFolderLock folderLock;
    QString reason;
    const QString dataFolder = QDir(Settings::programFolder()).filePath(QStringLiteral("数据库"));
    if (folderLock.acquire(dataFolder, reason) == DataFolderLock::Result::InUse) {
        ui::messageBox(QStringLiteral("数据文件夹正被本程序的另一个副本使用，程序即将关闭"), ui::MessageIcon::Information,
                       ui::MessageButtons::Ok, QString(),
                       QStringLiteral("数据文件夹：%1").arg(QDir::toNativeSeparators(dataFolder)));
        ui::endProgram();
    }

    // Its creation may end the program (no login); then this does not return.
    ui::loadModeless<MainWindow>();
    QApplication::exec();
    ui::endProgram();
    return 0;
}
