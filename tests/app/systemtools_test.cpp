/*
 * Checks which program is chosen in place of calc.exe, mspaint.exe and notepad.exe, and that
 * starting one really runs it. Each case fills a scratch folder with small scripts as the programs
 * and, where it needs one, a velmora.ini, and passes the search path as an argument, so the result
 * does not hang on what the machine has installed. Two tests compare the path from
 * resolveSystemTool; the last lets startSystemTool launch a script and reads the log it leaves.
 */
#include "state/settings.h"
#include "app/systemtools.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

namespace {

// A scratch folder with the subfolders a and b for PATH and settings/ for a
// velmora.ini.
class Scratch {
public:
    Scratch()
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("a"));
        root.mkpath(QStringLiteral("b"));
        root.mkpath(QStringLiteral("settings"));
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    bool addFile(const QString& relative, bool executable, const QByteArray& content = "#!/bin/sh\n") const
    {
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
            return false;
        // Closing writes out the buffer and gives up the write handle; Linux refuses to run a file
        // that is still open for writing.
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        return file.setPermissions(permissions);
    }

    bool writeSettings(const QByteArray& text) const { return addFile(QStringLiteral("settings/velmora.ini"), false, text); }
    Settings settings() const { return Settings(path(QStringLiteral("settings"))); }

    // "~" in a PATH text stands for the scratch folder.
    QString searchPath(QString text) const { return text.replace(QLatin1Char('~'), dir.path()); }

private:
    // Removes the folder with its content when the Scratch goes, so programs started from it must
    // have finished their work by then.
    QTemporaryDir dir;
};

TEST(SystemTools, ToolIsTheFirstUsualProgramFoundOnPath)
{
    // A name is looked up in all folders before the next name is tried: with kcalc in a,
    // gnome-calculator in b and the path a:b, the answer is b/gnome-calculator.
    const struct {
        const char* what;
        const char* tool;
        std::vector<const char*> executables;
        std::vector<const char*> plainFiles;
        const char* searchPath;
        const char* expected;  // empty: none
    } cases[] = {
        {"the list's order wins over PATH's", "calc.exe", {"a/kcalc", "b/gnome-calculator"}, {}, "~/a:~/b",
         "b/gnome-calculator"},
        {"one name twice: the first folder of PATH", "calc.exe", {"a/xcalc", "b/xcalc"}, {}, "~/b:~/a", "b/xcalc"},
        {"a file that cannot be run is passed over", "calc.exe", {"b/kcalc"}, {"a/gnome-calculator"}, "~/a:~/b",
         "b/kcalc"},
        {"paint", "mspaint.exe", {"a/gimp", "b/pinta"}, {}, "~/a:~/b", "b/pinta"},
        {"text editor", "notepad.exe", {"a/xedit", "a/mousepad", "b/kate"}, {}, "~/a:~/b", "b/kate"},
        {"nothing installed", "notepad.exe", {"a/kcalc"}, {}, "~/a:~/b", ""},
        {"not one of the three tools", "winword.exe", {"a/kcalc", "a/gedit"}, {}, "~/a", ""},
        {"empty PATH entries are not the current folder", "calc.exe", {"a/kcalc"}, {}, "::", ""},
        {"no PATH", "calc.exe", {"a/kcalc"}, {}, "", ""},
    };
    const QString home = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        for (const char* file : c.executables)
            ASSERT_TRUE(scratch.addFile(QString::fromUtf8(file), true));
        for (const char* file : c.plainFiles)
            ASSERT_TRUE(scratch.addFile(QString::fromUtf8(file), false));
        // The current folder is a, which holds kcalc in the last two rows, so a lookup that took
        // an empty entry for the current folder would find it and fail.
        ASSERT_TRUE(QDir::setCurrent(scratch.path(QStringLiteral("a"))));
        const QString expected = *c.expected ? scratch.path(QString::fromUtf8(c.expected)) : QString();
        EXPECT_EQ(resolveSystemTool(QString::fromUtf8(c.tool), scratch.settings(),
                                    scratch.searchPath(QString::fromUtf8(c.searchPath))),
                  expected);
        // Left before the scratch folder is deleted at the end of the pass, or the process would
        // stand in a folder that is gone.
        ASSERT_TRUE(QDir::setCurrent(home));
    }
}

