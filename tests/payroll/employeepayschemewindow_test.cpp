/*
 * Drives the window that gives pay schemes to employees and checks both its lists and the employee
 * table behind them. Choosing a department in the tree fills the employee list, choosing a scheme
 * fills the item list, and a double click on the scheme writes its number to the employees
 * selected. The list rows hold record numbers read at load time, so several tests change the
 * tables in between to see that stale rows write nothing. Signals are emitted by hand, and answers
 * to messages, menus and input boxes must be queued before the action that asks.
 */
#include "payroll/employeepayschemewindow.h"
#include "payroll/payschemewindow.h"

#include "tests/payroll/payrollfixture.h"
#include "ui/controls.h"
#include "ui/listbox.h"
#include "ui/reportlist.h"
#include "ui/treeview.h"

#include <QFileInfo>
#include <QLabel>

#include <functional>

namespace {

struct Employee {
    const char* name;
    const char* id;
    const char* department;
    // 0 stands for no scheme. A number that no scheme bears is allowed and is shown differently
    // from 0.
    qint32 scheme;
};

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

class EmployeePaySchemeWindowTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        ASSERT_TRUE(db().select(gRunDirectory + QStringLiteral("数据库/部门信息.edb")));
        // The first pair fixes the type for the others. Its deduction turns both literals into
        // const char*, so names and codes of different lengths fit one type.
        for (const auto& [name, code] : {std::pair{"总部", "001"}, {"财务部", "001001"}, {"工厂", "002"}})
            ASSERT_TRUE(db().append({FieldValue::text(u8(name)), FieldValue::text(u8(code))}));
        addSchemes({{1, u8("方案一")}, {2, u8("方案二")}});
        // Only scheme 2 has an item, so a filled item list shows that 方案二 was the scheme read.
        addItems({{2, 1, u8("基本工资"), 800, u8("800"), u8("800")}});
        // 甲 and 丁 are in 财务部, 丙 directly in 总部 and 乙 in 工厂. 乙 has no scheme, and 丙 has number 7,
        // which no scheme bears. The order gives the record numbers 1 to 4 that the tests count
        // on.
        addEmployeeRecords({{"甲", "A01", "001001", 1}, {"乙", "B02", "002", 0}, {"丙", "C03", "001", 7},
                            {"丁", "D04", "001001", 2}});
    }

    static void addEmployeeRecords(const std::vector<Employee>& rows)
    {
        ASSERT_TRUE(db().open(employeePath()));
        for (const Employee& e : rows) {
            // A blank record is filled field by field, so the columns not named here stay blank
            // and their order in the table does not matter.
            ASSERT_TRUE(db().appendBlank());
            db().writeText(QStringLiteral("员工姓名"), u8(e.name));
            db().writeText(QStringLiteral("员工编号"), u8(e.id));
            db().writeText(QStringLiteral("部门编码"), u8(e.department));
            db().writeNumber(QStringLiteral("套帐编号"), e.scheme);
        }
    }

    // The scheme numbers in record order, read from the table and not from the list: {1, 0, 7, 2}
    // after set-up.
    static std::vector<qint32> schemesNow()
    {
        db().open(employeePath());  // the window closes it after each load
        return employeeSchemes();
    }

    // Returning the whole column lets one comparison catch a missing or extra row as well as a
    // wrong text. No rows give an empty list.
    static QStringList column(ui::ReportList* list, int c)
    {
        QStringList texts;
        for (int r = 0; r < list->rowCount(); ++r)
            texts.append(list->cellText(r, c));
        return texts;
    }
    static QStringList headings(ui::ReportList* list)
    {
        QStringList texts;
        for (int c = 0; c < list->columnCount(); ++c)
            texts.append(list->columnHeading(c));
        return texts;
    }

    EmployeePaySchemeWindow* open()
    {
        auto* w = ui::loadModeless<EmployeePaySchemeWindow>();
        // ASSERT_NE would need a function returning void, so this only records the failure, and
        // callers check the pointer again before using it.
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Item 0 总部 with 财务部 below it, item 2 工厂.
    static void choose(EmployeePaySchemeWindow* w, int item) { w->部门树型框->setCurrentItem(item); }
};

