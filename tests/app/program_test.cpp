// The program's real entry, run in child processes on a program folder of its own.
#include "data/deliveredtables.h"
#include "tests/nobody.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages for Qt texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The defaults describe a run that never ended, so they fail a check for a normal exit or for code
// 0. The lines come from standard output alone, without empty ones.
struct ProgramRun {
    bool normalExit = false;
    int exitCode = -1;
    QStringList lines;
};

QString probeFolder()
{
    return QFileInfo(QStringLiteral(VELMORA_PROBE_BINARY)).absolutePath();
}

// A program folder with the program, its settings and a laid-out data folder,
// made in base (beside the built program unless said).
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& base = probeFolder())
        : m_dir(base + QStringLiteral("/run-XXXXXX"))
    {
        const QString program = this->program();
        // A hard link where the file system allows it: the program's folder is where its file is.
        if (::link(QFile::encodeName(QStringLiteral(VELMORA_PROBE_BINARY)).constData(),
                   QFile::encodeName(program).constData())
            != 0)
            QFile::copy(QStringLiteral(VELMORA_PROBE_BINARY), program);
        QFile ini(m_dir.filePath(QStringLiteral("velmora.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[General]\ninitialAccountName=Velmora\ninitialAccountPassword=888888\n");
        TableDatabase db;
        m_laidOut = createDeliveredTables(dataFolder(), QStringLiteral("Velmora"), QStringLiteral("888888"), db);
    }

    bool ready() const { return m_dir.isValid() && m_laidOut && QFileInfo(program()).isExecutable(); }
    QString path() const { return m_dir.path(); }
    QString program() const { return m_dir.filePath(QStringLiteral("velmora")); }
    QString dataFolder() const { return m_dir.filePath(QStringLiteral("数据库")); }

    // asNobody: the folder that this program folder was made in, for nobody to reach it.
    void start(QProcess& process, const QString& mode, const nobody::Folder* asNobody = nullptr) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_PROBE"), mode);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        if (asNobody)
            asNobody->runAsNobody(process);
        process.setWorkingDirectory(path());
        process.start(program(), {});
    }

    ProgramRun run(const QString& mode, const nobody::Folder* asNobody = nullptr) const
    {
        QProcess process;
        start(process, mode, asNobody);
        ProgramRun result;
        if (!process.waitForStarted(20000) || !process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            result.lines << QStringLiteral("(did not end)");
            return result;
        }
        result.normalExit = process.exitStatus() == QProcess::NormalExit;
        result.exitCode = process.exitCode();
        result.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return result;
    }

    // Every file below the folder with its size, time and contents.
    QMap<QString, QString> snapshot() const
    {
        // Two snapshots are equal only if no file was added, removed or changed. The time also
        // catches a file rewritten with the same contents, and an unreadable file still gets an
        // entry.
        QMap<QString, QString> files;
        QDirIterator it(path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            const QByteArray hash = f.open(QIODevice::ReadOnly)
                ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                : QByteArray("unreadable");
            const QFileInfo info(file);
            files.insert(file, QStringLiteral("%1 %2 %3")
                                   .arg(info.size())
                                   .arg(info.lastModified().toMSecsSinceEpoch())
                                   .arg(QString::fromLatin1(hash)));
        }
        return files;
    }

private:
    // Deletes the folder when it is destroyed. Tests declare their QProcess after the
    // ProgramFolder, so a child still running is ended before its files go.
    QTemporaryDir m_dir;
    bool m_laidOut = false;
};

// Reads what the program prints until it has printed the line; false when it
// ends or falls silent first. said holds what it printed.
bool waitForLine(QProcess& program, const QByteArray& line, QByteArray& said)
{
    while (!said.contains(line + '\n') && program.waitForReadyRead(60000))
        said += program.readAllStandardOutput();
    return said.contains(line + '\n');
}

// Takes the first matching line: for "departments 7", mid(12) skips the eleven letters and the
// space and leaves 7. Without such a line the result is -1, which no real count can be.
int departments(const ProgramRun& run)
{
    for (const QString& line : run.lines) {
        if (line.startsWith(QStringLiteral("departments ")))
            return line.mid(12).toInt();
    }
    return -1;
}

std::string shown(const ProgramRun& run)
{
    return run.lines.join(QLatin1Char('\n')).toStdString();
}

// The records of a table file read from a copy of the file alone, without
// any log beside it: what a backup or a mailed copy of that file holds.
int recordsInFileAlone(const QString& path)
{
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QFileInfo(path).fileName());
    if (!elsewhere.isValid() || !QFile::copy(path, copy))
        return -1;
    TableDatabase db;
    return db.open(copy) ? db.recordCount() : -1;
}

