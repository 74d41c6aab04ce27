#pragma once

#include <QString>

// The program's settings, read from "velmora.ini" in the program's folder.
// A missing file or key gives the default.
class Settings {
public:
    // Reads <folder>/velmora.ini; folder may end with a separator or not.
    explicit Settings(const QString& folder);

    QString initialAccountName() const;        // default "Velmora"
    QString initialAccountPassword() const;    // default empty; the delivered file sets it
    QString customerServiceLink() const;
    QString customerServiceContactText() const;
    // The program started for a system tool ("calc.exe", "mspaint.exe",
    // "notepad.exe"); empty when the settings do not name one.
    QString toolOverride(const QString& windowsName) const;

    QString value(const QString& key, const QString& defaultValue = QString()) const;

    // The folder of the running program, without a trailing separator.
    static QString programFolder();

private:
    QString m_file;
};
