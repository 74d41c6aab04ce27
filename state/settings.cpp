/*
 * Reads text settings from an INI file; an object keeps just the file's path and builds a new
 * QSettings for each lookup.
 */
#include "state/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

Settings::Settings(const QString& folder)
    : m_file(QDir(folder).filePath(QStringLiteral("velmora.ini")))
{
}

QString Settings::value(const QString& key, const QString& defaultValue) const
{
    QSettings s(m_file, QSettings::IniFormat);
    return s.value(key, defaultValue).toString();
}

QString Settings::initialAccountName() const
{
    return value(QStringLiteral("initialAccountName"), QStringLiteral("Velmora"));
}

QString Settings::initialAccountPassword() const
{
    return value(QStringLiteral("initialAccountPassword"));
}

QString Settings::customerServiceLink() const
{
    return value(QStringLiteral("customerServiceLink"));
}

QString Settings::customerServiceContactText() const
{
    return value(QStringLiteral("customerServiceContactText"));
}

// The slash separates section and key in the INI format: for "calc.exe" the lookup is
// "tools/calc.exe", the entry calc.exe in the section [tools].
QString Settings::toolOverride(const QString& windowsName) const
{
    return value(QStringLiteral("tools/") + windowsName);
}

QString Settings::programFolder()
{
    return QCoreApplication::applicationDirPath();
}
