/*
 * Drives the wage management window as an operator would and checks the sheet, the boxes, the work
 * tables and the stored wage records. SetUp() lays down departments, employees, schemes, items and
 * an empty wage table; a test then adds wage records and passes openWindow() a script that runs
 * inside the modal window. The window runs its first query before the script starts, so records
 * must be in place by then. Window and tests share the database behind db(), including its current
 * table, so a test selects a table before moving in it. Expected messages are announced before the
 * click or trigger that raises them.
 */
#include "payroll/wagemanagementwindow.h"

#include "ui/controls.h"
#include "ui/toolbar.h"
#include "wagefixture.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWheelEvent>

#include <optional>

namespace {

// The first line of sheet(), which leaves out column 0 with the row numbers. Counting from there,
// 实发工资 is column 4, 基本工资 column 5 and 奖金 column 6, the numbers that type() and cell() are given
// below.
const QString kHeadings = QStringLiteral("员工编号|员工姓名|部门编码|实发工资|基本工资|奖金");

// Departments 总部 001 (财务部 001001, 销售部 001002) and 分公司 002 (财务部
// 002001); four employees; schemes 工资A (实发工资 = 基本工资 + 奖金) and 工资B;
// a wage table whose columns stand in another order than the items.
class WageQueryTest : public WageWindowTest {
protected:
    void SetUp() override
    {
        // The base class comes first: it makes the working directory current, and the window's
        // work tables land there.
        WageWindowTest::SetUp();
        addOrganisation();
        // A formula names an item by its number, so ":g2@+:g3@" adds 基本工资 and 奖金. The five items
        // become records 1 to 5 in this order, and tests rely on that when they call goTo(3),
        // goTo(4) or goTo(5).
        addItems({{1, 1, QStringLiteral("实发工资"), 0, QStringLiteral(":g2@+:g3@"), {}},
                  {1, 2, QStringLiteral("基本工资"), 800, QStringLiteral(":g2@"), {}},
                  {1, 3, QStringLiteral("奖金"), 50, QStringLiteral(":g3@"), {}},
                  {2, 4, QStringLiteral("实发工资"), 0, QStringLiteral(":g4@"), {}},
                  {2, 5, QStringLiteral("津贴"), 0, QStringLiteral(":g5@"), {}}});
        // Because this order differs from the item order, a sheet filled by position would show
        // wrong amounts. YG4's {0, 200, 1000, 1200} must come out as 1200|1000|200.
        makeWageTable({QStringLiteral("津贴"), QStringLiteral("奖金"), QStringLiteral("基本工资"),
                       QStringLiteral("实发工资")});
    }