QStringList logsIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.edb-wal"), QStringLiteral("*.edb-shm")}, QDir::Files);
}

TEST(ProgramTest, AChangeReachesItsFileHoweverTheProgramEnds)
{
    struct Case {
        const char* mode;
        bool endsNormally;
        const char* said;  // the message the end path shows, if any
    };
    const Case cases[] = {
        {"change-orderly", true, nullptr},  // ui::endProgram
        {"change-loop", true, nullptr},     // the event loop returns
        {"change-close", true, nullptr},    // the main window closed
        {"change-exit", true, nullptr},     // 退出 in the login window of 重新登入
        {"change-refused", true, "message: 密码连续错误３次，程序即将关闭 | "},
        {"change-killed", false, nullptr},  // killed once the loop has waited: only the waiting committed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ProgramFolder folder;
        ASSERT_TRUE(folder.ready());
        const ProgramRun before = folder.run(QStringLiteral("count"));
        ASSERT_TRUE(before.normalExit) << shown(before);
        EXPECT_EQ(before.exitCode, 0);
        const int count = departments(before);
        ASSERT_GE(count, 0) << shown(before);

        const ProgramRun change = folder.run(QString::fromLatin1(c.mode));
        EXPECT_EQ(change.normalExit, c.endsNormally) << shown(change);
        if (c.endsNormally) {
            EXPECT_EQ(change.exitCode, 0);
        }
        QStringList said{QStringLiteral("changed")};
        if (c.said) {
            said << QStringLiteral("message: 密码错误。 | ") << QStringLiteral("message: 密码错误。 | ")
                 << QStringLiteral("message: 密码错误。 | ") << QString::fromUtf8(c.said);
        }
        EXPECT_EQ(change.lines, said);

        // An orderly end leaves every table whole in its own file, no log beside it.
        const QString departmentFile = folder.dataFolder() + QStringLiteral("/部门信息.edb");
        if (c.endsNormally) {
            EXPECT_EQ(logsIn(folder.dataFolder()), QStringList());
            EXPECT_EQ(recordsInFileAlone(departmentFile), count + 1);
        } else {
            EXPECT_EQ(recordsInFileAlone(departmentFile), count);  // the change is in the log
        }
        const ProgramRun after = folder.run(QStringLiteral("count"));
        EXPECT_EQ(departments(after), count + 1) << shown(after);
        EXPECT_EQ(logsIn(folder.dataFolder()), QStringList());
    }
}

// Ctrl+C in the terminal, a request to stop or the terminal closed ends the
// program as closing its window does; an action under way completes first.
TEST(ProgramTest, AStopSignalEndsTheProgramWithEveryTableWhole)
{
    struct Case {
        int signal;
        const char* mode;
        const char* line;     // said once the change is under way
        int added;            // departments
        bool ignoredAtStart;  // as nohup leaves SIGHUP: it stays ignored, SIGTERM then ends the program
    };
    const Case cases[] = {
        {SIGINT, "change-hold", "changed", 1, false},
        {SIGTERM, "change-hold", "changed", 1, false},
        {SIGHUP, "change-hold", "changed", 1, false},
        {SIGTERM, "signal-action", "working", 400, false},
        {SIGHUP, "change-hold", "changed", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " signal " << c.signal << (c.ignoredAtStart ? " ignored" : ""));
        ProgramFolder folder;
        ASSERT_TRUE(folder.ready());
        const int count = departments(folder.run(QStringLiteral("count")));
        ASSERT_GE(count, 0);
        QProcess program;
        // Whatever this test was started with.
        program.setChildProcessModifier([signal = c.signal, ignored = c.ignoredAtStart] {
            for (const int stop : {SIGINT, SIGTERM, SIGHUP})
                ::signal(stop, ignored && stop == signal ? SIG_IGN : SIG_DFL);
        });
        folder.start(program, QString::fromLatin1(c.mode));
        ASSERT_TRUE(program.waitForStarted(20000));
        QByteArray said;
        ASSERT_TRUE(waitForLine(program, c.line, said)) << said.toStdString();
        ::kill(pid_t(program.processId()), c.signal);
        if (c.ignoredAtStart) {
            EXPECT_FALSE(program.waitForFinished(300));
            ::kill(pid_t(program.processId()), SIGTERM);
        }
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        said += program.readAllStandardOutput();
        if (c.added > 1) {
            EXPECT_TRUE(said.contains("worked " + QByteArray::number(c.added) + '\n')) << said.toStdString();
        }
        EXPECT_EQ(logsIn(folder.dataFolder()), QStringList());
        EXPECT_EQ(recordsInFileAlone(folder.dataFolder() + QStringLiteral("/部门信息.edb")), count + c.added);
    }
}

