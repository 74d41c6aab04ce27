// The table database against raw SQLite on the same data, in the same run:
// a wage-like table of 300,000 records (4 text keys, 20 amounts), generated
// once into a temporary folder. Each engine benchmark has a raw SQLite twin;
// the summary at the end prints the figures side by side with their ratios.
#include "data/tabledatabase.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRecords = 300000;
constexpr int kAmounts = 20;
// Must not exceed kRecords: the write benchmarks change the first 200,000 records, one write each.
constexpr int kWrites = 200000;

// Filled by main before the first benchmark runs and read by the benchmarks and the summary. The
// paths lie in main's temporary folder.
struct Setup {
    QString table;      // the engine's file
    QString rawTable;   // a copy of it for the raw SQLite twins
    QString copyTarget;
    QString rawCopyTarget;
    double fileMegabytes = 0;
    double rssBeforeOpen = 0;
    double rssAfterOpen = 0;
    double openSeconds = 0;
};
Setup gSetup;

const QString kNumber = QStringLiteral("工号");
const QString kName = QStringLiteral("姓名");
const QString kMonth = QStringLiteral("年月");
const QString kDepartment = QStringLiteral("部门编码");
// The month of every tenth record (i % 10 == 2), so a copy by this value takes 30,000 of them.
const QString kMarch = QStringLiteral("2005-03");

// Counts from 1: the amounts are 项目1 to 项目20.
QString amountName(int k)
{
    return QStringLiteral("项目%1").arg(k);
}

// The process's resident memory from Linux's /proc, or 0 when it cannot be read. The line gives
// kilobytes: "VmRSS:  204800 kB" loses its six-character label, is trimmed and cut at the space,
// and 204800 / 1024 gives 200.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

bool generate(const QString& path)
{
    // The order of the fields fixes the column names in the raw SQL: the four texts are c1 to c4
    // and the amounts c5 to c24. Moving a field here means changing the queries of the raw twins.
    std::vector<FieldDescription> fields = {
        {kNumber, FieldKind::Text, 10}, {kName, FieldKind::Text, 8}, {kMonth, FieldKind::Text, 7},
        {kDepartment, FieldKind::Text, 12}};
    for (int k = 1; k <= kAmounts; ++k)
        fields.push_back({amountName(k), FieldKind::Double, 8});
    TableDatabase db;
    if (!db.create(path, fields) || !db.open(path))
        return false;
    std::vector<FieldValue> values(fields.size());
    for (int i = 0; i < kRecords; ++i) {
        // Ten records in a row belong to one employee, one for each month from 01 to 10. Record
        // 12345 has number E001234, name 员工1234, month 2005-06 and department 001024 (12345 % 37 =
        // 24); its first amount is 456765 / 100 = 4567.65.
        values[0] = FieldValue::text(QStringLiteral("E%1").arg(i / 10, 6, 10, QLatin1Char('0')));
        values[1] = FieldValue::text(QStringLiteral("员工%1").arg(i / 10));
        values[2] = FieldValue::text(QStringLiteral("2005-%1").arg(i % 10 + 1, 2, 10, QLatin1Char('0')));
        values[3] = FieldValue::text(QStringLiteral("001%1").arg(i % 37, 3, 10, QLatin1Char('0')));
        for (int k = 0; k < kAmounts; ++k)
            values[std::size_t(4 + k)] = FieldValue::number(double((i * 37 + k * 1013) % 500000) / 100.0);
        if (!db.append(values))
            return false;
    }
    return db.commit() && db.close();
}

// Generated in a child process, so that none of its memory shows in our resident size.
bool generateApart(const QString& path)
{
    const pid_t child = ::fork();
    // _exit leaves the child at once, without running exit handlers or writing out stdio buffers
    // it inherited from the parent. The exit code carries the result of generate.
    if (child == 0)
        ::_exit(generate(path) ? 0 : 1);
    int status = 0;
    // False as well when the fork failed (child is -1, nothing to wait for) or when a signal ended
    // the child, which leaves no exit code.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The caller closes the connection. With exclusive locking it keeps its lock on the file once
// taken, so each benchmark has to close it before the next one opens the same file.
sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The engine's settings, for a fair comparison of the writes.
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr,
                 nullptr, nullptr);
    return db;
}

// The caller finalizes the statement. It stays null when the SQL does not compile.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return stmt;
}

