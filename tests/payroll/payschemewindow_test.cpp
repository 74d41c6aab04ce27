/*
 * Drives the pay scheme window through its buttons, lists, menus and signals, then compares the
 * tables and the lists with expected rows. Answers to input boxes, message boxes, pop-up menus and
 * modal editors are queued on the session before the action that needs them, because that action
 * runs its dialogs before it returns. Many tests share a small data set of two schemes, five items
 * and four employees, in which the items of the two schemes are interleaved. Later tests open two
 * windows over the same tables, or break table files, and check that refused actions change no
 * record.
 */
#include "payroll/addwageitemwindow.h"
#include "payroll/payschemewindow.h"

#include "payrollfixture.h"
#include "tests/committedcopy.h"
#include "ui/controls.h"
#include "ui/reportlist.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// The item that the window adds by itself to a new scheme, used both as its name and as its 显示公式.
const QString kNetPay = QStringLiteral("实发工资");
// The text the input box starts with; giving it back unchanged counts as no answer, and the box
// asks again.
const QString kNameHint = QStringLiteral("请输入套帐名称");
const QString kDeleteSchemeQuestion =
    QStringLiteral("是否确定删除套帐？\r\n删除套帐后，以前拥有该套帐的员工都会改变成“未指定套帐”");
const QString kDeleteItemQuestion = QStringLiteral("是否确定删除当前工资项目？");

// Reads one column from top to bottom, so a single comparison checks the number of rows, their
// order and their text.
QStringList column(const ui::ReportList& list, int c)
{
    QStringList cells;
    for (int r = 0; r < list.rowCount(); ++r)
        cells.append(list.cellText(r, c));
    return cells;
}

