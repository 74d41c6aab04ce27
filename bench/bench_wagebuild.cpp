// Building one month's wages for every employee of the workload (5,000
// employees, 300 departments, 20 schemes of 15 items, 300,000 wage records):
// the build window from the 增加 click to its last write committed, against
// the literal walk (a work file "e.edb" per employee and a walk of the whole
// wage table per employee). Every run starts from the same laid-out data
// folder; the summary compares the wage tables and work files that the two
// leave behind and prints the times and the peak resident memory.
#include "bench/workload.h"

#include "data/localdataaccess.h"
#include "data/tableopener.h"
#include "payroll/buildwagetablewindow.h"
#include "payroll/formula.h"
#include "personnel/departmenttree.h"
#include "state/globals.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/testsession.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// No department bears this name, so the build takes every employee.
const QString kEveryone = QStringLiteral("全体员工");
const QString kNewYear = QStringLiteral("2006");
const QString kNewMonth = QStringLiteral("1");
// The last month of the workload's wages: every employee has a record there.
const QString kOldYear = QStringLiteral("2005");
const QString kOldMonth = QStringLiteral("12");

QString gPristine;  // the laid-out program folder every run copies

// The key must carry its colon, as in "VmRSS:", because the number is taken from whatever follows
// it. The kernel gives kilobytes, so "VmRSS:   204800 kB" is cut to "204800 kB", then "204800",
// and comes back as 200. A status file that does not open or a key that is not found gives 0.
double megabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts the peak ("VmHWM") again from the present size.
void resetPeak()
{
    // Writing 5 to clear_refs makes the kernel set the high-water mark back to the current
    // resident size. If the file does not open, the mark stays, and a later VmHWM covers the
    // process since its start.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// What one run leaves behind. runBuild fills in the time and memory, Run::digest the hash and
// record count, and the window build the message texts; the literal walk leaves messages empty.
struct Outcome {
    double seconds = 0;
    QByteArray digest;  // of the wage table and both work files
    qint64 wageRecords = 0;
    double residentBefore = 0;
    double peakDuring = 0;
    QStringList messages;
};
// Keyed by "build new", "literal existing" and so on; main puts the same keys together from a
// prefix and a month word, so the two must stay in step. A benchmark's later iteration replaces
// the earlier one.
std::map<std::string, Outcome> gOutcomes;

// Every record of the current table, every field, into the hash.
qint64 hashCurrentTable(TableDatabase& db, QCryptographicHash& hash)
{
    qint64 records = 0;
    // Works on whichever table is selected, so the caller selects or opens it first. Fields are
    // numbered from 1. The walk leaves the table past its last record.
    const int fields = db.fieldCount();
    QStringList names;
    for (int f = 1; f <= fields; ++f)
        names.append(db.fieldName(f));
    // The field names go in first, so tables with equal values but renamed or reordered fields
    // still hash differently.
    hash.addData(names.join(u'|').toUtf8());
    for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip()) {
        ++records;
        for (const QString& name : std::as_const(names)) {
            const FieldValue value = db.read(name);
            QByteArray bytes;
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // Each kind of value gets one byte form: text as UTF-8, binary data as it is,
                    // an empty value as "-", and the rest as a double. Seventeen significant
                    // digits are enough to tell any two different doubles apart, so even a
                    // last-bit difference in an amount shows in the digest.
                    if constexpr (std::is_same_v<T, QString>)
                        bytes = v.toUtf8();
                    else if constexpr (std::is_same_v<T, QByteArray>)
                        bytes = v;
                    else if constexpr (std::is_same_v<T, std::monostate>)
                        bytes = "-";
                    else
                        bytes = QByteArray::number(double(v), 'g', 17);
                },
                value.data());
            // A unit separator ends each field and a record separator each record. Without them
            // the neighbours "12" and "3" would feed the hash the same bytes as "1" and "23".
            hash.addData(bytes);
            hash.addData("\x1f");
        }
        hash.addData("\x1e");
    }
    return records;
}