// --- Open ------------------------------------------------------------------------

void BM_Open_Engine(benchmark::State& state)
{
    for (auto _ : state) {
        // A new object each time, so no iteration finds the table already open.
        TableDatabase db;
        if (!db.open(gSetup.table))
            state.SkipWithError(db.lastError().toStdString().c_str());
        benchmark::DoNotOptimize(db.recordCount());
        state.PauseTiming();
        // Closing is kept out of the time; the destructor at the end of the pass then has no open
        // table left.
        db.closeAll();
        state.ResumeTiming();
    }
    // The memory figures come from the open in main. By now the process may hold memory from
    // earlier iterations, and a measurement here would mix the two.
    state.counters["rss_MB"] = gSetup.rssAfterOpen;
    state.counters["rss_growth_MB"] = gSetup.rssAfterOpen - gSetup.rssBeforeOpen;
    state.counters["file_MB"] = gSetup.fileMegabytes;
}

// Times open, reading every value and close together. It uses a plain read-only connection without
// the settings of openRaw.
void BM_Open_Raw_ReadAll(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(gSetup.rawTable).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* stmt = prepare(db, "SELECT * FROM tdb_records");
        double total = 0;
        qint64 bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Column 0 is the id, so the texts are 1 to 4 and the amounts 5 to 24.
            for (int c = 1; c <= 4; ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                // Asked for after the text, so it is the length of the UTF-8 form just fetched.
                bytes += sqlite3_column_bytes(stmt, c);
            }
            for (int c = 5; c <= 4 + kAmounts; ++c)
                total += sqlite3_column_double(stmt, c);
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
}

// --- Scan: three fields of every record --------------------------------------------