// Reads what the program prints until it has printed the text and ended its
// line; false when it ends or falls silent first.
bool waitForText(QProcess& program, const QByteArray& text, QByteArray& said)
{
    const auto seen = [&] { return said.contains(text) && said.endsWith('\n'); };
    while (!seen() && program.waitForReadyRead(60000))
        said += program.readAllStandardOutput();
    return seen();
}

// The processor time the process has used, in seconds; -1 when unknown.
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After the name in parentheses: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// The table files and their logs in the folder with their sizes, times and contents.
QMap<QString, QString> tablesAndLogs(const ProgramFolder& folder)
{
    QMap<QString, QString> files = folder.snapshot();
    files.removeIf([](const auto& file) {
        return !file.key().endsWith(QStringLiteral(".edb")) && !file.key().endsWith(QStringLiteral(".edb-wal"));
    });
    return files;
}

// An end held by a box that nobody answers (a table whose changes cannot be
// saved) waits without using the processor; a stop signal then ends the
// process at once and leaves the files as they are. Its log keeps what was
// committed, and the next start takes it in.
TEST(ProgramTest, AStopSignalEndsAHeldEndAtOnce)
{
    struct Case {
        const char* mode;
        int first;  // the signal that starts the end, 0: the main window closed
        int last;
    };
    const Case cases[] = {
        {"held-signal", SIGTERM, SIGINT},
        {"held-signal", SIGHUP, SIGTERM},
        {"held-close", 0, SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.first << " " << c.last);
        ProgramFolder folder;
        ASSERT_TRUE(folder.ready());
        const QString departmentFile = folder.dataFolder() + QStringLiteral("/部门信息.edb");
        const int count = departments(folder.run(QStringLiteral("count")));
        ASSERT_GE(count, 0);
        QProcess program;
        program.setChildProcessModifier([] {
            for (const int stop : {SIGINT, SIGTERM, SIGHUP})
                ::signal(stop, SIG_DFL);
        });
        folder.start(program, QString::fromLatin1(c.mode));
        ASSERT_TRUE(program.waitForStarted(20000));
        const pid_t pid = pid_t(program.processId());
        QByteArray said;
        ASSERT_TRUE(waitForText(program, "message: 修改没能保存到表文件，程序会在下次操作后再试。 | ", said))
            << said.toStdString();
        if (c.first != 0)
            ::kill(pid, c.first);
        ASSERT_TRUE(waitForText(program, "message: 下列表文件的修改没能保存，程序即将关闭：\n", said)) << said.toStdString();
        EXPECT_TRUE(said.contains("部门信息.edb")) << said.toStdString();

        // No busy loop while the box waits (one would use all of the time; a
        // loaded machine may give less).
        QElapsedTimer clock;
        clock.start();
        const double before = processorSeconds(pid);
        EXPECT_FALSE(program.waitForFinished(1000));
        const double used = processorSeconds(pid) - before;
        ASSERT_GE(before, 0);
        EXPECT_LT(used, 0.5 * double(clock.elapsed()) / 1000) << used << " s";

        const QMap<QString, QString> files = tablesAndLogs(folder);
        ASSERT_TRUE(files.contains(departmentFile + QStringLiteral("-wal")));
        ::kill(pid, c.last);
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 128 + c.last);
        EXPECT_EQ(tablesAndLogs(folder), files);
        EXPECT_EQ(recordsInFileAlone(departmentFile), count);

        const ProgramRun after = folder.run(QStringLiteral("count"));
        EXPECT_EQ(departments(after), count + 1) << shown(after);
        EXPECT_EQ(logsIn(folder.dataFolder()), QStringList());
    }
}

TEST(ProgramTest, ASecondCopyEndsWithoutTouchingTheDataFolder)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.ready());
    QProcess first;
    folder.start(first, QStringLiteral("hold"));
    ASSERT_TRUE(first.waitForStarted(20000));
    QByteArray said;
    ASSERT_TRUE(waitForLine(first, "ready", said)) << said.toStdString();

    const QMap<QString, QString> before = folder.snapshot();
    const ProgramRun second = folder.run(QStringLiteral("count"));
    EXPECT_TRUE(second.normalExit);
    EXPECT_EQ(second.exitCode, 0);
    ASSERT_EQ(second.lines.size(), 1) << shown(second);
    EXPECT_TRUE(second.lines.at(0).startsWith(QStringLiteral("message: 数据文件夹正被本程序的另一个副本使用，程序即将关闭 | ")))
        << shown(second);
    EXPECT_TRUE(second.lines.at(0).contains(QStringLiteral("数据库"))) << shown(second);
    EXPECT_EQ(folder.snapshot(), before);

    // A copy that was killed leaves no lock behind.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(20000));
    const ProgramRun third = folder.run(QStringLiteral("count"));
    EXPECT_GE(departments(third), 0) << shown(third);
}

