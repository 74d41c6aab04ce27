/*
 * Drives the modal window that builds a month's wages against real table files and compares the
 * wage table, the questions asked and the work files left behind with what is expected. A test
 * queues its messages in the order they must come, hands openBuild a script, and the script
 * presses the window's buttons while the window is open. The fixture puts the same organisation,
 * schemes and wage columns in place before each test, and tests change them through the same
 * helpers. Loops over cases share one database, so they clear what the previous case wrote before
 * they go on.
 */
#include "payroll/buildwagetablewindow.h"

#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/toolbar.h"
#include "tests/committedcopy.h"
#include "wagefixture.h"

#include <QDate>
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

namespace {

const QString kConfirm = QStringLiteral("确定要添加该部门的工资吗？");
const QString kOverwrite = QStringLiteral("你要添加的工资项目已经存在，真的要覆盖原来的记录吗？");

// Year and month go into the text just as typed: a month typed as "01" must come back as "01月份",
// not "1月份". With 总部, 2005 and 3 the result is 已成功添加总部部门2005年3月份的工资，是否要继续添加？
QString closingQuestion(const char* department, const char* year, const char* month)
{
    return QStringLiteral("已成功添加") + QString::fromUtf8(department) + QStringLiteral("部门")
        + QString::fromUtf8(year) + QStringLiteral("年") + QString::fromUtf8(month)
        + QStringLiteral("月份的工资，是否要继续添加？");
}

// Departments 总部 001 (财务部 001001, 销售部 001002) and 分公司 002 (财务部
// 002001). YG1 and YG4 in the first 财务部, YG2 in 销售部, YG3 in the second
// 财务部. Scheme 1: 实发工资 = 基本工资 + 奖金 (800 + 50); scheme 2: 实发工资 =
// 实发工资 + 津贴 (0 + 30) and a 基本工资 that refers to scheme 1's item, which
// is no item of its own scheme and so gives 0. Wage columns stand in another
// order than the items: 津贴, 奖金, 基本工资, 实发工资.
class BuildWagesTest : public WageWindowTest {
protected:
    // The order matters: setSchemes goes to employee records by number, so addOrganisation must
    // have added them first.
    void SetUp() override
    {
        WageWindowTest::SetUp();
        addOrganisation();
        // In record order this puts YG1 and YG3 on scheme 1, YG2 on scheme 2 and YG4 on none (0).
        setSchemes({1, 2, 1, 0});
        // Each row starts with scheme, item number, name, initial value and formula, where ":g2@"
        // stands for the value of item 2. Item 6 starts at 500, but its formula names item 2 of
        // the other scheme, so the 500 never reaches a wage record. Tests that go to an item by
        // record number rely on this order.
        addItems({{1, 1, QStringLiteral("实发工资"), 0, QStringLiteral(":g2@+:g3@"), {}},
                  {1, 2, QStringLiteral("基本工资"), 800, QStringLiteral(":g2@"), {}},
                  {1, 3, QStringLiteral("奖金"), 50, QStringLiteral(":g3@"), {}},
                  {2, 4, QStringLiteral("实发工资"), 0, QStringLiteral(":g4@+:g5@"), {}},
                  {2, 5, QStringLiteral("津贴"), 30, QStringLiteral(":g5@"), {}},
                  {2, 6, QStringLiteral("基本工资"), 500, QStringLiteral(":g2@"), {}}});
        makeWageTable({QStringLiteral("津贴"), QStringLiteral("奖金"), QStringLiteral("基本工资"),
                       QStringLiteral("实发工资")});
    }

    // 套帐编号 of the employees in record order.
    static void setSchemes(const std::vector<double>& schemes)
    {
        // The ASSERT macros leave only this helper when they fail; the calling test goes on with
        // the schemes as far as they were written.
        ASSERT_TRUE(db().select(employeePath()));
        for (std::size_t i = 0; i < schemes.size(); ++i) {
            // Record numbers start at 1 and the vector at 0, so schemes[0] goes to record 1.
            ASSERT_TRUE(db().goTo(int(i) + 1));
            ASSERT_TRUE(db().writeNumber(QStringLiteral("套帐编号"), schemes[i]));
        }
    }