TEST(SystemTools, SettingsOverrideTheUsualPrograms)
{
    // The path to speedcrunch is expected although no such file is made: a value that is a path is
    // not checked for existence. A bare name that is not found does not fall back to the usual
    // programs, but an empty value does.
    const struct {
        const char* what;
        const char* settings;
        const char* tool;
        const char* expected;  // "~" for the scratch folder; empty: none
    } cases[] = {
        {"a path, as written", "[tools]\ncalc.exe=/opt/tools/speedcrunch\n", "calc.exe", "/opt/tools/speedcrunch"},
        {"a bare name, found on PATH", "[tools]\nmspaint.exe=mypaint\n", "mspaint.exe", "~/b/mypaint"},
        {"a bare name not on PATH starts nothing", "[tools]\nnotepad.exe=nosuchedit\n", "notepad.exe", ""},
        {"blanks around it", "[tools]\nnotepad.exe = \"  mypaint  \"\n", "notepad.exe", "~/b/mypaint"},
        {"empty: the usual programs", "[tools]\ncalc.exe=\n", "calc.exe", "~/a/kcalc"},
        {"another tool's override", "[tools]\nmspaint.exe=/opt/tools/paint\n", "calc.exe", "~/a/kcalc"},
        {"no settings file", nullptr, "calc.exe", "~/a/kcalc"},
        {"the three tools only", "[tools]\nwinword.exe=/opt/tools/word\n", "winword.exe", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        ASSERT_TRUE(scratch.addFile(QStringLiteral("a/kcalc"), true));
        ASSERT_TRUE(scratch.addFile(QStringLiteral("b/mypaint"), true));
        if (c.settings) {
            ASSERT_TRUE(scratch.writeSettings(c.settings));
        }
        // On the expected side searchPath only expands "~"; a text without one, such as
        // /opt/tools/speedcrunch, comes back unchanged.
        EXPECT_EQ(resolveSystemTool(QString::fromUtf8(c.tool), scratch.settings(), scratch.searchPath(QStringLiteral("~/a:~/b"))),
                  scratch.searchPath(QString::fromUtf8(c.expected)));
    }
}

TEST(SystemTools, EachStartRunsTheToolOnceMore)
{
    Scratch scratch;
    const QString log = scratch.path(QStringLiteral("started.log"));
    // Records each start with its argument count: the tool gets none.
    const QByteArray script = "#!/bin/sh\necho \"$#\" >> '" + QFile::encodeName(log) + "'\n";
    ASSERT_TRUE(scratch.addFile(QStringLiteral("a/gnome-calculator"), true, script));
    const Settings settings = scratch.settings();
    const QString searchPath = scratch.searchPath(QStringLiteral("~/a"));

    startSystemTool(QStringLiteral("calc.exe"), settings, searchPath);
    startSystemTool(QStringLiteral("calc.exe"), settings, searchPath);
    startSystemTool(QStringLiteral("mspaint.exe"), settings, searchPath);  // none installed: nothing

    QByteArray started;
    const QDeadlineTimer deadline(10000);
    // The scripts run in processes of their own, so the log is polled for up to ten seconds. Each
    // pass reads the whole file anew, and counting line ends leaves out a line that is only half
    // written.
    while (!deadline.hasExpired()) {
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            started = file.readAll();
        if (started.count('\n') >= 2)
            break;
        QThread::msleep(20);
    }
    EXPECT_EQ(started, QByteArrayLiteral("0\n0\n"));
}

} // namespace
