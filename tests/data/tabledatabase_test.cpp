/*
 * Exercises the table engine through its public calls, from cursor moves up to files damaged or
 * left behind by a killed program. Most tests create a table in a temporary folder, change it, and
 * then close and open it again to see what really reached the file. The cursor is shared state:
 * reads, writes, marks and predicates work on the current record, so tests set or save the
 * position around each step. Where another program is needed, a helper process opens, holds or
 * writes the table and is ended or killed. File contents and the log files beside them are
 * compared as raw bytes to show that a refused operation changed nothing.
 */
#include "data/tabledatabase.h"
#include "tests/nobody.h"
#include "tests/rawsql.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

#include <csignal>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Readable failure messages for Qt values.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Hex, since the values include zero bytes and bytes that are not text.
void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << "bytes " << bytes.toHex().toStdString();
}

namespace {

using K = FieldKind;

// A file that cannot be read gives a fixed marker instead of an empty result. Comparisons before
// and after therefore also work for a missing log, a missing file or a folder, and an empty file
// stays distinguishable.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Truncate matters when the new bytes are shorter than the old file. A failed ASSERT here ends
// just this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// SQLite keeps its write-ahead log, the shared index of that log and its rollback journal under
// these names beside the database.
QStringList companionsOf(const QString& path)
{
    QStringList found;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            found << QLatin1String(suffix);
    }
    return found;
}

// The temporary names begin with a dot, so they are not listed without the Hidden filter.
QStringList temporaryFilesIn(const QString& folder)
{
    return QDir(folder).entryList(QStringList{QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden);
}

// PRAGMA integrity_check on a closed table file, read-only, straight through SQLite.
QString integrityCheck(const QString& path)
{
    sqlite3* raw = nullptr;
    // With immutable, SQLite takes no locks and ignores a log, so the check creates no companion
    // files. The answer therefore describes the main file alone, which is why the table has to be
    // closed first. The encoded URL carries folder and table names that are not ASCII.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
    QString result = QStringLiteral("cannot open");
    if (sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // Finalizing a null statement does nothing, so this also holds when the prepare failed.
        sqlite3_finalize(stmt);
    }
    // SQLite normally hands out a handle even when the open fails, and it has to be closed as
    // well.
    sqlite3_close(raw);
    return result;
}

// Every value the table file holds now, record by record in field order,
// read from a copy of the file and its log: changes the open table has not
// committed are not in them.
std::vector<FieldValue::Data> heldByTheFile(const QString& file)
{
    // The original is open in the engine under test, so a second reader works on a copy in the
    // same folder.
    const QString copy = QFileInfo(file).path() + QStringLiteral("/副本-") + QFileInfo(file).fileName();
    for (const char* suffix : {"", "-wal"}) {
        const QLatin1String end(suffix);
        // QFile::copy does not overwrite, so a copy left from an earlier call has to go first. The
        // log is taken along because committed changes may still be there and not in the main
        // file.
        QFile::remove(copy + end);
        if (QFileInfo::exists(file + end)) {
            EXPECT_TRUE(QFile::copy(file + end, copy + end));
        }
    }
    std::vector<FieldValue::Data> values;
    TableDatabase reader;
    if (!reader.open(copy)) {
        ADD_FAILURE() << reader.lastError().toStdString();
        return values;
    }
    // first() also succeeds on an empty table. The isAfterLast test then ends the loop before a
    // record is read.
    for (bool on = reader.first(); on && !reader.isAfterLast(); on = reader.skip()) {
        for (int i = 1; i <= reader.fieldCount(); ++i)
            values.push_back(reader.read(reader.fieldName(i)).data());
    }
    return values;
}

// The exit code of -1 stands for a helper that did not start or did not finish in time.
struct HelperResult {
    int exitCode = -1;
    QString output;
};

// asNobody: run as nobody the helper's copy in that folder.
HelperResult runHelper(const QStringList& arguments, const nobody::Folder* asNobody = nullptr)
{
    QProcess helper;
    // The user has to be set before the process starts.
    if (asNobody)
        asNobody->runAsNobody(helper);
    // Nobody may be unable to reach the build folder, so in that case the copy in the reachable
    // folder is run.
    helper.start(asNobody ? asNobody->filePath(QStringLiteral("tdb_helper")) : QStringLiteral(TDB_HELPER), arguments);
    // The waits are bounded, 10 seconds to start and 20 to finish, so a hanging helper fails the
    // test instead of stalling it. Leaving here destroys the QProcess, which kills a helper that
    // is still running.
    if (!helper.waitForStarted(10000) || !helper.waitForFinished(20000))
        return {};
    return {helper.exitCode(), QString::fromUtf8(helper.readAllStandardOutput())};
}

// Each test gets its own folder and its own engine, so tables and open connections do not carry
// over between tests.
class EngineTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // create leaves the new table closed, so opening is a step of its own and makes the table
    // current. With no alias the table is reached by its path.
    void createAndOpen(const QString& name, const std::vector<FieldDescription>& fields, const QString& alias = QString())
    {
        ASSERT_TRUE(db.create(path(name), fields)) << db.lastError().toStdString();
        ASSERT_TRUE(db.open(path(name), alias)) << db.lastError().toStdString();
    }

    // A table of records 1..count, 编号 = n and 名称 = "A", "B", ...
    void openLetters(const QString& name, int count, const QString& alias = QString())
    {
        createAndOpen(name, {{QStringLiteral("编号"), K::Int, 4}, {QStringLiteral("名称"), K::Text, 10}}, alias);
        // Record 1 gets "A", record 5 "E". Beyond 26 the letters run on into other characters,
        // which the test with 200 records never reads back.
        for (int n = 1; n <= count; ++n) {
            ASSERT_TRUE(db.append({FieldValue::integer(n), FieldValue::text(QString(QChar(u'A' + n - 1)))}))
                << db.lastError().toStdString();
        }
    }

    // Walks the whole table and leaves the cursor after the last record, so a position that is
    // still needed must be read beforehand.
    QString names()
    {
        QString all;
        for (db.first(); !db.isAfterLast(); db.skip())
            all += db.readText(QStringLiteral("名称"));
        return all;
    }

    // The order of these two members matters: db is destroyed first, so it can still commit and
    // close its files while the folder exists.
    QTemporaryDir dir;
    TableDatabase db;
};

// --- Cursor --------------------------------------------------------------------------

TEST_F(EngineTest, SkipAndGoToFollowThePositions)
{
    openLetters(QStringLiteral("游标.edb"), 3);
    // skip reports whether the full count of steps was possible. From 3 one step reaches 4,
    // after-last, and succeeds; from 2 five steps would need 7, so the cursor stops at 4 and the
    // call fails.
    struct Case {
        int from;
        int count;
        bool result;
        int position;
    };
    // Positions: 0 before-first, 1..3 records, 4 after-last.
    const Case cases[] = {
        {1, 0, true, 1},  {1, -1, true, 0}, {0, 1, true, 1},  {0, -1, false, 0}, {3, 1, true, 4},
        {4, -1, true, 3}, {4, 1, false, 4}, {2, 5, false, 4}, {2, -5, false, 0}, {1, 2, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " skip " << c.count);
        // goTo takes record numbers alone, so both ends are reached with skip. From record 3,
        // skip(-3) gives 0; from record 2, skip(4 - 2) gives 4.
        if (c.from == 0)
            db.skip(-db.recordNumber());
        else if (c.from == 4)
            db.skip(4 - db.recordNumber());
        else
            ASSERT_TRUE(db.goTo(c.from));
        ASSERT_EQ(db.recordNumber(), c.from);
        EXPECT_EQ(db.skip(c.count), c.result);
        EXPECT_EQ(db.lastError().isEmpty(), c.result);
        EXPECT_EQ(db.recordNumber(), c.position);
        EXPECT_EQ(db.isBeforeFirst(), c.position == 0);
        EXPECT_EQ(db.isAfterLast(), c.position == 4);
        // The three records were appended to a new table, so their ids equal their positions here.
        // At both ends there is no record and the id is 0.
        EXPECT_EQ(db.recordId(), c.position >= 1 && c.position <= 3 ? c.position : 0);
    }

    ASSERT_TRUE(db.goTo(2));
    // Unlike a skip that goes too far, a refused goTo leaves the cursor where it was.
    for (const int outside : {0, 4, -1}) {
        EXPECT_FALSE(db.goTo(outside));
        EXPECT_FALSE(db.lastError().isEmpty());
        EXPECT_EQ(db.recordNumber(), 2);
    }
    EXPECT_TRUE(db.last());
    EXPECT_EQ(db.recordNumber(), 3);
}

TEST_F(EngineTest, EmptyTableIsBeforeFirstAndAfterLast)
{
    // With no records the two ends coincide, so both questions are answered with yes.
    openLetters(QStringLiteral("空.edb"), 0);
    EXPECT_TRUE(db.isBeforeFirst());
    EXPECT_TRUE(db.isAfterLast());
    // Moving in an empty table counts as success without an error, so loops must test isAfterLast
    // before they read.
    EXPECT_TRUE(db.first());
    EXPECT_EQ(db.lastError(), QString());
    EXPECT_TRUE(db.isAfterLast());
    EXPECT_TRUE(db.last());
    EXPECT_TRUE(db.isBeforeFirst());
    EXPECT_EQ(db.recordId(), 0);
    // A read without a record gives the empty value; just the error text tells it from a stored
    // empty string.
    EXPECT_EQ(db.readText(QStringLiteral("名称")), QString());
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_FALSE(db.writeText(QStringLiteral("名称"), QStringLiteral("x")));
    EXPECT_FALSE(db.markDeleted());
}

TEST_F(EngineTest, PurgeRenumbersAndChoosesTheCurrentRecord)
{
    // If the current record survives, it stays current under its new number. If it is removed, the
    // cursor goes back to the nearest survivor before it: with 2, 3 and 4 removed and 4 current,
    // that is record 1. Without such a survivor it becomes 0.
    struct Case {
        std::vector<int> marked;
        int current;
        QString left;
        int position;
    };
    const Case cases[] = {
        {{2}, 4, QStringLiteral("ACDE"), 3},     // survivor behind a removed one moves up
        {{2}, 2, QStringLiteral("ACDE"), 1},     // removed current: the one before it
        {{1}, 1, QStringLiteral("BCDE"), 0},     // removed first: before-first
        {{1, 2}, 2, QStringLiteral("CDE"), 0},
        {{2, 3, 4}, 4, QStringLiteral("AE"), 1},
        {{5}, 6, QStringLiteral("ABCD"), 5},     // after-last stays after-last
        {{3}, 0, QStringLiteral("ABDE"), 0},     // before-first stays before-first
        {{}, 3, QStringLiteral("ABCDE"), 3},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << round);
        openLetters(QStringLiteral("删除%1.edb").arg(round++), 5);
        for (const int r : c.marked) {
            ASSERT_TRUE(db.goTo(r));
            // Marking removes nothing yet and renumbers nothing, so the later numbers in the list
            // still point at the original records.
            ASSERT_TRUE(db.markDeleted());
        }
        db.first();
        // goTo cannot reach the ends, but skip can: for 0 it takes one step back from record 1,
        // and for 6 five steps forward to after-last.
        db.skip(c.current - 1);
        ASSERT_EQ(db.recordNumber(), c.current);
        ASSERT_TRUE(db.purge());
        EXPECT_EQ(db.recordNumber(), c.position);
        // Both values are taken now, because names() moves the cursor.
        const int position = db.recordNumber();
        const QString current = db.isAfterLast() || db.isBeforeFirst() ? QString() : db.readText(QStringLiteral("名称"));
        EXPECT_EQ(names(), c.left);
        if (!current.isEmpty()) {
            // Removing 2 with D current gives "ACDE" and position 3, and the third letter is D
            // again: the cursor followed the record, not the number.
            EXPECT_EQ(current, c.left.mid(position - 1, 1));
        }
        ASSERT_TRUE(db.close());
    }
}

