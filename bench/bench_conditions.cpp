// Record search over 300,000 records: find, findAll, sumOf and the lookup
// built from parts, each beside the same query in raw sqlite3 on the same
// data (in memory, no index), so the ratio shows what a full scan costs us.
#include "data/localdataaccess.h"
#include "data/recordlookup.h"
#include "data/tabledatabase.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

// 300 months of 1,000 employees, which fills the years 2000 to 2024. The conditions on 1999 rely
// on this to match nothing.
constexpr int kRecords = 300000;
constexpr int kEmployees = 1000;

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Pads to five digits: 7 gives "E00007".
QString employeeNumber(int i)
{
    return QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Record i: employee i % 1000, month i / 1000 % 12 + 1, year 2000 + i / 12000.
struct Row {
    QString employee;
    int year;
    int month;
    double amount;
};

// Computes a record from its index alone, so a benchmark can tell what record i holds without
// reading it. Record 63005 is employee E00005, year 2000 + 5, month 63 % 12 + 1 = 4, amount 194 *
// 1.5 = 291. An employee, year and month together occur once in the table; the check in the lookup
// benchmark depends on that.
Row rowOf(int i)
{
    return {employeeNumber(i % kEmployees), 2000 + i / (kEmployees * 12), i / kEmployees % 12 + 1, (i % 997) * 1.5};
}

// For the set-up, where no benchmark state is at hand to report to: ends the whole run, since no
// figure means anything without the data.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "bench set-up failed: %s\n", what);
        std::exit(1);
    }
}

// The table in our engine and the same rows in an sqlite3 memory database.
struct Data {
    // The order of the members matters: they are destroyed from the last to the first, so the
    // access goes before the database it refers to, and the folder is removed after the database
    // that has its file in there.
    QTemporaryDir dir;
    TableDatabase db;
    LocalDataAccess access{db};
    sqlite3* sql = nullptr;

    Data()
    {
        const QString path = dir.filePath(QStringLiteral("wages.edb"));
        // The fields have the names of the SQL columns below, so the conditions read nearly the
        // same on both sides.
        check(db.create(path, {{u8("员工编号"), FieldKind::Text, 20},
                               {u8("年份"), FieldKind::Int, 4},
                               {u8("月份"), FieldKind::Int, 4},
                               {u8("金额"), FieldKind::Double, 8}}),
              "create");
        check(db.open(path, QStringLiteral("wages")), "open");

        check(sqlite3_open(":memory:", &sql) == SQLITE_OK, "sqlite open");
        sqlite3_exec(sql, "CREATE TABLE t(员工编号 TEXT, 年份 INTEGER, 月份 INTEGER, 金额 REAL)", nullptr, nullptr,
                     nullptr);
        // One transaction around all inserts; without it each INSERT would be a transaction of its
        // own and the set-up would take longer.
        sqlite3_exec(sql, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(sql, "INSERT INTO t VALUES(?1, ?2, ?3, ?4)", -1, &insert, nullptr);
        for (int i = 0; i < kRecords; ++i) {
            const Row r = rowOf(i);
            check(db.append({FieldValue::text(r.employee), FieldValue::integer(r.year), FieldValue::integer(r.month),
                             FieldValue::number(r.amount)}),
                  "append");
            const QByteArray employee = r.employee.toUtf8();
            // SQLITE_TRANSIENT makes sqlite3 copy the bytes, as the byte array is gone at the end
            // of this pass.
            sqlite3_bind_text(insert, 1, employee.constData(), int(employee.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, r.year);
            sqlite3_bind_int(insert, 3, r.month);
            sqlite3_bind_double(insert, 4, r.amount);
            sqlite3_step(insert);
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(sql, "COMMIT", nullptr, nullptr, nullptr);
        check(db.commit(), "commit");
        db.first();
    }

    ~Data() { sqlite3_close(sql); }

    // Steps the query to its end; the number of rows it gave.
    int runSql(const char* query)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(sql, query, -1, &stmt, nullptr);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // Reading a column keeps the row from being stepped over unused. The sum query gives a
            // REAL, which sqlite3 converts here; the value itself does not matter.
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
            ++rows;
        }
        sqlite3_finalize(stmt);
        return rows;
    }
};

// Built on the first call and shared by all benchmarks. Each calls it before its timed loop, so
// the cost of filling both tables is in no figure. The object lives until the process exits.
Data& data()
{
    static Data d;
    return d;
}

// Both parts are tested on every record; nothing matches.
const char* const kNoMatch = "月份 > 0 and 年份 = 1999";
const char* const kNoMatchSql = "SELECT rowid FROM t WHERE 月份 > 0 AND 年份 = 1999";
// Year 2005 begins at index 60,000 and its third month at 62,000, so the matches are the indexes
// 62,000 to 62,999.
const char* const kMonth = "年份 = 2005 and 月份 = 3";  // 1,000 records
const char* const kMonthSql = "SELECT rowid FROM t WHERE 年份 = 2005 AND 月份 = 3";

void BM_FindNoMatch(benchmark::State& state)
{
    Data& d = data();
    const QString condition = u8(kNoMatch);
    for (auto _ : state) {
        // Back to the first record, so that each round has the full table before it.
        d.access.first();
        benchmark::DoNotOptimize(d.access.find(condition));
    }
    // Counts the records scanned, not those found; the rate shown is records per second and can be
    // compared between the benchmarks.
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FindNoMatch)->Unit(benchmark::kMillisecond);

void BM_SqliteNoMatch(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.runSql(kNoMatchSql));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteNoMatch)->Unit(benchmark::kMillisecond);