class PaySchemeWindowTest : public PayrollTest {
protected:
    // A further call gives a further window, which the two-window test relies on. Tests that open
    // windows in a loop destroy them at the end of each round, before the tables are changed for
    // the next.
    PaySchemeWindow* open()
    {
        PaySchemeWindow* window = ui::loadModeless<PaySchemeWindow>();
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Two schemes; scheme 2's items 3 and 4 are adjacent records.
    void addTwoSchemes()
    {
        addSchemes({{1, QStringLiteral("管理人员")}, {2, QStringLiteral("工人")}});
        // Record positions equal item numbers here: scheme 1 owns records 1 and 5, scheme 2 owns
        // records 2, 3 and 4. Removing record 3 therefore moves 4 to 3 and 5 to 4, which puts an
        // item of scheme 1 where one of scheme 2 was.
        addItems({{1, 1, kNetPay, 0, QStringLiteral(":g1@"), kNetPay},
                  {2, 2, kNetPay, 0, QStringLiteral(":g2@"), kNetPay},
                  {2, 3, QStringLiteral("基本工资"), 1000, QStringLiteral(":g3@"), QStringLiteral("基本工资")},
                  {2, 4, QStringLiteral("奖金"), 200, QStringLiteral(":g4@"), QStringLiteral("奖金")},
                  {1, 5, QStringLiteral("奖金"), 300, QStringLiteral(":g5@"), QStringLiteral("奖金")}});
        // In record order the employees have schemes 2, 1, 2 and 0, where 0 means that no scheme
        // is assigned.
        addEmployees({{QStringLiteral("001"), 2}, {QStringLiteral("002"), 1}, {QStringLiteral("003"), 2},
                      {QStringLiteral("004"), 0}});
    }

    // Every row of the item list names the record of the item it shows.
    static void expectItemRowsNameTheirRecords(const PaySchemeWindow& w)
    {
        // A row's value is a record number, not an item number, so it goes stale when an earlier
        // record is removed. Going to that record and comparing the name shows whether the list
        // still matches the table.
        for (int r = 0; r < w.超级列表框2->rowCount(); ++r) {
            ASSERT_TRUE(db().select(itemPath()));
            ASSERT_TRUE(db().goTo(w.超级列表框2->rowValue(r)));
            EXPECT_EQ(db().readText(QStringLiteral("项目名称")), w.超级列表框2->cellText(r, 1)) << r;
        }
    }
};

TEST_F(PaySchemeWindowTest, OpensOnTheFirstSchemeWithItsItems)
{
    addTwoSchemes();
    PaySchemeWindow* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("工资套帐维护"));
    EXPECT_EQ(column(*w->超级列表框1, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(*w->超级列表框1, 1), (QStringList{QStringLiteral("管理人员"), QStringLiteral("工人")}));
    EXPECT_EQ(w->超级列表框1->currentRow(), 0);
    EXPECT_EQ(column(*w->超级列表框2, 1), (QStringList{kNetPay, QStringLiteral("奖金")}));
    // The second row of scheme 1 is the fifth record of the table, because the three items of
    // scheme 2 lie between its two items.
    EXPECT_EQ(w->超级列表框2->rowValue(1), 5);

    // Changing the current row of the scheme list must be enough to reload the item list; no
    // button is clicked.
    w->超级列表框1->setCurrentRow(1);
    EXPECT_EQ(column(*w->超级列表框2, 1), (QStringList{kNetPay, QStringLiteral("基本工资"), QStringLiteral("奖金")}));
    EXPECT_EQ(column(*w->超级列表框2, 2), (QStringList{QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("200")}));
}

TEST_F(PaySchemeWindowTest, TheFirstSchemeOfEmptyTablesGetsNumberOneAndItsNetPayItem)
{
    PaySchemeWindow* w = open();
    session.answerInput(QStringLiteral("管理人员"));
    w->增加套帐按钮->click();
    EXPECT_EQ(schemes(), (std::vector<SchemeRow>{{1, QStringLiteral("管理人员")}}));
    // With no records to count on from, both numbers start at 1, and the stored formula carries
    // the item number between its marks: item 1 gives :g1@.
    EXPECT_EQ(items(), (std::vector<ItemRow>{{1, 1, kNetPay, 0, QStringLiteral(":g1@"), kNetPay}}));
    ASSERT_EQ(session.inputs().size(), 1);
    EXPECT_EQ(session.inputs()[0].prompt, QStringLiteral("请输入要增加的套帐名称："));
    EXPECT_EQ(session.inputs()[0].title, QStringLiteral("输入套帐名称"));
    EXPECT_EQ(session.inputs()[0].initialText, kNameHint);
    EXPECT_EQ(w->超级列表框1->currentRow(), 0);
    EXPECT_EQ(w->超级列表框1->selectedValue(), 1);
    EXPECT_EQ(column(*w->超级列表框2, 1), QStringList{kNetPay});
}

TEST_F(PaySchemeWindowTest, TheInputBoxAsksAgainForItsHintAndCancelAddsNothing)
{
    addTwoSchemes();
    PaySchemeWindow* w = open();
    // The number of answers is also the number of prompts expected. In the first case the hint is
    // given back twice and the third answer is accepted, so there are three prompts and one
    // addition.
    const struct {
        std::vector<std::optional<QString>> answers;
        std::optional<QString> added;  // nullopt: nothing added
    } cases[] = {
        {{kNameHint, kNameHint, QStringLiteral("临时工")}, QStringLiteral("临时工")},
        {{kNameHint, std::nullopt}, std::nullopt},
        {{std::nullopt}, std::nullopt},
        {{QString()}, QString()},                    // an empty name is a name
        {{QStringLiteral("工人")}, QStringLiteral("工人")},  // and so is one that exists
    };
    for (const auto& c : cases) {
        const std::vector<SchemeRow> before = schemes();
        const std::vector<ItemRow> itemsBefore = items();
        // The session keeps the inputs of the earlier cases, so prompts are counted from here.
        const qsizetype asked = session.inputs().size();
        for (const auto& answer : c.answers)
            session.answerInput(answer);
        w->增加套帐按钮->click();
        EXPECT_EQ(session.inputs().size() - asked, qsizetype(c.answers.size()));
        std::vector<SchemeRow> expected = before;
        std::vector<ItemRow> expectedItems = itemsBefore;
        // Tests whether a name is expected at all, not whether it has text: the empty name holds a
        // value and so counts as an addition.
        if (c.added) {
            // The last record has the largest number in this data, so one more is the next number.
            // The first case adds scheme 3 with item 6 and formula :g6@, the empty name scheme 4
            // with item 7, and the repeated name scheme 5 with item 8.
            const qint32 number = before.back().number + 1;
            expected.push_back({number, *c.added});
            const qint32 item = expectedItems.back().number + 1;
            expectedItems.push_back({number, item, kNetPay, 0, QStringLiteral(":g%1@").arg(item), kNetPay});
            // The new scheme is the last row and becomes the current one.
            EXPECT_EQ(w->超级列表框1->currentRow(), int(expected.size()) - 1);
        }
        EXPECT_EQ(schemes(), expected);
        EXPECT_EQ(items(), expectedItems);
    }
}

TEST_F(PaySchemeWindowTest, SchemeNamesWithSeparatorsAndQuotesAreStoredWhole)
{
    PaySchemeWindow* w = open();
    // Semicolons and single quotes must reach the table as plain text; a name that was split or
    // unquoted on the way would come back shorter.
    for (const QString& name : {QStringLiteral("甲;乙"), QStringLiteral("'甲;乙'"), QStringLiteral("甲'乙;")}) {
        session.answerInput(name);
        w->增加套帐按钮->click();
        EXPECT_EQ(schemes().back().name, name);
        EXPECT_EQ(items().back().name, kNetPay);
    }
}

// Adding a scheme writes one record to each of two tables. Whichever write fails, the other must
// not remain, or there would be a scheme without its net pay item or an item without a scheme.
TEST_F(PaySchemeWindowTest, AFailedAdditionSaysSoAndLeavesNeitherRecord)
{
    // Either table has lost its last field, so one of the two writes fails.
    const struct {
        const char* name;
        QString path;
        QString alias;
        std::vector<FieldDescription> fields;
    } cases[] = {
        {"scheme table without 套帐名称", schemePath(), QStringLiteral("套帐名称表"),
         {{QStringLiteral("套帐编号"), FieldKind::Int, 0}}},
        {"item table without 显示公式", itemPath(), QStringLiteral("套帐项目列表"),
         {{QStringLiteral("套帐编号"), FieldKind::Int, 0},
          {QStringLiteral("项目编号"), FieldKind::Int, 0},
          {QStringLiteral("项目名称"), FieldKind::Text, 50},
          {QStringLiteral("项目初始值"), FieldKind::Double, 0},
          {QStringLiteral("项目公式"), FieldKind::Text, 255}}},
    };
    // The failure box commits: a kill there must find neither record in the files.
    commitAtEveryWait();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table has been open since SetUp, so it is closed before its file is replaced by one
        // with fewer fields.
        db().close(c.path);
        ASSERT_TRUE(QFile::remove(c.path));
        ASSERT_TRUE(db().create(c.path, c.fields));
        // The replacement is opened under the alias of the delivered table, so code that refers to
        // the table by alias still finds it.
        ASSERT_TRUE(db().open(c.path, c.alias));
        PaySchemeWindow* w = open();
        session.answerInput(QStringLiteral("管理人员"));
        session.expectMessage(QStringLiteral("增加套帐失败"));
        w->增加套帐按钮->click();
        // These two counts come from the committed state of the files, the next two from the open
        // tables; a record taken back in only one of them would show.
        EXPECT_EQ(CommittedCopy(schemePath()).recordCount(), 0);
        EXPECT_EQ(CommittedCopy(itemPath()).recordCount(), 0);
        EXPECT_EQ(schemes().size(), 0u);
        EXPECT_EQ(items().size(), 0u);
        EXPECT_EQ(w->超级列表框1->rowCount(), 0);
        w->destroyWindow();
        // The next case starts from the delivered tables again.
        db().close(c.path);
        ASSERT_TRUE(QFile::remove(c.path));
        // The file just removed has to be created anew, since the next case may replace the other
        // table and needs this one whole.
        ASSERT_TRUE(createDeliveredTables(dataFolder(), QStringLiteral("Velmora"), QStringLiteral("888888"), db()));
        ASSERT_TRUE(db().open(c.path, c.alias));
    }
}