TEST_F(EmployeePaySchemeWindowTest, OpensWithTreeSchemesAndEmptyLists)
{
    EmployeePaySchemeWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u8("员工套帐设定"));
    EXPECT_EQ(w->部门树型框->count(), 3);
    EXPECT_EQ(w->部门树型框->itemText(1), u8("财务部"));
    // The codes stand in the order of the tree's items, so an item's index finds its department
    // code.
    EXPECT_EQ(gSchemeDepartmentCodes, (QStringList{u8("001"), u8("001001"), u8("002")}));
    ASSERT_EQ(w->列表框1->count(), 2);
    EXPECT_EQ(w->列表框1->itemText(1), u8("方案二"));
    // Each entry carries its scheme number as its value; the position in the list is a separate
    // count from 0.
    EXPECT_EQ(w->列表框1->itemValue(1), 2);
    EXPECT_EQ(headings(w->超级列表框2), (QStringList{u8("序号"), u8("工资项目"), u8("初始值"), u8("计算公式")}));
    EXPECT_EQ(w->超级列表框2->rowCount(), 0);
    // Before a department is chosen the employee list has this single column; the other three
    // arrive with the first choice.
    EXPECT_EQ(headings(w->超级列表框1), QStringList{u8("套帐名称")});
    EXPECT_EQ(w->超级列表框1->rowCount(), 0);

    w->列表框1->chooseItem(1);
    EXPECT_EQ(column(w->超级列表框2, 1), QStringList{u8("基本工资")});
}

TEST_F(EmployeePaySchemeWindowTest, ADepartmentListsItsSubtreeInTableOrderWithSchemeNames)
{
    EmployeePaySchemeWindow* w = open();
    ASSERT_NE(w, nullptr);
    choose(w, 0);
    ui::ReportList* list = w->超级列表框1;
    EXPECT_EQ(headings(list), (QStringList{u8("员工姓名"), u8("员工编号"), u8("套帐编号"), u8("套帐名称")}));
    EXPECT_EQ(list->columnWidth(3), 100);
    // 总部 is 001 and takes in 001001. The rows follow the employee table rather than the
    // departments, which is why 丙 of 总部 stands between 甲 and 丁 of 财务部.
    EXPECT_EQ(column(list, 0), (QStringList{u8("甲"), u8("丙"), u8("丁")}));
    EXPECT_EQ(column(list, 2), (QStringList{u8("1"), u8("7"), u8("2")}));
    EXPECT_EQ(column(list, 3), (QStringList{u8("方案一"), u8("未找到指定套帐"), u8("方案二")}));
    // Each row keeps its employee's record number. 乙, record 2, is not listed, so the numbers skip
    // from 1 to 3.
    EXPECT_EQ((QList<int>{list->rowValue(0), list->rowValue(1), list->rowValue(2)}), (QList<int>{1, 3, 4}));
    EXPECT_EQ(gSchemeNameColumn, 3);

    choose(w, 2);
    EXPECT_EQ(column(list, 1), QStringList{u8("B02")});
    // 乙 has scheme 0 and gets an empty name, not the "not found" text that 丙's unknown number 7
    // gets.
    EXPECT_EQ(column(list, 3), QStringList{QString()});
}

TEST_F(EmployeePaySchemeWindowTest, DoubleClickGivesTheSchemeToEverySelectedEmployee)
{
    EmployeePaySchemeWindow* w = open();
    ASSERT_NE(w, nullptr);
    choose(w, 0);
    w->超级列表框1->selectRows({0, 1, 2});
    w->列表框1->chooseItem(1);
    Q_EMIT w->列表框1->doubleClicked();

    // Rows 0, 1 and 2 are records 1, 3 and 4. 乙, record 2, was not listed and keeps 0; taking row
    // positions for record numbers would have changed it.
    EXPECT_EQ(schemesNow(), (std::vector<qint32>{2, 0, 2, 2}));
    EXPECT_EQ(column(w->超级列表框1, 3), (QStringList{u8("方案二"), u8("方案二"), u8("方案二")}));
    // The number column shows what the load read until the department is chosen again.
    EXPECT_EQ(column(w->超级列表框1, 2), (QStringList{u8("1"), u8("7"), u8("2")}));
    // Going to another item first makes the return to item 0 a real change of department, which
    // loads the list again.
    choose(w, 1);
    choose(w, 0);
    EXPECT_EQ(column(w->超级列表框1, 2), (QStringList{u8("2"), u8("2"), u8("2")}));
}

