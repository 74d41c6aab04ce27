/*
 * Starts the scripted session as a child process, kills it in mid-work and then examines the
 * folder it leaves behind. A round first notes how long the report is, waits for progress or time
 * to pass, kills, and runs the table, commit and login checks in that order, stopping at the first
 * that fails. The checks touch the files only after the child has been waited for. The report file
 * links the two processes: it says what the tables must hold at least. A check answers with an
 * empty text on success, otherwise with the failure in words.
 */
#include "bench/crashround.h"

#include "data/tabledatabase.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>

#include <sqlite3.h>

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// PRAGMA integrity_check straight through SQLite, read-only, on a closed file.
QString integrityOf(const QString& path)
{
    // Stays "cannot open" unless the statement can be prepared. A sound database yields the single
    // row "ok", so the caller compares with exactly that; several problem rows are joined with ";
    // ". The handle is closed on the failure path too, because SQLite may hand one out even when
    // opening fails.
    sqlite3* raw = nullptr;
    QString result = u("cannot open");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            QStringList lines;
            while (sqlite3_step(stmt) == SQLITE_ROW)
                lines.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
            result = lines.join(u("; "));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(raw);
    return result;
}

// Reading the standard error channel changes the process object, hence the const_cast. It also
// drains the channel, so a second call for the same process would show only newer output.
QString describe(const QProcess& process)
{
    return u(" (exit ") + QString::number(process.exitCode()) + u("): ")
           + QString::fromLocal8Bit(const_cast<QProcess&>(process).readAllStandardError()).trimmed();
}

}  // namespace

CrashRig::CrashRig(const QString& sessionProgram, const QString& folder)
    : m_program(sessionProgram), m_folder(folder), m_report(QDir(folder).filePath(u("commits.txt")))
{
}

WorkloadSize CrashRig::crashWorkload()
{
    // 300 employees times 12 months is exactly the 3600 wage records asked for. The laid-out
    // months fall in 2001 while the session builds from 2100 on, so the two do not mix.
    WorkloadSize size;
    size.employees = 300;
    size.departments = 30;
    size.departmentLevels = 3;
    size.schemes = 5;
    size.itemsPerScheme = 10;
    size.wageMonths = 12;
    size.wageRecords = 3600;
    size.categoryEntriesPerKind = 10;
    return size;
}

bool CrashRig::layOut(const WorkloadSize& size, QString* error)
{
    // A report left from an earlier layout would demand employees and months that the fresh tables
    // do not hold.
    QFile::remove(m_report);
    m_employees = m_months = 0;
    return layOutWorkload(m_folder, size, error);
}

QString CrashRig::round(int killAfterMs, unsigned seed, int afterCommits)
{
    // The report keeps the lines of earlier rounds, so progress is measured from here: with 10
    // lines now and afterCommits 3, the wait ends at 13.
    const qsizetype reported = reportLines();
    QProcess session;
    session.setWorkingDirectory(m_folder);
    session.start(m_program, {m_folder, m_report, u("work"), QString::number(seed)});
    if (!session.waitForStarted(10000))
        return u("the session does not start: ") + session.errorString();
    // Polled: the report grows only after a commit.
    for (int waited = 0; afterCommits > 0 && reportLines() < reported + afterCommits; waited += 20) {
        // waitForFinished() doubles as the 20 ms pause of the poll. A session that exits here, or
        // reports too little for about a minute, fails the round; the QProcess destructor ends one
        // that is still running.
        if (waited > 60000 || session.waitForFinished(20))
            return u("the session made no progress") + describe(session);
    }
    // This wait is the delay before the kill. Work mode loops without end, so finishing by itself
    // counts as a failure. With afterCommits given, the delay starts once those commits are
    // reported.
    if (session.waitForFinished(killAfterMs))
        return u("the session ended before the kill") + describe(session);
    session.kill();  // SIGKILL
    // The process has to be gone, and its file locks with it, before the checks open the tables.
    session.waitForFinished(10000);

    QString failure = verifyTables();
    if (failure.isEmpty())
        failure = verifyCommits();
    if (failure.isEmpty())
        failure = verifyLogin();
    return failure;
}

qsizetype CrashRig::reportLines() const
{
    QFile file(m_report);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Counts line ends, so a line whose newline is not yet written does not count as a commit.
    return file.readAll().count('\n');
}

