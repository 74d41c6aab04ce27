/*
 * Drives LocalDataAccess over a real table file in a temporary folder. The fixture creates a table
 * with fields of many kinds and opens it through the access object, and the tests then go through
 * that object for records and values. The tables, the cursor and the error state live in the
 * TableDatabase beneath it, which is why a clone shares the position and why lastError is asked of
 * the database. Several tests close and reopen the file to see what was really stored rather than
 * what was in memory.
 */
#include "data/conversions.h"
#include "data/localdataaccess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <typeinfo>

namespace {

// A table of every field kind in a temp folder, opened through the object
// under test on a database of its own.
class LocalDataAccessTest : public ::testing::Test {
protected:
    // The order of the fields is relied on: FieldDescriptions asks for kinds and names by index 1
    // to 11 in this order. create leaves the table closed, so openTable has to follow; a test
    // therefore starts with an empty open table, current under the alias 员工信息表.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = pathOf(QStringLiteral("员工信息.edb"));
        ASSERT_TRUE(database.create(path, {
                                              {QStringLiteral("编号"), FieldKind::Int, 4},
                                              {QStringLiteral("名称"), FieldKind::Text, 20},
                                              {QStringLiteral("小数"), FieldKind::Byte, 1},
                                              {QStringLiteral("短数"), FieldKind::Short, 2},
                                              {QStringLiteral("长数"), FieldKind::Int64, 8},
                                              {QStringLiteral("单精度"), FieldKind::Float, 4},
                                              {QStringLiteral("实数"), FieldKind::Double, 8},
                                              {QStringLiteral("标志"), FieldKind::Bool, 1},
                                              {QStringLiteral("日期"), FieldKind::DateTime, 8},
                                              {QStringLiteral("照片"), FieldKind::Bytes, 0},
                                              {QStringLiteral("备注"), FieldKind::Memo, 0},
                                          }));
        ASSERT_TRUE(access.openTable(path, {}, 0, QStringLiteral("员工信息表")));
    }

    QString pathOf(const QString& name) const { return folder.filePath(name); }

    // Appends records numbered 10, 20, 30, ...
    void appendNumbered(int count)
    {
        // Record i holds i * 10, so a value tells which record it came from even after deletions
        // have shifted the record numbers.
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(access.appendBlankRecord());
            ASSERT_TRUE(access.writeNumber(QStringLiteral("编号"), i * 10));
        }
    }

    // Members go away in reverse order: the access object first, then the database it refers to,
    // and the folder last, when the database is done with the files in it.
    QTemporaryDir folder;
    QString path;
    TableDatabase database;
    LocalDataAccess access{database};
};

TEST_F(LocalDataAccessTest, OpenTableOfAnOpenPathChangesNothing)
{
    const QString other = pathOf(QStringLiteral("部门信息.edb"));
    ASSERT_TRUE(database.create(other, {{QStringLiteral("部门编号"), FieldKind::Text, 30}}));
    ASSERT_TRUE(access.openTable(other, {}, 0, QStringLiteral("部门信息")));
    EXPECT_EQ(access.currentTableName(), QStringLiteral("部门信息"));

    // The path is already open: the answer is true, but the table neither becomes current nor
    // takes the new alias. TableDatabase::open differs here, since it does make the table current.
    EXPECT_TRUE(access.openTable(path, {}, 0, QStringLiteral("另一别名")));
    EXPECT_EQ(access.currentTableName(), QStringLiteral("部门信息"));
    EXPECT_FALSE(access.isOpen(QStringLiteral("另一别名")));

    EXPECT_TRUE(access.selectTable(path));
    EXPECT_EQ(access.currentTableName(), QStringLiteral("员工信息表"));
    EXPECT_TRUE(access.selectTable(QStringLiteral("部门信息")));
    EXPECT_EQ(access.currentTableName(), QStringLiteral("部门信息"));
}

TEST_F(LocalDataAccessTest, SelectTableOfAnUnknownNameKeepsTheCurrentTable)
{
    EXPECT_FALSE(access.selectTable(QStringLiteral("无此表")));
    EXPECT_EQ(access.currentTableName(), QStringLiteral("员工信息表"));
    EXPECT_TRUE(access.isOpen(path));
    EXPECT_TRUE(access.isOpen(QStringLiteral("员工信息表")));
}

