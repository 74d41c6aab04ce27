/*
 * Checks how the wage table file is made from the item table and how it gains columns for items
 * that arrive later. Answers to message boxes are queued on the session before the call that
 * raises them, so the tests script the operator first and then call ensure(). Results are mostly
 * read back by a separate TableDatabase, so they come from the file and not from the state of
 * db(). The last fixture follows one late item through the windows: a month is built, the item is
 * added, the next month is built, queried and changed, and the stored records are read after the
 * tables were closed.
 */
#include "payroll/wagetable.h"

#include "payroll/buildwagetablewindow.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/programend.h"
#include "ui/toolbar.h"
#include "wagefixture.h"

#include <QAction>
#include <QFile>
#include <QToolButton>

namespace {

class WageTableTest : public PayrollTest {
protected:
    static QString wagePath() { return gRunDirectory + QStringLiteral("数据库/工资2005.edb"); }

    static void ensure() { ensureWageTable(wagePath(), itemPath()); }

    // The expectations have to be queued before ensure(), which raises the boxes. Yes brings the
    // question and then the success notice. With another answer just the question is queued, so
    // the message that follows a refusal is left to the caller.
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
    // Uses a database object of its own, which leaves the current table of db() alone; a later
    // check of db().currentPath() relies on that. A failed open is recorded and the function goes
    // on, because the ASSERT macros cannot be used in a function that returns a value.
    static Layout wageLayout()
    {
        Layout layout;
        TableDatabase probe;
        EXPECT_TRUE(probe.open(wagePath())) << probe.lastError().toStdString();
        // Fields are numbered from 1, so the loop includes fieldCount(). The size is looked up by
        // name while the kind is looked up by number, so the sizes are right only when no name
        // occurs twice.
        for (int f = 1; f <= probe.fieldCount(); ++f) {
            layout.names.append(probe.fieldName(f));
            layout.kinds.append(probe.fieldKind(f));
            layout.sizes.append(probe.fieldSize(probe.fieldName(f)));
        }
        probe.closeAll();
        return layout;
    }

    // The four text fields that come before the item columns, in file order. Expected layouts are
    // built as this list followed by the item columns, so the order here matters.
    static QStringList keys()
    {
        return {QStringLiteral("员工编号"), QStringLiteral("年份"), QStringLiteral("月份"), QStringLiteral("套帐类型")};
    }

    // Numbers run from 1 in list order and repeated names are kept: {X, Y, X} gives items 1, 2 and
    // 3, two of them called X. The numbers start again with the next call, so a second batch needs
    // another scheme where number and scheme together have to be unique.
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
    // The content is deliberately no table. A check that tried to repair, replace or complain
    // about the file would show up as a message, a program end or changed bytes.
    file.write("not a table");
    file.close();
    ensure();
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_FALSE(session.programEnded());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("not a table"));
}

// The expected order is the reverse of the first occurrences. For 实发工资, 基本工资, 实发工资 the distinct
// names are 实发工资 and 基本工资, so the columns are 基本工资 and then 实发工资; the repeat neither adds a column
// nor moves the first one.
TEST_F(WageTableTest, ColumnsAreTheDistinctItemNamesNewestFirst)
{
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
        // removeAll() empties the current table, so the item table has to be selected first. The
        // wage file must go as well, since the creation question comes up only when there is none.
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
        // Four text keys, then one Double per item column. With the empty item table nothing is
        // appended and the four keys are the whole table.
        QList<FieldKind> kinds(4, FieldKind::Text);
        kinds.append(QList<FieldKind>(c.columns.size(), FieldKind::Double));
        EXPECT_EQ(layout.kinds, kinds);
        // The extra parentheses keep the preprocessor from splitting the braced list into further
        // macro arguments at its commas.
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
    // All values are written before the first one is read. If "bonus" reached the column of
    // "Bonus", the second write would overwrite the first and "Bonus" would read 101 where 100 is
    // expected.
    for (int i = 0; i < names.size(); ++i)
        ASSERT_TRUE(probe.writeNumber(names.at(i), 100 + i)) << names.at(i).toStdString();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(probe.readNumber(names.at(i)), 100 + i) << names.at(i).toStdString();
    probe.closeAll();
}