TEST_F(EngineTest, RecordIdsAreNeverReusedAcrossPurgesAndRuns)
{
    const QString file = path(QStringLiteral("编号.edb"));
    openLetters(QStringLiteral("编号.edb"), 3);
    ASSERT_TRUE(db.goTo(3));
    ASSERT_TRUE(db.markDeleted());
    ASSERT_TRUE(db.purge());
    // Record 3 was the highest and is gone, yet the new record gets 4. The next id comes from a
    // counter, not from the highest id present.
    ASSERT_TRUE(db.appendBlank());
    EXPECT_EQ(db.recordId(), 4);
    ASSERT_TRUE(db.close());  // commits

    ASSERT_TRUE(db.open(file));
    std::vector<qint64> ids;
    for (db.first(); !db.isAfterLast(); db.skip())
        ids.push_back(db.recordId());
    // The ids come back as they were, with the gap, although the records now stand at positions 1
    // to 3.
    EXPECT_EQ(ids, (std::vector<qint64>{1, 2, 4}));
    ASSERT_TRUE(db.removeAll());
    EXPECT_EQ(db.recordNumber(), 0);
    EXPECT_EQ(db.recordCount(), 0);
    ASSERT_TRUE(db.close());

    ASSERT_TRUE(db.open(file));
    EXPECT_EQ(db.recordCount(), 0);
    // The table was emptied and reopened in between, so the counter has to be kept in the file.
    // Deriving it from the records would give 1 here.
    ASSERT_TRUE(db.appendBlank());
    EXPECT_EQ(db.recordId(), 5);
}

TEST_F(EngineTest, DestructorCommits)
{
    const QString file = path(QStringLiteral("析构.edb"));
    ASSERT_TRUE(db.create(file, {{QStringLiteral("名称"), K::Text, 10}}));
    {
        // A separate engine object that leaves its scope with uncommitted changes and without a
        // call to close.
        TableDatabase other;
        ASSERT_TRUE(other.open(file));
        ASSERT_TRUE(other.appendBlank());
        ASSERT_TRUE(other.writeText(QStringLiteral("名称"), QStringLiteral("留下")));
    }
    // This open also shows that the destructor released the file, since a table held open
    // elsewhere is refused.
    ASSERT_TRUE(db.open(file));
    EXPECT_EQ(db.recordCount(), 1);
    EXPECT_EQ(db.readText(QStringLiteral("名称")), QStringLiteral("留下"));
}

// --- Tables -------------------------------------------------------------------------------

TEST_F(EngineTest, OpenOfAnOpenPathMakesItCurrentAndKeepsItsAlias)
{
    openLetters(QStringLiteral("甲.edb"), 2, QStringLiteral("员工信息表"));
    openLetters(QStringLiteral("乙.edb"), 3, QStringLiteral("乙"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("子")));
    // The folder named in the detour has to exist, or the system could not resolve the path. Paths
    // are compared after cleaning, so this spelling means the table already open.
    const QString otherSpelling = dir.path() + QStringLiteral("/子/../甲.edb");
    EXPECT_TRUE(db.isOpen(otherSpelling));
    ASSERT_TRUE(db.open(otherSpelling, QStringLiteral("另一个别名")));
    EXPECT_EQ(db.currentAlias(), QStringLiteral("员工信息表"));
    EXPECT_EQ(db.currentPath(), QDir::cleanPath(path(QStringLiteral("甲.edb"))));
    // The second open selects the open table, and its new alias is dropped.
    EXPECT_FALSE(db.isOpen(QStringLiteral("另一个别名")));
    EXPECT_EQ(db.recordCount(), 2);

    EXPECT_FALSE(db.select(QStringLiteral("无此表")));
    EXPECT_FALSE(db.lastError().isEmpty());
    // A failed select or open keeps the current table, so the calls after it still reach the same
    // records.
    EXPECT_EQ(db.currentAlias(), QStringLiteral("员工信息表"));
    EXPECT_FALSE(db.open(path(QStringLiteral("丙.edb")), QStringLiteral("乙")));  // missing file
    EXPECT_EQ(db.currentAlias(), QStringLiteral("员工信息表"));
}

TEST_F(EngineTest, EveryOpenTableKeepsItsOwnPosition)
{
    openLetters(QStringLiteral("甲.edb"), 3, QStringLiteral("甲"));
    ASSERT_TRUE(db.goTo(2));
    openLetters(QStringLiteral("乙.edb"), 4);
    ASSERT_TRUE(db.goTo(3));
    ASSERT_TRUE(db.select(QStringLiteral("甲")));
    EXPECT_EQ(db.recordNumber(), 2);
    EXPECT_EQ(db.readText(QStringLiteral("名称")), QStringLiteral("B"));
    // Opened without an alias, this table is selected by its path.
    ASSERT_TRUE(db.select(path(QStringLiteral("乙.edb"))));
    EXPECT_EQ(db.recordNumber(), 3);
    EXPECT_EQ(db.currentAlias(), QString());

    ASSERT_TRUE(db.close(QStringLiteral("甲")));
    EXPECT_FALSE(db.isOpen(path(QStringLiteral("甲.edb"))));
    EXPECT_TRUE(db.hasCurrentTable());  // closing another table keeps the current one
    // The alias went away with its table, so a second close has nothing to find.
    EXPECT_FALSE(db.close(QStringLiteral("甲")));
}

TEST_F(EngineTest, WithoutCurrentTableEveryOperationFails)
{
    openLetters(QStringLiteral("关.edb"), 2);
    ASSERT_TRUE(db.close());
    EXPECT_FALSE(db.hasCurrentTable());
    const QString field = QStringLiteral("名称");
    // Each function returns true when its call gave the failure value of its type: false, 0, an
    // empty text or no kind. Before-first is not in the list.
    const std::pair<const char*, std::function<bool()>> operations[] = {
        {"recordCount", [&] { return db.recordCount() == 0; }},
        {"fieldCount", [&] { return db.fieldCount() == 0; }},
        {"fieldKind", [&] { return db.fieldKind(field) == K::None; }},
        {"readText", [&] { return db.readText(field).isEmpty(); }},
        {"readNumber", [&] { return db.readNumber(field) == 0; }},
        {"writeText", [&] { return !db.writeText(field, field); }},
        {"appendBlank", [&] { return !db.appendBlank(); }},
        {"append", [&] { return !db.append({}); }},
        {"first", [&] { return !db.first(); }},
        {"skip", [&] { return !db.skip(); }},
        {"goTo", [&] { return !db.goTo(1); }},
        {"recordId", [&] { return db.recordId() == 0; }},
        {"isAfterLast", [&] { return db.isAfterLast(); }},
        {"markDeleted", [&] { return !db.markDeleted(); }},
        {"purge", [&] { return !db.purge(); }},
        {"removeAll", [&] { return !db.removeAll(); }},
        {"findNext", [&] { return !db.findNext([] { return true; }); }},
        {"copyAccepted", [&] { return !db.copyAccepted(path(QStringLiteral("x.edb")), [] { return true; }); }},
        {"sum", [&] { return db.sum([] { return 1.0; }) == 0; }},
        {"currentAlias", [&] { return db.currentAlias().isEmpty(); }},
        {"close", [&] { return !db.close(); }},
    };
    for (const auto& [name, failed] : operations) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(failed());
        // The failure values could also be ordinary answers, such as 0 records, so the exact
        // message is what proves the refusal.
        EXPECT_EQ(db.lastError(), QStringLiteral("没有当前表"));
    }
    // The refused copy must not have created its target.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.edb"))));
}

TEST_F(EngineTest, CreateWritesAnEmptyTableAndNeverReplacesAFile)
{
    const QString file = path(QStringLiteral("新表.edb"));
    const std::vector<FieldDescription> fields = {
        {QStringLiteral("A"), K::Text, 20}, {QStringLiteral("B"), K::Text, 4}, {QStringLiteral("C"), K::Double, 4}};
    ASSERT_TRUE(db.create(file, fields)) << db.lastError().toStdString();
    // Creating writes the file but neither opens the table nor makes it current.
    EXPECT_FALSE(db.isOpen(file));
    EXPECT_FALSE(db.hasCurrentTable());
    ASSERT_TRUE(db.open(file));
    EXPECT_EQ(db.recordCount(), 0);
    ASSERT_EQ(db.fieldCount(), 3);
    // The engine counts fields from 1, the list here from 0.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(db.fieldName(i), fields[std::size_t(i - 1)].name);
        EXPECT_EQ(db.fieldKind(i), fields[std::size_t(i - 1)].kind);
        EXPECT_EQ(db.fieldSize(fields[std::size_t(i - 1)].name), fields[std::size_t(i - 1)].size);
    }
    // A number outside the fields gives an empty answer, both above the last field and at 0.
    EXPECT_EQ(db.fieldKind(4), K::None);
    EXPECT_EQ(db.fieldName(0), QString());
    ASSERT_TRUE(db.close());

    const QString operatorFile = path(QStringLiteral("已有.edb"));
    // This is no table file at all, so replacing it would destroy foreign data.
    writeFile(operatorFile, "the operator's own data");
    struct Case {
        const char* label;
        QString path;
        std::vector<FieldDescription> fields;
        QString error;
    };
    const Case refused[] = {
        {"existing file", operatorFile, fields, QStringLiteral("表文件已存在")},
        {"existing table", file, fields, QStringLiteral("表文件已存在")},
        {"bad kind", path(QStringLiteral("坏类型.edb")), {{QStringLiteral("A"), FieldKind(13), 1}}, QStringLiteral("类型无效")},
        {"missing folder", path(QStringLiteral("无此文件夹/表.edb")), fields, QStringLiteral("文件夹不存在")},
    };
    // Taken before the refusals, so that the byte comparison covers them all.
    const QByteArray before = contents(file);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(db.create(c.path, c.fields));
        EXPECT_TRUE(db.lastError().contains(c.error)) << db.lastError().toStdString();
    }
    EXPECT_EQ(contents(operatorFile), QByteArray("the operator's own data"));
    EXPECT_EQ(contents(file), before);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("坏类型.edb"))));
    // A refused create must not leave its half-made temporary file behind either.
    EXPECT_EQ(temporaryFilesIn(dir.path()), QStringList());
}