TEST_F(LocalDataAccessTest, CloseByPathAliasOrAll)
{
    const QString other = pathOf(QStringLiteral("部门信息.edb"));
    ASSERT_TRUE(access.createTable(other, {QStringLiteral("部门编号")}, {FieldKind::Text}));
    ASSERT_TRUE(access.openTable(other, {}, 0, QStringLiteral("部门信息")));

    access.closeTable(QStringLiteral("部门信息"));
    EXPECT_FALSE(access.isOpen(other));
    EXPECT_TRUE(access.isOpen(path));
    // Opened without an alias this time, so only the path names it.
    ASSERT_TRUE(access.openTable(other));
    access.closeByName(other);
    EXPECT_FALSE(access.isOpen(other));
    ASSERT_TRUE(access.openTable(other));
    access.closeAll();
    EXPECT_FALSE(access.isOpen(path));
    EXPECT_FALSE(access.isOpen(other));
}

TEST_F(LocalDataAccessTest, SkipZeroMovesOneForward)
{
    appendNumbered(3);
    // All cases start on record 1. A count of 0 moves to record 2 exactly as 1 does, while
    // TableDatabase::skip(0) stays where it is, so the wrapper treats 0 as 1. A count of -1 steps
    // to before-first, which has record number 0.
    const struct {
        int count;
        int recordNumber;
        bool beforeFirst;
    } cases[] = {{0, 2, false}, {1, 2, false}, {2, 3, false}, {-1, 0, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(access.first());
        EXPECT_TRUE(access.skip(c.count)) << c.count;
        EXPECT_EQ(access.recordNumber(), c.recordNumber) << c.count;
        EXPECT_EQ(access.isBeforeFirst(), c.beforeFirst) << c.count;
    }
    ASSERT_TRUE(access.first());
    access.skip();
    EXPECT_EQ(access.readNumber(QStringLiteral("编号")), 20);

    ASSERT_TRUE(access.last());
    EXPECT_EQ(access.recordNumber(), 3);
    access.skip();
    EXPECT_TRUE(access.isAfterLast());
}

TEST_F(LocalDataAccessTest, FirstAndLast)
{
    // An empty table is no error: both flags are true afterwards.
    EXPECT_TRUE(access.first());
    // With no records the cursor is before-first and after-last at once, so either flag holds
    // after either call.
    EXPECT_TRUE(access.isAfterLast());
    EXPECT_TRUE(access.last());
    EXPECT_TRUE(access.isBeforeFirst());

    appendNumbered(2);
    EXPECT_TRUE(access.last());
    EXPECT_EQ(access.recordNumber(), 2);
    EXPECT_TRUE(access.first());
    EXPECT_EQ(access.recordNumber(), 1);

    access.closeAll();
    EXPECT_FALSE(access.first());
    EXPECT_FALSE(database.lastError().isEmpty());
    EXPECT_FALSE(access.last());
}

TEST_F(LocalDataAccessTest, DeleteRecordPurgesAtOnceAndRenumbers)
{
    appendNumbered(3);
    ASSERT_TRUE(access.goToRecord(3));
    // The id belongs to the record and the number to its place: after record 2 goes, the record
    // holding 30 moves from number 3 to 2 but keeps its id.
    const int idOfThird = access.recordId();
    EXPECT_NE(idOfThird, 0);

    ASSERT_TRUE(access.goToRecord(2));
    EXPECT_TRUE(access.deleteRecord());
    EXPECT_EQ(access.recordCount(), 2);
    ASSERT_TRUE(access.goToRecord(2));
    EXPECT_EQ(access.readNumber(QStringLiteral("编号")), 30);
    EXPECT_EQ(access.recordId(), idOfThird);

    // Nothing is left marked: reopening the file shows the same two records.
    access.closeAll();
    ASSERT_TRUE(access.openTable(path));
    EXPECT_EQ(access.recordCount(), 2);
    ASSERT_TRUE(access.first());
    EXPECT_EQ(access.readNumber(QStringLiteral("编号")), 10);
}

TEST_F(LocalDataAccessTest, DeleteRecordWithoutACurrentRecordPurgesNothing)
{
    appendNumbered(2);
    ASSERT_TRUE(access.first());
    // Marking alone leaves the count at 2. deleteRecord must fail before it purges when no record
    // is current, or it would take this earlier marked record 1 with it.
    ASSERT_TRUE(access.markDeleted());
    access.skip(-1);
    ASSERT_TRUE(access.isBeforeFirst());
    EXPECT_FALSE(access.deleteRecord());
    EXPECT_EQ(access.recordCount(), 2);  // the marked record waits for its purge
    EXPECT_TRUE(access.purgeDeleted());
    EXPECT_EQ(access.recordCount(), 1);
    ASSERT_TRUE(access.first());
    EXPECT_EQ(access.readNumber(QStringLiteral("编号")), 20);
}

TEST_F(LocalDataAccessTest, RemoveAllRecordsEmptiesTheTable)
{
    appendNumbered(3);
    EXPECT_TRUE(access.removeAllRecords());
    EXPECT_EQ(access.recordCount(), 0);
    EXPECT_TRUE(access.isBeforeFirst());
    EXPECT_TRUE(access.isAfterLast());
}

TEST_F(LocalDataAccessTest, NumbersWidenByTheirKind)
{
    ASSERT_TRUE(access.appendBlankRecord());
    // 200 needs an unsigned byte, and 9007199254740992 is 2^53, up to which a double holds every
    // whole number. 0.5 is exact in a float, so the read can be compared for equality; 0.1 would
    // not be.
    const struct {
        const char* field;
        double written;
        double read;
    } cases[] = {
        {"小数", 200, 200},     {"短数", -5, -5},       {"编号", -70000, -70000},
        {"长数", 9007199254740992.0, 9007199254740992.0}, {"单精度", 0.5, 0.5},
        {"实数", 25.1, 25.1},
    };
    for (const auto& c : cases) {
        const QString field = QString::fromUtf8(c.field);
        EXPECT_TRUE(access.writeNumber(field, c.written)) << c.field;
        EXPECT_EQ(access.readNumber(field), c.read) << c.field;
    }
}

TEST_F(LocalDataAccessTest, ReadsOfAnotherKindGiveEmptyValues)
{
    ASSERT_TRUE(access.appendBlankRecord());
    ASSERT_TRUE(access.writeText(QStringLiteral("名称"), QStringLiteral("张三")));
    ASSERT_TRUE(access.writeNumber(QStringLiteral("编号"), 7));
    ASSERT_TRUE(access.writeBool(QStringLiteral("标志"), true));
    ASSERT_TRUE(access.writeDateTime(QStringLiteral("日期"), 30270.5));
    ASSERT_TRUE(access.writeBytes(QStringLiteral("照片"), QByteArray("\x01\x02", 2)));

    // Each list names the fields whose kind does not fit the read, plus one field the table lacks;
    // the fitting field is left out and read further down.
    for (const char* name : {"名称", "标志", "日期", "照片", "无此字段"})
        EXPECT_EQ(access.readNumber(QString::fromUtf8(name)), 0) << name;
    for (const char* name : {"编号", "标志", "日期", "照片", "无此字段"})
        EXPECT_EQ(access.readText(QString::fromUtf8(name)), QString()) << name;
    for (const char* name : {"编号", "名称", "日期", "照片", "无此字段"})
        EXPECT_FALSE(access.readBool(QString::fromUtf8(name))) << name;
    for (const char* name : {"编号", "名称", "标志", "照片", "无此字段"})
        EXPECT_EQ(access.readDateTime(QString::fromUtf8(name)), 0) << name;
    for (const char* name : {"编号", "名称", "标志", "日期", "无此字段"})
        EXPECT_EQ(access.readBytes(QString::fromUtf8(name)), QByteArray()) << name;

    // The fitting reads still give the stored values.
    EXPECT_EQ(access.readText(QStringLiteral("名称")), QStringLiteral("张三"));
    EXPECT_TRUE(access.readBool(QStringLiteral("标志")));
    // 30270.5 has an exact binary form, so it comes back unchanged and can be compared for
    // equality.
    EXPECT_EQ(access.readDateTime(QStringLiteral("日期")), 30270.5);
    EXPECT_EQ(access.readBytes(QStringLiteral("照片")), QByteArray("\x01\x02", 2));

    // Before the first record every read is empty.
    access.skip(-1);
    ASSERT_TRUE(access.isBeforeFirst());
    EXPECT_EQ(access.readNumber(QStringLiteral("编号")), 0);
    EXPECT_EQ(access.readText(QStringLiteral("名称")), QString());
}

TEST_F(LocalDataAccessTest, WriteBytesWithNoBytesClearsTheField)
{
    ASSERT_TRUE(access.appendBlankRecord());
    ASSERT_TRUE(access.writeBytes(QStringLiteral("照片"), QByteArray("picture")));
    EXPECT_TRUE(access.writeBytes(QStringLiteral("照片"), QByteArray()));
    EXPECT_EQ(access.readBytes(QStringLiteral("照片")), QByteArray());

    // Reopening shows that the cleared value went to the file and that the old bytes do not come
    // back.
    access.closeAll();
    ASSERT_TRUE(access.openTable(path));
    ASSERT_TRUE(access.first());
    EXPECT_EQ(access.readBytes(QStringLiteral("照片")), QByteArray());
}

TEST_F(LocalDataAccessTest, ReadAsTextTurnsEveryKindIntoText)
{
    ASSERT_TRUE(access.appendBlankRecord());
    EXPECT_EQ(access.readAsText(QStringLiteral("照片")), QString());  // empty bytes
    // Nothing has been written to this record yet: a blank Bool reads as 假, not as empty text.
    EXPECT_EQ(access.readAsText(QStringLiteral("标志")), QStringLiteral("假"));

    ASSERT_TRUE(access.writeNumber(QStringLiteral("编号"), 42));
    ASSERT_TRUE(access.writeNumber(QStringLiteral("小数"), 200));
    ASSERT_TRUE(access.writeNumber(QStringLiteral("单精度"), 0.1));
    // 5.01 has no exact binary form, so the result may be off from 25.1 in its last digits; the
    // text has to come out rounded. In the same way the float 0.1 must give 0.1 and not the longer
    // digits of its widened value.
    ASSERT_TRUE(access.writeNumber(QStringLiteral("实数"), (501.0 / 100) * 10 - 25));
    ASSERT_TRUE(access.writeText(QStringLiteral("名称"), QStringLiteral("张三")));
    ASSERT_TRUE(access.writeText(QStringLiteral("备注"), QStringLiteral("长文本")));
    ASSERT_TRUE(access.writeBool(QStringLiteral("标志"), true));
    ASSERT_TRUE(access.writeDateTime(QStringLiteral("日期"), textToDateTime(QStringLiteral("2005-03-04 10:20:30"))));
    QStringEncoder gbk("GBK");
    // Bytes are turned into text as GBK, so the field has to hold GBK bytes for 照片 to come back
    // below.
    const QByteArray gbkText = gbk.encode(QStringLiteral("照片"));
    ASSERT_TRUE(access.writeBytes(QStringLiteral("照片"), gbkText));

    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"编号", "42"},     {"小数", "200"},        {"单精度", "0.1"}, {"实数", "25.1"},
        {"名称", "张三"},   {"备注", "长文本"},     {"标志", "真"},    {"日期", "2005-03-04 10:20:30"},
        {"照片", "照片"},   {"无此字段", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(access.readAsText(QString::fromUtf8(c.field)), QString::fromUtf8(c.text)) << c.field;
}

TEST_F(LocalDataAccessTest, FieldDescriptions)
{
    EXPECT_EQ(access.fieldCount(), 11);
    EXPECT_EQ(access.fieldName(2), QStringLiteral("名称"));
    EXPECT_EQ(access.fieldSize(QStringLiteral("名称")), 20);
    EXPECT_EQ(access.fieldSize(QStringLiteral("无此字段")), 0);

    // Index 0 means look the field up by name. An index above 0 wins over the name: {3, 名称} gives
    // 17, the code of field 3 (Byte), not 8 for the text field. An index past the last field, a
    // negative one or an unknown name gives 0.
    const struct {
        int index;
        const char* name;
        int code;
    } cases[] = {
        {0, "名称", 8},       {0, "无此字段", 0},  {3, "名称", 17},   {3, "无此字段", 17},
        {1, "", 3},           {2, "", 8},          {3, "", 17},       {4, "", 2},
        {5, "", 20},          {6, "", 4},          {7, "", 5},        {8, "", 11},
        {9, "", 7},           {10, "", 205},       {11, "", 200},     {12, "", 0},
        {-1, "名称", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(access.fieldTypeCode(c.index, QString::fromUtf8(c.name)), c.code) << c.index << " " << c.name;
}

TEST_F(LocalDataAccessTest, CreateTableSizes)
{
    const QStringList six = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                             QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")};
    const QList<FieldKind> sixKinds = {FieldKind::Text,   FieldKind::Text,   FieldKind::Double,
                                       FieldKind::Double, FieldKind::Double, FieldKind::Double};
    // Sizes that run out are filled with the last one given: {20, 4} for three fields becomes 20,
    // 4, 4. With no sizes every field gets 20, and surplus sizes are ignored, so {5, 6, 7} for two
    // fields gives 5, 6. The size is kept as given whatever the kind: a Double here is reported as
    // 4, 20 or 2.
    const struct {
        const char* file;
        QStringList names;
        QList<FieldKind> kinds;
        QList<int> sizes;
        QList<int> expected;
    } cases[] = {
        {"a.edb", six.mid(0, 3), {FieldKind::Text, FieldKind::Text, FieldKind::Double}, {20, 4}, {20, 4, 4}},
        {"b.edb", six.mid(0, 3), {FieldKind::Text, FieldKind::Text, FieldKind::Double}, {}, {20, 20, 20}},
        {"c.edb", six, sixKinds, {20, 4, 2, 2}, {20, 4, 2, 2, 2, 2}},
        {"d.edb", six.mid(0, 2), {FieldKind::Text, FieldKind::Text}, {5, 6, 7}, {5, 6}},
    };
    for (const auto& c : cases) {
        const QString file = pathOf(QString::fromLatin1(c.file));
        ASSERT_TRUE(access.createTable(file, c.names, c.kinds, c.sizes)) << c.file;
        // Opening a path that was not open makes it current, so the field calls below ask the new
        // table.
        ASSERT_TRUE(access.openTable(file)) << c.file;
        ASSERT_EQ(access.fieldCount(), c.names.size()) << c.file;
        for (qsizetype i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(access.fieldName(int(i + 1)), c.names.at(i)) << c.file;
            EXPECT_EQ(access.fieldTypeCode(int(i + 1)), fieldTypeCodeOf(c.kinds.at(i))) << c.file;
            EXPECT_EQ(access.fieldSize(c.names.at(i)), c.expected.at(i)) << c.file << " " << i;
        }
        EXPECT_EQ(access.recordCount(), 0) << c.file;
    }
}

TEST_F(LocalDataAccessTest, CreateTableWithMoreNamesThanKindsCreatesNothing)
{
    const QString file = pathOf(QStringLiteral("e.edb"));
    // Three names but two kinds: the third field would have no kind, so the call has to fail
    // before any file appears.
    EXPECT_FALSE(access.createTable(file, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                                    {FieldKind::Text, FieldKind::Text}));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(access.isOpen(file));
}

TEST_F(LocalDataAccessTest, CopiesWorkOnTheSameDatabase)
{
    appendNumbered(2);
    ASSERT_TRUE(access.goToRecord(2));
    const std::unique_ptr<DataAccess> copy = access.clone();
    ASSERT_NE(copy, nullptr);
    // typeid on the dereferenced base gives the dynamic type, which makes the static_cast in the
    // next check valid.
    EXPECT_EQ(typeid(*copy), typeid(LocalDataAccess));
    EXPECT_EQ(&static_cast<LocalDataAccess&>(*copy).database(), &database);
    EXPECT_EQ(copy->currentTableName(), QStringLiteral("员工信息表"));
    EXPECT_EQ(copy->recordNumber(), 2);
    // The clone works on the same database and thus the same cursor. Destroying it must neither
    // close the table nor move the cursor the first object still uses.
    copy->destroy();
    EXPECT_EQ(access.recordNumber(), 2);
}

TEST_F(LocalDataAccessTest, ProbeNameFindsNothing)
{
    for (const char* text : {"", "名称", "kernel32"})
        EXPECT_FALSE(access.probeName(QString::fromUtf8(text))) << text;
}

}  // namespace
