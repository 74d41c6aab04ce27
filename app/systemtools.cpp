/*
 * Turns one of three Windows tool names into an executable of this machine and launches it. The
 * one-argument start supplies the program's settings and PATH to the three-argument one, which
 * resolves the name and launches the result. Resolving checks the candidate list first, then the
 * settings, then the search path. An empty result means "nothing to start" all the way through,
 * and no state is kept between calls.
 */
#include "app/systemtools.h"

#include "state/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

QStringList systemToolCandidates(const QString& windowsName)
{
    if (windowsName == QStringLiteral("calc.exe"))
        return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
                QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
    if (windowsName == QStringLiteral("mspaint.exe"))
        return {QStringLiteral("kolourpaint"), QStringLiteral("pinta"), QStringLiteral("drawing"),
                QStringLiteral("mtpaint"), QStringLiteral("gimp")};
    if (windowsName == QStringLiteral("notepad.exe"))
        return {QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
                QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("pluma"),
                QStringLiteral("xed"), QStringLiteral("featherpad"), QStringLiteral("leafpad"),
                QStringLiteral("xedit")};
    return {};
}

QString findExecutableOnPath(const QString& name, const QString& searchPath)
{
    for (const QString& folder : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QFileInfo file(QDir(folder).filePath(name));
        // Folders can carry the execute bit too, so isFile() is needed to rule them out.
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return QString();
}

QString resolveSystemTool(const QString& windowsName, const Settings& settings, const QString& searchPath)
{
    const QStringList candidates = systemToolCandidates(windowsName);
    // An unknown name ends here, before the settings are asked: an override cannot add a tool.
    if (candidates.isEmpty())
        return QString();
    const QString chosen = settings.toolOverride(windowsName).trimmed();
    if (chosen.contains(QLatin1Char('/')))
        return chosen;
    // An override that is not found gives an empty result; the candidates are not tried in its
    // place.
    if (!chosen.isEmpty())
        return findExecutableOnPath(chosen, searchPath);
    for (const QString& candidate : candidates) {
        const QString found = findExecutableOnPath(candidate, searchPath);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

void startSystemTool(const QString& windowsName, const Settings& settings, const QString& searchPath)
{
    const QString program = resolveSystemTool(windowsName, settings, searchPath);
    if (!program.isEmpty())
        QProcess::startDetached(program, QStringList());
}

void startSystemTool(const QString& windowsName)
{
    // Settings and PATH are read afresh on each call.
    startSystemTool(windowsName, Settings(Settings::programFolder()),
                    QString::fromLocal8Bit(qgetenv("PATH")));
}
