#pragma once

// Qt looks for the user's runtime folder (XDG_RUNTIME_DIR) and complains on
// every start without one, as under CI or a plain root shell. A run without
// it gets a private folder of its own (mode 0700), which the programs it
// starts inherit and which goes when the run ends.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

inline void usePrivateRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/velmora-runtime-XXXXXX"));
    if (folder.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
}