    // The record order matters. YG4 stands before YG1, so a sheet in employee order proves
    // sorting, and YG1's record of 2005/1 is entry 1 of wageRecords(), which the change and delete
    // tests index directly.
    void addStandardWages()
    {
        // The amounts follow the wage columns 津贴, 奖金, 基本工资, 实发工资. YG2 is the one employee on
        // scheme 2 and is therefore missing from every 工资A sheet.
        addWages({{QStringLiteral("YG4"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("1"),
                   {0, 200, 1000, 1200}},
                  {QStringLiteral("YG1"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("1"),
                   {0, 100, 900, 1000}},
                  {QStringLiteral("YG1"), QStringLiteral("2005"), QStringLiteral("2"), QStringLiteral("1"),
                   {0, 10, 90, 100}},
                  {QStringLiteral("YG2"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("2"),
                   {50, 0, 0, 550}},
                  {QStringLiteral("YG3"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("1"),
                   {0, 30, 300, 330}},
                  {QStringLiteral("YG1"), QStringLiteral("2004"), QStringLiteral("12"), QStringLiteral("1"),
                   {0, 1, 9, 10}}});
    }

    static QStringList financeRows()
    {
        return {kHeadings, QStringLiteral("YG1|张三|001001|1000|900|100"),
                QStringLiteral("YG4|赵六|001001|1200|1000|200")};
    }
};

TEST_F(WageQueryTest, OpensOnTheSecondDepartmentWithTheFirstYearMonthAndScheme)
{
    addStandardWages();
    openWindow([](WageManagementWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("工资管理窗口"));
        EXPECT_EQ(w.部门树型框->currentItem(), 1);
        EXPECT_EQ(w.部门树型框->itemText(1), QStringLiteral("财务部"));
        // Each year is listed once although five records carry 2005. The month box holds the
        // months of the chosen year only: 12 occurs in 2004 and is absent.
        EXPECT_EQ(comboItems(w.组合框1), (QStringList{QStringLiteral("2005"), QStringLiteral("2004")}));
        EXPECT_EQ(comboItems(w.组合框3), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_EQ(comboItems(w.组合框2), (QStringList{QStringLiteral("工资A"), QStringLiteral("工资B")}));
        EXPECT_EQ(w.组合框2->selectedText(), QStringLiteral("工资A"));
        // Rows in employee order, row numbers in column 0.
        EXPECT_EQ(sheet(w), financeRows());
        EXPECT_EQ(w.表格1->cellText(1, 0), QStringLiteral("1"));
        EXPECT_EQ(w.表格1->cellText(2, 0), QStringLiteral("2"));
        // Column 4 is the first item column; amounts are number cells, while the employee columns
        // before it are text.
        EXPECT_EQ(w.表格1->cell(1, 4).kind, ui::AdvancedGrid::CellKind::Number);
        EXPECT_EQ(w.表格1->cell(1, 1).kind, ui::AdvancedGrid::CellKind::Text);
        EXPECT_EQ(w.状态条1->partText(0), QStringLiteral("员工人数为：2"));
    });
}

// The department code is looked up by the text of the tree item, not by its position, so equal
// names lead to the same code.
TEST_F(WageQueryTest, DepartmentIsFoundByTheTreeTextFirstRecordFirst)
{
    addStandardWages();
    struct Case {
        const char* what;
        std::function<void(ui::TreeView*)> choose;
        QStringList rows;
    };
    // Dropping the department filter still leaves year, month and scheme in force, so YG2 with
    // scheme 2 stays out.
    const QStringList everyone{kHeadings, QStringLiteral("YG1|张三|001001|1000|900|100"),
                               QStringLiteral("YG3|王五|002001|330|300|30"),
                               QStringLiteral("YG4|赵六|001001|1200|1000|200")};
    // treeItemNamed() returns the first match and cannot reach the second 财务部, which is therefore
    // taken as the item after its parent 分公司. The text "财务" shows that the beginning of a
    // department name is not enough to match.
    const Case cases[] = {
        {"the second 财务部 takes the first one's code",
         [](ui::TreeView* t) { t->setCurrentItem(treeItemNamed(t, QStringLiteral("分公司")) + 1); }, financeRows()},
        {"a parent takes its subtree",
         [](ui::TreeView* t) { t->setCurrentItem(treeItemNamed(t, QStringLiteral("分公司"))); },
         {kHeadings, QStringLiteral("YG3|王五|002001|330|300|30")}},
        {"a text that names no department takes everyone",
         [](ui::TreeView* t) { t->setItemText(t->currentItem(), QStringLiteral("财务")); }, everyone},
        {"no tree item takes everyone", [](ui::TreeView* t) { t->setCurrentItem(-1); }, everyone},
    };
    openWindow([&](WageManagementWindow& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case starts from the same item with its proper text, because the third case
            // renames the current item and would otherwise spoil the one after it.
            w.部门树型框->setCurrentItem(1);
            w.部门树型框->setItemText(1, QStringLiteral("财务部"));
            c.choose(w.部门树型框);
            // Stands for the operator activating the item, which runs the query; with no current
            // item the signal carries -1.
            Q_EMIT w.部门树型框->itemActivated(w.部门树型框->currentItem());
            EXPECT_EQ(sheet(w), c.rows);
        }
    });
}

TEST_F(WageQueryTest, WithoutASchemeTheRecordsOfSchemeZeroShowWithoutItems)
{
    addStandardWages();
    // The empty amount list writes no item column. YG4, 2005 and 1 fit the opening choice, so the
    // scheme alone decides whether this record shows.
    addWages({{QStringLiteral("YG4"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("0"), {}}});
    openWindow([](WageManagementWindow& w) {
        // With no scheme selected the query looks for scheme 0. No item belongs to it, which
        // leaves just the three employee columns.
        w.组合框2->setCurrentIndex(-1);
        w.查工资->click();
        EXPECT_EQ(sheet(w), (QStringList{QStringLiteral("员工编号|员工姓名|部门编码"),
                                         QStringLiteral("YG4|赵六|001001")}));
        EXPECT_EQ(w.状态条1->partText(0), QStringLiteral("员工人数为：1"));
    });
}

TEST_F(WageQueryTest, OfTwoSchemesOfOneNameTheLaterIsUsedByQueryAndChange)
{
    addSchemes({{3, QStringLiteral("工资A")}});
    // The doubling formula makes the scheme used by a change visible: 777 becomes 1554. Scheme 1
    // would have brought three item columns instead of one.
    addItems({{3, 6, QStringLiteral("实发工资"), 0, QStringLiteral(":g6@*2"), {}}});
    addStandardWages();
    addWages({{QStringLiteral("YG1"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("3"),
               {0, 0, 0, 777}}});
    openWindow([this](WageManagementWindow& w) {
        const QStringList rows{QStringLiteral("员工编号|员工姓名|部门编码|实发工资"),
                               QStringLiteral("YG1|张三|001001|777")};
        EXPECT_EQ(sheet(w), rows);
        session.expectMessage(QStringLiteral("已成功修改记录！"));
        w.修改工资菜单->trigger();
        EXPECT_EQ(sheet(w), (QStringList{rows.at(0), QStringLiteral("YG1|张三|001001|1554")}));
    });
}

TEST_F(WageQueryTest, AnEmptyWageTableShowsTheHeadingsOnly)
{
    // No wages are added here. Years and months come from the wage records and stay empty, while
    // the item headings come from the scheme and appear all the same.
    openWindow([](WageManagementWindow& w) {
        EXPECT_EQ(w.组合框1->count(), 0);
        EXPECT_EQ(w.组合框3->count(), 0);
        EXPECT_EQ(sheet(w), QStringList{kHeadings});
        EXPECT_EQ(w.状态条1->partText(0), QStringLiteral("员工人数为：0"));
    });
}

TEST_F(WageQueryTest, ChoosingAYearRefillsTheMonthsAndClosingTheListQueries)
{
    addStandardWages();
    openWindow([](WageManagementWindow& w) {
        // Index 1 is 2004. Its only month, 12, is selected at once, so the query that follows
        // already has a valid month and finds YG1's 10|9|1.
        w.组合框1->chooseItem(1);
        EXPECT_EQ(comboItems(w.组合框3), QStringList{QStringLiteral("12")});
        EXPECT_EQ(w.组合框3->currentIndex(), 0);
        EXPECT_EQ(sheet(w), (QStringList{kHeadings, QStringLiteral("YG1|张三|001001|10|9|1")}));

        // Going back to 2005 must replace the month list, not add to it; 12 is gone again.
        w.组合框1->chooseItem(0);
        EXPECT_EQ(comboItems(w.组合框3), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        w.组合框3->chooseItem(1);
        EXPECT_EQ(sheet(w), (QStringList{kHeadings, QStringLiteral("YG1|张三|001001|100|90|10")}));
    });
}

TEST_F(WageQueryTest, WorkTablesStayInTheWorkingDirectoryClosed)
{
    addStandardWages();
    // Opens the work file through a database of its own, so the tables and aliases of db() are
    // left alone. A file that cannot be opened counts as -1, which no expected count equals.
    auto countOf = [this](const char* file) {
        TableDatabase probe;
        const int count = probe.open(workFile(file)) ? probe.recordCount() : -1;
        probe.closeAll();
        return count;
    };
    openWindow([&](WageManagementWindow& w) {
        for (const char* file : {"c.edb", "a.edb", "b.edb"})
            EXPECT_TRUE(QFile::exists(workFile(file))) << file;
        // The work tables go to the current directory, which the fixture has set to m_work, and
        // not to the run directory that holds the delivered tables.
        EXPECT_FALSE(QFile::exists(gRunDirectory + QStringLiteral("a.edb")));
        for (const char* alias : {"a", "b", "c"})
            EXPECT_FALSE(db().isOpen(QString::fromUtf8(alias))) << alias;
        // Taken after the query on opening, before the script has chosen anything.
        EXPECT_EQ(countOf("c.edb"), 3);
        EXPECT_EQ(countOf("a.edb"), 3);  // 工资A's records of 2005/1
        EXPECT_EQ(countOf("b.edb"), 2);  // the employees of 001001

        w.组合框3->chooseItem(1);  // the next query replaces them
        // Only YG1 has a 工资A record in 2005/2. A count of 4 would mean that the new record had
        // been added to the three old ones.
        EXPECT_EQ(countOf("a.edb"), 1);
    });
}

TEST_F(WageQueryTest, AnItemWithoutAWageColumnStaysEmptyAndShiftsNothing)
{
    // Appended as record 6. The steps below exchange names and numbers with record 5, so that 加班费
    // comes before 津贴 in record order. The wage table has no column 加班费.
    addItems({{2, 7, QStringLiteral("加班费"), 0, QStringLiteral(":g7@"), {}}});
    // The new item stands between the two others of 工资B.
    ASSERT_TRUE(db().select(itemPath()));
    ASSERT_TRUE(db().goTo(5));
    ASSERT_TRUE(db().writeText(QStringLiteral("项目名称"), QStringLiteral("加班费")));
    ASSERT_TRUE(db().writeNumber(QStringLiteral("项目编号"), 7));
    ASSERT_TRUE(db().goTo(6));
    ASSERT_TRUE(db().writeText(QStringLiteral("项目名称"), QStringLiteral("津贴")));
    ASSERT_TRUE(db().writeNumber(QStringLiteral("项目编号"), 5));
    ASSERT_TRUE(db().writeText(QStringLiteral("项目公式"), QStringLiteral(":g5@")));
    addStandardWages();
    openWindow([](WageManagementWindow& w) {
        w.组合框2->chooseItem(1);
        // YG2 is in 销售部 001002, which the opening department 001001 does not cover; 总部 001 takes
        // it in as part of its subtree.
        w.部门树型框->setCurrentItem(0);
        w.查工资->click();
        EXPECT_EQ(sheet(w), (QStringList{QStringLiteral("员工编号|员工姓名|部门编码|实发工资|加班费|津贴"),
                                         QStringLiteral("YG2|李四|001002|550||50")}));
        // An empty text would read the same in sheet(), so the kind is checked to show that
        // nothing was written. The 50 of 津贴 stays under its own heading in column 6.
        EXPECT_EQ(w.表格1->cell(1, 5).kind, ui::AdvancedGrid::CellKind::Empty);
    });
}

TEST_F(WageQueryTest, AFailedStepKeepsTheColumnsSoFarAndStillClosesAndCounts)
{
    addStandardWages();
    openWindow([this](WageManagementWindow& w) {
        // Proves that the first query worked, so the empty sheet later on comes from the failed
        // step.
        ASSERT_EQ(sheet(w), financeRows());
        // The wage table goes away: the opener cannot bring it back.
        ASSERT_TRUE(db().close(wagePath()));
        // Closing alone would not do, since a file still in place could be opened again.
        ASSERT_TRUE(QFile::remove(wagePath()));
        session.expectMessage(QStringLiteral("置当前表 工资2005失败！"));
        w.查工资->click();
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::None);
        // The headings are written before the wage table is needed and survive the failure; the
        // rows of the earlier query do not.
        EXPECT_EQ(sheet(w), QStringList{kHeadings});
        EXPECT_EQ(w.状态条1->partText(0), QStringLiteral("员工人数为：0"));
        for (const char* alias : {"a", "b", "c"})
            EXPECT_FALSE(db().isOpen(QString::fromUtf8(alias))) << alias;
    });
}

TEST_F(WageQueryTest, LayoutFollowsTheWindowSize)
{
    openWindow([](WageManagementWindow& w) {
        EXPECT_EQ(w.menuBar()->actions().size(), 1);
        EXPECT_EQ(w.menuBar()->actions().at(0)->text(), QStringLiteral("编辑"));
        EXPECT_EQ(w.工具条1->entryCount(), 3);
        EXPECT_EQ(w.工具条1->button(1)->text(), QStringLiteral("修改工资"));
        EXPECT_EQ(w.查工资->text(), QStringLiteral("查看"));
        for (const QSize size : {QSize(655, 500), QSize(900, 700)}) {
            // The outer size includes the window frame, so the expected places are worked out from
            // the client size.
            w.setOuterSize(size.width(), size.height());
            const int top = w.工具条1->y() + w.工具条1->height();
            EXPECT_EQ(w.分组框1->y(), top);
            EXPECT_EQ(w.所有部门列表标签->y(), top);
            const int listTop = top + w.分组框1->height() + 4;
            // The 8 is 4 px above the lists and 4 px below them: listTop + listHeight comes to the
            // client height less the status bar less 4.
            const int listHeight = w.clientHeight() - top - w.分组框1->height() - w.状态条1->height() - 8;
            EXPECT_EQ(w.部门树型框->geometry(), QRect(4, listTop, 160, listHeight));
            // The tree ends at 4 + 160 = 164 and a gap of 4 puts the sheet at 168; another 4 px
            // stay free on its right. A client width of 640 gives a sheet of 468.
            EXPECT_EQ(w.表格1->geometry(), QRect(168, listTop, w.clientWidth() - 168 - 4, listHeight));
            // The status bar stays below the lists.
            EXPECT_LE(w.表格1->geometry().bottom(), w.状态条1->y());
        }
    });
}

// --- The sheet on screen ---------------------------------------------------

// One notch of the wheel or one arrow key moves a box to its next item the
// way the operator does: the selection changes, no list closes, no query runs.
void moveByWheel(ui::ComboBox* box)
{
    // An angle delta of -120 is one standard wheel step towards the user.
    QWheelEvent notch(QPointF(5, 5), QPointF(box->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &notch);
}

void moveByKey(ui::ComboBox* box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

TEST_F(WageQueryTest, ChangeAndDeleteActOnTheSheetOnScreenNotOnABoxMovedSince)
{
    // 工资B takes 工资A's items under another formula for 实发工资: a change
    // made on the moved box's scheme passes the item check and pays wrongly.
    ASSERT_TRUE(db().select(itemPath()));
    ASSERT_TRUE(db().goTo(5));
    ASSERT_TRUE(db().writeText(QStringLiteral("项目名称"), QStringLiteral("基本工资")));
    addItems({{2, 6, QStringLiteral("奖金"), 0, QStringLiteral(":g6@"), {}}});
    ASSERT_TRUE(db().goTo(4));
    // Record 4 is 实发工资 of 工资B. With 950 typed for 基本工资 and a 奖金 of 100, 工资A pays 1050 where this
    // formula would pay 850, so the result tells which scheme was used.
    ASSERT_TRUE(db().writeText(QStringLiteral("项目公式"), QStringLiteral(":g5@-:g6@")));

    const auto boxes = [](const WageManagementWindow& w) {
        return w.组合框1->selectedText() + u'/' + w.组合框3->selectedText() + u'/' + w.组合框2->selectedText();
    };
    const struct {
        const char* what;
        ui::ComboBox* WageManagementWindow::*box;
        void (*move)(ui::ComboBox*);
        // Moving the year also refills the months, hence 2004/12, although no query runs.
        const char* movedTo;  // year/month/scheme the boxes show after the move
    } moves[] = {
        {"year by the wheel", &WageManagementWindow::组合框1, moveByWheel, "2004/12/工资A"},
        {"year by a key", &WageManagementWindow::组合框1, moveByKey, "2004/12/工资A"},
        {"month by the wheel", &WageManagementWindow::组合框3, moveByWheel, "2005/2/工资A"},
        {"month by a key", &WageManagementWindow::组合框3, moveByKey, "2005/2/工资A"},
        {"scheme by the wheel", &WageManagementWindow::组合框2, moveByWheel, "2005/1/工资B"},
        {"scheme by a key", &WageManagementWindow::组合框2, moveByKey, "2005/1/工资B"},
    };
    for (const auto& m : moves) {
        for (const bool change : {true, false}) {
            SCOPED_TRACE(std::string(m.what) + (change ? ", 修改工资" : ", 删除工资"));
            // Each of the twelve runs needs the same six records again, because the run before it
            // changed or deleted one.
            ASSERT_TRUE(db().select(wagePath()));
            ASSERT_TRUE(db().removeAll());
            addStandardWages();
            QStringList expected = wageRecords();
            QStringList sheetAfter = financeRows();
            if (change) {
                // The record lists amounts in wage column order and the sheet in item order, so
                // the same 950, 100 and 1050 appear in different places.
                expected[1] = QStringLiteral("YG1/2005/1/1: 0 100 950 1050");
                sheetAfter[1] = QStringLiteral("YG1|张三|001001|1050|950|100");
            } else {
                expected.removeAt(1);
                sheetAfter.removeAt(1);
            }
            openWindow([&](WageManagementWindow& w) {
                ASSERT_EQ(sheet(w), financeRows());
                if (change)
                    type(w, 1, 5, QStringLiteral("950"));
                m.move(w.*m.box);
                ASSERT_EQ(boxes(w), QString::fromUtf8(m.movedTo));
                ASSERT_EQ(sheet(w).at(1).left(3), QStringLiteral("YG1"));  // no query ran
                if (change) {
                    session.expectMessage(QStringLiteral("已成功修改记录！"));
                    w.修改工资菜单->trigger();
                } else {
                    w.表格1->setCursor(1, 1);
                    // The question names the month of the sheet on screen, 2005/1, even when the
                    // boxes already show 2004/12 or 2005/2.
                    session.expectMessage(QStringLiteral("真的要删除『张三』在2005年1月的工资记录吗？"),
                                          ui::MessageAnswer::Yes);
                    session.expectMessage(QStringLiteral("已经成功删除『张三』在2005年1月的工资记录！"));
                    w.删除工资菜单->trigger();
                }
                // The sheet written is shown again, and the boxes show it.
                EXPECT_EQ(boxes(w), QStringLiteral("2005/1/工资A"));
                EXPECT_EQ(sheet(w), sheetAfter);
            });
            EXPECT_EQ(wageRecords(), expected);
        }
    }
}

TEST_F(WageQueryTest, TheQueryControlsStandInTheirGroupBoxAndShowWhole)
{
    openWindow([](WageManagementWindow& w) {
        // The top edge depends on the toolbar height and is checked by the layout test, so it is
        // compared with itself here.
        EXPECT_EQ(w.分组框1->geometry(), QRect(168, w.分组框1->y(), 470, 40));
        const struct {
            QWidget* control;
            QRect place;
        } controls[] = {
            {w.标签4, {11, 9, 34, 24}},       {w.组合框1, {44, 13, 56, 20}}, {w.标签2, {102, 13, 14, 20}},
            {w.组合框3, {116, 13, 40, 20}},  // 4 px right of its place: "年" stays whole
            {w.标签1, {157, 13, 14, 20}},     {w.标签3, {176, 12, 58, 20}},  {w.组合框2, {234, 12, 138, 20}},
            {w.查工资, {387, 11, 69, 24}},
        };
        for (const auto& c : controls) {
            SCOPED_TRACE(c.control->objectName().toStdString());
            EXPECT_EQ(c.control->geometry(), c.place);
            EXPECT_TRUE(w.分组框1->rect().contains(c.control->geometry()));
        }
        // A caption's ink ends inside the caption and before the next control begins.
        for (const QLabel* label : {w.标签4, w.标签2, w.标签1, w.标签3}) {
            SCOPED_TRACE(label->objectName().toStdString());
            // QRect::right() is the last column inside the rectangle; the added 1 gives the first
            // pixel after the ink.
            const int inkEnd = label->x() + label->fontMetrics().tightBoundingRect(label->text()).right() + 1;
            EXPECT_LE(inkEnd, label->x() + label->width());
            for (const auto& c : controls) {
                if (c.control != label && c.control->x() > label->x()) {
                    EXPECT_LE(inkEnd, c.control->x()) << c.control->objectName().toStdString();
                }
            }
        }
    });
}

// --- Delete -----------------------------------------------------------------

TEST_F(WageQueryTest, DeleteNeedsACursorRow)
{
    addStandardWages();
    const QStringList before = wageRecords();
    openWindow([this](WageManagementWindow& w) {
        // Row 0 is the heading row and -1 is no row at all. Both leave the cursor at row 0, and
        // the window refuses before it asks for confirmation.
        for (const int row : {0, -1}) {
            w.表格1->setCursor(row, 1);
            EXPECT_EQ(w.表格1->cursorRow(), 0);
            session.expectMessage(QStringLiteral("请选择你要删除的记录！"));
            w.删除工资菜单->trigger();
            EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Stop);
        }
    });
    EXPECT_EQ(wageRecords(), before);
}

TEST_F(WageQueryTest, DeleteRemovesEveryRecordOfTheEmployeesMonth)
{
    addStandardWages();
    // A second record of YG1 in 2005/1 under scheme 2, which the 工资A sheet does not show. Deletion
    // goes by employee, year and month, so it disappears as well, while 2005/2 and 2004/12 stay.
    addWages({{QStringLiteral("YG1"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("2"),
               {7, 0, 0, 7}}});
    openWindow([this](WageManagementWindow& w) {
        w.表格1->setCursor(1, 3);
        session.expectMessage(QStringLiteral("真的要删除『张三』在2005年1月的工资记录吗？"), ui::MessageAnswer::Yes);
        session.expectMessage(QStringLiteral("已经成功删除『张三』在2005年1月的工资记录！"));
        // Button 2 of the toolbar does the same as the delete menu item used by the other tests.
        w.工具条1->button(2)->click();
        EXPECT_EQ(session.messages().at(0).icon, ui::MessageIcon::Question);
        EXPECT_EQ(sheet(w), (QStringList{kHeadings, QStringLiteral("YG4|赵六|001001|1200|1000|200")}));
        EXPECT_EQ(w.状态条1->partText(0), QStringLiteral("员工人数为：1"));
    });
    EXPECT_EQ(wageRecords(), (QStringList{QStringLiteral("YG4/2005/1/1: 0 200 1000 1200"),
                                          QStringLiteral("YG1/2005/2/1: 0 10 90 100"),
                                          QStringLiteral("YG2/2005/1/2: 50 0 0 550"),
                                          QStringLiteral("YG3/2005/1/1: 0 30 300 330"),
                                          QStringLiteral("YG1/2004/12/1: 0 1 9 10")}));
}

TEST_F(WageQueryTest, DeleteAnsweredNoChangesNothing)
{
    addStandardWages();
    const QStringList before = wageRecords();
    openWindow([this](WageManagementWindow& w) {
        w.表格1->setCursor(2, 1);
        // Only the question is announced; after a No there is no success message.
        session.expectMessage(QStringLiteral("真的要删除『赵六』在2005年1月的工资记录吗？"), ui::MessageAnswer::No);
        w.删除工资菜单->trigger();
        EXPECT_EQ(sheet(w), financeRows());
    });
    EXPECT_EQ(wageRecords(), before);
}

// --- Change -----------------------------------------------------------------

TEST_F(WageQueryTest, ChangeOfAnEmptySheetReportsSuccessAndQueries)
{
    addStandardWages();
    const QStringList before = wageRecords();
    openWindow([this](WageManagementWindow& w) {
        // The one employee of 销售部 is YG2, whose record has scheme 2, so the 工资A sheet is empty.
        w.部门树型框->setCurrentItem(treeItemNamed(w.部门树型框, QStringLiteral("销售部")));
        w.查工资->click();
        ASSERT_EQ(sheet(w), QStringList{kHeadings});
        // Unlike the boxes, which return to the sheet's year, month and scheme, the tree keeps its
        // new choice for the query after a change.
        w.部门树型框->setCurrentItem(1);  // the query afterwards shows the new choice
        session.expectMessage(QStringLiteral("已成功修改记录！"));
        w.工具条1->button(1)->click();
        EXPECT_EQ(session.messages().last().title, QStringLiteral("修改成功！"));
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Information);
        EXPECT_EQ(sheet(w), financeRows());
    });
    EXPECT_EQ(wageRecords(), before);
}

TEST_F(WageQueryTest, ChangeRecomputesEachRowFromItsTypedAmounts)
{
    addStandardWages();
    // The same month of another year is another sheet.
    addWages({{QStringLiteral("YG1"), QStringLiteral("2004"), QStringLiteral("1"), QStringLiteral("1"),
               {0, 2, 8, 10}}});
    const std::vector<ItemRow> itemsBefore = items();
    openWindow([this](WageManagementWindow& w) {
        // 实发工资 refers to the other two only: its own cell has no effect.
        type(w, 1, 4, QStringLiteral("5"));
        // Fractions are cut off when stored, but the sum uses the typed values: 1000.9 + 200.6 =
        // 1201.5 is stored as 1201, not as 1000 + 200. For YG4, 1000 - 0.5 = 999.5 gives 999, and
        // -0.5 itself is stored as 0.
        type(w, 1, 5, QStringLiteral("1000.9"));
        type(w, 1, 6, QStringLiteral("200.6"));
        type(w, 2, 6, QStringLiteral("-0.5"));
        session.expectMessage(QStringLiteral("已成功修改记录！"));
        w.修改工资菜单->trigger();
        EXPECT_EQ(sheet(w), (QStringList{kHeadings, QStringLiteral("YG1|张三|001001|1201|1000|200"),
                                         QStringLiteral("YG4|赵六|001001|999|1000|0")}));
    });
    EXPECT_EQ(wageRecords(), (QStringList{QStringLiteral("YG4/2005/1/1: 0 0 1000 999"),
                                          QStringLiteral("YG1/2005/1/1: 0 200 1000 1201"),
                                          QStringLiteral("YG1/2005/2/1: 0 10 90 100"),
                                          QStringLiteral("YG2/2005/1/2: 50 0 0 550"),
                                          QStringLiteral("YG3/2005/1/1: 0 30 300 330"),
                                          QStringLiteral("YG1/2004/12/1: 0 1 9 10"),
                                          QStringLiteral("YG1/2004/1/1: 0 2 8 10")}));
    // The typed amounts went into the work table only.
    EXPECT_EQ(items(), itemsBefore);
    EXPECT_TRUE(QFile::exists(workFile("as.edb")));
    // Unlike a, b and c, this work table stays open after the change.
    EXPECT_TRUE(db().isOpen(QStringLiteral("as")));
}

TEST_F(WageQueryTest, ChangeTakesEachAmountCellAsTheOperatorLeftIt)
{
    // 基本工资 is stored with 800 as its initial value; YG1's cell holds 900.
    const struct {
        const char* what;
        // An empty QString is a typed value too: it clears the cell, and the amount then counts as
        // 0, not as the initial 800.
        std::optional<QString> typed;  // nullopt: the cell is left as the query wrote it
        const char* record;            // YG1's record of 2005/1 afterwards
    } cases[] = {
        {"left as it was", std::nullopt, "YG1/2005/1/1: 0 100 900 1000"},
        {"cleared", QString(), "YG1/2005/1/1: 0 100 0 100"},
        {"not a number", QStringLiteral("abc"), "YG1/2005/1/1: 0 100 0 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db().select(wagePath()));
        ASSERT_TRUE(db().removeAll());
        addStandardWages();
        openWindow([&](WageManagementWindow& w) {
            if (c.typed)
                type(w, 1, 5, *c.typed);
            session.expectMessage(QStringLiteral("已成功修改记录！"));
            w.修改工资菜单->trigger();
            // Split at spaces, part 0 is the key and parts 1 to 4 are the amounts, so part 3 is
            // 基本工资, the item in sheet column 5.
            EXPECT_EQ(w.表格1->cellText(1, 5), QString::fromUtf8(c.record).section(u' ', 3, 3));
        });
        EXPECT_EQ(wageRecords().at(1), QString::fromUtf8(c.record));
    }
}

TEST_F(WageQueryTest, ChangeNamesTheRowsItCouldNotWrite)
{
    // 奖金 holds small whole numbers only here.
    db().close(wagePath());
    ASSERT_TRUE(QFile::remove(wagePath()));
    // The table made by SetUp() must be closed and removed first. Kinds are given for the first
    // two columns only; the others fall back to Double.
    makeWageTable({QStringLiteral("津贴"), QStringLiteral("奖金"), QStringLiteral("基本工资"),
                   QStringLiteral("实发工资")},
                  {FieldKind::Double, FieldKind::Short});
    addStandardWages();
    openWindow([this](WageManagementWindow& w) {
        // Too large for the Short column 奖金, yet valid as a number in the formula.
        type(w, 2, 6, QStringLiteral("100000"));
        session.expectMessage(QStringLiteral("以下员工的工资记录未能全部修改：YG4"));
        w.修改工资菜单->trigger();
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Exclamation);
    });
    // YG1's row was written; YG4's amounts that fit were written too.
    const QStringList records = wageRecords();
    EXPECT_EQ(records.at(1), QStringLiteral("YG1/2005/1/1: 0 100 900 1000"));
    // 奖金 keeps its old 200, but 实发工资 is computed from the typed amount: 1000 + 100000 = 101000.
    EXPECT_EQ(records.at(0), QStringLiteral("YG4/2005/1/1: 0 200 1000 101000"));
}

TEST_F(WageQueryTest, ChangeRefusesASheetWhoseItemsNoLongerMatchTheScheme)
{
    addStandardWages();
    const QStringList before = wageRecords();
    openWindow([this](WageManagementWindow& w) {
        ASSERT_EQ(sheet(w), financeRows());
        // The scheme loses 奖金 after the query.
        ASSERT_TRUE(db().select(itemPath()));
        // Record 3 is 奖金 of 工资A. The sheet still shows its column, so the items on screen and
        // those of the scheme now differ.
        ASSERT_TRUE(db().goTo(3));
        ASSERT_TRUE(db().markDeleted());
        ASSERT_TRUE(db().purge());
        type(w, 1, 5, QStringLiteral("1"));
        session.expectMessage(QStringLiteral(
            "表格中的工资项目与套帐“工资A”的项目不一致，没有修改任何记录，请重新查看后再修改！"));
        w.修改工资菜单->trigger();
        // The refusal is followed by a new query: the typed 1 is dropped, the stored 900 is back,
        // and the sheet has the two remaining items, ready for another change.
        EXPECT_EQ(sheet(w), (QStringList{QStringLiteral("员工编号|员工姓名|部门编码|实发工资|基本工资"),
                                         QStringLiteral("YG1|张三|001001|1000|900"),
                                         QStringLiteral("YG4|赵六|001001|1200|1000")}));
    });
    EXPECT_EQ(wageRecords(), before);
}

}  // namespace