void BM_Scan_Engine(benchmark::State& state)
{
    TableDatabase db;
    if (!db.open(gSetup.table)) {
        state.SkipWithError(db.lastError().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        double total = 0;
        qsizetype length = 0;
        for (db.first(); !db.isAfterLast(); db.skip()) {
            length += db.readText(QStringLiteral("工号")).size();
            total += db.readNumber(QStringLiteral("项目1"));
            total += db.readNumber(QStringLiteral("项目20"));
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(length);
    }
}

// What an engine that reads through to SQLite does: one SELECT per record.
void BM_Scan_Raw_SelectPerRecord(benchmark::State& state)
{
    sqlite3* db = openRaw(gSetup.rawTable);
    // The same three fields as in the engine's scan: c1 is 工号, c5 is 项目1 and c24 is 项目20.
    sqlite3_stmt* stmt = prepare(db, "SELECT c1, c5, c24 FROM tdb_records WHERE id = ?1");
    for (auto _ : state) {
        double total = 0;
        qint64 length = 0;
        // Relies on the ids running from 1 to kRecords without a gap.
        for (int id = 1; id <= kRecords; ++id) {
            sqlite3_bind_int(stmt, 1, id);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                // Made into a QString because the engine's readText hands one out too; otherwise
                // the raw side would be spared the conversion.
                length += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                            sqlite3_column_bytes(stmt, 0)).size();
                total += sqlite3_column_double(stmt, 1) + sqlite3_column_double(stmt, 2);
            }
            sqlite3_reset(stmt);
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(length);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// For reference: one SELECT stepped over every record.
void BM_Scan_Raw_SteppedSelect(benchmark::State& state)
{
    sqlite3* db = openRaw(gSetup.rawTable);
    sqlite3_stmt* stmt = prepare(db, "SELECT c1, c5, c24 FROM tdb_records");
    for (auto _ : state) {
        double total = 0;
        qint64 length = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            length += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                        sqlite3_column_bytes(stmt, 0)).size();
            total += sqlite3_column_double(stmt, 1) + sqlite3_column_double(stmt, 2);
        }
        // Rewinds the statement, so that the next iteration steps over all the records again.
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(length);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// --- 200,000 writes and one commit ---------------------------------------------------

void BM_Write_Engine(benchmark::State& state)
{
    TableDatabase db;
    if (!db.open(gSetup.table)) {
        state.SkipWithError(db.lastError().toStdString().c_str());
        return;
    }
    // Makes the values differ from those of the round before: record index 10 gets 10.25, then
    // 10.5, then 10.75. An unchanged value could otherwise make a write cheaper.
    double round = 0;
    for (auto _ : state) {
        round += 1;
        // The writes go to the current record and skip moves on, so each round has to start at the
        // first record again.
        db.first();
        for (int i = 0; i < kWrites; ++i) {
            db.writeNumber(QStringLiteral("项目5"), double(i) + round / 4);
            db.skip();
        }
        // The commit is inside the time: the target covers the writes and getting them into the
        // file. The changed 项目5 stays in the table for later benchmarks, which use other fields to
        // scan and select.
        if (!db.commit())
            state.SkipWithError(db.lastError().toStdString().c_str());
    }
}

void BM_Write_Raw(benchmark::State& state)
{
    sqlite3* db = openRaw(gSetup.rawTable);
    // c9 is 项目5, after four texts and four amounts: the field that the engine's benchmark writes.
    sqlite3_stmt* stmt = prepare(db, "UPDATE tdb_records SET c9 = ?1 WHERE id = ?2");
    double round = 0;
    for (auto _ : state) {
        round += 1;
        // Without this each UPDATE would be its own transaction with its own sync to disk, and the
        // comparison would be with 200,000 commits.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kWrites; ++i) {
            sqlite3_bind_double(stmt, 1, double(i) + round / 4);
            // Ids start at 1, so index 0 writes record 1.
            sqlite3_bind_int(stmt, 2, i + 1);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// --- Copy of the records a predicate accepts (10 %) -------------------------------------

void BM_Copy_Engine(benchmark::State& state)
{
    TableDatabase db;
    if (!db.open(gSetup.table)) {
        state.SkipWithError(db.lastError().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        // The predicate gets no argument: it reads the field through db, which stands on the
        // record in question while it is called.
        const bool copied = db.copyAccepted(gSetup.copyTarget, [&] { return db.readText(QStringLiteral("年月")) == kMarch; });
        if (!copied)
            state.SkipWithError(db.lastError().toStdString().c_str());
    }
}

void BM_Copy_Raw(benchmark::State& state)
{
    sqlite3* db = openRaw(gSetup.rawTable);
    const QByteArray target = QFile::encodeName(gSetup.rawCopyTarget);
    for (auto _ : state) {
        state.PauseTiming();
        // The file of the previous iteration still has the table, and CREATE TABLE would fail on
        // it. Removing it is not part of the copy, hence the paused clock.
        QFile::remove(gSetup.rawCopyTarget);
        state.ResumeTiming();
        sqlite3_stmt* attach = prepare(db, "ATTACH ?1 AS copy");
        // Bound as a value, so the path needs no quoting. SQLITE_STATIC is enough because target
        // outlives the statement.
        sqlite3_bind_text(attach, 1, target.constData(), int(target.size()), SQLITE_STATIC);
        if (sqlite3_step(attach) != SQLITE_DONE)
            std::fprintf(stderr, "attach: %s\n", sqlite3_errmsg(db));
        sqlite3_finalize(attach);
        // WHERE 0 is never true, so the first statement takes over the columns and no rows; the
        // second brings the 10 %. The DETACH frees the name "copy" and the file for the next
        // iteration.
        const int rc = sqlite3_exec(db,
                                    "CREATE TABLE copy.tdb_records AS SELECT * FROM tdb_records WHERE 0;"
                                    "INSERT INTO copy.tdb_records SELECT * FROM tdb_records WHERE c3 = '2005-03';"
                                    "DETACH copy;",
                                    nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "raw copy: %s\n", sqlite3_errmsg(db));
            state.SkipWithError(sqlite3_errmsg(db));
            // Leaves the loop, as the failed script may not have reached its DETACH and the next
            // ATTACH would then fail too.
            break;
        }
    }
    sqlite3_close(db);
}

// They run in the order registered here. The iteration counts are fixed because one pass is long.
// Real time is measured since waiting for the disk does not show in CPU time. The unit must stay
// milliseconds for all of them: the summary takes the reported numbers as such.
BENCHMARK(BM_Open_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Open_Raw_ReadAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Scan_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_Scan_Raw_SelectPerRecord)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Scan_Raw_SteppedSelect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_Write_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Write_Raw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Copy_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Copy_Raw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Keeps every run's time (milliseconds) for the summary.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Stored under the bare function name, without the suffixes for iterations and real time
        // that the full name has; printSummary looks the figures up by it. A repeated run replaces
        // the earlier time.
        for (const Run& run : runs)
            milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        // The base class still prints the usual table.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
};

void printSummary(const Collector& c)
{
    // A benchmark that did not run, for example because of a filter on the command line, counts as
    // 0 here, and ratio turns a zero divisor into 0 instead of infinity.
    auto ms = [&](const char* name) {
        const auto it = c.milliseconds.find(name);
        return it == c.milliseconds.end() ? 0.0 : it->second;
    };
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("\nSummary (%d records, file %.1f MB)\n", kRecords, gSetup.fileMegabytes);
    std::printf("  open:  engine %.1f ms (target < 500 ms); raw open + read all %.1f ms\n", ms("BM_Open_Engine"),
                ms("BM_Open_Raw_ReadAll"));
    // Raw time divided by the engine's: 500 ms against 50 ms prints 10.0x, and larger is better
    // for the engine.
    std::printf("  scan:  engine %.1f ms; raw SELECT per record %.1f ms -> %.1fx faster (target >= 5x); "
                "raw stepped SELECT %.1f ms -> %.1fx\n",
                ms("BM_Scan_Engine"), ms("BM_Scan_Raw_SelectPerRecord"),
                ratio(ms("BM_Scan_Raw_SelectPerRecord"), ms("BM_Scan_Engine")), ms("BM_Scan_Raw_SteppedSelect"),
                ratio(ms("BM_Scan_Raw_SteppedSelect"), ms("BM_Scan_Engine")));
    // Here, and for the copy, the division is the other way round: engine by raw, so below 1 the
    // engine is faster.
    std::printf("  write: engine %d writes + commit %.1f ms (target < 1500 ms); raw %d UPDATEs in one transaction "
                "%.1f ms -> engine/raw %.2f\n",
                kWrites, ms("BM_Write_Engine"), kWrites, ms("BM_Write_Raw"),
                ratio(ms("BM_Write_Engine"), ms("BM_Write_Raw")));
    std::printf("  copy:  engine %.1f ms; raw INSERT INTO ... SELECT ... WHERE %.1f ms -> engine/raw %.2f\n",
                ms("BM_Copy_Engine"), ms("BM_Copy_Raw"), ratio(ms("BM_Copy_Engine"), ms("BM_Copy_Raw")));
    // Two ratios to the file size: all resident memory, and only what the open added. With a 60 MB
    // file and a rise from 20 to 140 MB they are 2.33x and 2.00x.
    std::printf("  memory: resident %.1f MB after the first open (%.1f MB before it), file %.1f MB -> %.2fx "
                "(growth %.2fx; target < 3x); first open %.0f ms\n",
                gSetup.rssAfterOpen, gSetup.rssBeforeOpen, gSetup.fileMegabytes,
                ratio(gSetup.rssAfterOpen, gSetup.fileMegabytes),
                ratio(gSetup.rssAfterOpen - gSetup.rssBeforeOpen, gSetup.fileMegabytes), gSetup.openSeconds * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Lives until main returns, so the files outlast all benchmarks and are then removed.
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    gSetup.table = folder.filePath(QStringLiteral("工资.edb"));
    gSetup.rawTable = folder.filePath(QStringLiteral("raw.db"));
    gSetup.copyTarget = folder.filePath(QStringLiteral("a.edb"));
    gSetup.rawCopyTarget = folder.filePath(QStringLiteral("raw-a.db"));
    std::fprintf(stderr, "Generating %d records...\n", kRecords);
    // The copy is taken once the child has committed, closed the table and exited, and before this
    // process opens it. Both sides thus start from the same bytes.
    if (!generateApart(gSetup.table) || !QFile::copy(gSetup.table, gSetup.rawTable)) {
        std::fprintf(stderr, "could not generate the table\n");
        return 1;
    }
    gSetup.fileMegabytes = double(QFileInfo(gSetup.table).size()) / (1024.0 * 1024.0);
    {
        // Measured before the first open, while the process is still small; this is why the
        // generation ran in a child.
        gSetup.rssBeforeOpen = residentMegabytes();
        TableDatabase db;
        const auto start = std::chrono::steady_clock::now();
        if (!db.open(gSetup.table))
            return 1;
        gSetup.openSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Read while db is still open. The block then ends and destroys it, so the benchmarks find
        // the table closed.
        gSetup.rssAfterOpen = residentMegabytes();
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    printSummary(collector);
    benchmark::Shutdown();
    return 0;
}
