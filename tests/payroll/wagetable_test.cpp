/*
 * Tests ensureWageTable(), which asks whether to create the wage table when its file is missing
 * and takes the columns from the item table, and collectDistinctValues(), which lists the
 * different values of a field. The tests fill the item table, announce the expected messages to
 * the session, make the call, and then look at the messages, the file or the returned list.
 * Announcements must precede the call. Looped cases share the tables and the program-end flag, so
 * a pass has to clear what the previous one left.
 */
#include "payroll/wagetable.h"

#include "payrollfixture.h"
#include "ui/programend.h"

#include <QFile>

namespace {

class WageTableTest : public PayrollTest {
protected:
    static QString wagePath() { return gRunDirectory + QStringLiteral("数据库/工资2005.edb"); }

    static void ensure() { ensureWageTable(wagePath(), itemPath()); }

    // Announces the question and, after Yes, the success notice that follows it. It therefore
    // suits creations meant to work; tests of a failing one announce their own messages.
    void createAnswering(ui::MessageAnswer answer)
    {
        session.expectMessage(QStringLiteral("工资数据库不存在，是否要创建？"), answer);
        if (answer == ui::MessageAnswer::Yes)
            session.expectMessage(QStringLiteral("已经成功创建工资数据库！ "));
        ensure();
    }

    // Field names, kinds and sizes of the wage table file.
    struct Layout {
        QStringList names;
        QList<FieldKind> kinds;
        QList<int> sizes;
    };
    static Layout wageLayout()
    {
        Layout layout;
        TableDatabase probe;
        EXPECT_TRUE(probe.open(wagePath())) << probe.lastError().toStdString();
        // Field numbers start at 1. The size is looked up by name, so it belongs to the counted
        // field only while no two fields share a name.
        for (int f = 1; f <= probe.fieldCount(); ++f) {
            layout.names.append(probe.fieldName(f));
            layout.kinds.append(probe.fieldKind(f));
            layout.sizes.append(probe.fieldSize(probe.fieldName(f)));
        }
        probe.closeAll();
        return layout;
    }

    static QStringList keys()
    {
        return {QStringLiteral("员工编号"), QStringLiteral("年份"), QStringLiteral("月份"), QStringLiteral("套帐类型")};
    }