TEST_F(EmployeePaySchemeWindowTest, ThePopUpMenuTakesTheSchemeAway)
{
    EmployeePaySchemeWindow* w = open();
    ASSERT_NE(w, nullptr);
    choose(w, 1);  // 甲 and 丁
    // Row 1 is 丁, record 4, so only the last number in the table may become 0.
    w->超级列表框1->selectRows({1});
    // Queued first, because the menu is opened and answered while the signal below is being
    // handled.
    session.answerPopup(u8("删除当前员工的套帐"));
    Q_EMIT w->超级列表框1->contextMenuRequested(QPoint(10, 10));
    ASSERT_EQ(session.popups().size(), 1);
    EXPECT_EQ(session.popups()[0].items, QStringList{u8("删除当前员工的套帐")});

    EXPECT_EQ(schemesNow(), (std::vector<qint32>{1, 0, 7, 0}));
    EXPECT_EQ(column(w->超级列表框1, 3), (QStringList{u8("方案一"), QString()}));
    choose(w, 0);
    EXPECT_EQ(column(w->超级列表框1, 2), (QStringList{u8("1"), u8("7"), u8("0")}));
    EXPECT_EQ(column(w->超级列表框1, 3), (QStringList{u8("方案一"), u8("未找到指定套帐"), QString()}));
}

// A double click needs both a selected row and a chosen scheme. The first one here has a scheme
// but no row, the second a row but no scheme; both pass without a message.
TEST_F(EmployeePaySchemeWindowTest, WithoutASelectedRowOrSchemeNothingChanges)
{
    EmployeePaySchemeWindow* w = open();
    ASSERT_NE(w, nullptr);
    choose(w, 0);
    w->列表框1->chooseItem(0);
    Q_EMIT w->列表框1->doubleClicked();
    w->超级列表框1->selectRows({0});
    w->列表框1->setSelectedIndex(-1);
    Q_EMIT w->列表框1->doubleClicked();
    EXPECT_EQ(schemesNow(), (std::vector<qint32>{1, 0, 7, 2}));
    EXPECT_TRUE(session.messages().isEmpty());
}