// Such an item would need a column with the name of a field that is already there. The whole
// creation has to fail, even though the other item is fine, and no file may stay behind: one that
// exists would be accepted without a question at the next check. The loop depends on this too, as
// it never removes the file itself.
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
        // Without the reset, the check for a program end would pass for the second key merely
        // because the first one had ended the program.
        ui::detail::resetProgramEnd();
    }
}

// Columns that exist keep their places and the new ones go behind them, again in reverse order of
// first occurrence. For later names X, Y, X the distinct new names are X and Y, so the file ends
// with Y, X.
TEST_F(WageTableTest, AnExistingTableGetsAColumnForEachItemNameItLacks)
{
    struct Case {
        const char* what;
        QStringList laterNames;  // in item-table order, after 实发工资 and 基本工资
        QStringList columns;     // after the four keys
    };
    const QString pay = QStringLiteral("实发工资");
    const QString base = QStringLiteral("基本工资");
    const Case cases[] = {
        {"nothing new", {pay}, {base, pay}},
        {"met as X, Y: the name met last first", {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("X")},
         {base, pay, QStringLiteral("Y"), QStringLiteral("X")}},
        {"a trailing blank makes another name", {QStringLiteral("基本工资 ")}, {base, pay, QStringLiteral("基本工资 ")}},
        // The key field keeps its place: the build refuses such an item as before.
        {"names of key fields add nothing", keys(), {base, pay}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().close(wagePath());
        QFile::remove(wagePath());
        ASSERT_TRUE(db().select(itemPath()));
        ASSERT_TRUE(db().removeAll());
        addItems(itemsNamed({pay, base}));
        createAnswering(ui::MessageAnswer::Yes);
        // The later items belong to scheme 2 while the first two belong to scheme 1, so the
        // columns must be collected over the schemes together.
        addItems(itemsNamed(c.laterNames, 2));

        // The creation above has already logged its messages, so silence is shown by an unchanged
        // count and not by an empty list.
        const qsizetype messages = session.messages().size();
        ensure();
        EXPECT_EQ(session.messages().size(), messages);
        EXPECT_FALSE(session.programEnded());
        // Another database reads the layout next, so the table is closed here before the file is
        // looked at.
        db().close(wagePath());
        const Layout layout = wageLayout();
        EXPECT_EQ(layout.names, keys() + c.columns);
        EXPECT_EQ(layout.kinds.mid(4), QList<FieldKind>(c.columns.size(), FieldKind::Double));
        EXPECT_EQ(layout.sizes.mid(4), QList<int>(c.columns.size(), 2));
    }
}

TEST_F(WageTableTest, AColumnThatCannotBeAddedIsToldAndTheProgramGoesOn)
{
    addItems(itemsNamed({QStringLiteral("实发工资")}));
    createAnswering(ui::MessageAnswer::Yes);
    addItems(itemsNamed({QStringLiteral("奖金")}));
    // A change of the wage table that cannot be saved blocks the new column.
    ASSERT_TRUE(db().open(wagePath(), QStringLiteral("工资2005")));
    ASSERT_TRUE(db().appendBlank());
    ASSERT_TRUE(db().writeText(QStringLiteral("员工编号"), QString(600, u'x')));
    // Set only after the long text was written, so the write itself succeeds and the trouble
    // starts when ensure() wants to change the table.
    db().setLengthLimit(1000);
    session.expectMessage(QStringLiteral("工资数据库中没能添加下列工资项目，它们的金额不会保存：奖金"));
    ensure();
    // The limit is meant for the check alone, so it is back at 0 before the tables are closed and
    // the file is read again.
    db().setLengthLimit(0);
    EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Exclamation);
    EXPECT_TRUE(session.messages().last().detail.contains(QStringLiteral("工资2005.edb")))
        << session.messages().last().detail.toStdString();
    EXPECT_FALSE(session.programEnded());
    // The layout is then read from the file: the failed attempt must leave exactly the earlier
    // columns, with no trace of 奖金.
    db().closeAll();
    EXPECT_EQ(wageLayout().names, keys() + QStringList{QStringLiteral("实发工资")});
}