    // Runs the script inside the window's modal load. The handler has to be registered before
    // loadModal, and the script is moved into it because it is called from there. Messages the
    // script will cause must be queued before this call.
    void openBuild(std::function<void(BuildWageTableWindow&)> script)
    {
        session.onModal<BuildWageTableWindow>([script = std::move(script)](BuildWageTableWindow& w) {
            script(w);
            // A script may already have closed the window, for instance by a No to the closing
            // question; only a window still open is closed here, so that the modal load ends.
            if (!w.isDestroyed())
                w.destroyWindow();
        });
        ui::loadModal<BuildWageTableWindow>();
    }

    // One press of "增加" for the department, year and month typed in.
    static void add(BuildWageTableWindow& w, const char* department, const char* year, const char* month)
    {
        // The click runs the whole build, questions included, before it returns, so a script can
        // check the window and the tables on the next line. The texts replace whatever the window
        // had filled in on opening or kept from an earlier press.
        w.编辑框1->setText(QString::fromUtf8(department));
        w.编辑框2->setText(QString::fromUtf8(year));
        w.编辑框3->setText(QString::fromUtf8(month));
        w.增加工资按钮->click();
    }

    // The records of a work table file as "field=value" lines.
    QStringList workRecords(const char* file, const QStringList& fields) const
    {
        // Reads the file that the build left on disk through an alias of its own, "work". An
        // existing table without records gives an empty list, because first() then keeps the loop
        // from starting; a file that cannot be opened fails the test here.
        const QString path = workFile(file);
        QStringList lines;
        EXPECT_TRUE(db().open(path, QStringLiteral("work")));
        for (bool on = db().first(); on && !db().isAfterLast(); on = db().skip()) {
            QStringList cells;
            // Number fields go through QString::number, so scheme 1 reads "1" with no decimals;
            // text fields are taken unchanged, including any spaces.
            for (const QString& field : fields)
                cells.append(isNumberKind(db().fieldKind(field)) ? QString::number(db().readNumber(field))
                                                                : db().readText(field));
            lines.append(cells.join(u'|'));
        }
        // Closed again so that no call leaves the work table open for the next build or the next
        // call.
        db().close(path);
        return lines;
    }

    // The sheet expected for 总部 in March 2005, as "employee/year/month/scheme: 津贴 奖金 基本工资 实发工资".
    // YG1 gets 800 + 50 = 850. YG2 gets 0 + 30 = 30, since its 基本工资 gives 0. YG4 has no scheme and
    // keeps zeros. YG3 is absent because it belongs to 分公司.
    static QStringList builtSheet()
    {
        return {QStringLiteral("YG1/2005/3/1: 0 50 800 850"), QStringLiteral("YG2/2005/3/2: 30 0 0 30"),
                QStringLiteral("YG4/2005/3/0: 0 0 0 0")};
    }
};

// Besides the values on opening, this covers the three ways in which the unfolded tree folds
// again: a department is activated, the window itself is pressed, or the tree loses the focus.
// Only the first may change the department.
TEST_F(BuildWagesTest, OpensWithTheFirstDepartmentTheCurrentMonthAndTheTreeFolded)
{
    openBuild([](BuildWageTableWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("建工资表"));
        EXPECT_EQ(w.编辑框1->text(), QStringLiteral("总部"));
        EXPECT_EQ(w.编辑框2->text(), QString::number(QDate::currentDate().year()));
        EXPECT_EQ(w.编辑框3->text(), QString::number(QDate::currentDate().month()));
        EXPECT_FALSE(w.显示部门树型框->isVisibleTo(&w));

        w.选择按钮->click();
        EXPECT_TRUE(w.显示部门树型框->isVisibleTo(&w));
        w.显示部门树型框->setCurrentItem(treeItemNamed(w.显示部门树型框, QStringLiteral("分公司")));
        Q_EMIT w.显示部门树型框->itemActivated(w.显示部门树型框->currentItem());
        EXPECT_EQ(w.编辑框1->text(), QStringLiteral("分公司"));
        EXPECT_FALSE(w.显示部门树型框->isVisibleTo(&w));

        w.选择按钮->click();
        // The event is sent straight to the client area, so the spot only has to be a plausible
        // point of it; no real pointer is involved.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 200), w.client()->mapToGlobal(QPointF(4, 200)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.client(), &press);
        EXPECT_FALSE(w.显示部门树型框->isVisibleTo(&w));
        w.选择按钮->click();
        Q_EMIT w.显示部门树型框->lostFocus();
        EXPECT_FALSE(w.显示部门树型框->isVisibleTo(&w));
        // Still the department activated earlier: neither the press nor the lost focus touched it.
        EXPECT_EQ(w.编辑框1->text(), QStringLiteral("分公司"));
    });
}