// If a single selected row no longer fits its record, none of the rows is written, not even 甲's,
// which is still right. The list is loaded again and the user has to choose anew.
TEST_F(EmployeePaySchemeWindowTest, RowsWhoseRecordsChangedMeanwhileWriteNothingAndTheListIsReloaded)
{
    const struct {
        const char* what;
        // A plain function pointer, so the steps below cannot capture anything; they act on the
        // table that the loop has just opened.
        void (*elsewhere)();  // what another window does to the employee table
        QList<int> records;   // the rows' records after the reload
        QStringList numbers;  // and their 员工编号
    } cases[] = {
        {"乙 deleted: 丙 and 丁 move up",
         [] {
             // After the purge 丙 is record 2 and 丁 record 3, while the rows still say 3 and 4.
             // Writing through them would give 丙's scheme to 丁 and look for a fourth record that
             // is gone.
             ASSERT_TRUE(db().goTo(2));
             ASSERT_TRUE(db().markDeleted());
             ASSERT_TRUE(db().purge());
         },
         {1, 2, 3}, {u8("A01"), u8("C03"), u8("D04")}},
        // 乙 is gone since the case before.
        {"丙 renumbered",
         [] {
             // This record number is right only after the first case, which is why the cases
             // cannot change places. The records stay where they are this time, and just the 员工编号
             // tells that the row is stale.
             ASSERT_TRUE(db().goTo(2));
             ASSERT_TRUE(db().writeText(QStringLiteral("员工编号"), u8("C30")));
         },
         {1, 2, 3}, {u8("A01"), u8("C30"), u8("D04")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EmployeePaySchemeWindow* w = open();
        ASSERT_NE(w, nullptr);
        choose(w, 0);  // rows: 甲, 丙, 丁
        // The window closes the table after loading its list, so it has to be opened for the
        // change and is closed again afterwards.
        ASSERT_TRUE(db().open(employeePath()));
        c.elsewhere();
        db().close(employeePath());
        const std::vector<qint32> before = schemesNow();

        w->超级列表框1->selectRows({0, 1, 2});
        w->列表框1->chooseItem(1);
        session.expectMessage(u8("列表内容已过期，已重新载入，请重新选择后再操作。"));
        Q_EMIT w->列表框1->doubleClicked();
        EXPECT_EQ(schemesNow(), before);
        ui::ReportList* list = w->超级列表框1;
        EXPECT_EQ((QList<int>{list->rowValue(0), list->rowValue(1), list->rowValue(2)}), c.records);
        EXPECT_EQ(column(list, 1), c.numbers);

        // The reloaded rows name their records again.
        list->selectRows({1});
        // No scheme is chosen again: the one picked in the list before the reload still applies.
        Q_EMIT w->列表框1->doubleClicked();
        EXPECT_EQ(column(list, 3).at(1), u8("方案二"));
        // Row 1 is 丙, now record 2, and the vector counts from 0, hence index 2 - 1 = 1.
        EXPECT_EQ(schemesNow().at(std::size_t(c.records.at(1) - 1)), 2);
        w->destroyWindow();
    }
}

TEST_F(EmployeePaySchemeWindowTest, ASchemeDeletedInThePaySchemeWindowIsNotGivenAndTheListIsReloaded)
{
    // Opened before the schemes change, so that its list still shows 方案二 when the number 2 already
    // belongs to another scheme.
    EmployeePaySchemeWindow* w = open();
    ASSERT_NE(w, nullptr);
    PaySchemeWindow* schemes = ui::loadModeless<PaySchemeWindow>();
    ASSERT_NE(schemes, nullptr);
    // 方案二 goes, and a new scheme takes its number 2.
    schemes->超级列表框1->setCurrentRow(1);
    session.answerMessage(ui::MessageAnswer::Ok);
    schemes->删除套帐按钮->click();
    session.answerInput(u8("方案三"));
    schemes->增加套帐按钮->click();
    // Comparing numbers alone would miss this change: 2 exists again, but it means 方案三, which the
    // user never picked.
    const std::vector<qint32> before = schemesNow();

    choose(w, 0);
    w->超级列表框1->selectRows({0});
    w->列表框1->chooseItem(1);  // 方案二 as the list still shows it
    session.expectMessage(u8("列表内容已过期，已重新载入，请重新选择后再操作。"));
    Q_EMIT w->列表框1->doubleClicked();
    EXPECT_EQ(schemesNow(), before);
    EXPECT_EQ(w->列表框1->count(), 2);
    EXPECT_EQ(w->列表框1->itemText(1), u8("方案三"));
    // The reload clears the choice, so a further double click cannot give the new scheme until it
    // is picked on purpose.
    EXPECT_EQ(w->列表框1->selectedIndex(), -1);

    // Only the scheme is chosen again; the row selected in the employee list before is still the
    // one written.
    w->列表框1->chooseItem(1);
    Q_EMIT w->列表框1->doubleClicked();
    EXPECT_EQ(schemesNow().front(), 2);
    EXPECT_EQ(column(w->超级列表框1, 3).front(), u8("方案三"));
}

// Each table is tried once missing and once damaged. Every step that needs it must tell the
// failure exactly once, with path and reason, and leave the tables as they were.
TEST_F(EmployeePaySchemeWindowTest, ATableFileThatCannotBeOpenedIsNamedWithItsReasonAndNothingIsWritten)
{
    using Step = std::function<void(EmployeePaySchemeWindow&)>;
    const Step chooseDepartment = [](EmployeePaySchemeWindow& w) { choose(&w, 0); };
    const Step chooseFactory = [](EmployeePaySchemeWindow& w) { choose(&w, 2); };
    const Step chooseScheme = [](EmployeePaySchemeWindow& w) { w.列表框1->chooseItem(1); };
    // Two rows are selected, yet the step may bring only one message, not one for each row.
    const Step assign = [](EmployeePaySchemeWindow& w) {
        w.超级列表框1->selectRows({0, 1});
        Q_EMIT w.列表框1->doubleClicked();
    };
    const struct {
        QString path;
        QString alias;
        bool toldAtOpening;
        Step before;               // while the file is whole
        std::vector<Step> steps;   // each tells once
    } files[] = {
        {gRunDirectory + QStringLiteral("数据库/套帐名称.edb"), QStringLiteral("套帐名称表"), true, {},
         {chooseDepartment}},
        {gRunDirectory + QStringLiteral("数据库/套帐项目列表.edb"), QStringLiteral("套帐项目列表"), true, {},
         {chooseScheme}},
        {employeePath(), QStringLiteral("员工信息表"), false,
         [&](EmployeePaySchemeWindow& w) {
             // The employee table is not read on opening. The list is therefore filled while the
             // file is whole, as the assignment needs rows to fail on.
             chooseDepartment(w);
             chooseScheme(w);
         },
         {assign, chooseFactory}},
    };
    const QStringList tables{files[0].path, files[1].path, employeePath()};
    for (const auto& f : files) {
        for (const bool damaged : {false, true}) {
            const QString file = QFileInfo(f.path).fileName();
            SCOPED_TRACE((file + (damaged ? QStringLiteral(" damaged") : QStringLiteral(" missing"))).toStdString());
            EmployeePaySchemeWindow* window = nullptr;
            // An empty function counts as false: the first two files have no preparation, and
            // their window opens only after the file is broken.
            if (f.before) {
                window = open();
                ASSERT_NE(window, nullptr);
                f.before(*window);
            }
            breakTable(f.path, damaged);
            // Taken after the break, so the comparison at the end shows just what the window
            // itself wrote.
            const std::vector<FieldValue::Data> before = tableContents(tables);
            const QString reason = openFailureReason(f.path);
            // Messages of earlier cases stay in the session's list, so counting starts from here.
            const qsizetype start = session.messages().size();
            auto toldSoFar = [&] { return openFailuresTold(start, f.path, reason); };
            if (!window) {
                if (f.toldAtOpening)
                    session.answerMessage(ui::MessageAnswer::Ok);
                window = open();
                ASSERT_NE(window, nullptr);
            }
            EXPECT_EQ(toldSoFar(), f.toldAtOpening ? 1 : 0);
            for (const Step& step : f.steps) {
                const int toldBefore = toldSoFar();
                // One answer is queued for each step, matching the single message it may cause.
                session.answerMessage(ui::MessageAnswer::Ok);
                step(*window);
                EXPECT_EQ(toldSoFar(), toldBefore + 1);
            }
            EXPECT_TRUE(tableContents(tables) == before);
            // The window goes before the file is restored, so each case starts with a new window
            // and whole tables.
            window->destroyWindow();
            restoreTable(f.path, f.alias);
        }
    }
}

// The drags build on one another: each starts from the layout the previous one left, so their
// order is part of the test.
TEST_F(EmployeePaySchemeWindowTest, SplittersKeepTheirLimitsAndAResizeMovesNothing)
{
    EmployeePaySchemeWindow* w = open();
    ASSERT_NE(w, nullptr);
    struct Drag {
        const char* name;
        ui::Splitter* EmployeePaySchemeWindow::*splitter;
        int previous;
        int position;
        int expected;  // the splitter's position afterwards
    };
    // The previous positions link up: 分隔条2 goes from 338 to 400 and is then stopped at 161 on its
    // way to 100. 分隔条1 goes from 295 to 200 and is stopped at 30, 8 pixels below the list's top of
    // 22.
    const Drag drags[] = {
        {"scheme list against items", &EmployeePaySchemeWindow::分隔条2, 338, 400, 400},
        {"not left of the scheme list", &EmployeePaySchemeWindow::分隔条2, 400, 100, 161},
        {"employee list against the lower lists", &EmployeePaySchemeWindow::分隔条1, 295, 200, 200},
        {"not above 8 pixels below the employee list's top", &EmployeePaySchemeWindow::分隔条1, 200, 0, 30},
        {"tree against the right-hand side, anywhere", &EmployeePaySchemeWindow::分隔条3, 159, 20, 20},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        Q_EMIT (w->*drag.splitter)->dragged(drag.previous, drag.position);
        EXPECT_EQ((w->*drag.splitter)->position(), drag.expected);
    }
    // After all five drags.
    EXPECT_EQ(w->部门树型框->geometry(), QRect(0, 22, 21, 461));
    EXPECT_EQ(w->超级列表框1->geometry(), QRect(22, 22, 642, 1));
    EXPECT_EQ(w->分隔条1->geometry(), QRect(22, 30, 642, 3));
    EXPECT_EQ(w->列表框1->geometry(), QRect(22, 39, 2, 444));
    EXPECT_EQ(w->超级列表框2->geometry(), QRect(25, 39, 638, 444));
    // Moving the tree's splitter from 159 to 20 shifts what lies to its right by 139 pixels, which
    // takes this splitter from 161 to 22.
    EXPECT_EQ(w->分隔条2->geometry(), QRect(22, 39, 4, 444));
    EXPECT_EQ(w->标签2->pos(), QPoint(58, 24));

    const QList<QRect> before = {w->部门树型框->geometry(), w->超级列表框1->geometry(), w->列表框1->geometry(),
                                 w->超级列表框2->geometry(), w->分隔条1->geometry()};
    // A larger window must leave the layout alone: only dragging moves these controls.
    w->setOuterSize(900, 700);
    EXPECT_EQ((QList<QRect>{w->部门树型框->geometry(), w->超级列表框1->geometry(), w->列表框1->geometry(),
                            w->超级列表框2->geometry(), w->分隔条1->geometry()}),
              before);
}

}  // namespace