// Runs the same deletion twice, first cancelled and then confirmed, so the first half proves that
// the question comes before any change.
TEST_F(PaySchemeWindowTest, DeletingASchemeTakesItsItemsAndResetsItsEmployees)
{
    addTwoSchemes();
    PaySchemeWindow* w = open();
    w->超级列表框1->setCurrentRow(1);

    session.expectMessage(kDeleteSchemeQuestion, ui::MessageAnswer::Cancel);
    w->删除套帐按钮->click();
    EXPECT_EQ(schemes().size(), 2u);

    session.expectMessage(kDeleteSchemeQuestion, ui::MessageAnswer::Ok);
    w->删除套帐按钮->click();
    EXPECT_EQ(session.messages().back().title, QStringLiteral("是否确定删除套帐"));
    EXPECT_EQ(session.messages().back().buttons, ui::MessageButtons::OkCancel);
    EXPECT_EQ(schemes(), (std::vector<SchemeRow>{{1, QStringLiteral("管理人员")}}));
    // Records 2, 3 and 4 belonged to scheme 2 and are gone; items 1 and 5 keep their numbers
    // although item 5 is now the second record.
    EXPECT_EQ(items(), (std::vector<ItemRow>{{1, 1, kNetPay, 0, QStringLiteral(":g1@"), kNetPay},
                                             {1, 5, QStringLiteral("奖金"), 300, QStringLiteral(":g5@"),
                                              QStringLiteral("奖金")}}));
    // Employees 001 and 003 had scheme 2 and drop to 0. Employee 002 keeps scheme 1, and 004 had
    // none before.
    EXPECT_EQ(employeeSchemes(), (std::vector<qint32>{0, 1, 0, 0}));
    EXPECT_EQ(w->超级列表框1->currentRow(), 0);
    EXPECT_EQ(column(*w->超级列表框2, 1), (QStringList{kNetPay, QStringLiteral("奖金")}));
}