// Each case sets a start value, presses one arrow once and compares the text afterwards.
TEST_F(BuildWagesTest, SpinnersKeepTheirBounds)
{
    struct Case {
        const char* what;
        bool year;
        const char* from;
        bool up;
        const char* to;
    };
    // The lower year bound also pulls up a value typed below it: one step down from 1850 gives
    // 1900, not 1849. Upwards the year is free, while the month stays within 1 to 12. "01" counts
    // as 1, so one step up gives "2" without the leading zero.
    const Case cases[] = {
        {"year up has no bound", true, "9999", true, "10000"},
        {"year down", true, "2005", false, "2004"},
        {"year down stops at 1900", true, "1900", false, "1900"},
        {"year below 1900 comes back to it", true, "1850", false, "1900"},
        {"month up", false, "5", true, "6"},
        {"month up stops at 12", false, "12", true, "12"},
        {"month down stops at 1", false, "1", false, "1"},
        {"month up from 0", false, "0", true, "1"},
        {"a leading zero is read as a number", false, "01", true, "2"},
    };
    openBuild([&](BuildWageTableWindow& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ui::EditBox* box = c.year ? w.编辑框2 : w.编辑框3;
            ui::Spinner* spinner = c.year ? w.调节器1 : w.调节器2;
            // Both boxes are reset for each case, so the year is known to be 2005 when a month
            // case checks that it did not change. The value under test then replaces one of the
            // two.
            w.编辑框2->setText(QStringLiteral("2005"));
            w.编辑框3->setText(QStringLiteral("6"));
            box->setText(QString::fromLatin1(c.from));
            (c.up ? spinner->upButton() : spinner->downButton())->click();
            EXPECT_EQ(box->text(), QString::fromLatin1(c.to));
            // The month never carries into the year.
            if (!c.year) {
                EXPECT_EQ(w.编辑框2->text(), QStringLiteral("2005"));
            }
        }
    });
}

// The basic build. Yes to the closing question means "go on adding", so the window stays open and
// openBuild closes it.
TEST_F(BuildWagesTest, BuildsTheSubtreeWithEachEmployeesSchemeAndLeavesTheWorkFiles)
{
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("总部", "2005", "3"), ui::MessageAnswer::Yes);
    openBuild([](BuildWageTableWindow& w) { add(w, "总部", "2005", "3"); });
    // YG4 has no scheme: the keys only.
    EXPECT_EQ(wageRecords(), builtSheet());

    // d: the subtree's employees with three fields; e: the items of the last employee's scheme (none).
    EXPECT_EQ(workRecords("d.edb", {QStringLiteral("员工编号"), QStringLiteral("套帐编号"), QStringLiteral("部门编码")}),
              (QStringList{QStringLiteral("YG1|1|001001"), QStringLiteral("YG2|2|001002"),
                           QStringLiteral("YG4|0|001001")}));
    // YG4 comes last and is on scheme 0, which has no items, so the items of YG2's scheme must
    // have been replaced by an empty table.
    EXPECT_EQ(workRecords("e.edb", {QStringLiteral("项目名称")}), QStringList());
    // The build has to close its work tables, known by the aliases d and e, and leave only their
    // files.
    EXPECT_FALSE(db().isOpen(QStringLiteral("d")));
    EXPECT_FALSE(db().isOpen(QStringLiteral("e")));
}