// One program folder copied from the pristine one, a working directory of
// its own, the tables open as the wage window leaves them.
class Run {
public:
    // Must succeed before a build or digest is run. It changes process-wide state (the working
    // directory and the globals), which the destructor undoes, so two Runs must not be alive at
    // once.
    bool prepare(QString& error)
    {
        if (!m_dir.isValid()) {
            error = QStringLiteral("no temporary folder");
            return false;
        }
        const QString program = m_dir.filePath(QStringLiteral("program"));
        const QString work = m_dir.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        QDirIterator files(gPristine, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString source = files.next();
            // The part cut off is the pristine path without its closing slash, so the rest still
            // begins with one: "<pristine>/x/y" becomes program + "/x/y". The folder is made first
            // because QFile::copy does not create it.
            const QString target = program + source.mid(gPristine.size());
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(source, target)) {
                error = QStringLiteral("cannot copy ") + source;
                return false;
            }
        }
        // The builds name their work files without a folder ("d.edb", "e.edb"), so they land in
        // the current directory. Moving there keeps them out of the program folder and gives
        // digest one place to look.
        QDir::setCurrent(work);
        initGlobals();
        gRunDirectory = program + QLatin1Char('/');
        gDataAccess = std::make_unique<LocalDataAccess>();
        openAllTables(*gDataAccess, gRunDirectory);
        // openAllTables is not asked for a result here; the wage table being open is the test for
        // going on.
        if (!TableDatabase::instance().isOpen(QStringLiteral("工资2005"))) {
            error = QStringLiteral("the wage table did not open");
            return false;
        }
        return true;
    }

    // The wage table and the two work files as they are now.
    void digest(Outcome& outcome)
    {
        TableDatabase& db = TableDatabase::instance();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        db.select(QStringLiteral("工资2005"));
        outcome.wageRecords = hashCurrentTable(db, hash);
        // Both files are hashed in a fixed order under a temporary alias and closed again. A file
        // that does not open adds the word "missing", so a run without it cannot match a run that
        // has it.
        for (const char* file : {"d.edb", "e.edb"}) {
            const QString path = QDir::current().filePath(QString::fromLatin1(file));
            if (db.open(path, QStringLiteral("work"))) {
                hashCurrentTable(db, hash);
                db.close(path);
            } else {
                hash.addData("missing");
            }
        }
        outcome.digest = hash.result().toHex();
    }

    ~Run()
    {
        // The tables are closed while the globals still exist, and the working directory is left
        // before m_dir goes. Members are destroyed after this body, so the temporary folder is
        // removed with no table open in it and no process standing in it.
        TableDatabase::instance().closeAll();
        releaseGlobals();
        QDir::setCurrent(QDir::tempPath());
    }

private:
    QTemporaryDir m_dir;
};

// The build window: the operator types the department, year and month and
// presses "增加"; every question is answered Yes.
std::optional<double> buildThroughTheWindow(const QString& year, const QString& month, bool overwrite,
                                            QStringList& messages)
{
    bool failed = false;
    double seconds = 0;
    {
        // Anything the session reports as a failure is printed and remembered, and makes the whole
        // build count as unfinished.
        ui::TestSession session([&](const QString& message) {
            std::fprintf(stderr, "%s\n", message.toUtf8().constData());
            failed = true;
        });
        // Answers are queued before the window opens, in the order the questions come. With
        // overwrite there are three, otherwise two; one too many or too few would shift the later
        // answers onto the wrong question.
        session.answerMessage(ui::MessageAnswer::Yes);       // confirmation
        if (overwrite)
            session.answerMessage(ui::MessageAnswer::Yes);   // overwrite, asked once
        session.answerMessage(ui::MessageAnswer::Yes);       // go on building
        session.onModal<BuildWageTableWindow>([&](BuildWageTableWindow& w) {
            w.编辑框1->setText(kEveryone);
            w.编辑框2->setText(year);
            w.编辑框3->setText(month);
            // The clock covers the click alone. Opening the window, filling in the boxes and
            // destroying the window stay outside the time.
            const auto start = std::chrono::steady_clock::now();
            w.增加工资按钮->click();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            w.destroyWindow();
        });
        ui::loadModal<BuildWageTableWindow>();
        // Copied out before the block ends, since the session goes with it.
        messages = session.messageTexts();
    }
    const QString closing = QStringLiteral("已成功添加") + kEveryone + QStringLiteral("部门") + year
        + QStringLiteral("年") + month + QStringLiteral("月份的工资，是否要继续添加？");
    // The build counts as finished when its last message is exactly the closing question for this
    // department, year and month. Any other ending gives no time, so an aborted build cannot pass
    // for a fast one.
    if (failed || messages.isEmpty() || messages.last() != closing)
        return std::nullopt;
    return seconds;
}

