/*
 * Checks how a report list is filled with the items of one pay scheme, and with it the rule for
 * column widths and the reading of a field as text. The fixture writes the items of two schemes
 * into the shared database. showSchemeItems then reads them through gDataAccess, sets up the
 * columns and adds one row per matching item. The tests look at the finished list through row()
 * and headings(), and at the table's cursor, which the fill moves.
 */
#include "payroll/schemeitems.h"

#include "data/conversions.h"
#include "payrollfixture.h"
#include "ui/reportlist.h"

namespace {

const QStringList kFields{QStringLiteral("项目名称"), QStringLiteral("项目初始值"), QStringLiteral("显示公式")};
// Paired with kFields by position: the value of kFields[i] stands under kTitles[i], so both lists
// must keep the same length and order.
const QStringList kTitles{QStringLiteral("工资项目名称"), QStringLiteral("项目初始值"), QStringLiteral("项目计算公式")};

QStringList row(const ui::ReportList& list, int r)
{
    QStringList cells;
    for (int c = 0; c < list.columnCount(); ++c)
        cells.append(list.cellText(r, c));
    return cells;
}

QStringList headings(const ui::ReportList& list)
{
    QStringList texts;
    for (int c = 0; c < list.columnCount(); ++c)
        texts.append(list.columnHeading(c));
    return texts;
}

TEST(ColumnWidthTest, FollowsTheGbkByteLengthOfTheTitle)
{
    // GBK takes two bytes for a Chinese character and one for an ASCII letter. The widths fit 28/3
    // per byte with the fraction dropped: five characters are 10 bytes and give 93 (from 93.3),
    // four are 8 bytes and give 74 (from 74.7), "a" gives 9.
    const struct {
        const char* title;
        int width;
    } cases[] = {
        {"工资项目名称", 112}, {"项目计算公式", 112}, {"项目初始值", 93}, {"工资项目", 74},
        {"计算公式", 74},     {"初始值", 56},       {"", 0},         {"a", 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(columnWidthForTitle(QString::fromUtf8(c.title)), c.width) << c.title;
}

class SchemeItemsTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        // Two schemes' items interleaved, as items added later to an older scheme lie.
        addItems({{1, 1, QStringLiteral("实发工资"), 0, QStringLiteral(":g1@"), QStringLiteral("实发工资")},
                  {2, 2, QStringLiteral("实发工资"), 1200, QStringLiteral(":g2@"), QStringLiteral("实发工资")},
                  {1, 3, QStringLiteral("基本工资"), 12.5, QStringLiteral(":g3@"), QStringLiteral("基本工资")},
                  {2, 4, QStringLiteral("奖金"), -300, QStringLiteral(":g2@*2"), QStringLiteral("实发工资*2")}});
    }

    ui::ReportList list;
};

TEST_F(SchemeItemsTest, ListsTheSchemesItemsInRecordOrderWithRecordNumbers)
{
    showSchemeItems(&list, 2, *gDataAccess, kFields, kTitles, 1);
    // The last argument 1 asks for the serial column, which moves the three field columns one
    // place to the right.
    EXPECT_EQ(headings(list), (QStringList{QStringLiteral("序号"), kTitles[0], kTitles[1], kTitles[2]}));
    EXPECT_EQ(list.columnWidth(0), ui::ReportList::kDefaultColumnWidth);
    EXPECT_EQ(list.columnWidth(1), 112);
    EXPECT_EQ(list.columnWidth(2), 93);
    EXPECT_EQ(list.columnWidth(3), 112);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(row(list, 0), (QStringList{QStringLiteral("1"), QStringLiteral("实发工资"), QStringLiteral("1200"),
                                         QStringLiteral("实发工资")}));
    // The formula cell holds the display text with item names, not the stored form ":g2@*2".
    EXPECT_EQ(row(list, 1), (QStringList{QStringLiteral("2"), QStringLiteral("奖金"), QStringLiteral("-300"),
                                         QStringLiteral("实发工资*2")}));
    // The row values are positions in the item table, 2 and 4, because records of scheme 1 lie
    // between; the serial cells count 1 and 2.
    EXPECT_EQ(list.rowValue(0), 2);
    EXPECT_EQ(list.rowValue(1), 4);
    // The fill leaves the item table current and past its last record, so code that reads a record
    // afterwards has to move first.
    EXPECT_EQ(db().currentPath(), itemPath());
    EXPECT_TRUE(db().isAfterLast());
}

TEST_F(SchemeItemsTest, ASecondFillStartsAfreshAndAnEmptySchemeKeepsTheColumns)
{
    showSchemeItems(&list, 2, *gDataAccess, kFields, kTitles, 1);
    showSchemeItems(&list, 1, *gDataAccess, kFields, kTitles, 1);
    // Four columns and two rows, not eight and four: the second fill replaces both.
    EXPECT_EQ(list.columnCount(), 4);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(row(list, 0)[0], QStringLiteral("1"));
    EXPECT_EQ(row(list, 1), (QStringList{QStringLiteral("2"), QStringLiteral("基本工资"), QStringLiteral("12.5"),
                                         QStringLiteral("基本工资")}));
    EXPECT_EQ(list.rowValue(1), 3);

    showSchemeItems(&list, 9, *gDataAccess, kFields, kTitles, 1);
    EXPECT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.rowCount(), 0);
    // Nothing listed: the table stands where the search started.
    EXPECT_EQ(gDataAccess->recordNumber(), 1);
}