// --- Values ------------------------------------------------------------------------------

TEST_F(EngineTest, WritesKeepTheRangeOfEveryKind)
{
    const std::vector<FieldDescription> fields = {
        {QStringLiteral("字节"), K::Byte, 1},        {QStringLiteral("短整数"), K::Short, 2},
        {QStringLiteral("整数"), K::Int, 4},         {QStringLiteral("长整数"), K::Int64, 8},
        {QStringLiteral("小数"), K::Float, 4},       {QStringLiteral("双精度"), K::Double, 8},
        {QStringLiteral("逻辑"), K::Bool, 1},        {QStringLiteral("日期"), K::DateTime, 8},
        {QStringLiteral("子程序"), K::SubroutinePointer, 4}, {QStringLiteral("文本"), K::Text, 4},
        {QStringLiteral("字节集"), K::Bytes, 0},     {QStringLiteral("备注"), K::Memo, 0},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both long texts check that a field's declared size does not cut its content: the text field
    // has size 4 and gets more characters than that.
    const QString longText = QString(100000, QLatin1Char('x')) + QStringLiteral("尾");
    const QString wideText = QStringLiteral("超过字段长度的文本𠀀😀");
    // stored is what the record holds after the write. The record starts out blank, so after a
    // refused write it is the empty value of the kind.
    struct Case {
        const char* field;
        FieldValue value;
        bool accepted;
        FieldValue::Data stored;  // what the record holds afterwards
    };
    // The cases stand at the edges of each range: a byte takes 0 to 255, a short ends at 32767.
    // Fractions are cut towards zero, so 3.9 gives 3 and -3.9 gives -3. 9007199254740993 is 2 to
    // the 53rd plus 1, which a double cannot hold, so it would come back changed if integers went
    // through doubles.
    const Case cases[] = {
        {"字节", FieldValue::number(200), true, qint64(200)},
        {"字节", FieldValue::number(255), true, qint64(255)},
        {"字节", FieldValue::number(256), false, qint64(0)},
        {"字节", FieldValue::number(-1), false, qint64(0)},
        {"短整数", FieldValue::number(-5), true, qint64(-5)},
        {"短整数", FieldValue::integer(-32768), true, qint64(-32768)},
        {"短整数", FieldValue::number(32768), false, qint64(0)},
        {"整数", FieldValue::number(2147483647), true, qint64(2147483647)},
        {"整数", FieldValue::number(2147483648.0), false, qint64(0)},
        {"整数", FieldValue::number(3.9), true, qint64(3)},
        {"整数", FieldValue::number(-3.9), true, qint64(-3)},
        {"整数", FieldValue::number(nan), false, qint64(0)},
        {"整数", FieldValue::number(inf), false, qint64(0)},
        {"整数", FieldValue::text(QStringLiteral("12")), false, qint64(0)},
        {"长整数", FieldValue::integer(9007199254740993), true, qint64(9007199254740993)},
        {"长整数", FieldValue::number(9.3e18), false, qint64(0)},
        {"小数", FieldValue::number(0.1), true, double(0.1f)},
        {"小数", FieldValue::number(1e39), false, 0.0},
        {"双精度", FieldValue::number(0.1), true, 0.1},
        {"双精度", FieldValue::integer(7), true, 7.0},
        {"双精度", FieldValue::number(nan), false, 0.0},
        {"双精度", FieldValue(), false, 0.0},
        {"日期", FieldValue::number(45000.75), true, 45000.75},
        {"日期", FieldValue::dateTime(36526.5), true, 36526.5},
        {"日期", FieldValue::boolean(true), false, 0.0},
        {"逻辑", FieldValue::boolean(true), true, true},
        {"逻辑", FieldValue::number(1), false, false},
        {"逻辑", FieldValue::text(QStringLiteral("真")), false, false},
        {"子程序", FieldValue::integer(123456789012), true, qint64(123456789012)},
        {"子程序", FieldValue::number(1), false, qint64(0)},
        {"文本", FieldValue::text(wideText), true, wideText},
        {"文本", FieldValue::number(5), false, QString()},
        {"备注", FieldValue::text(longText), true, longText},
        {"字节集", FieldValue::bytes(QByteArray("\x00\x01\xff", 3)), true, QByteArray("\x00\x01\xff", 3)},
        {"字节集", FieldValue::bytes(QByteArray()), true, QByteArray()},
        {"字节集", FieldValue::text(QStringLiteral("x")), false, QByteArray()},
    };
    createAndOpen(QStringLiteral("类型.edb"), fields);
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.field);
        SCOPED_TRACE(testing::Message() << c.field << " case " << (&c - cases));
        // One record for each case, so a case at index n can be found again as record n + 1 after
        // reopening.
        ASSERT_TRUE(db.appendBlank());
        // The up-front check gives the write's answer without writing.
        EXPECT_EQ(db.canHold(name, c.value), c.accepted);
        EXPECT_EQ(db.write(name, c.value), c.accepted);
        EXPECT_EQ(db.lastError().isEmpty(), c.accepted) << db.lastError().toStdString();
        EXPECT_EQ(db.read(name).data(), c.stored);
        if (isNumberKind(db.fieldKind(name))) {
            // readNumber gives a double for integer kinds too, so the expected value is converted
            // first. For a number kind the stored value is one of these two alternatives.
            const double number = std::holds_alternative<qint64>(c.stored) ? double(std::get<qint64>(c.stored))
                                                                            : std::get<double>(c.stored);
            EXPECT_EQ(db.readNumber(name), number);
        }
    }
    // The values were read from the open table so far; closing and opening shows that they survive
    // in the file.
    ASSERT_TRUE(db.close());
    ASSERT_TRUE(db.open(path(QStringLiteral("类型.edb"))));
    ASSERT_EQ(db.recordCount(), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " after reopening, case " << (&c - cases));
        ASSERT_TRUE(db.goTo(int(&c - cases) + 1));
        EXPECT_EQ(db.read(QString::fromUtf8(c.field)).data(), c.stored);
    }
}

// SQLite's length limit is lowered here, so that a value too big for the
// file needs no gigabytes.
TEST_F(EngineTest, AValueTooBigForTheFileIsToldAndTheStoredOneKept)
{
    constexpr int kLimit = 1000;
    // The three makers differ in bytes per character. Text in x takes 2 bytes as UTF-16 and 1 as
    // UTF-8; 值 takes 2 and 3. So 501 x are 1002 bytes in the first form, and 334 of 值 are 668 and
    // 1002.
    const auto bytes = [](int n) { return FieldValue::bytes(QByteArray(n, 'p')); };
    const auto ascii = [](int n) { return FieldValue::text(QString(n, u'x')); };
    const auto wide = [](int n) { return FieldValue::text(QString(n, u'值')); };
    struct Write {
        const char* field;
        FieldValue value;
    };
    // The limit during the write and the limit at the commit are set apart, so one case can be
    // refused by the write and another just by the commit.
    struct Case {
        const char* what;
        std::vector<Write> writes;
        int writeLimit;  // 0: SQLite's own
        bool written;
        bool committed;  // at kLimit
    };
    // A record also carries bytes besides its values, so a picture of exactly 1000 passes the
    // write but not the commit. 500 bytes of picture and 313 of 值, 939 bytes, fit alone and fail
    // together.
    const Case cases[] = {
        {"a picture above the limit", {{"照片", bytes(kLimit + 1)}}, kLimit, false, true},
        {"a text above it as UTF-16", {{"备注", ascii(kLimit / 2 + 1)}}, kLimit, false, true},
        {"a text above it as UTF-8", {{"备注", wide(kLimit / 3 + 1)}}, kLimit, false, true},
        {"a text within both", {{"备注", wide(kLimit / 3 - 20)}}, kLimit, true, true},
        {"a picture at the limit makes the record too big", {{"照片", bytes(kLimit)}}, kLimit, true, false},
        {"two values that fit alone", {{"照片", bytes(kLimit / 2)}, {"备注", wide(kLimit / 3 - 20)}}, kLimit, true,
         false},
        // Only the bind at the commit can refuse these.
        {"a value written before the limit was lowered", {{"照片", bytes(kLimit * 2)}}, 0, true, false},
        // Within the limit once stored (UTF-8), beyond it as bound (UTF-16);
        // the other field's change must not reach the file without it.
        {"a text written before the limit was lowered",
         {{"名称", FieldValue::text(QStringLiteral("新"))}, {"备注", ascii(kLimit / 2 + 1)}}, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("大小%1.edb").arg(&c - cases);
        // Zero brings back SQLite's own limit. Otherwise the limit set by the case before would
        // apply while this table is set up.
        db.setLengthLimit(0);
        createAndOpen(name, {{QStringLiteral("名称"), K::Text, 10}, {QStringLiteral("备注"), K::Memo, 0},
                             {QStringLiteral("照片"), K::Bytes, 0}});
        ASSERT_TRUE(db.append({FieldValue::text(QStringLiteral("旧")), FieldValue::text(QStringLiteral("旧备注")),
                               FieldValue::bytes(QByteArrayLiteral("old picture"))}));
        // The old record is in the file from here on, so a failed commit can be compared with
        // known content.
        ASSERT_TRUE(db.commit());

        db.setLengthLimit(c.writeLimit);
        std::vector<FieldValue> expected;
        bool written = true;
        for (const Write& w : c.writes) {
            const QString field = QString::fromUtf8(w.field);
            // Read before the write, since a refused write has to leave exactly this value.
            const FieldValue before = db.read(field);
            const bool accepted = db.write(field, w.value);
            // One refused write is enough to make the case count as not written.
            written = written && accepted;
            if (!accepted) {
                // A write that is refused names the field, while a failed commit names the table
                // file.
                EXPECT_TRUE(db.lastError().contains(field)) << db.lastError().toStdString();
                EXPECT_EQ(db.read(field).data(), before.data());
            }
            // What the table must show at the end: the new value where the write was accepted, the
            // old one elsewhere.
            expected.push_back(accepted ? w.value : before);
        }
        EXPECT_EQ(written, c.written);

        // Lowered or kept here, the limit applies to the commit whatever the writes were allowed.
        db.setLengthLimit(kLimit);
        EXPECT_EQ(db.commit(), c.committed);
        if (!c.committed) {
            EXPECT_TRUE(db.lastError().contains(name)) << db.lastError().toStdString();
            EXPECT_TRUE(db.lastError().contains(QStringLiteral("记录太大"))) << db.lastError().toStdString();
            // Nothing of the record is in the file.
            EXPECT_EQ(heldByTheFile(path(name)),
                      (std::vector<FieldValue::Data>{QStringLiteral("旧"), QStringLiteral("旧备注"),
                                                     QByteArrayLiteral("old picture")}));
            // Still pending, not dropped: it reaches the file once it fits.
            db.setLengthLimit(0);
            // No value is written again before this commit; it saves what the failed one kept.
            ASSERT_TRUE(db.commit()) << db.lastError().toStdString();
        }
        ASSERT_TRUE(db.close());
        ASSERT_TRUE(db.open(path(name)));
        for (std::size_t i = 0; i < c.writes.size(); ++i)
            EXPECT_EQ(db.read(QString::fromUtf8(c.writes[i].field)).data(), expected[i].data()) << c.writes[i].field;
        ASSERT_TRUE(db.close());
    }

    db.setLengthLimit(kLimit);
    createAndOpen(QStringLiteral("追加.edb"), {{QStringLiteral("照片"), K::Bytes, 0}});
    // An append with one oversized value adds no record at all, not one with an empty field.
    EXPECT_FALSE(db.append({bytes(kLimit + 1)}));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("照片"))) << db.lastError().toStdString();
    EXPECT_EQ(db.recordCount(), 0);
}