TEST_F(PaySchemeWindowTest, DeletingASchemeReopensTheEmployeeTableWhenItWasClosed)
{
    addTwoSchemes();
    db().close(employeePath());
    PaySchemeWindow* w = open();
    session.answerMessage(ui::MessageAnswer::Ok);
    // Scheme 1 is named by its number; record 0 and an empty name leave the other two ways unused.
    EXPECT_TRUE(w->deleteScheme(1, 0, QString()));
    // Asks by alias rather than by path, so the table must have been reopened under its usual
    // alias.
    EXPECT_TRUE(db().isOpen(QStringLiteral("员工信息表")));
    // Only the second employee had scheme 1, so 2, 1, 2, 0 becomes 2, 0, 2, 0.
    EXPECT_EQ(employeeSchemes(), (std::vector<qint32>{2, 0, 2, 0}));
}

TEST_F(PaySchemeWindowTest, DeletingTheLargestSchemeGivesItsNumberToTheNextOne)
{
    addTwoSchemes();
    PaySchemeWindow* w = open();
    session.answerMessage(ui::MessageAnswer::Ok);
    EXPECT_TRUE(w->deleteScheme(2, 0, QString()));
    session.answerInput(QStringLiteral("新套帐"));
    w->增加套帐按钮->click();
    // The next number is the largest present plus one. With scheme 2 gone the largest is 1, so 2
    // is given out again.
    EXPECT_EQ(schemes().back(), (SchemeRow{2, QStringLiteral("新套帐")}));
    // The item numbers go on from the largest that is left.
    EXPECT_EQ(items().back().number, 6);
}

TEST_F(PaySchemeWindowTest, SchemesAreNamedByNumberRecordNumberOrName)
{
    addTwoSchemes();
    // The name reads like a condition on scheme 1. It must be compared as a whole, so that
    // deleting by it removes scheme 3 and leaves scheme 1 alone.
    addSchemes({{3, QStringLiteral("a;b and 套帐编号=1")}});
    PaySchemeWindow* w = open();
    // Zero and the empty string mean that a way of naming the scheme is not used. The cases run on
    // the same tables in turn: the first four delete nothing, the fifth removes scheme 3, and the
    // last removes record 2, which is still scheme 2.
    const struct {
        qint32 number;
        int record;
        const char* name;
        bool deleted;
        qint32 remaining;  // the number of the scheme that is gone, 0 for none
    } cases[] = {
        {0, 0, "", false, 0},
        {9, 0, "", false, 0},
        {0, 9, "", false, 0},
        {0, 0, "不存在", false, 0},
        {0, 0, "a;b and 套帐编号=1", true, 3},
        {0, 2, "", true, 2},
    };
    for (const auto& c : cases) {
        const std::vector<SchemeRow> before = schemes();
        session.answerMessage(ui::MessageAnswer::Ok);
        EXPECT_EQ(w->deleteScheme(c.number, c.record, QString::fromUtf8(c.name)), c.deleted) << c.name;
        std::vector<SchemeRow> expected;
        // With 0 no row is left out, because the scheme numbers start at 1; the tables must then
        // be unchanged.
        for (const SchemeRow& row : before) {
            if (row.number != c.remaining)
                expected.push_back(row);
        }
        EXPECT_EQ(schemes(), expected) << c.name;
    }
}

