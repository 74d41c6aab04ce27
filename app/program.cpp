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
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};
// Set by the first stop signal, in the handler.
volatile std::sig_atomic_t gStopAsked = 0;

void noteSignal(int signal)
{
    // A second request to stop, or one while the end is running (it may wait
    // for a box that nobody answers): end at once and touch nothing. What was
    // committed is in the tables' logs, which the next start takes in.
    if (gStopAsked != 0 || ui::endHasBegun())
        ::_exit(128 + signal);
    gStopAsked = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// Ctrl+C in the terminal (SIGINT), a request to stop (SIGTERM) or the
// terminal closed (SIGHUP) ends the program as closing its main window does,
// so that the tables are closed whole. The handler only writes to a pipe; the
// end runs in the event loop. A signal ignored at the start stays ignored
// (nohup, a background job of a script), as Unix programs do.
void endOnStopSignals()
{
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    static QSocketNotifier notifier(gSignalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [] {
        // Emptied, or the notifier would fire again and again while the end waits.
        char bytes[16];
        while (::read(gSignalPipe[0], bytes, sizeof bytes) > 0) {
        }
        ui::endProgram();
    });
    struct sigaction action = {};
    action.sa_handler = &noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before = {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace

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
    endOnStopSignals();
    runStartRoutine();

    // One copy of the program per data folder, before any table is opened;
    // held until the process ends.
    static DataFolderLock folderLock;
    QString reason;
    const QString dataFolder = QDir(Settings::programFolder()).filePath(QStringLiteral("数据库"));
    const DataFolderLock::Result locked = folderLock.acquire(dataFolder, reason);
    // Only a copy that holds the folder may write the logs of other runs into their tables.
    if (locked == DataFolderLock::Result::Locked)
        commits.setDataFolder(dataFolder);
    if (locked == DataFolderLock::Result::InUse) {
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