void BM_FindAllMonth(benchmark::State& state)
{
    Data& d = data();
    const QString condition = u8(kMonth);
    for (auto _ : state) {
        // A new list each round, so filling it from empty is part of the time.
        QList<int> numbers;
        benchmark::DoNotOptimize(d.access.findAll(condition, numbers));
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_FindAllMonth)->Unit(benchmark::kMillisecond);

void BM_SqliteFindAllMonth(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.runSql(kMonthSql));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteFindAllMonth)->Unit(benchmark::kMillisecond);

void BM_SumOfYear(benchmark::State& state)
{
    Data& d = data();
    const QString field = u8("金额");
    const QString condition = u8("年份 = 2005");  // 12,000 records
    for (auto _ : state)
        benchmark::DoNotOptimize(d.access.sumOf(field, condition));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SumOfYear)->Unit(benchmark::kMillisecond);

void BM_SqliteSumOfYear(benchmark::State& state)
{
    Data& d = data();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.runSql("SELECT sum(金额) FROM t WHERE 年份 = 2005"));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteSumOfYear)->Unit(benchmark::kMillisecond);

// The wage build's lookup: one employee's record for a year and month, from
// the first record, once per employee (a random one here).
void BM_FindRecordEmployeeMonth(benchmark::State& state)
{
    Data& d = data();
    // The same fixed seed as in the sqlite3 twin: both look up the same records in the same order,
    // one of them possibly for more rounds.
    std::mt19937 rng(7);
    for (auto _ : state) {
        // The position decides how much is scanned: index 0 is hit at once, index 299,999 after
        // the full table. On average that is half the records, which is why no item count is set
        // here.
        const int i = std::uniform_int_distribution<int>(0, kRecords - 1)(rng);
        const Row r = rowOf(i);
        d.access.first();
        // The values are passed as text for the Int fields too.
        const bool found = findRecord(d.access, {{u8("员工编号"), OperatorCode::Equal, r.employee},
                                                 {u8("年份"), OperatorCode::Equal, QString::number(r.year)},
                                                 {u8("月份"), OperatorCode::Equal, QString::number(r.month)}});
        // Record numbers start at 1 and the index at 0, so index 0 must be found as record 1.
        if (!found || d.access.recordNumber() != i + 1)
            state.SkipWithError("wrong record");
    }
}
BENCHMARK(BM_FindRecordEmployeeMonth)->Unit(benchmark::kMillisecond);

void BM_SqliteEmployeeMonth(benchmark::State& state)
{
    Data& d = data();
    std::mt19937 rng(7);
    sqlite3_stmt* stmt = nullptr;
    // Prepared once outside the loop, so parsing the SQL is not in the time; the lookup above
    // builds its condition anew each round.
    sqlite3_prepare_v2(d.sql, "SELECT rowid FROM t WHERE 员工编号 = ?1 AND 年份 = ?2 AND 月份 = ?3 LIMIT 1", -1, &stmt,
                       nullptr);
    for (auto _ : state) {
        const Row r = rowOf(std::uniform_int_distribution<int>(0, kRecords - 1)(rng));
        const QByteArray employee = r.employee.toUtf8();
        sqlite3_bind_text(stmt, 1, employee.constData(), int(employee.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 2, r.year);
        sqlite3_bind_int(stmt, 3, r.month);
        // One step is enough: it stops at the first match, and the reset drops the rest of the
        // scan.
        benchmark::DoNotOptimize(sqlite3_step(stmt));
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_SqliteEmployeeMonth)->Unit(benchmark::kMillisecond);

// Our full scan against sqlite3's in the same run: ratio = ours / sqlite3.
void BM_ScanRatio(benchmark::State& state)
{
    Data& d = data();
    const QString condition = u8(kNoMatch);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration theirs{};
    // Both scans run in every iteration, one right after the other, so a slower moment of the
    // machine tends to touch both and disturbs the ratio less than two separate benchmarks would.
    for (auto _ : state) {
        const auto t0 = Clock::now();
        d.access.first();
        benchmark::DoNotOptimize(d.access.find(condition));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(d.runSql(kNoMatchSql));
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(ours).count() / n;
    state.counters["sqlite_ms"] = std::chrono::duration<double, std::milli>(theirs).count() / n;
    // Taken from the totals, as the number of iterations cancels out: 90 ms against 30 ms gives 3,
    // and above 1 means that sqlite3 is faster.
    state.counters["ratio"] = double(ours.count()) / double(theirs.count());
}
BENCHMARK(BM_ScanRatio)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