// YG1 and YG4 share scheme 1 with YG2's scheme 2 between them. A build that reuses the values
// worked out for YG1 must still write e.edb again for YG4; if it skipped that, the file would keep
// scheme 2's items, 津贴 among them.
TEST_F(BuildWagesTest, TheItemFileEndsWithTheLastEmployeesSchemeEvenWhenItWasEvaluatedBefore)
{
    setSchemes({1, 2, 1, 1});
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("总部", "2005", "3"), ui::MessageAnswer::Yes);
    openBuild([](BuildWageTableWindow& w) { add(w, "总部", "2005", "3"); });
    EXPECT_EQ(wageRecords().last(), QStringLiteral("YG4/2005/3/1: 0 50 800 850"));
    EXPECT_EQ(workRecords("e.edb", {QStringLiteral("套帐编号"), QStringLiteral("项目名称")}),
              (QStringList{QStringLiteral("1|实发工资"), QStringLiteral("1|基本工资"), QStringLiteral("1|奖金")}));
}

// With no employee selected the closing question still reports success. The work table d.edb is
// made all the same, only without records; workRecords would fail if the file were absent.
TEST_F(BuildWagesTest, ADepartmentWithoutEmployeesWritesNothingAndStillSaysSo)
{
    addDepartments({{QStringLiteral("空部门"), QStringLiteral("003")}});
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("空部门", "2005", "3"), ui::MessageAnswer::Yes);
    openBuild([](BuildWageTableWindow& w) { add(w, "空部门", "2005", "3"); });
    EXPECT_EQ(wageRecords(), QStringList());
    EXPECT_EQ(workRecords("d.edb", {QStringLiteral("员工编号")}), QStringList());
}

// Shows the selection through d.edb, which holds the chosen employees, rather than through the
// wages.
TEST_F(BuildWagesTest, WhichEmployeesTheNameSelects)
{
    struct Case {
        const char* what;
        const char* name;
        const char* numbers;
    };
    // 财务部 is the name of both 001001 and 002001, and the first one wins, so YG3 is left out. 分公司
    // (002) takes in 002001 and with it YG3. "财务" is only the beginning of a name, which does not
    // count as a match, and a name without a match selects all employees.
    const Case cases[] = {
        {"two departments of one name: the first one", "财务部", "YG1 YG4"},
        {"a parent with its sub-departments", "分公司", "YG3"},
        {"a name no department bears: everyone", "财务", "YG1 YG2 YG3 YG4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No record from the case before: no overwrite question.
        ASSERT_TRUE(db().select(wagePath()));
        ASSERT_TRUE(db().removeAll());
        session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
        session.expectMessage(closingQuestion(c.name, "2005", "3"), ui::MessageAnswer::Yes);
        openBuild([&](BuildWageTableWindow& w) { add(w, c.name, "2005", "3"); });
        EXPECT_EQ(workRecords("d.edb", {QStringLiteral("员工编号")}).join(u' '), QString::fromLatin1(c.numbers));
    }
}

// The missing d.edb shows that the question comes before any work, not just before the wage
// records.
TEST_F(BuildWagesTest, DecliningTheConfirmationBuildsNothing)
{
    session.expectMessage(kConfirm, ui::MessageAnswer::No);
    openBuild([](BuildWageTableWindow& w) { add(w, "总部", "2005", "3"); });
    EXPECT_EQ(wageRecords(), QStringList());
    EXPECT_FALSE(QFile::exists(workFile("d.edb")));
}

// The second build finds three records of that month but asks about overwriting once, and its Yes
// holds for all three. They are rewritten in place, so there are still three records and not six.
TEST_F(BuildWagesTest, BuildingTwiceAsksOnceAndOverwritesEveryRecord)
{
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("总部", "2005", "3"), ui::MessageAnswer::Yes);
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(kOverwrite, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("总部", "2005", "3"), ui::MessageAnswer::Yes);
    openBuild([&](BuildWageTableWindow& w) {
        add(w, "总部", "2005", "3");
        ASSERT_TRUE(db().select(itemPath()));
        ASSERT_TRUE(db().goTo(3));
        // Record 3 is scheme 1's 奖金. Raising it from 50 to 70 between the builds proves that the
        // second one reads the items afresh and really rewrites: YG1 goes from 850 to 800 + 70 =
        // 870.
        ASSERT_TRUE(db().writeNumber(QStringLiteral("项目初始值"), 70));
        add(w, "总部", "2005", "3");  // the window stayed open after Yes
    });
    EXPECT_EQ(wageRecords(), (QStringList{QStringLiteral("YG1/2005/3/1: 0 70 800 870"),
                                          QStringLiteral("YG2/2005/3/2: 30 0 0 30"),
                                          QStringLiteral("YG4/2005/3/0: 0 0 0 0")}));
}