TEST(ProgramTest, ARefusedChangeToAReadOnlyTableIsTold)
{
    // Root writes anywhere: the program then runs as nobody, for whom only the
    // department table is read-only, from a folder that the user nobody can reach.
    const bool root = ::geteuid() == 0;
    const nobody::Folder reachable;
    ASSERT_TRUE(reachable.isValid());
    ProgramFolder folder(root ? reachable.path() : probeFolder());
    ASSERT_TRUE(folder.ready());
    const QString departmentFile = folder.dataFolder() + QStringLiteral("/部门信息.edb");
    const int count = departments(folder.run(QStringLiteral("count")));
    ASSERT_GE(count, 0);

    if (root) {
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
        ::chmod(QFile::encodeName(folder.dataFolder()).constData(), 0777);
        ::chmod(QFile::encodeName(folder.dataFolder() + QStringLiteral("/登入账号.edb")).constData(), 0666);
    }
    ::chmod(QFile::encodeName(departmentFile).constData(), 0444);
    const ProgramRun change = folder.run(QStringLiteral("change-wait"), root ? &reachable : nullptr);
    ::chmod(QFile::encodeName(departmentFile).constData(), 0644);

    ASSERT_EQ(change.lines.size(), 2) << shown(change);
    EXPECT_EQ(change.lines.at(0), QStringLiteral("changed"));
    EXPECT_TRUE(change.lines.at(1).startsWith(QStringLiteral("message: 这个表只能读取，所做的修改没有保存。 | ")))
        << shown(change);
    EXPECT_TRUE(change.lines.at(1).contains(QStringLiteral("部门信息.edb"))) << shown(change);
    EXPECT_EQ(departments(folder.run(QStringLiteral("count"))), count);
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// A tool that doesn't start or finish in time gives -1 and no output, which fails the callers'
// checks for 0 or 1. Error output is appended after standard output, not mixed in by time.
ToolRun runDataTool(const ProgramFolder& folder)
{
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_DATA_TOOL), {folder.path()});
    if (!tool.waitForStarted(20000) || !tool.waitForFinished(20000))
        return {};
    return {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardOutput() + tool.readAllStandardError())};
}

// The recovery the README gives: with the program ended, move the broken file
// out and lay the folder out again; a log the old file left is set aside.
TEST(ProgramTest, ATableLaidOutAgainAfterACrashHoldsOnlyItsNewRecords)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.ready());
    const QString file = folder.dataFolder() + QStringLiteral("/部门信息.edb");
    const int delivered = departments(folder.run(QStringLiteral("count")));
    ASSERT_GE(delivered, 0);
    const ProgramRun killed = folder.run(QStringLiteral("change-killed"));
    ASSERT_FALSE(killed.normalExit) << shown(killed);
    // A missing file also has size 0, so this one check proves that the killed run left a log with
    // something in it. Without that log the test would show nothing.
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);

    // Only the table moves; its log stays in the data folder, where the newly laid out table will
    // take the old name.
    ASSERT_TRUE(QFile::rename(file, folder.path() + QStringLiteral("/坏的部门信息.edb")));
    const ToolRun tool = runDataTool(folder);
    EXPECT_EQ(tool.exitCode, 0) << tool.output.toStdString();
    EXPECT_TRUE(tool.output.contains(QStringLiteral("部门信息.edb"))) << tool.output.toStdString();

    // The killed run's extra record must not come back through the old log: with 7 delivered, 7 is
    // expected here and not 8.
    EXPECT_EQ(departments(folder.run(QStringLiteral("count"))), delivered);
    EXPECT_EQ(QDir(folder.dataFolder()).entryList({QStringLiteral("部门信息.edb-wal.已搁置-*")}, QDir::Files).size(), 1);
}

TEST(ProgramTest, TheDataToolLeavesAFolderInUseAlone)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.ready());
    QProcess holder;
    folder.start(holder, QStringLiteral("hold"));
    QByteArray said;
    ASSERT_TRUE(waitForLine(holder, "ready", said)) << said.toStdString();
    const QString file = folder.dataFolder() + QStringLiteral("/部门信息.edb");
    ASSERT_TRUE(QFile::rename(file, folder.path() + QStringLiteral("/部门信息.edb")));
    const QMap<QString, QString> before = folder.snapshot();

    const ToolRun tool = runDataTool(folder);
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_TRUE(tool.output.contains(QStringLiteral("另一个副本"))) << tool.output.toStdString();
    EXPECT_EQ(folder.snapshot(), before);
    holder.kill();
    holder.waitForFinished(20000);
}

