#pragma once

// The one orderly end of the program, and the commit of the table database
// whenever the program waits for the operator.

#include <functional>

namespace ui {

// The commit of the table database. It runs whenever an event loop of the
// UI thread is about to wait (nested loops of modal windows and dialogs
// included) and once more at the end of the program. An empty routine
// removes it. Needs the application object.
void setCommitRoutine(std::function<void()> commit);

// Runs once when the program ends, however it ends (the global state's release).
void setEndRoutine(std::function<void()> routine);

// Ends the process with the exit code. The program installs
// terminateProcess; a test session installs a recorder.
void setProcessExit(std::function<void(int exitCode)> exitProcess);
// Flushes the standard streams and ends the process at once.
[[noreturn]] void terminateProcess(int exitCode);

// Ends the program from anywhere, also from inside nested modal windows and
// while the first window is being created: destroys every loaded window
// (newest first, each running its will-be-destroyed handler), commits, runs
// the end routine and ends the process with exit code 0. A call while the end
// is running is ignored.
// In the program it does not return. Under a test session it records the end
// and returns; from then on loads do nothing and boxes are not shown (in the
// program nothing runs after the end), so callers simply return after it.
void endProgram();

// True once the program has ended (tests only ever see it true).
bool programEnded();
// True from the moment the end begins. Safe in a signal handler.
bool endHasBegun();

namespace detail {
// Forgets the end (a test session starts a fresh run).
void resetProgramEnd();
std::function<void(int)> processExit();
std::function<void()> commitRoutine();
std::function<void()> endRoutine();
}  // namespace detail

}  // namespace ui