QString CrashRig::verifyTables()
{
    QStringList files;
    const QDir data(QDir(m_folder).filePath(u("数据库")));
    for (const QString& name : data.entryList({u("*.edb")}, QDir::Files))
        files.append(data.filePath(name));
    const QDir work(m_folder);
    for (const QString& name : work.entryList({u("*.edb")}, QDir::Files))
        files.append(work.filePath(name));
    if (files.size() < 8)
        return u("table files are missing: ") + files.join(u(", "));
    // The inner block destroys the engine's database object before SQLite opens the same file
    // directly. The engine goes first because a read-only connection cannot roll back a journal
    // left by the kill.
    for (const QString& path : files) {
        {
            TableDatabase db;
            if (!db.open(path))
                return u("does not open: ") + path + u(": ") + db.lastError();
            db.recordCount();
        }
        const QString integrity = integrityOf(path);
        if (integrity != u("ok"))
            return u("integrity check of ") + path + u(": ") + integrity;
    }
    return {};
}

QString CrashRig::verifyCommits()
{
    QFile file(m_report);
    if (!file.open(QIODevice::ReadOnly))
        return u("no report");
    QHash<QString, QString> employees;           // number -> name
    QHash<QString, int> months;                  // "year/month" -> records
    int logins = 0;
    // The number of fields and the leading letter decide what a line is; the empty piece after the
    // last newline matches none. For a repeated employee or month the later line wins, and for
    // logins the highest count is kept.
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QStringList f = QString::fromUtf8(raw).split(QLatin1Char(' '));
        if (f.size() == 3 && f[0] == u("E"))
            employees.insert(f[1], f[2]);
        else if (f.size() == 4 && f[0] == u("W"))
            months.insert(f[1] + u("/") + f[2], f[3].toInt());
        else if (f.size() == 2 && f[0] == u("L"))
            logins = std::max(logins, f[1].toInt());
    }
    m_employees = int(employees.size());
    m_months = int(months.size());

    TableDatabase db;
    const QString folder = QDir(m_folder).filePath(u("数据库")) + u("/");
    if (!db.open(folder + u("员工信息类别.edb")))
        return db.lastError();
    // The employee table stores category entries by record id, so these ids are what its four
    // category fields are checked against.
    QSet<qint64> categoryIds;
    for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1))
        categoryIds.insert(db.recordId());

    if (!db.open(folder + u("员工信息.edb")))
        return db.lastError();
    QHash<QString, int> seen;
    for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1)) {
        const QString number = db.readText(u("员工编号"));
        const auto expected = employees.constFind(number);
        // Employees from the layout are not in the report, nor is one committed just before a
        // kill; neither is judged.
        if (expected == employees.cend())
            continue;
        ++seen[number];
        if (db.readText(u("员工姓名")) != *expected)
            return u("employee ") + number + u(" lost its name");
        for (const char* kind : {"学历", "籍贯", "职务", "银行名称"})
            if (!categoryIds.contains(qint64(db.readNumber(u(kind)))))
                return u("employee ") + number + u(" refers to a missing category entry");
    }
    // Walks the report and not the table, so an employee missing from the table shows up as 0
    // times and a doubled one as 2.
    for (auto it = employees.cbegin(); it != employees.cend(); ++it)
        if (seen.value(it.key()) != 1)
            return u("employee ") + it.key() + u(" is there ") + QString::number(seen.value(it.key()))
                   + u(" times");

    if (!db.open(folder + u("工资2005.edb")))
        return db.lastError();
    QHash<QString, int> built;
    for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1)) {
        const QString key = db.readText(u("年份")) + u("/") + db.readText(u("月份"));
        if (months.contains(key))
            ++built[key];
    }
    // The count must match exactly: a month with fewer records means a build that was only partly
    // kept, one with more means records added twice.
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        if (built.value(it.key()) != it.value())
            return u("month ") + it.key() + u(" holds ") + QString::number(built.value(it.key())) + u(" of ")
                   + QString::number(it.value()) + u(" wage records");

    if (!db.open(folder + u("登入账号.edb")))
        return db.lastError();
    db.first();
    // Only a lower bound, since the session commits a login before reporting it and a kill in
    // between leaves the table one ahead.
    if (int(db.readNumber(u("登录次数"))) < logins)
        return u("the login count went back");
    return {};
}

QString CrashRig::verifyLogin()
{
    QProcess session;
    session.setWorkingDirectory(m_folder);
    // Login mode takes no seed and ends by itself. It appends its own login line to the report,
    // which the next round includes in its starting count.
    session.start(m_program, {m_folder, m_report, u("login")});
    if (!session.waitForFinished(60000) || session.exitStatus() != QProcess::NormalExit || session.exitCode() != 0)
        return u("the program does not start and log in again") + describe(session);
    if (!session.readAllStandardOutput().contains("logged in"))
        return u("the program did not report its login");
    return {};
}