TEST_F(EngineTest, AnAddedFieldReachesEveryRecordAndTheFileInStep)
{
    const QString name = QStringLiteral("加字段.edb");
    openLetters(name, 3);
    ASSERT_TRUE(db.commit());
    // Changes still pending go to the file under the old layout first.
    ASSERT_TRUE(db.goTo(2));
    ASSERT_TRUE(db.markDeleted());
    // Leaves A and C, with D appended after them, not yet committed. Adding a field therefore has
    // to cope with a removed and a new record.
    ASSERT_TRUE(db.purge());
    ASSERT_TRUE(db.append({FieldValue::integer(4), FieldValue::text(QStringLiteral("D"))}));
    // A name looked up before the field existed.
    EXPECT_EQ(db.fieldIndex(QStringLiteral("金额")), 0);

    struct Added {
        FieldDescription field;
        FieldValue::Data empty;
        FieldValue::Data written;   // into record 2 afterwards
        FieldValue::Data appended;  // by a record appended afterwards
    };
    // One field for each way of storing a value: a real number, a long text, bytes, a truth value
    // and an integer. Each has its own empty value for the records already there.
    const Added added[] = {
        {{QStringLiteral("金额"), K::Double, 2}, 0.0, 12.5, 1.0},
        {{QStringLiteral("备注"), K::Memo, 0}, QString(), QStringLiteral("说明"), QStringLiteral("新")},
        {{QStringLiteral("照片"), K::Bytes, 0}, QByteArray(), QByteArray("\x01\x02", 2), QByteArray("x")},
        {{QStringLiteral("在职"), K::Bool, 1}, false, true, true},
        {{QStringLiteral("序号"), K::Int64, 8}, qint64(0), qint64(7), qint64(9)},
    };
    for (const Added& a : added)
        ASSERT_TRUE(db.addField(a.field)) << db.lastError().toStdString();
    // Adding a field saved the pending purge and append as well, so nothing is left unsaved.
    EXPECT_TRUE(db.unsavedTables().isEmpty());
    ASSERT_EQ(db.fieldCount(), 2 + int(std::size(added)));
    for (db.first(); !db.isAfterLast(); db.skip()) {
        for (const Added& a : added)
            EXPECT_EQ(db.read(a.field.name).data(), a.empty) << a.field.name.toStdString();
    }
    ASSERT_TRUE(db.goTo(2));
    // An appended record lists its values in field order: the two original fields, then the added
    // ones in the order they were added.
    std::vector<FieldValue> record{FieldValue::integer(5), FieldValue::text(QStringLiteral("E"))};
    for (const Added& a : added) {
        // Record 2 existed before the fields did, so this shows that a new field can be written in
        // old records.
        ASSERT_TRUE(db.write(a.field.name, FieldValue(a.field.kind, a.written))) << db.lastError().toStdString();
        record.push_back(FieldValue(a.field.kind, a.appended));
    }
    ASSERT_TRUE(db.append(record)) << db.lastError().toStdString();
    ASSERT_TRUE(db.close());

    ASSERT_TRUE(db.open(path(name)));
    for (int i = 0; i < int(std::size(added)); ++i) {
        EXPECT_EQ(db.fieldName(3 + i), added[i].field.name);
        EXPECT_EQ(db.fieldKind(3 + i), added[i].field.kind);
        EXPECT_EQ(db.fieldSize(added[i].field.name), added[i].field.size);
    }
    // B was purged, D appended before the fields were added, and E after.
    EXPECT_EQ(names(), QStringLiteral("ACDE"));
    std::vector<qint64> ids;
    for (db.first(); !db.isAfterLast(); db.skip()) {
        ids.push_back(db.recordId());
        for (const Added& a : added) {
            const int n = db.recordNumber();
            // Record 2 holds the written values and record 4 the appended ones; records 1 and 3
            // still have the empty values.
            EXPECT_EQ(db.read(a.field.name).data(), n == 2 ? a.written : n == 4 ? a.appended : a.empty)
                << a.field.name.toStdString() << " of record " << n;
        }
    }
    // Id 2 belonged to the purged record. Adding fields neither renumbers nor reuses ids.
    EXPECT_EQ(ids, (std::vector<qint64>{1, 3, 4, 5}));
    EXPECT_EQ(integrityCheck(path(name)), QStringLiteral("ok"));

    struct Refused {
        const char* what;
        FieldDescription field;
    };
    const Refused refused[] = {
        {"a name of the table", {QStringLiteral("名称"), K::Text, 10}},
        {"an added name", {QStringLiteral("金额"), K::Double, 2}},
        {"no kind", {QStringLiteral("新"), K::None, 0}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(db.addField(r.field));
        EXPECT_FALSE(db.lastError().isEmpty());
        // Two original and five added fields; a refused one must not be counted.
        EXPECT_EQ(db.fieldCount(), 7);
    }
    // Pending changes that cannot be saved: nothing is added.
    db.setLengthLimit(0);
    ASSERT_TRUE(db.goTo(1));
    ASSERT_TRUE(db.writeBytes(QStringLiteral("照片"), QByteArray(2000, 'p')));
    db.setLengthLimit(1000);
    // Pending changes are saved first, and the 2000 bytes do not fit the limit of 1000, so the
    // call fails before the layout changes.
    EXPECT_FALSE(db.addField({QStringLiteral("新"), K::Double, 2}));
    EXPECT_TRUE(db.lastError().contains(name)) << db.lastError().toStdString();
    EXPECT_EQ(db.fieldCount(), 7);
    db.setLengthLimit(0);
    // With the limit lifted, closing saves the picture that could not be saved before.
    ASSERT_TRUE(db.close());
    ASSERT_TRUE(db.open(path(name)));
    EXPECT_EQ(db.fieldCount(), 7);
    EXPECT_EQ(db.readBytes(QStringLiteral("照片")), QByteArray(2000, 'p'));
    ASSERT_TRUE(db.close());
    EXPECT_FALSE(db.addField({QStringLiteral("新"), K::Double, 2}));  // no current table
}

// The steps of adding a field, each refused in turn by an authorizer on the
// engine's own connection: SQLite hands every connection opened while the
// auto-extension is registered to installRefusal.
enum class AddFieldStep { None, Column, FieldList, Commit };
// The authorizer gets no context pointer, so the step to refuse is kept in this variable. It has
// to be None except during the addField call under test, or the setup and later saves would be
// refused too.
AddFieldStep gRefusedStep = AddFieldStep::None;

// SQLite asks this while it compiles a statement, and SQLITE_DENY makes that statement fail. What
// the first text means depends on the action: a table name for an insert, the operation for a
// transaction.
int refuseStep(void*, int action, const char* first, const char*, const char*, const char*)
{
    // SQLite passes null where an action has no such text, so that is tested before comparing.
    const auto is = [first](const char* name) { return first && std::strcmp(first, name) == 0; };
    switch (gRefusedStep) {
    case AddFieldStep::None: break;
    case AddFieldStep::Column: return action == SQLITE_ALTER_TABLE ? SQLITE_DENY : SQLITE_OK;
    case AddFieldStep::FieldList: return action == SQLITE_INSERT && is("tdb_fields") ? SQLITE_DENY : SQLITE_OK;
    case AddFieldStep::Commit: return action == SQLITE_TRANSACTION && is("COMMIT") ? SQLITE_DENY : SQLITE_OK;
    }
    return SQLITE_OK;
}

int installRefusal(sqlite3* connection, char**, const sqlite3_api_routines*)
{
    // The result goes back to SQLite, so if the authorizer could not be installed, opening the
    // connection fails instead of the test running without refusals.
    return sqlite3_set_authorizer(connection, refuseStep, nullptr);
}

TEST_F(EngineTest, AnAddedFieldThatFailsAtAnyStepLeavesTheTableAsItWasAndCanBeAddedLater)
{
    const struct {
        const char* step;
        AddFieldStep refused;
    } cases[] = {
        {"the column", AddFieldStep::Column},
        {"the field list", AddFieldStep::FieldList},
        {"the commit", AddFieldStep::Commit},
    };
    const FieldDescription amount{QStringLiteral("金额"), K::Double, 2};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const QString name = QStringLiteral("加字段失败%1.edb").arg(&c - cases);
        ASSERT_TRUE(db.create(path(name), {{QStringLiteral("编号"), K::Int, 4}, {QStringLiteral("名称"), K::Text, 10}}));
        // SQLite takes the entry point as a plain function without arguments and calls it with the
        // real signature.
        const auto entry = reinterpret_cast<void (*)()>(&installRefusal);
        ASSERT_EQ(sqlite3_auto_extension(entry), SQLITE_OK);
        const bool opened = db.open(path(name));
        // Cancelled at once, so connections opened later do not get the authorizer; the one just
        // opened keeps it. The result of open is checked afterwards, so a failure cannot leave the
        // registration behind.
        sqlite3_cancel_auto_extension(entry);
        ASSERT_TRUE(opened) << db.lastError().toStdString();
        ASSERT_TRUE(db.append({FieldValue::integer(1), FieldValue::text(QStringLiteral("A"))}));
        ASSERT_TRUE(db.append({FieldValue::integer(2), FieldValue::text(QStringLiteral("B"))}));
        // The two records are in the file before the refusal, so the failure concerns the new
        // field alone.
        ASSERT_TRUE(db.commit()) << db.lastError().toStdString();

        gRefusedStep = c.refused;
        const bool added = db.addField(amount);
        // Reset before the first check, so the refusal cannot reach the statements that follow.
        gRefusedStep = AddFieldStep::None;
        EXPECT_FALSE(added);
        EXPECT_TRUE(db.lastError().contains(name)) << db.lastError().toStdString();
        // The open table must match the file: a field kept in memory but missing in the file would
        // break later saves.
        EXPECT_EQ(db.fieldCount(), 2);
        EXPECT_EQ(db.fieldIndex(amount.name), 0);
        EXPECT_EQ(names(), QStringLiteral("AB"));
        // The file takes the next save.
        ASSERT_TRUE(db.append({FieldValue::integer(3), FieldValue::text(QStringLiteral("C"))}));
        // This also shows that no half-done transaction stayed open, since a new save could not
        // start inside one.
        EXPECT_TRUE(db.commit()) << db.lastError().toStdString();
        EXPECT_TRUE(db.unsavedTables().isEmpty());
        ASSERT_TRUE(db.close());
        EXPECT_EQ(integrityCheck(path(name)), QStringLiteral("ok"));

        // Reopening reads the layout from the file, so a column or list entry left by the failed
        // try would show here.
        ASSERT_TRUE(db.open(path(name)));
        EXPECT_EQ(db.fieldCount(), 2);
        EXPECT_EQ(db.fieldIndex(amount.name), 0);
        EXPECT_EQ(names(), QStringLiteral("ABC"));
        // A later try adds it.
        EXPECT_TRUE(db.addField(amount)) << db.lastError().toStdString();
        // The value goes into record 3 alone, so record 1 can show the empty value after
        // reopening.
        ASSERT_TRUE(db.goTo(3));
        EXPECT_TRUE(db.writeNumber(amount.name, 12.5)) << db.lastError().toStdString();
        ASSERT_TRUE(db.close());
        ASSERT_TRUE(db.open(path(name)));
        EXPECT_EQ(db.fieldCount(), 3);
        EXPECT_EQ(db.fieldName(3), amount.name);
        EXPECT_EQ(names(), QStringLiteral("ABC"));
        ASSERT_TRUE(db.goTo(1));
        EXPECT_EQ(db.readNumber(amount.name), 0);
        ASSERT_TRUE(db.goTo(3));
        EXPECT_EQ(db.readNumber(amount.name), 12.5);
        ASSERT_TRUE(db.close());
    }
}

