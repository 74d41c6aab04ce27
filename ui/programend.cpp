#include "ui/programend.h"

#include "ui/window.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

std::function<void()> gCommit;
std::function<void()> gEndRoutine;
std::function<void(int)> gProcessExit;
QMetaObject::Connection gIdleConnection;
bool gEndRoutineRan = false;
bool gEnding = false;
bool gEnded = false;
// Read by the program's stop-signal handler.
std::atomic<bool> gBegun{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void commitNow()
{
    if (gCommit)
        gCommit();
}

}  // namespace

void setCommitRoutine(std::function<void()> commit)
{
    QObject::disconnect(gIdleConnection);
    gIdleConnection = {};
    gCommit = std::move(commit);
    if (!gCommit)
        return;
    // One dispatcher serves the main loop and every nested loop of the UI thread.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        gIdleConnection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &commitNow);
}

void setEndRoutine(std::function<void()> routine)
{
    gEndRoutine = std::move(routine);
}

void setProcessExit(std::function<void(int)> exitProcess)
{
    gProcessExit = std::move(exitProcess);
}

void terminateProcess(int exitCode)
{
    // Everything that matters is done: the windows are gone, the tables
    // committed and the global state released. Unwinding through nested
    // event loops would run their openers' code again, so end right here.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void endProgram()
{
    if (gEnding || gEnded)
        return;
    gEnding = true;
    gBegun = true;

    destroyLoadedWindows();
    commitNow();
    if (gEndRoutine && !gEndRoutineRan) {
        gEndRoutineRan = true;
        gEndRoutine();
    }
    gEnded = true;
    gEnding = false;

    if (!gProcessExit)
        qFatal("ui::endProgram: no process exit installed (runProgram or a ui::TestSession installs one)");
    const std::function<void(int)> exitProcess = gProcessExit;
    exitProcess(0);
}

bool programEnded()
{
    return gEnded;
}

bool endHasBegun()
{
    return gBegun;
}

namespace detail {

void resetProgramEnd()
{
    gEndRoutineRan = false;
    gEnding = false;
    gEnded = false;
    gBegun = false;
}

std::function<void(int)> processExit()
{
    return gProcessExit;
}

std::function<void()> commitRoutine()
{
    return gCommit;
}

std::function<void()> endRoutine()
{
    return gEndRoutine;
}

}  // namespace detail

}  // namespace ui