TEST(ProgramTest, AFailedStartSaysWhy)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.ready());
    // The folder was complete when ready() was checked, so the missing account table is the one
    // reason left for the start to fail.
    ASSERT_TRUE(QFile::remove(folder.dataFolder() + QStringLiteral("/登入账号.edb")));
    const ProgramRun run = folder.run(QStringLiteral("count"));
    EXPECT_TRUE(run.normalExit);
    ASSERT_EQ(run.lines.size(), 1) << shown(run);
    // The part after the bar carries the cause, and the next check wants the missing file named in
    // it.
    EXPECT_TRUE(run.lines.at(0).startsWith(QStringLiteral("message: 打开数据库失败，程序即将关闭 | 表文件不存在")))
        << shown(run);
    EXPECT_TRUE(run.lines.at(0).contains(QStringLiteral("登入账号.edb"))) << shown(run);
}

// A killed run leaves its last changes in the logs of tables that the next
// run may never open; that run's orderly end still leaves every table of the
// data folder whole in its own file. A log that is not its table's stays.
TEST(ProgramTest, AnOrderlyEndTakesInTheLogsOfTablesItNeverOpened)
{
    ProgramFolder folder;
    ASSERT_TRUE(folder.ready());
    const QString category = folder.dataFolder() + QStringLiteral("/员工信息类别.edb");
    const QString wages = folder.dataFolder() + QStringLiteral("/工资2005.edb");
    {
        TableDatabase db;
        ASSERT_TRUE(db.create(wages, {{QStringLiteral("员工编号"), FieldKind::Text, 20}})) << db.lastError().toStdString();
    }
    const QStringList tables{category, wages};
    QList<int> before;
    for (const QString& table : tables) {
        before << recordsInFileAlone(table);
        ASSERT_GE(before.last(), 0);
    }

    const ProgramRun killed = folder.run(QStringLiteral("unopened-killed"));
    ASSERT_FALSE(killed.normalExit) << shown(killed);
    ASSERT_EQ(killed.lines, QStringList{QStringLiteral("changed")});
    for (qsizetype i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(tables[i].toStdString());
        ASSERT_GT(QFileInfo(tables[i] + QStringLiteral("-wal")).size(), 0);
        EXPECT_EQ(recordsInFileAlone(tables[i]), before[i]);
    }
    // The category table's log as the kill left it, for the foreign log below.
    QTemporaryDir kept;
    const QString oldLog = kept.filePath(QStringLiteral("old-wal"));
    ASSERT_TRUE(kept.isValid() && QFile::copy(category + QStringLiteral("-wal"), oldLog));

    const ProgramRun end = folder.run(QStringLiteral("unopened-close"));
    EXPECT_TRUE(end.normalExit);
    EXPECT_EQ(end.exitCode, 0);
    EXPECT_EQ(end.lines, QStringList{QStringLiteral("opened 0")});  // neither table was opened, no box
    EXPECT_EQ(logsIn(folder.dataFolder()), QStringList());
    for (qsizetype i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(tables[i].toStdString());
        EXPECT_EQ(recordsInFileAlone(tables[i]), before[i] + 1);
    }

    // Taking the log in gave the file a new log owner: the old log, put back
    // as a restore might, is another file's now. The end leaves both as they
    // are and says nothing; opening the table refuses it with the reason.
    ASSERT_TRUE(QFile::copy(oldLog, category + QStringLiteral("-wal")));
    const QMap<QString, QString> files = folder.snapshot();
    const ProgramRun foreign = folder.run(QStringLiteral("unopened-close"));
    EXPECT_TRUE(foreign.normalExit);
    EXPECT_EQ(foreign.exitCode, 0);
    EXPECT_EQ(foreign.lines, QStringList{QStringLiteral("opened 0")});
    const QMap<QString, QString> after = folder.snapshot();
    for (const QString& file : {category, category + QStringLiteral("-wal")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(files.value(file).isEmpty());
        EXPECT_EQ(after.value(file), files.value(file));
    }
    EXPECT_EQ(logsIn(folder.dataFolder()), QStringList{QStringLiteral("员工信息类别.edb-wal")});
    TableDatabase db;
    EXPECT_FALSE(db.open(category));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("不属于这个表文件"))) << db.lastError().toStdString();
    EXPECT_EQ(recordsInFileAlone(category), before[0] + 1);
}

}  // namespace