TEST_F(EngineTest, TypedReadsOfAnotherKindGiveTheEmptyValue)
{
    createAndOpen(QStringLiteral("读.edb"), {{QStringLiteral("文本"), K::Text, 10},
                                            {QStringLiteral("数"), K::Double, 8},
                                            {QStringLiteral("真假"), K::Bool, 1},
                                            {QStringLiteral("时间"), K::DateTime, 8}});
    ASSERT_TRUE(db.append({FieldValue::text(QStringLiteral("字")), FieldValue::number(2.5), FieldValue::boolean(true),
                           FieldValue::dateTime(40000)}));
    // Typed reads do not convert: a date-time is not given as a number, nor a truth value as text.
    // Each gives the empty value of the type asked for and sets the error.
    const std::pair<const char*, std::function<bool()>> reads[] = {
        {"number of text", [&] { return db.readNumber(QStringLiteral("文本")) == 0; }},
        {"number of date-time", [&] { return db.readNumber(QStringLiteral("时间")) == 0; }},
        {"text of bool", [&] { return db.readText(QStringLiteral("真假")).isEmpty(); }},
        {"bool of number", [&] { return !db.readBool(QStringLiteral("数")); }},
        {"date-time of number", [&] { return db.readDateTime(QStringLiteral("数")) == 0; }},
        {"bytes of text", [&] { return db.readBytes(QStringLiteral("文本")).isEmpty(); }},
        {"missing field", [&] { return db.readText(QStringLiteral("无此字段")).isEmpty(); }},
        {"missing field read", [&] { return db.read(QStringLiteral("无此字段")).isNull(); }},
    };
    for (const auto& [label, empty] : reads) {
        SCOPED_TRACE(label);
        EXPECT_TRUE(empty());
        EXPECT_FALSE(db.lastError().isEmpty());
    }
    EXPECT_EQ(db.readText(QStringLiteral("文本")), QStringLiteral("字"));
    // A read that succeeds clears the error of the one before, so the error describes the last
    // call.
    EXPECT_EQ(db.lastError(), QString());
    EXPECT_EQ(db.readDateTime(QStringLiteral("时间")), 40000);
    EXPECT_EQ(db.fieldIndex(QStringLiteral("无此字段")), 0);
    EXPECT_EQ(db.fieldSize(QStringLiteral("无此字段")), 0);
    EXPECT_EQ(db.fieldKind(QStringLiteral("无此字段")), K::None);

    // Too few values, then a number where a text belongs. Neither adds a record, not even one
    // filled in part.
    EXPECT_FALSE(db.append({FieldValue::text(QStringLiteral("少一个"))}));
    EXPECT_FALSE(db.append({FieldValue::number(1), FieldValue::number(1), FieldValue::boolean(true),
                            FieldValue::dateTime(1)}));
    EXPECT_EQ(db.recordCount(), 1);
}

TEST_F(EngineTest, AnyFieldNameWorks)
{
    // The names differ in case alone, are SQL words, contain quotes or a whole statement, look
    // like internal column names or occur twice. None may take effect as SQL or collide in the
    // file.
    const QStringList names = {QStringLiteral("姓名"),     QStringLiteral("Name"),  QStringLiteral("name"),
                               QStringLiteral("NAME"),     QStringLiteral("select"), QStringLiteral("order by"),
                               QStringLiteral("\"c1\""),   QStringLiteral("'; DROP TABLE tdb_records; --"),
                               QStringLiteral("id"),       QStringLiteral("c1"),    QStringLiteral("重复"),
                               QStringLiteral("重复"),     QStringLiteral(" 空 格 ")};
    std::vector<FieldDescription> fields;
    for (const QString& name : names)
        fields.push_back({name, K::Text, 10});
    createAndOpen(QStringLiteral("名字.edb"), fields);
    ASSERT_TRUE(db.appendBlank());
    // Writing goes by name, so both writes to the repeated name reach its first field, and the
    // second value replaces the first.
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(db.writeText(names[i], QStringLiteral("值%1").arg(i))) << db.lastError().toStdString();
    ASSERT_TRUE(db.close());

    ASSERT_TRUE(db.open(path(QStringLiteral("名字.edb"))));
    ASSERT_EQ(db.fieldCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(db.fieldName(i + 1), names[i]);
        // a duplicate name always reaches its first field
        EXPECT_EQ(db.fieldIndex(names[i]), names.indexOf(names[i]) + 1);
        // The repeated name stands at 10 and 11 in the list, and its first field was written last
        // with 11. Both rounds therefore read 值11, which lastIndexOf expresses.
        EXPECT_EQ(db.readText(names[i]), QStringLiteral("值%1").arg(names.lastIndexOf(names[i])));
    }
    // Lookup respects case: three spellings of this name exist, and a fourth finds none of them.
    EXPECT_EQ(db.fieldIndex(QStringLiteral("nAME")), 0);
}

// --- Searching, copying, aggregates ---------------------------------------------------------------

TEST_F(EngineTest, FindNextStartsAtTheCurrentRecord)
{
    openLetters(QStringLiteral("查找.edb"), 5);
    // The number is captured by value because the returned predicate runs after this function's
    // argument is gone.
    auto numberIs = [&](int n) { return [this, n] { return db.readNumber(QStringLiteral("编号")) == n; }; };
    ASSERT_TRUE(db.goTo(2));
    // The current record is tested too, so a match there does not move the cursor. To find the
    // next one, a caller has to skip first.
    EXPECT_TRUE(db.findNext([&] { return db.readNumber(QStringLiteral("编号")) >= 2; }));
    EXPECT_EQ(db.recordNumber(), 2);
    EXPECT_TRUE(db.findNext(numberIs(4)));
    EXPECT_EQ(db.recordNumber(), 4);
    // Record 1 lies behind the current record 4 and the search does not wrap around. A miss ends
    // after the last record, not at the start position.
    EXPECT_FALSE(db.findNext(numberIs(1)));
    EXPECT_FALSE(db.lastError().isEmpty());
    EXPECT_TRUE(db.isAfterLast());
    // Far more steps than there are records stop at before-first. From there the search begins
    // with record 1.
    db.skip(-100);
    ASSERT_TRUE(db.isBeforeFirst());
    EXPECT_TRUE(db.findNext(numberIs(1)));
    EXPECT_EQ(db.recordNumber(), 1);
    // the category lookup: match by record id from the first record on
    ASSERT_TRUE(db.first());
    EXPECT_TRUE(db.findNext([&] { return db.recordId() == 3; }));
    EXPECT_EQ(db.readText(QStringLiteral("名称")), QStringLiteral("C"));
}

TEST_F(EngineTest, AggregatesVisitEveryRecordAndKeepThePosition)
{
    createAndOpen(QStringLiteral("汇总.edb"), {{QStringLiteral("金额"), K::Double, 8}});
    // The function takes no record. The aggregates move the cursor and the function reads the
    // current one.
    auto amount = [&] { return db.readNumber(QStringLiteral("金额")); };
    // With no records the results are 0, so a caller cannot tell this from real zeros without
    // asking for the count.
    EXPECT_EQ(db.average(amount), 0);
    EXPECT_EQ(db.maximum(amount), 0);
    EXPECT_EQ(db.minimum(amount), 0);
    EXPECT_EQ(db.sum(amount), 0);
    for (const double v : {3.0, -1.5, 10.0, 4.0})
        ASSERT_TRUE(db.append({FieldValue::number(v)}));
    ASSERT_TRUE(db.goTo(3));
    EXPECT_EQ(db.sum(amount), 15.5);
    // The four values sum to 15.5, and 15.5 / 4 is 3.875. These numbers are exact in binary, so
    // comparing with equality is sound.
    EXPECT_EQ(db.average(amount), 3.875);
    EXPECT_EQ(db.maximum(amount), 10.0);
    EXPECT_EQ(db.minimum(amount), -1.5);
    // The cursor went through the whole table and has to be back on record 3.
    EXPECT_EQ(db.recordNumber(), 3);
    ASSERT_TRUE(db.removeAll());
    EXPECT_EQ(db.minimum(amount), 0);
}

// Gives each copy test a source table of three employees, open under its alias.
class CopyTest : public EngineTest {
protected:
    void SetUp() override
    {
        createAndOpen(QStringLiteral("员工.edb"), {{QStringLiteral("编号"), K::Text, 10},
                                                  {QStringLiteral("姓名"), K::Text, 8},
                                                  {QStringLiteral("部门"), K::Text, 6},
                                                  {QStringLiteral("工资"), K::Double, 8}},
                      QStringLiteral("员工信息表"));
        const struct {
            const char* number;
            const char* name;
            const char* department;
            double wage;
        } rows[] = {{"001", "张三", "001001", 3000.5}, {"002", "李四", "002", 2000}, {"003", "王五", "001002", 4000}};
        for (const auto& r : rows) {
            ASSERT_TRUE(db.append({FieldValue::text(QString::fromUtf8(r.number)), FieldValue::text(QString::fromUtf8(r.name)),
                                   FieldValue::text(QString::fromUtf8(r.department)), FieldValue::number(r.wage)}));
        }
        // Record 2 is the one outside department 001. A copy that did not restore the position
        // would end on another record or past the end.
        ASSERT_TRUE(db.goTo(2));
    }
    RecordPredicate inDepartment001()
    {
        // Works on the current record, so it is meaningful while the engine walks the table. It
        // accepts records 1 and 3.
        return [this] { return db.readText(QStringLiteral("部门")).startsWith(QStringLiteral("001")); };
    }
};