// Employees are handled in record order. YG1 has no record yet and is appended without a question;
// YG2 has one, and the No ends the build there. YG4 is never reached, the closing question does
// not come, and the window stays open.
TEST_F(BuildWagesTest, NoToTheOverwriteQuestionStopsThereKeepingTheEarlierRecords)
{
    // Scheme 7 and the values 1 to 4 come from no build, so any change to this record would show.
    addWages({{QStringLiteral("YG2"), QStringLiteral("2005"), QStringLiteral("3"), QStringLiteral("7"), {1, 2, 3, 4}}});
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(kOverwrite, ui::MessageAnswer::No);
    openBuild([](BuildWageTableWindow& w) {
        add(w, "总部", "2005", "3");
        EXPECT_FALSE(w.isDestroyed());
    });
    EXPECT_EQ(wageRecords(), (QStringList{QStringLiteral("YG2/2005/3/7: 1 2 3 4"),
                                          QStringLiteral("YG1/2005/3/1: 0 50 800 850")}));
    // e.edb holds the items of YG2's scheme, where the build stopped.
    EXPECT_EQ(workRecords("e.edb", {QStringLiteral("项目名称")}),
              (QStringList{QStringLiteral("实发工资"), QStringLiteral("津贴"), QStringLiteral("基本工资")}));
    EXPECT_FALSE(db().isOpen(QStringLiteral("d")));
}

TEST_F(BuildWagesTest, ARecordOfAnotherSchemeIsOverwrittenKeepingTheOtherColumns)
{
    // YG2 is now on scheme 1; its record was built with scheme 2 (津贴 30).
    setSchemes({1, 1, 1, 0});
    addWages({{QStringLiteral("YG2"), QStringLiteral("2005"), QStringLiteral("3"), QStringLiteral("2"), {30, 0, 0, 30}}});
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(kOverwrite, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("销售部", "2005", "3"), ui::MessageAnswer::Yes);
    openBuild([](BuildWageTableWindow& w) { add(w, "销售部", "2005", "3"); });
    // Scheme 1 has no 津贴, so the old 30 stays in that column while the rest is replaced: 50, 800
    // and 800 + 50 = 850. The 30 that was kept does not enter 实发工资.
    EXPECT_EQ(wageRecords(), QStringList{QStringLiteral("YG2/2005/3/1: 30 50 800 850")});
}

TEST_F(BuildWagesTest, KeysCompareAsTexts)
{
    // The first record differs from the one to be built only in the text of its month, the second
    // only in the trailing space of the employee number. Comparing months as numbers or trimming
    // the numbers would each bring up an overwrite question that is not expected here.
    addWages({{QStringLiteral("YG2"), QStringLiteral("2005"), QStringLiteral("1"), QStringLiteral("2"), {9, 9, 9, 9}},
              {QStringLiteral("YG2 "), QStringLiteral("2005"), QStringLiteral("01"), QStringLiteral("2"), {8, 8, 8, 8}}});
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("销售部", "2005", "01"), ui::MessageAnswer::Yes);
    openBuild([](BuildWageTableWindow& w) { add(w, "销售部", "2005", "01"); });
    // "01" is not "1", and "YG2 " is not "YG2": a new record, no question.
    EXPECT_EQ(wageRecords(), (QStringList{QStringLiteral("YG2/2005/1/2: 9 9 9 9"), QStringLiteral("YG2 /2005/01/2: 8 8 8 8"),
                                          QStringLiteral("YG2/2005/01/2: 30 0 0 30")}));
}