TEST_F(SchemeItemsTest, WithoutTheSerialColumnTheFirstFieldTakesTheFirstCell)
{
    // The return value is the number of columns. The fill that follows does not add to these
    // three, as the headings show.
    EXPECT_EQ(setUpListColumns(QString(), &list, *gDataAccess, kTitles, 0), 3);
    showSchemeItems(&list, 1, *gDataAccess, kFields, kTitles, 0);
    EXPECT_EQ(headings(list), kTitles);
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(row(list, 1), (QStringList{QStringLiteral("基本工资"), QStringLiteral("12.5"), QStringLiteral("基本工资")}));
}

TEST_F(SchemeItemsTest, ReadsEachFieldKindAsText)
{
    const QString path = m_dir.filePath(QStringLiteral("kinds.edb"));
    ASSERT_TRUE(db().create(path, {{QStringLiteral("整数"), FieldKind::Int, 0},
                                   {QStringLiteral("短整数"), FieldKind::Short, 0},
                                   {QStringLiteral("长整数"), FieldKind::Int64, 0},
                                   {QStringLiteral("字节"), FieldKind::Byte, 0},
                                   {QStringLiteral("实数"), FieldKind::Double, 0},
                                   {QStringLiteral("时间"), FieldKind::DateTime, 0},
                                   {QStringLiteral("文本"), FieldKind::Text, 20}}));
    ASSERT_TRUE(db().open(path));
    // The reads below rely on append leaving the new record current.
    ASSERT_TRUE(db().append({FieldValue::integer(-7), FieldValue::integer(12), FieldValue::integer(9000000000),
                             FieldValue::integer(255), FieldValue::number(0.25), FieldValue::dateTime(45000.5),
                             FieldValue::text(QStringLiteral(" a;b "))}));
    // The values sit where a narrower conversion would show: 9000000000 does not fit 32 bits, 255
    // does not fit a signed byte, and the text keeps its outer spaces. The last name is no field
    // of the table and reads as empty text.
    const struct {
        const char* field;
        QString text;
    } cases[] = {
        {"整数", QStringLiteral("-7")},   {"短整数", QStringLiteral("12")}, {"长整数", QStringLiteral("9000000000")},
        {"字节", QStringLiteral("255")},  {"实数", QStringLiteral("0.25")}, {"时间", dateTimeToText(45000.5)},
        {"文本", QStringLiteral(" a;b ")}, {"没有", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFieldAsText(*gDataAccess, QString::fromUtf8(c.field)), c.text) << c.field;
}

}  // namespace
