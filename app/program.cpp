#include "app/program.h"

#include "state/globals.h"
#include "app/mainwindow.h"
#include "data/tabledatabase.h"
#include "ui/programend.h"
#include "ui/window.h"

#include <QApplication>
#include <QFont>

#include <cstdlib>

int runProgram()
{
    // Qt gets the program's name only: the program reads no command line.
    static int argc = 1;
    static char name[] = "velmora";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    // The main window is hidden while a re-login runs; that is no reason to end.
    QApplication::setQuitOnLastWindowClosed(false);

    initGlobals();
    // Once however the program ends: by ui::endProgram, or by a plain exit.
    ui::setEndRoutine(&releaseGlobals);
    std::atexit(&releaseGlobals);
    ui::setProcessExit(&ui::terminateProcess);
    // Every change is in its file whenever the program waits for the operator.
    ui::setCommitRoutine([] { TableDatabase::instance().commit(); });
    runStartRoutine();

    // Its creation may end the program (no login); then this does not return.
    ui::loadModeless<MainWindow>();
    QApplication::exec();
    ui::endProgram();
    return 0;
}