TEST_F(PaySchemeWindowTest, DeleteSchemeAsksForASelection)
{
    addTwoSchemes();
    PaySchemeWindow* w = open();
    // Row -1 clears the selection that the window makes on opening.
    w->超级列表框1->setCurrentRow(-1);
    session.expectMessage(QStringLiteral("请选择要删除的套帐项目"));
    w->删除套帐按钮->click();
    EXPECT_EQ(session.messages().back().title, QString());
    EXPECT_EQ(schemes().size(), 2u);
}

TEST_F(PaySchemeWindowTest, DeletingAnItemAsksEvenWithoutASelectionAndKeepsThePosition)
{
    addSchemes({{1, QStringLiteral("管理人员")}});
    for (int i = 1; i <= 5; ++i)
        addItems({{1, i, QStringLiteral("项目%1").arg(i), 0, {}, {}}});
    PaySchemeWindow* w = open();

    // Without a selected item the question still appears, but even Ok must leave all five items in
    // place.
    w->超级列表框2->setCurrentRow(-1);
    session.expectMessage(kDeleteItemQuestion, ui::MessageAnswer::Ok);
    w->删除工资项目按钮->click();
    EXPECT_EQ(session.messages().back().icon, ui::MessageIcon::Question);
    EXPECT_EQ(session.messages().back().title, QStringLiteral("是否删除当前项目？"));
    EXPECT_EQ(items().size(), 5u);

    w->超级列表框2->setCurrentRow(2);
    session.expectMessage(kDeleteItemQuestion, ui::MessageAnswer::Cancel);
    w->删除工资项目按钮->click();
    EXPECT_EQ(items().size(), 5u);

    session.expectMessage(kDeleteItemQuestion, ui::MessageAnswer::Ok);
    w->删除工资项目按钮->click();
    EXPECT_EQ(column(*w->超级列表框2, 1), (QStringList{QStringLiteral("项目1"), QStringLiteral("项目2"),
                                                     QStringLiteral("项目4"), QStringLiteral("项目5")}));
    // Row 2 showed 项目3. After its removal the same row is current and shows 项目4, so the selection
    // stays in place instead of jumping to the top.
    EXPECT_EQ(w->超级列表框2->currentRow(), 2);
    // The first column counts rows and does not show item numbers: items 1, 2, 4 and 5 are listed
    // as 1 to 4.
    EXPECT_EQ(column(*w->超级列表框2, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                                     QStringLiteral("4")}));
}

TEST_F(PaySchemeWindowTest, DoubleClicksAddASchemeOrOpenTheItemEditor)
{
    addTwoSchemes();
    PaySchemeWindow* w = open();

    // On a selected scheme row: nothing.
    Q_EMIT w->超级列表框1->doubleClicked();
    EXPECT_TRUE(session.inputs().isEmpty());
    // On no row: a new scheme.
    w->超级列表框1->setCurrentRow(-1);
    session.answerInput(std::nullopt);
    Q_EMIT w->超级列表框1->doubleClicked();
    EXPECT_EQ(session.inputs().size(), 1);

    w->超级列表框1->setCurrentRow(0);
    std::vector<int> modes;
    // Notes the mode in which the editor was opened, then cancels it, since the modal call does
    // not return until the editor closes.
    auto record = [&modes](AddWageItemWindow& editor) {
        modes.push_back(gItemWindowMode);
        editor.取消按钮->click();
    };
    w->超级列表框2->setCurrentRow(1);
    session.onModal<AddWageItemWindow>(record);
    // A double click on a row sends both signals, and just one of them may open the editor.
    Q_EMIT w->超级列表框2->rowActivated(1);
    Q_EMIT w->超级列表框2->doubleClicked();  // the same double click: a row is selected
    w->超级列表框2->setCurrentRow(-1);
    session.onModal<AddWageItemWindow>(record);
    Q_EMIT w->超级列表框2->doubleClicked();
    // Mode 2 is editing and mode 1 is adding. Three signals gave two entries, so the second one
    // opened nothing.
    EXPECT_EQ(modes, (std::vector<int>{2, 1}));
}