// The build exactly as its steps read, with every question answered Yes: a
// copy of the scheme's items into "e.edb" for each employee, and a walk of
// the wage table from its first record comparing the three key texts.
double buildLiterally(const QString& year, const QString& month)
{
    const QString number = QStringLiteral("员工编号");
    const QString schemeNumber = QStringLiteral("套帐编号");
    const QString code = QStringLiteral("部门编码");
    DataAccess& a = *gDataAccess;
    // The cast relies on Run::prepare having put a LocalDataAccess into gDataAccess.
    TableDatabase& db = static_cast<LocalDataAccess&>(a).database();
    ScriptComponent script;
    const auto start = std::chrono::steady_clock::now();

    openAllTables(a, gRunDirectory);
    // Stays empty when no department has the name looked for. Every text starts with an empty one,
    // so the filter below then accepts every employee; a code that was found would take that
    // department and those whose codes begin with it.
    QString chosen;
    a.selectTable(departmentTablePath());
    a.first();
    for (int i = 0, n = a.recordCount(); i < n; ++i, a.skip(1)) {
        if (a.readText(kDepartmentNameField) == kEveryone) {
            chosen = a.readText(kDepartmentCodeField);
            break;
        }
    }
    a.selectTable(QStringLiteral("员工信息表"));
    a.first();
    // The filter reads the record that the copy is standing on, so the employee table has to be
    // the selected one. Three fields are enough for the loop below.
    db.copyAccepted(QStringLiteral("d.edb"), [&] { return gDataAccess->readText(code).startsWith(chosen); },
                    {number, schemeNumber, code});
    a.openTable(QStringLiteral("d.edb"), QString(), 0, QStringLiteral("d"));
    a.selectTable(QStringLiteral("d"));
    a.first();
    const int employees = a.recordCount();
    for (int e = 0; e < employees; ++e) {
        QStringList names;
        QList<double> amounts;
        const QString id = a.readText(number);
        const qint32 scheme = qint32(std::trunc(a.readNumber(schemeNumber)));
        a.selectTable(QStringLiteral("套帐项目列表"));
        a.first();
        // The scheme number is stored as a floating value, so it is matched within 1e-7: for
        // scheme 3, a stored 3.00000005 is accepted and 4 is not. Each employee's copy reuses the
        // same file name, so the file left for digest holds the last employee's items.
        db.copyAccepted(QStringLiteral("e.edb"),
                        [&] { return std::fabs(gDataAccess->readNumber(schemeNumber) - scheme) <= 1e-7; });
        a.openTable(QStringLiteral("e.edb"), QString(), 0, QStringLiteral("e"));
        a.selectTable(QStringLiteral("e"));
        a.first();
        for (int i = 0, n = a.recordCount(); i < n; ++i) {
            names.append(a.readText(QStringLiteral("项目名称")));
            amounts.append(evaluateFormula(nullptr, script, a, a.readText(QStringLiteral("项目公式"))));
            a.skip(1);
        }
        // Closed before the next employee's copy writes to the same file name.
        a.closeTable(QStringLiteral("e"));
        a.selectTable(QStringLiteral("工资2005"));
        a.first();
        bool found = false;
        // For a new month nothing matches, so every employee walks the whole table: 5,000 times at
        // least 300,000 records is over 1.5 billion steps. A match ends the walk without a skip,
        // which leaves the table on the record to be overwritten.
        for (int i = 0, n = a.recordCount(); i < n && !found; ++i) {
            found = a.readText(number) == id && a.readText(QStringLiteral("年份")) == year
                && a.readText(QStringLiteral("月份")) == month;
            if (!found)
                a.skip(1);
        }
        if (!found)
            a.appendBlankRecord();
        // These writes go to the current record, either the one found or the blank one just
        // appended. Item names serve as field names, and names[i] belongs to amounts[i].
        a.writeText(number, id);
        a.writeText(QStringLiteral("年份"), year);
        a.writeText(QStringLiteral("月份"), month);
        a.writeText(QStringLiteral("套帐类型"), QString::number(scheme));
        for (qsizetype i = 0; i < names.size(); ++i)
            a.writeNumber(names[i], amounts[i]);
        // Reading and skipping act on the selected table, so the employee list has to be selected
        // again before moving on.
        a.selectTable(QStringLiteral("d"));
        a.skip(1);
    }
    a.closeTable(QStringLiteral("d"));
    // Committed before the clock is read, so the time includes the writing, as it does for the
    // window.
    db.commit(QStringLiteral("工资2005"));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration gets a fresh Run, so no build sees the records of an earlier one. The overwrite
// flag matters to the window path, where it adds one answer; the literal walk finds existing
// records by itself.
void runBuild(benchmark::State& state, const char* key, const QString& year, const QString& month, bool overwrite,
              bool literal)
{
    for (auto _ : state) {
        Run run;
        QString error;
        if (!run.prepare(error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        Outcome outcome;
        // The resident size is read first and the peak reset next, so the peak belongs to the
        // build and not to the copying and opening in prepare.
        outcome.residentBefore = megabytes("VmRSS:");
        resetPeak();
        if (literal) {
            outcome.seconds = buildLiterally(year, month);
        } else {
            const std::optional<double> seconds = buildThroughTheWindow(year, month, overwrite, outcome.messages);
            if (!seconds) {
                // Returning here stores no outcome for this iteration. If none was stored before,
                // the key is absent and main leaves out the comparison.
                state.SkipWithError((QStringLiteral("the build did not finish: ") + outcome.messages.join(u'/')).toUtf8().constData());
                return;
            }
            outcome.seconds = *seconds;
        }
        // Read before digest, whose walk over all the tables would otherwise count towards the
        // peak.
        outcome.peakDuring = megabytes("VmHWM:");
        // The benchmarks are registered with manual time, so this value is the one reported;
        // preparing and hashing do not enter into it.
        state.SetIterationTime(outcome.seconds);
        state.PauseTiming();
        run.digest(outcome);
        state.ResumeTiming();
        gOutcomes[key] = outcome;
    }
    state.counters["peak_MB"] = gOutcomes[key].peakDuring;
    state.counters["before_MB"] = gOutcomes[key].residentBefore;
}

void BM_BuildNewMonth(benchmark::State& state)
{
    runBuild(state, "build new", kNewYear, kNewMonth, false, false);
}

void BM_BuildExistingMonth(benchmark::State& state)
{
    runBuild(state, "build existing", kOldYear, kOldMonth, true, false);
}

void BM_LiteralNewMonth(benchmark::State& state)
{
    runBuild(state, "literal new", kNewYear, kNewMonth, false, true);
}

void BM_LiteralExistingMonth(benchmark::State& state)
{
    runBuild(state, "literal existing", kOldYear, kOldMonth, true, true);
}

}  // namespace

BENCHMARK(BM_BuildNewMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_BuildExistingMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_LiteralNewMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LiteralExistingMonth)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is constructed, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    gPristine = root.filePath(QStringLiteral("pristine"));
    // Laid out in a child process, so its memory is not in this one's peak.
    const pid_t child = fork();
    if (child == 0) {
        QString error;
        const bool ok = layOutWorkload(gPristine, WorkloadSize(), &error);
        if (!ok)
            std::fprintf(stderr, "workload: %s\n", error.toUtf8().constData());
        // _exit skips destructors and exit handlers. A normal return would run the child's copy of
        // root's destructor and delete the folder the parent is about to use.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal is caught by the first test, a failed layout by its exit code 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 1;

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nOne month for every employee (5,000 employees, 300,000 wage records; goal <= 1000 ms):\n");
    for (const auto& [key, o] : gOutcomes)
        std::printf("  %-17s %9.1f ms   %lld wage records afterwards   resident before %.0f MB, peak %.0f MB\n",
                    key.c_str(), o.seconds * 1000.0, static_cast<long long>(o.wageRecords), o.residentBefore,
                    o.peakDuring);
    // A pair is compared when both of its benchmarks stored an outcome. The times are those of the
    // last iterations: 600 s against 0.5 s would print as 1200x.
    for (const char* month : {"new", "existing"}) {
        const auto build = gOutcomes.find(std::string("build ") + month);
        const auto literal = gOutcomes.find(std::string("literal ") + month);
        if (build == gOutcomes.end() || literal == gOutcomes.end())
            continue;
        std::printf("  %s month: results %s the literal walk's, %.0fx faster\n", month,
                    build->second.digest == literal->second.digest ? "identical to" : "DIFFER FROM",
                    literal->second.seconds / build->second.seconds);
    }
    return 0;
}