TEST_F(BuildWagesTest, OfTwoItemsOfOneNameTheLaterIsStoredAndItemsWithoutAColumnAreLeftOut)
{
    // Item 7 is a second 奖金 worth 60 + 800 = 860 and, being later, fills that column. 实发工资 refers
    // to items by number, so it still adds item 3: 800 + 50 = 850. 加班费 has no wage column, and its
    // 99 appears nowhere.
    addItems({{1, 7, QStringLiteral("奖金"), 60, QStringLiteral(":g7@+:g2@"), {}},
              {1, 8, QStringLiteral("加班费"), 99, QStringLiteral(":g8@"), {}}});
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("分公司", "2005", "3"), ui::MessageAnswer::Yes);
    openBuild([](BuildWageTableWindow& w) { add(w, "分公司", "2005", "3"); });
    EXPECT_EQ(wageRecords(), QStringList{QStringLiteral("YG3/2005/3/1: 0 860 800 850")});
}

// The build window is opened from the wage window here, so the test can see what changes behind
// it. The new year 2006 joins the year list, but the sheet and the list in 组合框3 stay as they were,
// although records for 2006 now exist.
TEST_F(BuildWagesTest, NoToTheClosingQuestionRefreshesTheWageWindowsListsOnly)
{
    addWages({{QStringLiteral("YG1"), QStringLiteral("2004"), QStringLiteral("12"), QStringLiteral("1"), {0, 1, 2, 3}}});
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(closingQuestion("总部", "2006", "2"), ui::MessageAnswer::No);
    // Registered before the wage window opens, because the click on its first toolbar button loads
    // the build window at once.
    session.onModal<BuildWageTableWindow>([](BuildWageTableWindow& w) {
        add(w, "总部", "2006", "2");
        EXPECT_TRUE(w.isDestroyed());
    });
    openWindow([](WageManagementWindow& w) {
        const QStringList before = sheet(w);
        w.工具条1->button(0)->click();
        EXPECT_EQ(comboItems(w.组合框1), (QStringList{QStringLiteral("2004"), QStringLiteral("2006")}));
        EXPECT_EQ(comboItems(w.组合框3), QStringList{QStringLiteral("12")});
        EXPECT_EQ(sheet(w), before);
    });
    EXPECT_EQ(session.modalLoads(), (QStringList{QStringLiteral("WageManagementWindow"),
                                                 QStringLiteral("BuildWageTableWindow")}));
}