TEST_F(CopyTest, CopiesTheAcceptedRecordsWithTheNamedFields)
{
    const QString target = path(QStringLiteral("d.edb"));
    // The fields arrive in the order named here, not in the order of the source.
    ASSERT_TRUE(db.copyAccepted(target, inDepartment001(), {QStringLiteral("工资"), QStringLiteral("编号")}))
        << db.lastError().toStdString();
    EXPECT_EQ(db.recordNumber(), 2);
    EXPECT_EQ(db.currentAlias(), QStringLiteral("员工信息表"));

    ASSERT_TRUE(db.open(target, QStringLiteral("d")));
    ASSERT_EQ(db.fieldCount(), 2);
    EXPECT_EQ(db.fieldName(1), QStringLiteral("工资"));
    EXPECT_EQ(db.fieldKind(1), K::Double);
    EXPECT_EQ(db.fieldSize(QStringLiteral("工资")), 8);
    EXPECT_EQ(db.fieldName(2), QStringLiteral("编号"));
    EXPECT_EQ(db.fieldSize(QStringLiteral("编号")), 10);
    ASSERT_EQ(db.recordCount(), 2);
    ASSERT_TRUE(db.first());
    EXPECT_EQ(db.readNumber(QStringLiteral("工资")), 3000.5);
    EXPECT_EQ(db.readText(QStringLiteral("编号")), QStringLiteral("001"));
    // The copy counts its ids afresh from 1. Ids from the source say nothing about records of the
    // copy.
    EXPECT_EQ(db.recordId(), 1);
    ASSERT_TRUE(db.skip());
    EXPECT_EQ(db.readText(QStringLiteral("编号")), QStringLiteral("003"));

    ASSERT_TRUE(db.select(QStringLiteral("员工信息表")));
    // Without a list of fields the copy takes all four.
    ASSERT_TRUE(db.copyAccepted(path(QStringLiteral("全部.edb")), [] { return true; }));
    ASSERT_TRUE(db.open(path(QStringLiteral("全部.edb"))));
    EXPECT_EQ(db.fieldCount(), 4);
    EXPECT_EQ(db.recordCount(), 3);
}

TEST_F(CopyTest, ReplacesAnOpenTableWhichThenShowsTheCopy)
{
    const QString target = path(QStringLiteral("as.edb"));
    ASSERT_TRUE(db.copyAccepted(target, [] { return true; }));
    ASSERT_TRUE(db.open(target, QStringLiteral("as")));
    ASSERT_TRUE(db.goTo(3));
    // Not committed, and meant to be lost: the copy replaces the whole table, including changes
    // still pending in the open one.
    ASSERT_TRUE(db.writeText(QStringLiteral("姓名"), QStringLiteral("未保存")));
    ASSERT_TRUE(db.select(QStringLiteral("员工信息表")));

    // The target is open but not current. The engine has to replace the file and keep the target's
    // alias and path.
    ASSERT_TRUE(db.copyAccepted(target, inDepartment001())) << db.lastError().toStdString();
    EXPECT_EQ(db.currentAlias(), QStringLiteral("员工信息表"));
    EXPECT_EQ(db.recordNumber(), 2);
    ASSERT_TRUE(db.select(QStringLiteral("as")));
    EXPECT_EQ(db.currentPath(), QDir::cleanPath(target));
    EXPECT_EQ(db.recordCount(), 2);
    // The cursor stood on record 3, which the copy does not have; the replaced table starts at its
    // first record.
    EXPECT_EQ(db.recordNumber(), 1);
    EXPECT_EQ(db.readText(QStringLiteral("姓名")), QStringLiteral("张三"));
    ASSERT_TRUE(db.skip());
    EXPECT_EQ(db.readText(QStringLiteral("姓名")), QStringLiteral("王五"));
    EXPECT_EQ(temporaryFilesIn(dir.path()), QStringList());
}

TEST_F(CopyTest, AFailedCopyLeavesTheOldFile)
{
    const QString target = path(QStringLiteral("旧.edb"));
    // Accepting no record still gives a valid table file without records, which is the old file
    // the failures must keep.
    ASSERT_TRUE(db.copyAccepted(target, [] { return false; }));
    const QByteArray old = contents(target);

    QProcess holder;  // another program holding the target
    holder.start(QStringLiteral(TDB_HELPER), {QStringLiteral("hold"), target});
    // The helper reports ready once it holds the table. Going on earlier would let the copies run
    // before the target is taken.
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("ready"));

    struct Case {
        const char* label;
        QString target;
        QStringList fields;
        QString error;
    };
    const Case cases[] = {
        {"unknown field", target, {QStringLiteral("编号"), QStringLiteral("无此字段")}, QStringLiteral("无此字段")},
        {"own file", path(QStringLiteral("员工.edb")), {}, QStringLiteral("自己的文件")},
        {"folder", dir.path(), {}, QStringLiteral("文件夹")},
        {"held by another program", target, {}, QStringLiteral("其他程序")},
    };
    // The source may not change either, above all when it is named as its own target.
    const QByteArray source = contents(path(QStringLiteral("员工.edb")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(db.copyAccepted(c.target, [] { return true; }, c.fields));
        EXPECT_TRUE(db.lastError().contains(c.error)) << db.lastError().toStdString();
        // Checked after each refusal, so the case that damaged the target would be named.
        EXPECT_EQ(contents(target), old);
        EXPECT_EQ(db.recordNumber(), 2);
    }
    // The end of its input is the helper's signal to let go of the table and exit.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(contents(path(QStringLiteral("员工.edb"))), source);
    EXPECT_EQ(temporaryFilesIn(dir.path()), QStringList());
}

// --- Files ------------------------------------------------------------------------------------------

TEST_F(EngineTest, DamagedFilesAreRefusedAndLeftUntouched)
{
    const QString good = path(QStringLiteral("好.edb"));
    // 200 records make the file long enough to be cut and garbled beyond its first page.
    openLetters(QStringLiteral("好.edb"), 200);
    ASSERT_TRUE(db.close());
    const QByteArray goodBytes = contents(good);
    // SQLite stores the page size in bytes 16 and 17, high byte first: 10 00 in hex is 4096.
    // Without the unsigned casts a byte above 127 would turn negative.
    const qsizetype page = (qsizetype(uchar(goodBytes.at(16))) << 8) | uchar(goodBytes.at(17));
    ASSERT_GE(page, 512);
    // The cases cut off one page or keep a little more than one, so a shorter file would not test
    // what the labels say.
    ASSERT_GE(goodBytes.size(), 3 * page);

    // The fixed seed gives the same garbage on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    auto randomBytes = [&](qsizetype n) {
        QByteArray bytes(n, Qt::Uninitialized);
        for (char& b : bytes)
            b = char(random.bounded(256));
        return bytes;
    };
    // The bytes are taken by value, so each case patches its own copy and the good file stays as
    // it was.
    auto patched = [](QByteArray bytes, qsizetype offset, const QByteArray& with) {
        return bytes.replace(offset, with.size(), with);
    };
    // A copy of the good file changed through SQLite itself.
    auto withSql = [&](const QString& p, const char* sql) {
        // Starts from the good bytes, so the one changed value is the only thing wrong with a file
        // that SQLite itself accepts.
        writeFile(p, goodBytes);
        runSql(p, sql);
    };
    struct Case {
        const char* label;
        std::function<void(const QString&)> make;
        QString error;
    };
    // The offsets are fields of the SQLite header: 16 page size, 18 and 19 file versions, 21 and
    // 23 payload fractions, 60 the user version. The two bytes at 16 make 1000, which is no power
    // of two. Values with zero bytes need their length given, or they would end at the first zero.
    const Case cases[] = {
        {"missing", [](const QString&) {}, QStringLiteral("表文件不存在")},
        {"empty", [](const QString& p) { writeFile(p, QByteArray()); }, QStringLiteral("文件是空的")},
        {"random bytes", [&](const QString& p) { writeFile(p, randomBytes(8192)); }, QStringLiteral("文件格式无法识别")},
        {"plain SQLite", [](const QString& p) { runSql(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"); },
         QStringLiteral("不是本系统的表文件")},
        {"plain SQLite in WAL mode",
         [](const QString& p) { runSql(p, "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES(1);"); },
         QStringLiteral("不是本系统的表文件")},
        {"our marks without our tables",
         [](const QString& p) {
             // The identifying marks are right here, so the file gets past the checks before it
             // and the missing structure is what has to be noticed.
             runSql(p, "PRAGMA application_id=1447841108; PRAGMA user_version=1; CREATE TABLE t(x);");
         },
         QStringLiteral("表结构信息缺失或损坏")},
        {"truncated at a page", [&](const QString& p) { writeFile(p, goodBytes.left(goodBytes.size() - page)); },
         QStringLiteral("截断")},
        {"truncated inside a page", [&](const QString& p) { writeFile(p, goodBytes.left(page + 100)); },
         QStringLiteral("截断")},
        {"garbled header",
         [&](const QString& p) { writeFile(p, goodBytes.left(16) + QByteArray(8, '\x7f') + goodBytes.mid(24)); },
         QStringLiteral("文件头已损坏")},
        // One header field each, so every check of the header counts.
        {"page size not a power of two", [&](const QString& p) { writeFile(p, patched(goodBytes, 16, "\x03\xe8")); },
         QStringLiteral("文件头已损坏")},
        {"unknown write version", [&](const QString& p) { writeFile(p, patched(goodBytes, 18, "\x03")); },
         QStringLiteral("文件头已损坏")},
        {"unknown read version", [&](const QString& p) { writeFile(p, patched(goodBytes, 19, "\x03")); },
         QStringLiteral("文件头已损坏")},
        {"payload fraction", [&](const QString& p) { writeFile(p, patched(goodBytes, 21, "\x41")); },
         QStringLiteral("文件头已损坏")},
        {"leaf payload fraction", [&](const QString& p) { writeFile(p, patched(goodBytes, 23, "\x21")); },
         QStringLiteral("文件头已损坏")},
        {"newer format version", [&](const QString& p) { writeFile(p, patched(goodBytes, 60, QByteArray("\0\0\0\x02", 4))); },
         QStringLiteral("格式版本不受支持")},
        // Ids the id arithmetic could not go on from.
        {"largest record id", [&](const QString& p) { withSql(p, "UPDATE tdb_records SET id = 9223372036854775807 WHERE id = 200"); },
         QStringLiteral("记录编号超出范围")},
        {"largest next id", [&](const QString& p) { withSql(p, "UPDATE tdb_meta SET value = 9223372036854775807 WHERE name = 'next_id'"); },
         QStringLiteral("记录编号超出范围")},
        // Ids travel as 32-bit integers: one past that range would wrap onto another record.
        {"record id past 32 bits", [&](const QString& p) { withSql(p, "UPDATE tdb_records SET id = 2147483648 WHERE id = 200"); },
         QStringLiteral("记录编号超出范围")},
        {"next id past 32 bits", [&](const QString& p) { withSql(p, "UPDATE tdb_meta SET value = 4294967297 WHERE name = 'next_id'"); },
         QStringLiteral("记录编号超出范围")},
        {"negative record id", [&](const QString& p) { withSql(p, "UPDATE tdb_records SET id = -5 WHERE id = 1"); },
         QStringLiteral("损坏")},
        {"next id zero", [&](const QString& p) { withSql(p, "UPDATE tdb_meta SET value = 0 WHERE name = 'next_id'"); },
         QStringLiteral("损坏")},
        {"garbled pages",
         [&](const QString& p) { writeFile(p, goodBytes.left(page) + randomBytes(goodBytes.size() - page)); },
         QStringLiteral("损坏")},
        {"folder", [](const QString& p) { QDir().mkpath(p); }, QStringLiteral("文件夹")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString file = path(QStringLiteral("坏%1.edb").arg(n++));
        c.make(file);
        // For the missing file and the folder this is the marker text, which has to come out the
        // same again.
        const QByteArray before = contents(file);
        EXPECT_FALSE(db.open(file));
        EXPECT_TRUE(db.lastError().contains(c.error)) << db.lastError().toStdString();
        // An operator with many tables needs the name of the damaged one in the message.
        EXPECT_TRUE(db.lastError().contains(QFileInfo(file).fileName())) << db.lastError().toStdString();
        EXPECT_FALSE(db.hasCurrentTable());
        EXPECT_EQ(contents(file), before);
        // Merely opening a database in WAL mode can create files beside it, so a refusal has to
        // leave none.
        EXPECT_EQ(companionsOf(file), QStringList());
    }
    // The same engine object opens a good table after the refusals, so they left nothing behind in
    // it.
    ASSERT_TRUE(db.open(good)) << db.lastError().toStdString();
    EXPECT_EQ(db.recordCount(), 200);
}

TEST_F(EngineTest, TheLastRecordIdIsHandedOutOnce)
{
    const QString file = path(QStringLiteral("满号.edb"));
    ASSERT_TRUE(db.create(file, {{QStringLiteral("编号"), K::Int, 4}}));
    // Setting the counter directly saves appending two thousand million records.
    runSql(file, "UPDATE tdb_meta SET value = 2147483647 WHERE name = 'next_id'");  // the largest 32-bit id
    ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
    // Asking how many appends the table takes hands out nothing.
    EXPECT_TRUE(db.canAppend(1));
    EXPECT_FALSE(db.canAppend(2));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("记录编号已经用完"))) << db.lastError().toStdString();
    // The last id can still be used, so the limit includes 2147483647 itself.
    ASSERT_TRUE(db.append({FieldValue::integer(1)}));
    EXPECT_EQ(db.recordId(), qint64(2147483647));
    EXPECT_FALSE(db.canAppend(1));
    // Asking for no records is granted even when the ids are used up.
    EXPECT_TRUE(db.canAppend(0));
    EXPECT_FALSE(db.append({FieldValue::integer(2)}));
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("记录编号已经用完"))) << db.lastError().toStdString();
    EXPECT_FALSE(db.appendBlank());
    ASSERT_TRUE(db.close()) << db.lastError().toStdString();
    // With its counter used up the table must still open and show its record; it just takes no
    // more.
    ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
    EXPECT_EQ(db.recordCount(), 1);
    EXPECT_EQ(db.recordId(), qint64(2147483647));
}

