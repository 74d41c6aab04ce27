#pragma once

// A window test over a run directory shared by the whole test program (the
// login window loads the skin kit from it, and a library is best loaded from
// one path only): the program's global state fresh and the data folder below
// the run directory empty for every test.

#include "state/globals.h"
#include "tests/ui/uitest.h"

#include <QDir>
#include <QTemporaryDir>

class RunFolderTest : public UiTest {
protected:
    void SetUp() override
    {
        initGlobals();
        gRunDirectory = runDirectory();
        QDir(dataFolder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
    }

    static QString runDirectory()
    {
        static QTemporaryDir dir;
        return dir.path() + QLatin1Char('/');
    }
    static QString dataFolder() { return gRunDirectory + QStringLiteral("数据库"); }
};