TEST_F(PaySchemeWindowTest, PopUpMenusCarryTheListCommands)
{
    addTwoSchemes();
    PaySchemeWindow* w = open();

    session.answerPopup(QStringLiteral("删除套帐"));
    session.expectMessage(kDeleteSchemeQuestion, ui::MessageAnswer::Ok);
    Q_EMIT w->超级列表框1->contextMenuRequested(QPoint(10, 10));
    // The menu is recorded as it was offered, so its entries can be checked after the chosen
    // command has run.
    EXPECT_EQ(session.popups().back().items, (QStringList{QStringLiteral("增加套帐"), QStringLiteral("删除套帐")}));
    EXPECT_EQ(schemes().size(), 1u);

    session.answerPopup(QStringLiteral("增加套帐"));
    session.answerInput(std::nullopt);
    Q_EMIT w->超级列表框1->contextMenuRequested(QPoint(10, 10));
    // The prompt shows that the command arrived; the empty optional cancels it, so no scheme is
    // added.
    EXPECT_EQ(session.inputs().size(), 1);

    // Scheme 1 has been deleted, so the list now holds the items of scheme 2, and its first row is
    // the net pay item.
    w->超级列表框2->setCurrentRow(0);
    std::vector<int> modes;
    auto record = [&modes](AddWageItemWindow& editor) {
        modes.push_back(gItemWindowMode);
        editor.取消按钮->click();
    };
    for (const QString& command : {QStringLiteral("添加新工资项目"), QStringLiteral("编辑")}) {
        session.answerPopup(command);
        session.onModal<AddWageItemWindow>(record);
        Q_EMIT w->超级列表框2->contextMenuRequested(QPoint(10, 10));
    }
    // The same editor serves both commands and tells them apart by the mode: 1 for a new item, 2
    // for the selected one.
    EXPECT_EQ(modes, (std::vector<int>{1, 2}));
    // A single dash stands for a separator line in the menu.
    EXPECT_EQ(session.popups().back().items,
              (QStringList{QStringLiteral("添加新工资项目"), QStringLiteral("-"), QStringLiteral("编辑"),
                           QStringLiteral("-"), QStringLiteral("删除")}));
    session.answerPopup(QStringLiteral("删除"));
    session.expectMessage(kDeleteItemQuestion, ui::MessageAnswer::Ok);
    Q_EMIT w->超级列表框2->contextMenuRequested(QPoint(10, 10));
    // Scheme 1 went first; of scheme 2 its first item, the selected one, goes now.
    EXPECT_EQ(column(*w->超级列表框2, 1), (QStringList{QStringLiteral("基本工资"), QStringLiteral("奖金")}));
}

// --- Two windows --------------------------------------------------------------