TEST_F(EngineTest, ASecondProgramCannotOpenAnOpenTable)
{
    const QString file = path(QStringLiteral("锁.edb"));
    openLetters(QStringLiteral("锁.edb"), 2);
    // A separate process is needed, because the lock has to keep out other programs and not just a
    // second object in this one.
    HelperResult other = runHelper({QStringLiteral("tryopen"), file});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.output.contains(QStringLiteral("正被其他程序使用"))) << other.output.toStdString();
    ASSERT_TRUE(db.close());
    other = runHelper({QStringLiteral("tryopen"), file});
    EXPECT_EQ(other.exitCode, 0) << other.output.toStdString();

    // The other way round: now the helper holds the table and this process is turned away.
    QProcess holder;
    holder.start(QStringLiteral(TDB_HELPER), {QStringLiteral("hold"), file});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    EXPECT_FALSE(db.open(file));
    // The refusal names the cause, so the operator does not take the table for a damaged one.
    EXPECT_TRUE(db.lastError().contains(QStringLiteral("正被其他程序使用")));
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(db.open(file)) << db.lastError().toStdString();
}

TEST_F(EngineTest, AReadOnlyTableOpensForReadingOnly)
{
    // Root writes anywhere: the second program then runs as nobody, from a
    // copy beside the files in a folder that the user nobody can reach.
    const bool root = ::geteuid() == 0;
    const nobody::Folder reachable;
    ASSERT_TRUE(reachable.isValid());
    // The helper's copy is needed just for the change of user; otherwise the built helper runs
    // directly.
    if (root) {
        ASSERT_FALSE(reachable.copy(QStringLiteral(TDB_HELPER), QStringLiteral("tdb_helper")).isEmpty());
    }
    // Three ways to be unable to write: a file without write permission, a folder where no log can
    // be created, and a file whose last commits still lie in a log that cannot be merged into it.
    struct Case {
        const char* folder;
        bool folderWritable;
        bool logLeftByACrash;
    };
    const Case cases[] = {{"只读文件", true, false}, {"只读文件夹", false, false}, {"崩溃后只读", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = reachable.filePath(QString::fromUtf8(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/表.edb");
        ASSERT_TRUE(db.create(file, {{QStringLiteral("序号"), K::Int64, 8}, {QStringLiteral("内容"), K::Text, 20},
                                     {QStringLiteral("金额"), K::Double, 8}}));
        if (c.logLeftByACrash) {
            QProcess writer;
            writer.start(QStringLiteral(TDB_HELPER), {QStringLiteral("writer"), file, QStringLiteral("1")});
            // The first output means that a commit is done. Killing the writer after that leaves
            // its log beside the file.
            ASSERT_TRUE(writer.waitForReadyRead(10000));
            writer.kill();
            ASSERT_TRUE(writer.waitForFinished(10000));
            ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
        } else {
            ASSERT_TRUE(db.open(file));
            ASSERT_TRUE(db.append({FieldValue::integer(1), FieldValue::text(QStringLiteral("第1条")), FieldValue::number(1)}));
            ASSERT_TRUE(db.close());
        }
        // Both the table and its log are recorded. Where there is no log, the marker text stands
        // for it on both sides.
        const QByteArray before = contents(file);
        const QByteArray logBefore = contents(file + QStringLiteral("-wal"));
        const QStringList companions = companionsOf(file);

        const QByteArray nativeFolder = QFile::encodeName(folder);
        const QByteArray nativeFile = QFile::encodeName(file);
        // For root the helper is another user, so the rights of others on the folder decide.
        // Otherwise it runs as the same user, and the owner's own write permission has to be taken
        // away.
        if (root) {
            ::chmod(nativeFolder.constData(), c.folderWritable ? 0777 : 0755);
        } else {
            ::chmod(nativeFile.constData(), 0444);
            ::chmod(nativeFolder.constData(), c.folderWritable ? 0755 : 0555);
        }
        const HelperResult reader =
            runHelper({QStringLiteral("readonly"), file, QStringLiteral("内容")}, root ? &reachable : nullptr);
        ::chmod(nativeFolder.constData(), 0755);
        ::chmod(nativeFile.constData(), 0644);

        EXPECT_EQ(reader.exitCode, 0) << reader.output.toStdString();
        // After the crash the reader has to take the log into account as well, without merging it
        // into the file.
        EXPECT_TRUE(reader.output.contains(QStringLiteral("value: 第1条\n"))) << reader.output.toStdString();
        EXPECT_TRUE(reader.output.contains(QStringLiteral("write: no\n"))) << reader.output.toStdString();
        EXPECT_TRUE(reader.output.contains(QStringLiteral("add field: no\n"))) << reader.output.toStdString();
        EXPECT_TRUE(reader.output.contains(QStringLiteral("只读"))) << reader.output.toStdString();
        EXPECT_EQ(contents(file), before);
        EXPECT_EQ(contents(file + QStringLiteral("-wal")), logBefore);
        // Reading may not leave new log files in the folder, nor remove the one from the crash.
        EXPECT_EQ(companionsOf(file), companions);
    }
}

TEST_F(EngineTest, AFailedCommitKeepsTheChangesForTheNextTry)
{
    const QString file = path(QStringLiteral("满.edb"));
    createAndOpen(QStringLiteral("满.edb"), {{QStringLiteral("内容"), K::Memo, 0}});
    // 50 records of 20000 characters make about a million bytes, far above the 64 KB allowed
    // below, so the commit cannot fit.
    const QString text = QString(20000, QLatin1Char('x'));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(db.append({FieldValue::text(text + QString::number(i))}));

    // A file size limit makes the log writes fail as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default the signal for an exceeded file size ends the process. Ignored, it lets the write
    // return an error that the engine can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Just the soft limit is lowered; the hard one stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept and checked after the limit is restored, since a failing check may
    // itself have to write output.
    const bool committed = db.commit();
    const QString error = db.lastError();
    const bool closed = db.close();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(committed);
    EXPECT_TRUE(error.contains(QFileInfo(file).fileName())) << error.toStdString();
    // Closing commits as well, so it fails for the same reason. The table stays open, otherwise
    // the records would be lost.
    EXPECT_FALSE(closed);
    ASSERT_TRUE(db.hasCurrentTable());
    // The same changes go to the file once there is room, without being appended again.
    EXPECT_TRUE(db.commit()) << db.lastError().toStdString();
    ASSERT_TRUE(db.close());
    ASSERT_TRUE(db.open(file));
    ASSERT_EQ(db.recordCount(), 50);
    // The last record stands for the end of the data, the part most likely to be missing if a save
    // stopped halfway.
    ASSERT_TRUE(db.goTo(50));
    EXPECT_EQ(db.readText(QStringLiteral("内容")), text + QStringLiteral("49"));
}

TEST_F(EngineTest, AKilledWriterLosesNoCommittedRecord)
{
    const QString file = path(QStringLiteral("持久.edb"));
    ASSERT_TRUE(db.create(file, {{QStringLiteral("序号"), K::Int64, 8},
                                 {QStringLiteral("内容"), K::Text, 20},
                                 {QStringLiteral("金额"), K::Double, 8}}));
    // A new seed for each run varies the moments of the kills. It is printed with a failure so
    // that the run can be repeated with it.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    // The highest record number that a writer has reported as committed, carried over from round
    // to round.
    qint64 committed = 0;
    int reported = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        QProcess writer;
        writer.start(QStringLiteral(TDB_HELPER), {QStringLiteral("writer"), file, QString::number(random.generate())});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Between 5 and 149 milliseconds, so the kill may fall before the first commit, inside one
        // or between two.
        std::this_thread::sleep_for(std::chrono::milliseconds(random.bounded(5, 150)));
        // The writer gets no chance to clean up, commit or close.
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        const QStringList lines = QString::fromUtf8(writer.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (line.startsWith(QStringLiteral("committed "))) {
                // "committed " is ten characters long, and the number follows it. The maximum also
                // covers a round without a report.
                committed = std::max(committed, line.mid(10).toLongLong());
                ++reported;
            } else {
                EXPECT_TRUE(line.isEmpty()) << line.toStdString();
            }
        }

        ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
        const int count = db.recordCount();
        // More than reported is allowed: the writer can be killed after a commit and before its
        // line comes out. Fewer would mean a lost commit.
        EXPECT_GE(count, committed);
        int n = 0;
        for (db.first(); !db.isAfterLast(); db.skip()) {
            ++n;
            // Each value follows from the number: record 4 holds 4, 第4条 and 1.0. Quarters are
            // exact in binary. A gap, a doubled record or a half-written one breaks the pattern,
            // also across rounds.
            if (db.readNumber(QStringLiteral("序号")) != n || db.recordId() != n
                || db.readText(QStringLiteral("内容")) != QStringLiteral("第%1条").arg(n)
                || db.readNumber(QStringLiteral("金额")) != n * 0.25) {
                ADD_FAILURE() << "record " << n << " is not intact";
                break;
            }
        }
        // Closing merges the log, so the integrity check, which ignores logs, sees the whole
        // table.
        ASSERT_TRUE(db.close());
        EXPECT_EQ(companionsOf(file), QStringList());
        EXPECT_EQ(integrityCheck(file), QStringLiteral("ok"));
        // The next writer continues from here, so none of these records may be missing after its
        // kill.
        committed = count;  // all in the file now
    }
    // If no writer had committed in time, the rounds above would have checked nothing.
    EXPECT_GT(reported, 0);
}

// --- Logs left beside a file ------------------------------------------------------------------

// The 内容 of every record, in order.
QStringList contentsOfTable(TableDatabase& db)
{
    // Walks the whole table and leaves the cursor after the last record.
    QStringList all;
    for (db.first(); !db.isAfterLast(); db.skip())
        all << db.readText(QStringLiteral("内容"));
    return all;
}

TEST_F(EngineTest, ALeftoverLogIsNeverReplayedOntoAnotherFile)
{
    const std::vector<FieldDescription> fields = {
        {QStringLiteral("序号"), K::Int64, 8}, {QStringLiteral("内容"), K::Text, 20}, {QStringLiteral("金额"), K::Double, 8}};
    // Opens, appends and closes, so the records are in the file itself and no log remains. That
    // makes the file bytes usable as a backup.
    auto fill = [&](const QString& file, const QStringList& texts) {
        ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
        for (const QString& text : texts)
            ASSERT_TRUE(db.append({FieldValue::integer(0), FieldValue::text(text), FieldValue::number(0)}));
        ASSERT_TRUE(db.close()) << db.lastError().toStdString();
    };
    // Another table of the same layout, for the copies.
    const QString other = path(QStringLiteral("另一个.edb"));
    ASSERT_TRUE(db.create(other, fields));
    fill(other, {QStringLiteral("新1"), QStringLiteral("新2")});

    struct Case {
        const char* label;
        // Makes the file new again while the killed writer's log lies beside it.
        std::function<void(const QString& file, const QByteArray& backup)> renew;
        bool opens;                // false: refused until the log is moved away
        QStringList afterwards;    // the records then
        QStringList appended;      // records the new file gets before it is read
    };
    const Case cases[] = {
        {"deleted and created again",
         [&](const QString& file, const QByteArray&) {
             // The new file has the same name and layout, so just its content can tell that the
             // log belongs to another.
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(db.create(file, fields)) << db.lastError().toStdString();
         },
         true, {QStringLiteral("新1")}, {QStringLiteral("新1")}},
        {"a copy renamed over it",
         [&](const QString& file, const QByteArray&) {
             ASSERT_TRUE(db.open(other));
             // The copy comes to lie beside the old log without the target being opened first, so
             // replacing the file has to deal with the log too.
             ASSERT_TRUE(db.copyAccepted(file, [] { return true; })) << db.lastError().toStdString();
             ASSERT_TRUE(db.close());
         },
         true, {QStringLiteral("新1"), QStringLiteral("新2")}, {}},
        {"restored from an older backup",
         [&](const QString& file, const QByteArray& backup) { writeFile(file, backup); },
         false, {QStringLiteral("旧1")}, {}},
        {"another table file copied over it",
         [&](const QString& file, const QByteArray&) { writeFile(file, contents(other)); },
         false, {QStringLiteral("新1"), QStringLiteral("新2")}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A folder for each case, so the search for logs put aside finds those of this case alone.
        const QString folder = path(QStringLiteral("夹%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/表.edb");
        const QString log = file + QStringLiteral("-wal");
        ASSERT_TRUE(db.create(file, fields));
        fill(file, {QStringLiteral("旧1")});
        // Taken between the two fills: it holds 旧1 but not 旧2, so it is older than the state the
        // log was written on.
        const QByteArray backup = contents(file);
        fill(file, {QStringLiteral("旧2")});

        QProcess writer;
        writer.start(QStringLiteral(TDB_HELPER), {QStringLiteral("writer"), file, QStringLiteral("5")});
        // Waits for the first reported commit, so the log holds a complete one and would really be
        // replayed.
        ASSERT_TRUE(writer.waitForReadyRead(10000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        const QByteArray leftover = contents(log);
        ASSERT_GT(leftover.size(), 0);

        c.renew(file, backup);
        if (!c.opens) {
            // A refusal must leave both the table and the log as they are, since the engine cannot
            // tell which one the operator wants to keep.
            const QByteArray before = contents(file);
            EXPECT_FALSE(db.open(file));
            EXPECT_TRUE(db.lastError().contains(QStringLiteral("不属于这个表文件"))) << db.lastError().toStdString();
            EXPECT_TRUE(db.lastError().contains(QFileInfo(log).fileName())) << db.lastError().toStdString();
            EXPECT_EQ(contents(file), before);
            EXPECT_EQ(contents(log), leftover);
            // What the README tells the operator: move the log away.
            ASSERT_TRUE(QFile::rename(log, folder + QStringLiteral("/移走的日志")));
        } else {
            // Kept beside the file under a name that says so, and logged.
            const QStringList aside = QDir(folder).entryList({QStringLiteral("表.edb-wal.已搁置-*")}, QDir::Files);
            // Replacing the file through the engine moved the old log away under one new name,
            // with its bytes intact.
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(contents(folder + QLatin1Char('/') + aside.at(0)), leftover);
            EXPECT_TRUE(QString::fromUtf8(contents(folder + QStringLiteral("/表引擎错误日志.txt"))).contains(aside.at(0)));
            EXPECT_FALSE(QFileInfo::exists(log));
        }
        ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
        for (const QString& text : c.appended)
            ASSERT_TRUE(db.append({FieldValue::integer(0), FieldValue::text(text), FieldValue::number(0)}));
        // Closed and opened once more, so the records compared are those in the file.
        ASSERT_TRUE(db.close());
        ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
        // The killed writer's records would show up as extra entries if its log had been replayed.
        EXPECT_EQ(contentsOfTable(db), c.afterwards);
        ASSERT_TRUE(db.close());
        EXPECT_EQ(integrityCheck(file), QStringLiteral("ok"));
    }
}

TEST_F(EngineTest, AKilledWritersOwnLogIsReplayedAfterAFileCopyOfTheSameState)
{
    // A copy of the file as it stood when the writer started holds the same
    // records the log was written on: its log is still its own.
    const QString file = path(QStringLiteral("同.edb"));
    ASSERT_TRUE(db.create(file, {{QStringLiteral("序号"), K::Int64, 8}, {QStringLiteral("内容"), K::Text, 20},
                                 {QStringLiteral("金额"), K::Double, 8}}));
    // The empty table as the writer finds it, taken before the log exists.
    const QByteArray start = contents(file);
    QProcess writer;
    writer.start(QStringLiteral(TDB_HELPER), {QStringLiteral("writer"), file, QStringLiteral("9")});
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(10000));
    // The first line is enough: it names a commit that was surely complete when the writer was
    // killed.
    const QString committed = QString::fromUtf8(writer.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    ASSERT_TRUE(committed.startsWith(QStringLiteral("committed "))) << committed.toStdString();
    // Puts the main file back to its start. Whatever the writer committed can now come from the
    // log alone.
    writeFile(file, start);
    ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
    // The writer may have gone on after its first report, so there can be more records but not
    // fewer.
    EXPECT_GE(db.recordCount(), committed.mid(10).toInt());
}

// A writer killed inside its first commit leaves a log that SQLite would not
// replay: it is no reason to refuse the file, whoever wrote it. A log with a
// complete commit of another file still is.
TEST_F(EngineTest, ALogWithoutACompleteCommitIsNoForeignLog)
{
    const std::vector<FieldDescription> fields = {
        {QStringLiteral("序号"), K::Int64, 8}, {QStringLiteral("内容"), K::Text, 20}, {QStringLiteral("金额"), K::Double, 8}};
    const QString other = path(QStringLiteral("别的.edb"));
    ASSERT_TRUE(db.create(other, fields));
    QProcess writer;
    writer.start(QStringLiteral(TDB_HELPER), {QStringLiteral("writer"), other, QStringLiteral("3")});
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(10000));
    // Written for the other table, so it is a foreign log for each table below.
    const QByteArray log = contents(other + QStringLiteral("-wal"));
    // A WAL file has a header of 32 bytes, and each frame a header of 24 before its page. The log
    // has to be longer than the part cut from it below.
    ASSERT_GT(log.size(), 32 + 24 + 1000);

    const struct {
        const char* what;
        QByteArray leftover;
        bool opens;
    } cases[] = {
        {"only the log's header", log.left(32), true},
        {"cut inside its first frame", log.left(32 + 24 + 1000), true},
        {"the whole log", log, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("表%1.edb").arg(n++));
        ASSERT_TRUE(db.create(file, fields));
        ASSERT_TRUE(db.open(file));
        ASSERT_TRUE(db.append({FieldValue::integer(1), FieldValue::text(QStringLiteral("旧1")), FieldValue::number(0)}));
        ASSERT_TRUE(db.close());
        // Planted after the close, so the table's own log is gone and this one lies in its place.
        writeFile(file + QStringLiteral("-wal"), c.leftover);

        // Cut off before a complete commit, the log has nothing to replay and the table opens. The
        // whole log has commits that do not belong here, so the file is refused.
        ASSERT_EQ(db.open(file), c.opens) << db.lastError().toStdString();
        if (!c.opens) {
            EXPECT_TRUE(db.lastError().contains(QStringLiteral("不属于这个表文件"))) << db.lastError().toStdString();
            continue;
        }
        // New records have to be saved properly although the remains of a foreign log were there
        // when the table was opened.
        ASSERT_TRUE(db.append({FieldValue::integer(2), FieldValue::text(QStringLiteral("新1")), FieldValue::number(0)}));
        ASSERT_TRUE(db.close());
        ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
        // The old record and the new one, with nothing from the other table's writer between them.
        EXPECT_EQ(contentsOfTable(db), (QStringList{QStringLiteral("旧1"), QStringLiteral("新1")}));
        ASSERT_TRUE(db.close());
        EXPECT_EQ(integrityCheck(file), QStringLiteral("ok"));
    }
}

}  // namespace