    static std::vector<ItemRow> itemsNamed(const QStringList& names, qint32 scheme = 1)
    {
        std::vector<ItemRow> rows;
        qint32 number = 1;
        for (const QString& name : names)
            rows.push_back({scheme, number++, name, 0, QString(), QString()});
        return rows;
    }
};

TEST_F(WageTableTest, AnExistingFileIsTrustedWithoutAWord)
{
    QFile file(wagePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a table");
    file.close();
    // The content is no table, so rebuilding the file would show in the bytes compared below.
    ensure();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_FALSE(session.programEnded());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a table"));
}

TEST_F(WageTableTest, ColumnsAreTheDistinctItemNamesNewestFirst)
{
    // Columns stand in reverse order of first occurrence. The items 实发工资, 基本工资, 实发工资 have the
    // distinct names 实发工资, 基本工资; turned round they give 基本工资, 实发工资, and the repeated name adds
    // nothing.
    struct Case {
        const char* what;
        QStringList itemNames;  // in item-table order
        QStringList columns;    // after the four keys
    };
    const QString pay = QStringLiteral("实发工资");
    const Case cases[] = {
        {"empty item table", {}, {}},
        {"met as X, Y, Z", {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")},
         {QStringLiteral("Z"), QStringLiteral("Y"), QStringLiteral("X")}},
        {"one column for a name of two schemes", {pay, QStringLiteral("基本工资"), pay},
         {QStringLiteral("基本工资"), pay}},
        {"a trailing blank and ASCII case make other names",
         {QStringLiteral("Bonus"), QStringLiteral("Bonus "), QStringLiteral("bonus")},
         {QStringLiteral("bonus"), QStringLiteral("Bonus "), QStringLiteral("Bonus")}},
        {"quotes, blanks, separators and the empty name",
         {QStringLiteral("a'b"), QStringLiteral(" 加 班 "), QString(), QStringLiteral("x=1 and y;z"),
          QStringLiteral("\"q\"")},
         {QStringLiteral("\"q\""), QStringLiteral("x=1 and y;z"), QString(), QStringLiteral(" 加 班 "),
          QStringLiteral("a'b")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case starts from an empty item table and no wage file. With the old file in place
        // ensure() would return without asking, and the announced messages would not come.
        ASSERT_TRUE(db().select(itemPath()));
        ASSERT_TRUE(db().removeAll());
        QFile::remove(wagePath());
        // Items of two schemes interleaved keep their record order.
        std::vector<ItemRow> rows = itemsNamed(c.itemNames);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].scheme = qint32(i % 2 + 1);
        addItems(rows);

        createAnswering(ui::MessageAnswer::Yes);
        EXPECT_FALSE(session.programEnded());
        const Layout layout = wageLayout();
        EXPECT_EQ(layout.names, keys() + c.columns);
        QList<FieldKind> kinds(4, FieldKind::Text);
        // The four keys are text and the item columns are Double. For the empty item table this
        // appends an empty list, so the keys alone are expected.
        kinds.append(QList<FieldKind>(c.columns.size(), FieldKind::Double));
        EXPECT_EQ(layout.kinds, kinds);
        EXPECT_EQ(layout.sizes.mid(0, 4), (QList<int>{20, 4, 2, 2}));
        // The item table stays open and current.
        EXPECT_EQ(db().currentPath(), QFileInfo(itemPath()).absoluteFilePath());
    }
}

TEST_F(WageTableTest, EveryColumnIsReachedByItsOwnName)
{
    const QStringList names{QStringLiteral("Bonus"), QStringLiteral("bonus"), QStringLiteral("Bonus "),
                            QString(), QStringLiteral("a'b")};
    addItems(itemsNamed(names));
    createAnswering(ui::MessageAnswer::Yes);

    TableDatabase probe;
    ASSERT_TRUE(probe.open(wagePath()));
    ASSERT_TRUE(probe.appendBlank());
    // The values are all written before the first is read back. If Bonus and bonus led to one
    // column, the 101 written for bonus would replace the 100 of Bonus and the read would show it.
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(probe.writeNumber(names.at(i), 100 + i)) << names.at(i).toStdString();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(probe.readNumber(names.at(i)), 100 + i) << names.at(i).toStdString();
    probe.closeAll();
}

TEST_F(WageTableTest, ItemNamedLikeAKeyFieldFailsTheCreation)
{
    for (const QString& key : keys()) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(db().select(itemPath()));
        ASSERT_TRUE(db().removeAll());
        addItems(itemsNamed({QStringLiteral("实发工资"), key}));
        session.expectMessage(QStringLiteral("工资数据库不存在，是否要创建？"), ui::MessageAnswer::Yes);
        session.expectMessage(QStringLiteral("创建工资数据库失败！"));
        ensure();
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Exclamation);
        EXPECT_TRUE(session.programEnded());
        EXPECT_FALSE(QFile::exists(wagePath()));
        // The flag outlives the pass. Without the reset the next key would find it already set,
        // and the check above would prove nothing.
        ui::detail::resetProgramEnd();
    }
}

TEST_F(WageTableTest, EndsTheProgramWhenItCannotGoOn)
{
    struct Case {
        const char* what;
        bool answerYes;
        bool removeItems;
        QString message;
    };
    // The order matters: the second case deletes the item table file, and nothing in the loop puts
    // it back. Neither case leaves a wage file, so the question comes up in both.
    const Case cases[] = {
        {"the operator declines", false, false, QStringLiteral("没有可操作的数据库，系统将退出！")},
        {"no item table file", true, true, QStringLiteral("套帐项目数据库不存在！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removeItems) {
            db().close(itemPath());
            ASSERT_TRUE(QFile::remove(itemPath()));
        }
        session.expectMessage(QStringLiteral("工资数据库不存在，是否要创建？"),
                              c.answerYes ? ui::MessageAnswer::Yes : ui::MessageAnswer::No);
        session.expectMessage(c.message);
        ensure();
        EXPECT_TRUE(session.programEnded());
        EXPECT_FALSE(QFile::exists(wagePath()));
        ui::detail::resetProgramEnd();
    }
}

TEST_F(WageTableTest, DistinctValuesInOrderOfFirstOccurrence)
{
    // Row 3 repeats row 1, and number 3 stands in rows 2 and 4, so four rows give three names, two
    // numbers and three initial values.
    addItems({{1, 7, QStringLiteral("Y1"), 2.5, {}, {}},
              {2, 3, QStringLiteral("Y2"), -1, {}, {}},
              {1, 7, QStringLiteral("Y1"), 2.5, {}, {}},
              {3, 3, QStringLiteral("y1"), 0, {}, {}}});
    ASSERT_TRUE(db().select(itemPath()));
    // The list starts filled to show that a call replaces its content instead of adding to it.
    // Numbers come back as text.
    QStringList values{QStringLiteral("replaced")};
    collectDistinctValues(itemPath(), QStringLiteral("项目名称"), values, *gDataAccess);
    EXPECT_EQ(values, (QStringList{QStringLiteral("Y1"), QStringLiteral("Y2"), QStringLiteral("y1")}));
    collectDistinctValues(itemPath(), QStringLiteral("项目编号"), values, *gDataAccess);
    EXPECT_EQ(values, (QStringList{QStringLiteral("7"), QStringLiteral("3")}));
    collectDistinctValues(itemPath(), QStringLiteral("项目初始值"), values, *gDataAccess);
    EXPECT_EQ(values, (QStringList{QStringLiteral("2.5"), QStringLiteral("-1"), QStringLiteral("0")}));
}

}  // namespace