// Both buttons close the window after the same build; they differ in whether the wage window
// behind it then lists the new year.
TEST_F(BuildWagesTest, TheTwoCancelButtons)
{
    struct Case {
        const char* what;
        // A pointer to member, so that one loop can press either button of whichever window object
        // the case gets.
        ui::Button* BuildWageTableWindow::*button;
        const char* years;
    };
    const Case cases[] = {
        {"取消 refreshes the years", &BuildWageTableWindow::取消, "2004 2006"},
        {"取消按钮 only closes", &BuildWageTableWindow::取消按钮, "2004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The build of the case before left records for 2006, which would put that year into the
        // list without any refresh.
        ASSERT_TRUE(db().select(wagePath()));
        ASSERT_TRUE(db().removeAll());
        addWages({{QStringLiteral("YG1"), QStringLiteral("2004"), QStringLiteral("12"), QStringLiteral("1"), {}}});
        session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
        session.expectMessage(closingQuestion("总部", "2006", "2"), ui::MessageAnswer::Yes);
        session.onModal<BuildWageTableWindow>([&](BuildWageTableWindow& w) {
            add(w, "总部", "2006", "2");
            // Yes keeps the window open. If it had closed, pressing the button below would test
            // nothing, so the script stops here.
            ASSERT_FALSE(w.isDestroyed());
            (w.*c.button)->click();
            EXPECT_TRUE(w.isDestroyed());
        });
        openWindow([&](WageManagementWindow& w) {
            w.onBuildWagesSelected();
            EXPECT_EQ(comboItems(w.组合框1).join(u' '), QString::fromLatin1(c.years));
        });
    }
}

// A write the wage table refuses stops the build with a message naming it;
// the record being written is put back whole, the earlier ones stay, and the
// build does not say it added the wages.
TEST_F(BuildWagesTest, AFailedWriteStopsTheBuildAndLeavesWholeRecords)
{
    // A whole-number column too small for scheme 1's 基本工资.
    ASSERT_TRUE(db().close(wagePath()));
    // The table is closed before its file is deleted, and is then made anew with the same columns
    // in the same order, 基本工资 alone being of another kind.
    ASSERT_TRUE(QFile::remove(wagePath()));
    makeWageTable({QStringLiteral("津贴"), QStringLiteral("奖金"), QStringLiteral("基本工资"), QStringLiteral("实发工资")},
                  {FieldKind::Double, FieldKind::Double, FieldKind::Short, FieldKind::Double});
    ASSERT_TRUE(db().select(itemPath()));
    // Record 2 is scheme 1's 基本工资, so its 40000 only reaches employees on that scheme.
    ASSERT_TRUE(db().goTo(2));
    ASSERT_TRUE(db().writeNumber(QStringLiteral("项目初始值"), 40000));
    // YG1 moves to scheme 2, whose 基本工资 gives 0 and fits the column. Its record is therefore
    // written before YG2, now on scheme 1, meets the refusal.
    setSchemes({2, 1, 1, 0});
    // YG2 has a record for March but none for April, so one test covers both an overwritten and an
    // appended record.
    addWages({{QStringLiteral("YG2"), QStringLiteral("2005"), QStringLiteral("3"), QStringLiteral("7"), {1, 2, 3, 4}}});

    const QString failure = QStringLiteral("写入员工YG2的工资记录（基本工资）失败，建工资已停止！");
    // March asks for confirmation and overwriting and then fails; April has nothing to overwrite
    // and fails right after its confirmation. Neither gets the closing question.
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(kOverwrite, ui::MessageAnswer::Yes);
    session.expectMessage(failure);
    session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
    session.expectMessage(failure);
    // YG2's March record must come back with its old scheme 7 and all four values. In April
    // nothing of YG2 may remain, as the record was new, and only YG1's is added.
    const QStringList afterMarch{QStringLiteral("YG2/2005/3/7: 1 2 3 4"), QStringLiteral("YG1/2005/3/2: 30 0 0 30")};
    const QStringList afterApril = afterMarch + QStringList{QStringLiteral("YG1/2005/4/2: 30 0 0 30")};
    // The failure box commits: a kill there finds the record being written
    // put back already, in the file as in the table.
    commitAtEveryWait();
    openBuild([&](BuildWageTableWindow& w) {
        add(w, "总部", "2005", "3");  // YG2's record is overwritten
        // Reads a copy of the file as last committed instead of the open table, which would also
        // show changes not yet in the file.
        EXPECT_EQ(wageRecordsOf(CommittedCopy(wagePath()).database()), afterMarch);
        add(w, "总部", "2005", "4");  // YG2's record is appended
        EXPECT_EQ(wageRecordsOf(CommittedCopy(wagePath()).database()), afterApril);
        EXPECT_FALSE(w.isDestroyed());
    });
    EXPECT_EQ(wageRecords(), afterApril);
}

// The confirmation is followed by the failure message alone, with neither an overwrite nor a
// closing question.
TEST_F(BuildWagesTest, AFailedCopyOfAWorkTableStopsTheBuildBeforeAnyWrite)
{
    struct Case {
        const char* what;
        const char* blocked;
        QString message;
    };
    const Case cases[] = {
        {"d.edb", "d.edb", QStringLiteral("复制记录d.edb失败！")},
        {"e.edb", "e.edb", QStringLiteral("复制记录e.edb失败！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of that name cannot be replaced by a table file.
        ASSERT_TRUE(QDir(m_work.path()).mkdir(QString::fromLatin1(c.blocked)));
        session.expectMessage(kConfirm, ui::MessageAnswer::Yes);
        session.expectMessage(c.message);
        openBuild([](BuildWageTableWindow& w) { add(w, "总部", "2005", "3"); });
        // e.edb is filled per employee's scheme, after d.edb, yet its failure too must come before
        // the first employee's wage record is written.
        EXPECT_EQ(wageRecords(), QStringList());
        // In the e.edb case the table d had already been made, so it has to be closed on the way
        // out.
        EXPECT_FALSE(db().isOpen(QStringLiteral("d")));
        // Removed again so that the next case is stopped by its own folder and not by this one.
        ASSERT_TRUE(QDir(m_work.path()).rmdir(QString::fromLatin1(c.blocked)));
    }
}

}  // namespace
