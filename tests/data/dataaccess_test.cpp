/*
 * Checks that the base DataAccess gives fixed answers without reaching a real table, and that
 * field kinds map to the expected numeric type codes. The main test opens a table in the shared
 * TableDatabase, runs the placeholder's operations through a list of lambdas, and then inspects
 * the same table for changes. The answers are turned into text so that results of different types
 * fit one list. The database is a singleton, so what the test opens has to be closed before it
 * ends.
 */
#include "data/dataaccess.h"
#include "data/localdataaccess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <typeinfo>

namespace {

// What a call answered, as text, so one table can hold every operation.
QString answer(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString answer(int value) { return QString::number(value); }
// Seventeen significant digits tell any two different doubles apart. Whole values print without a
// decimal point, so 0.0 and the integer 0 both give "0".
QString answer(double value) { return QString::number(value, 'g', 17); }
// The prefix keeps an empty text apart from empty bytes, which would otherwise both be an empty
// string. Arguments must already be QString: a plain const char* would pick the bool overload.
QString answer(const QString& value) { return QStringLiteral("text:") + value; }
QString answer(const QByteArray& value) { return QStringLiteral("bytes:") + QString::fromLatin1(value.toHex()); }

TEST(PlaceholderDataAccess, GivesItsDefaultAnswersAndTouchesNoTable)
{
    // A real table, open and current, that the placeholder must leave alone.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("员工信息.edb"));
    // This file is never created by the setup, so its presence at the end would mean that
    // openTable or createTable had done real work.
    const QString otherPath = folder.filePath(QStringLiteral("新表.edb"));
    TableDatabase& database = TableDatabase::instance();
    ASSERT_TRUE(database.create(path, {{QStringLiteral("员工编号"), FieldKind::Text, 20},
                                       {QStringLiteral("工资"), FieldKind::Double, 8}}));
    ASSERT_TRUE(database.open(path, QStringLiteral("员工信息表")));
    for (const char* number : {"001", "002", "003"}) {
        ASSERT_TRUE(database.appendBlank());
        ASSERT_TRUE(database.writeText(QStringLiteral("员工编号"), QString::fromLatin1(number)));
    }
    // The middle of three records, so that a real first, last, goToRecord(1) or find for 003 would
    // visibly move the position.
    ASSERT_TRUE(database.goTo(2));

    DataAccess placeholder;
    const QString field = QStringLiteral("员工编号");
    // Passed to findAll as its result list; it has to stay empty although record 001 exists in the
    // real table.
    QList<int> numbers;
    // The placeholder looks like an empty table: no records, and both before the first and after
    // the last one. Changes and moves nevertheless report success, so a true answer from it does
    // not mean that anything was stored or found.
    const struct {
        const char* operation;
        // Capturing by reference is fine because the calls run further down in this same function,
        // while the captured locals still exist.
        std::function<QString()> call;
        QString expected;
    } cases[] = {
        {"openTable", [&] { return answer(placeholder.openTable(otherPath, {}, 0, QStringLiteral("新"))); }, answer(true)},
        {"recordCount", [&] { return answer(placeholder.recordCount()); }, answer(0)},
        {"averageOf", [&] { return answer(placeholder.averageOf(field)); }, answer(0.0)},
        {"sumOf", [&] { return answer(placeholder.sumOf(field, QStringLiteral("员工编号 = 001"))); }, answer(0.0)},
        {"maximumOf", [&] { return answer(placeholder.maximumOf(field)); }, answer(0.0)},
        {"minimumOf", [&] { return answer(placeholder.minimumOf(field)); }, answer(0.0)},
        {"appendBlankRecord", [&] { return answer(placeholder.appendBlankRecord()); }, answer(true)},
        {"deleteRecord", [&] { return answer(placeholder.deleteRecord()); }, answer(true)},
        {"readNumber", [&] { return answer(placeholder.readNumber(field)); }, answer(0.0)},
        {"readText", [&] { return answer(placeholder.readText(field)); }, answer(QString())},
        {"readBool", [&] { return answer(placeholder.readBool(field)); }, answer(true)},
        {"readDateTime", [&] { return answer(placeholder.readDateTime(field)); }, answer(30270.0)},
        {"find", [&] { return answer(placeholder.find(QStringLiteral("员工编号 = 003"))); }, answer(true)},
        {"writeFields", [&] { return answer(placeholder.writeFields(field, QStringLiteral("009"))); }, answer(true)},
        {"skip", [&] { return answer(placeholder.skip(5)); }, answer(true)},
        {"goToRecord", [&] { return answer(placeholder.goToRecord(1)); }, answer(true)},
        {"fieldName", [&] { return answer(placeholder.fieldName(1)); }, answer(QString())},
        {"fieldTypeCode", [&] { return answer(placeholder.fieldTypeCode(1)); }, answer(0)},
        {"fieldCount", [&] { return answer(placeholder.fieldCount()); }, answer(0)},
        {"recordId", [&] { return answer(placeholder.recordId()); }, answer(0)},
        {"recordNumber", [&] { return answer(placeholder.recordNumber()); }, answer(0)},
        {"isAfterLast", [&] { return answer(placeholder.isAfterLast()); }, answer(true)},
        {"isBeforeFirst", [&] { return answer(placeholder.isBeforeFirst()); }, answer(true)},
        {"currentTableName", [&] { return answer(placeholder.currentTableName()); }, answer(QString())},
        {"writeText", [&] { return answer(placeholder.writeText(field, QStringLiteral("999"))); }, answer(true)},
        {"writeNumber", [&] { return answer(placeholder.writeNumber(QStringLiteral("工资"), 5)); }, answer(true)},
        {"writeBool", [&] { return answer(placeholder.writeBool(field, true)); }, answer(true)},
        {"writeDateTime", [&] { return answer(placeholder.writeDateTime(field, 1)); }, answer(true)},
        {"writeBytes", [&] { return answer(placeholder.writeBytes(field, "x")); }, answer(true)},
        {"fieldSize", [&] { return answer(placeholder.fieldSize(field)); }, answer(0)},
        {"first", [&] { return answer(placeholder.first()); }, answer(true)},
        {"last", [&] { return answer(placeholder.last()); }, answer(true)},
        {"selectTable", [&] { return answer(placeholder.selectTable(QStringLiteral("无此表"))); }, answer(true)},
        {"probeName", [&] { return answer(placeholder.probeName(QStringLiteral("名称"))); }, answer(true)},
        {"findAll", [&] { return answer(placeholder.findAll(QStringLiteral("员工编号 = 001"), numbers)); }, answer(0)},
        {"readBytes", [&] { return answer(placeholder.readBytes(field)); }, answer(QByteArray())},
        {"removeAllRecords", [&] { return answer(placeholder.removeAllRecords()); }, answer(true)},
        {"createTable",
         [&] {
             return answer(placeholder.createTable(otherPath, {QStringLiteral("甲")}, {FieldKind::Text}));
         },
         answer(true)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.operation;
    // These three are called for their effects alone. closeTable gets the path of the table that
    // is really open, which must still be open afterwards.
    placeholder.reservedOperation(1, 2, 3, 4);
    placeholder.closeTable(path);
    placeholder.destroy();

    EXPECT_TRUE(numbers.isEmpty());
    EXPECT_FALSE(QFile::exists(otherPath));
    EXPECT_FALSE(database.isOpen(otherPath));
    EXPECT_TRUE(database.isOpen(path));
    // selectTable answered true for a name that does not exist, yet the current table has to be
    // the one opened above.
    EXPECT_EQ(database.currentAlias(), QStringLiteral("员工信息表"));
    // Still three records after appendBlankRecord, deleteRecord and removeAllRecords.
    EXPECT_EQ(database.recordCount(), 3);
    EXPECT_EQ(database.recordNumber(), 2);
    // Neither the 009 from writeFields nor the 999 from writeText may have arrived in the record.
    EXPECT_EQ(database.readText(QStringLiteral("员工编号")), QStringLiteral("002"));
    EXPECT_EQ(database.readNumber(QStringLiteral("工资")), 0);
    // The singleton outlives this test while the temporary folder is deleted at its end, so the
    // files must be closed first; Windows does not normally delete open files.
    database.closeAll();
}

TEST(PlaceholderDataAccess, CloneIsAnotherPlaceholder)
{
    const DataAccess placeholder;
    const std::unique_ptr<DataAccess> copy = placeholder.clone();
    ASSERT_NE(copy, nullptr);
    // typeid on the dereferenced pointer gives the type of the object itself, so a clone of a
    // derived class would fail here. The null check has to come first.
    EXPECT_EQ(typeid(*copy), typeid(DataAccess));
}

// Several kinds may share a code: None and SubroutinePointer both give 0, so a code cannot always
// be turned back into its kind.
TEST(FieldTypeCode, FollowsTheAdoCodes)
{
    const struct {
        FieldKind kind;
        int code;
    } cases[] = {
        {FieldKind::None, 0},     {FieldKind::Byte, 17},   {FieldKind::Short, 2},
        {FieldKind::Int, 3},      {FieldKind::Int64, 20},  {FieldKind::Float, 4},
        {FieldKind::Double, 5},   {FieldKind::Bool, 11},   {FieldKind::DateTime, 7},
        {FieldKind::SubroutinePointer, 0},                 {FieldKind::Text, 8},
        {FieldKind::Bytes, 205},  {FieldKind::Memo, 200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldTypeCodeOf(c.kind), c.code) << int(c.kind);
}

TEST(FieldTypeCode, NumberCodesAreTheSixNumberKinds)
{
    for (const int code : {2, 3, 4, 5, 17, 20})
        EXPECT_TRUE(isNumberTypeCode(code)) << code;
    // Codes such as 6, 14 and 131 come from no kind in the table above, and they must be refused
    // as well.
    for (const int code : {0, 7, 8, 11, 200, 202, 203, 205, 6, 14, 131})
        EXPECT_FALSE(isNumberTypeCode(code)) << code;
}

}  // namespace