TEST_F(PaySchemeWindowTest, RowsOfASecondWindowNeverActOnRecordsTheFirstHasShifted)
{
    const QString outOfDate = QStringLiteral("列表内容已过期，已重新载入，请重新选择后再操作。");
    // The case functions below capture this by reference, so it has to stay declared before the
    // table and in the same scope.
    auto deleteSchemeOfRow = [this](PaySchemeWindow& w, int row) {
        w.超级列表框1->setCurrentRow(row);
        session.expectMessage(kDeleteSchemeQuestion, ui::MessageAnswer::Ok);
        w.删除套帐按钮->click();
    };
    // In each case window A changes the tables while window B still shows the rows it loaded
    // earlier. B must notice this, change nothing, reload and say so once.
    const struct {
        const char* what;
        std::function<void(PaySchemeWindow&)> first;   // window A's change
        std::function<void(PaySchemeWindow&)> second;  // window B's action on its old rows
        const char* schemeShown;                       // B's scheme after the reload
    } cases[] = {
        {"删除工资项目 on an item that moved up",
         [this](PaySchemeWindow& a) {
             a.超级列表框2->setCurrentRow(1);  // 基本工资
             session.expectMessage(kDeleteItemQuestion, ui::MessageAnswer::Ok);
             a.删除工资项目按钮->click();
         },
         [](PaySchemeWindow& b) {
             // Both the old and the new record 4 are called 奖金, so comparing names alone would let
             // B delete an item of the other scheme.
             b.超级列表框2->setCurrentRow(2);  // 奖金, now the record of 管理人员's 奖金
             b.删除工资项目按钮->click();
         },
         "工人"},
        {"编辑当前工资项目 on an item that moved up",
         [this](PaySchemeWindow& a) {
             a.超级列表框2->setCurrentRow(1);
             session.expectMessage(kDeleteItemQuestion, ui::MessageAnswer::Ok);
             a.删除工资项目按钮->click();
         },
         [](PaySchemeWindow& b) {
             b.超级列表框2->setCurrentRow(1);  // 基本工资, now the record of 奖金
             b.编辑工资项目按钮->click();       // no editor opens
         },
         "工人"},
        {"删除套帐 on a scheme whose number a new scheme took",
         [&](PaySchemeWindow& a) {
             deleteSchemeOfRow(a, 1);
             // Number 2 exists again but belongs to another scheme, so finding the number is not
             // enough for B to go on; its row still says 工人.
             session.answerInput(QStringLiteral("新套帐"));  // number 2 again
             a.增加套帐按钮->click();
         },
         [](PaySchemeWindow& b) { b.删除套帐按钮->click(); }, "管理人员"},
        {"增加项目 to a scheme deleted meanwhile", [&](PaySchemeWindow& a) { deleteSchemeOfRow(a, 1); },
         [](PaySchemeWindow& b) { b.增加项目按钮->click(); }, "管理人员"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the tables so that the rows added next start at record 1 again; the shifts
        // described in the cases depend on those positions.
        for (const QString& path : {schemePath(), itemPath(), employeePath()}) {
            ASSERT_TRUE(db().select(path));
            ASSERT_TRUE(db().removeAll());
        }
        addTwoSchemes();
        PaySchemeWindow* a = open();
        PaySchemeWindow* b = open();
        ASSERT_NE(a, b);
        // B must load scheme 2 before A acts, otherwise its rows would already be up to date.
        for (PaySchemeWindow* w : {a, b})
            w->超级列表框1->setCurrentRow(1);  // 工人
        c.first(*a);
        // Taken after A's change and before B's action, so a later difference can come only from
        // B.
        const std::vector<SchemeRow> schemesBefore = schemes();
        const std::vector<ItemRow> itemsBefore = items();
        const std::vector<qint32> employeesBefore = employeeSchemes();

        // No deletion question is expected from B: the check has to come before the user is asked
        // to confirm.
        session.expectMessage(outOfDate);
        c.second(*b);
        EXPECT_EQ(schemes(), schemesBefore);
        EXPECT_EQ(items(), itemsBefore);
        EXPECT_EQ(employeeSchemes(), employeesBefore);
        // B shows the tables as they are now.
        QStringList names;
        for (const SchemeRow& row : schemesBefore)
            names.append(row.name);
        EXPECT_EQ(column(*b->超级列表框1, 1), names);
        // If the scheme still exists, B stays on it, as after the item deletions. If it is gone or
        // replaced, B falls back to the first scheme.
        EXPECT_EQ(b->超级列表框1->cellText(b->超级列表框1->currentRow(), 1), QString::fromUtf8(c.schemeShown));
        // No item is selected after the reload, so a repeated click cannot hit a row that the user
        // did not choose anew.
        EXPECT_EQ(b->超级列表框2->currentRow(), -1);
        expectItemRowsNameTheirRecords(*b);
        a->destroyWindow();
        b->destroyWindow();
    }
}

// --- Table files that cannot be opened -------------------------------------------

TEST_F(PaySchemeWindowTest, ATableFileThatCannotBeOpenedIsNamedWithItsReasonAndNothingIsWritten)
{
    using Action = std::function<void(PaySchemeWindow&)>;
    const Action addScheme = [this](PaySchemeWindow& w) {
        session.answerInput(QStringLiteral("新套帐"));
        w.增加套帐按钮->click();
    };
    const Action deleteScheme = [this](PaySchemeWindow& w) {
        w.超级列表框1->setCurrentRow(0);
        session.answerMessage(ui::MessageAnswer::Ok);
        w.删除套帐按钮->click();
    };
    const Action deleteItem = [this](PaySchemeWindow& w) {
        session.answerMessage(ui::MessageAnswer::Ok);
        w.删除工资项目按钮->click();
    };
    const Action addItem = [](PaySchemeWindow& w) { w.增加项目按钮->click(); };  // no editor opens
    // The window reads schemes and items when it opens, so a failure there is told at once. The
    // employee table is first needed when a scheme is deleted, so its failure appears only then.
    const struct {
        QString path;
        QString alias;
        bool toldAtOpening;
        std::vector<Action> actions;  // each tells once
    } files[] = {
        {schemePath(), QStringLiteral("套帐名称表"), true, {addScheme}},
        {itemPath(), QStringLiteral("套帐项目列表"), true, {addScheme, deleteScheme, deleteItem, addItem}},
        {employeePath(), QStringLiteral("员工信息表"), false, {deleteScheme}},
    };
    addTwoSchemes();
    const QStringList tables{schemePath(), itemPath(), employeePath()};
    for (const auto& f : files) {
        for (const bool damaged : {false, true}) {
            const QString file = QFileInfo(f.path).fileName();
            SCOPED_TRACE((file + (damaged ? QStringLiteral(" damaged") : QStringLiteral(" missing"))).toStdString());
            breakTable(f.path, damaged);
            // Taken after the file is broken, so the missing or damaged state is itself part of
            // what must not change.
            const std::vector<FieldValue::Data> before = tableContents(tables);
            // The reason is asked for while the file is still broken, to be looked for in the
            // messages.
            const QString reason = openFailureReason(f.path);

            // Each failure is told once, with the engine's reason.
            const qsizetype start = session.messages().size();
            // Counts the failures told for this file since start, which leaves out those of
            // earlier rounds.
            auto toldSoFar = [&] { return openFailuresTold(start, f.path, reason); };
            // Queued before open(), because the message box appears while the window is loading.
            if (f.toldAtOpening)
                session.answerMessage(ui::MessageAnswer::Ok);
            PaySchemeWindow* w = open();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(toldSoFar(), f.toldAtOpening ? 1 : 0);
            for (const Action& action : f.actions) {
                const int toldBefore = toldSoFar();
                session.answerMessage(ui::MessageAnswer::Ok);
                action(*w);
                // An action may need the broken table in several steps, yet the user must be told
                // exactly once.
                EXPECT_EQ(toldSoFar(), toldBefore + 1);
            }
            // Covers all three tables, so an action that changed an intact one before it met the
            // broken one would fail here.
            EXPECT_TRUE(tableContents(tables) == before);
            w->destroyWindow();
            // Puts the table back under its alias, so the next round starts with one broken table
            // and not two.
            restoreTable(f.path, f.alias);
        }
    }
}

TEST_F(PaySchemeWindowTest, TheSplitterMovesTheBoundaryBetweenTheLists)
{
    PaySchemeWindow* w = open();
    const struct {
        int to;
    } drags[] = {{234}, {100}, {174}};
    // Goes right, then left, then to 174; each drag starts from where the last one ended, so
    // errors would add up.
    for (const auto& drag : drags) {
        const int from = w->分隔条1->x();
        Q_EMIT w->分隔条1->dragged(from, drag.to);
        EXPECT_EQ(w->分隔条1->x(), drag.to);
        EXPECT_EQ(w->超级列表框1->geometry(), QRect(0, 32, drag.to, 368));
        // The second list begins 2 pixels right of the splitter position, and its right edge stays
        // at 611. Dragging to 234 gives x 236 and width 375, and dragging to 100 gives x 102 and
        // width 509.
        EXPECT_EQ(w->超级列表框2->geometry(), QRect(drag.to + 2, 32, 435 + 174 - drag.to, 368));
    }
}

}  // namespace