// The two ways to a program end without a file: the operator answers No, or answers Yes and there
// is no item table to take the columns from. In both the question comes first and the reason
// second.
TEST_F(WageTableTest, EndsTheProgramWhenItCannotGoOn)
{
    struct Case {
        const char* what;
        bool answerYes;
        bool removeItems;
        QString message;
    };
    const Case cases[] = {
        {"the operator declines", false, false, QStringLiteral("没有可操作的数据库，系统将退出！")},
        {"no item table file", true, true, QStringLiteral("套帐项目数据库不存在！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This case has to stay last, because nothing in the loop puts the item table back for
        // another one.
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
    // Distinct means equal to the letter: Y1 and y1 are two values, while the repeated Y1 counts
    // once. The item numbers 7, 3, 7, 3 give 7 and 3 in the same way.
    addItems({{1, 7, QStringLiteral("Y1"), 2.5, {}, {}},
              {2, 3, QStringLiteral("Y2"), -1, {}, {}},
              {1, 7, QStringLiteral("Y1"), 2.5, {}, {}},
              {3, 3, QStringLiteral("y1"), 0, {}, {}}});
    ASSERT_TRUE(db().select(itemPath()));
    // The list starts with a foreign entry to show that a call replaces the content. The later
    // calls reuse it with the values of the previous column still inside.
    QStringList values{QStringLiteral("replaced")};
    collectDistinctValues(itemPath(), QStringLiteral("项目名称"), values, *gDataAccess);
    EXPECT_EQ(values, (QStringList{QStringLiteral("Y1"), QStringLiteral("Y2"), QStringLiteral("y1")}));
    collectDistinctValues(itemPath(), QStringLiteral("项目编号"), values, *gDataAccess);
    EXPECT_EQ(values, (QStringList{QStringLiteral("7"), QStringLiteral("3")}));
    collectDistinctValues(itemPath(), QStringLiteral("项目初始值"), values, *gDataAccess);
    EXPECT_EQ(values, (QStringList{QStringLiteral("2.5"), QStringLiteral("-1"), QStringLiteral("0")}));
}

// The wage windows over a wage table that was made before an item of the
// scheme existed, opened again through the check of each 工资管理.
class AddedItemTest : public WageWindowTest {
protected:
    void SetUp() override
    {
        WageWindowTest::SetUp();
        addOrganisation();
        // Writing acts on the current record of the current table, hence the order select, go to,
        // write. Only this employee is put into scheme 1 here, which is why the stored records
        // show YG1 with type 1 and amounts, and YG4 with type 0 and zeros.
        ASSERT_TRUE(db().select(employeePath()));
        ASSERT_TRUE(db().goTo(1));  // YG1 of 财务部 001001
        ASSERT_TRUE(db().writeNumber(QStringLiteral("套帐编号"), 1));
        // A part such as :g2@ in a formula stands for the amount of item 2. Both formulas name
        // item 2, which starts at 800, so a month built from these items holds 800 in both
        // columns.
        addItems({{1, 1, QStringLiteral("实发工资"), 0, QStringLiteral(":g2@"), {}},
                  {1, 2, QStringLiteral("基本工资"), 800, QStringLiteral(":g2@"), {}}});
    }

    static void ensure() { ensureWageTable(wagePath(), itemPath()); }

    // The build window's 增加 for 财务部 in 2026, closed by answering No.
    void build(const char* month)
    {
        // Nothing is opened here. The two answers and the script wait until a build window is
        // shown, be it by loadModal() or by a tool button of another window.
        const QString text = QString::fromUtf8(month);
        session.expectMessage(QStringLiteral("确定要添加该部门的工资吗？"), ui::MessageAnswer::Yes);
        session.expectMessage(QStringLiteral("已成功添加财务部部门2026年") + text + QStringLiteral("月份的工资，是否要继续添加？"),
                              ui::MessageAnswer::No);
        // The month text is captured by value because the script runs after build() has returned.
        session.onModal<BuildWageTableWindow>([text](BuildWageTableWindow& w) {
            w.编辑框1->setText(QStringLiteral("财务部"));
            w.编辑框2->setText(QStringLiteral("2026"));
            w.编辑框3->setText(text);
            w.增加工资按钮->click();
            EXPECT_TRUE(w.isDestroyed());
        });
    }

    // Every record of the wage table file, read by a database of its own
    // after every table was closed: what a restarted program finds.
    QStringList storedRecords() const
    {
        db().closeAll();
        TableDatabase restarted;
        EXPECT_TRUE(restarted.open(wagePath())) << restarted.lastError().toStdString();
        QStringList records;
        // The loop also ends when first() or skip() reports failure, so an empty table gives an
        // empty list and a failed move cannot keep it running.
        for (bool on = restarted.first(); on && !restarted.isAfterLast(); on = restarted.skip()) {
            QStringList amounts;
            for (const char* item : {"实发工资", "基本工资", "奖金"})
                amounts.append(QString::number(restarted.readNumber(QString::fromUtf8(item))));
            // One string per record: employee, month and scheme, then the three amounts, as in
            // "YG1/3/1: 870 800 70".
            records.append(restarted.readText(QStringLiteral("员工编号")) + u'/'
                           + restarted.readText(QStringLiteral("月份")) + u'/'
                           + restarted.readText(QStringLiteral("套帐类型")) + QStringLiteral(": ")
                           + amounts.join(u' '));
        }
        EXPECT_EQ(restarted.fieldName(restarted.fieldCount()), QStringLiteral("奖金"));
        EXPECT_EQ(restarted.fieldKind(QStringLiteral("奖金")), FieldKind::Double);
        return records;
    }
};

TEST_F(AddedItemTest, IsBuiltQueriedChangedAndStored)
{
    session.expectMessage(QStringLiteral("工资数据库不存在，是否要创建？"), ui::MessageAnswer::Yes);
    session.expectMessage(QStringLiteral("已经成功创建工资数据库！ "));
    ensure();
    build("2");
    ui::loadModal<BuildWageTableWindow>();

    // 奖金 comes after the wage table, and 实发工资 counts it.
    addItems({{1, 3, QStringLiteral("奖金"), 50, QStringLiteral(":g3@"), {}}});
    // Record 1 is 实发工资, the first item added in SetUp(). Its formula now adds item 3 as well, so
    // the next month built should come to 800 + 50 = 850.
    ASSERT_TRUE(db().select(itemPath()));
    ASSERT_TRUE(db().goTo(1));
    ASSERT_TRUE(db().writeText(QStringLiteral("项目公式"), QStringLiteral(":g2@+:g3@")));
    const qsizetype messages = session.messages().size();
    ensure();
    EXPECT_EQ(session.messages().size(), messages);
    EXPECT_FALSE(session.programEnded());

    // Queued before the window opens, because the click on the first tool button brings up the
    // build window modally and needs the script by then.
    build("3");
    openWindow([this](WageManagementWindow& w) {
        w.工具条1->button(0)->click();
        w.组合框3->chooseItem(comboItems(w.组合框3).indexOf(QStringLiteral("3")));
        w.查工资->click();
        EXPECT_EQ(sheet(w), (QStringList{QStringLiteral("员工编号|员工姓名|部门编码|实发工资|基本工资|奖金"),
                                         QStringLiteral("YG1|张三|001001|850|800|50")}));
        // Columns count from 1, so column 6 is 奖金. The change has to recompute 实发工资 as well: 800 +
        // 70 = 870.
        type(w, 1, 6, QStringLiteral("70"));
        session.expectMessage(QStringLiteral("已成功修改记录！"));
        w.修改工资菜单->trigger();
        EXPECT_EQ(sheet(w).last(), QStringLiteral("YG1|张三|001001|870|800|70"));
    });

    // The month built before 奖金 existed reads 0 there.
    EXPECT_EQ(storedRecords(), (QStringList{QStringLiteral("YG1/2/1: 800 800 0"), QStringLiteral("YG4/2/0: 0 0 0"),
                                            QStringLiteral("YG1/3/1: 870 800 70"), QStringLiteral("YG4/3/0: 0 0 0")}));
}

}  // namespace
