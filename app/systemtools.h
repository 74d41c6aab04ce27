#pragma once

#include <QString>
#include <QStringList>

class Settings;

// The three system tools of the menus. They carry the other system's file
// names ("calc.exe", "mspaint.exe", "notepad.exe"); here each maps to a
// calculator, paint program or text editor: the one the settings name in
// [tools], else the first of a short list of common ones found on PATH.
// A tool is started detached with no arguments and no shell, and the
// program neither waits for it nor looks at the result.

// The usual programs for a tool, most preferred first; empty for other names.
QStringList systemToolCandidates(const QString& windowsName);

// The executable file called name in the first folder of searchPath
// (a PATH value, ":"-separated) that has one; empty when none has.
// Empty entries are skipped: the current folder is never searched.
QString findExecutableOnPath(const QString& name, const QString& searchPath);

// What to start for the tool: the override from the settings (a path as
// written, a bare name looked up on searchPath), else the first candidate
// found on searchPath; empty when there is none.
QString resolveSystemTool(const QString& windowsName, const Settings& settings, const QString& searchPath);

// Resolves with the settings of the program's folder and this process's
// PATH, and starts the tool, if any.
void startSystemTool(const QString& windowsName);
void startSystemTool(const QString& windowsName, const Settings& settings, const QString& searchPath);
