/*
 * Tests the item editor and the formula editor opened from it, working through the pay-scheme
 * window on a small item table. Scripts queued for the modal windows play the operator, and the
 * answers to message boxes are queued before the click that raises them. Results are read from the
 * table, the files on disk and shared globals. A formula has two forms that must stay in step: the
 * display form with item names, and the stored form, where a name becomes :g, its number and @.
 * The stored form waits in gPendingFormula until the item editor saves it.
 */
#include "payroll/addwageitemwindow.h"
#include "payroll/editformulawindow.h"
#include "payroll/itemrecords.h"
#include "payroll/payschemewindow.h"

#include "payrollfixture.h"
#include "tests/committedcopy.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/listbox.h"
#include "ui/reportlist.h"

#include <QFile>
#include <QLabel>

#include <functional>

namespace {

const QString kNetPay = QStringLiteral("实发工资");

class ItemEditorTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        addSchemes({{1, QStringLiteral("管理人员")}, {2, QStringLiteral("工人")}});
        // Values are scheme, item number, name, initial value, stored formula and display formula.
        // Scheme 1 has three items, in list rows 0 to 2, and scheme 2 has one. items() runs over
        // both schemes in table order, so 奖金 is row 2 of its scheme but items()[3]. The highest
        // number is 4, which is why the tests expect 5 for the next item.
        addItems({{1, 1, kNetPay, 0, QStringLiteral(":g1@"), kNetPay},
                  {1, 3, QStringLiteral("基本工资"), 1000, QStringLiteral(":g3@"), QStringLiteral("基本工资")},
                  {2, 2, kNetPay, 0, QStringLiteral(":g2@"), kNetPay},
                  {1, 4, QStringLiteral("奖金"), 200, QStringLiteral(":g3@*2"), QStringLiteral("基本工资*2")}});
        window = ui::loadModeless<PaySchemeWindow>();
        ASSERT_NE(window, nullptr);
    }

    // Opens the item editor on the scheme row and item row (-1: none) of the pay-scheme window.
    void openEditor(int mode, int schemeRow, int itemRow, std::function<void(AddWageItemWindow&)> script)
    {
        // The scheme is selected before the item because the item list shows the items of the
        // selected scheme. Mode 1 adds and mode 2 edits. The script has to close the editor itself
        // through one of its buttons.
        window->超级列表框1->setCurrentRow(schemeRow);
        window->超级列表框2->setCurrentRow(itemRow);
        session.onModal<AddWageItemWindow>(std::move(script));
        window->openWageItemWindow(mode);
    }

    // An empty item table that has lost its display-formula field, open and current.
    bool replaceItemTableWithoutDisplayField()
    {
        // The steps after this one are chained, so a failed step stops the rest and the caller
        // sees false. The new table has five fields where an item has six values, which makes
        // writing the display formula fail.
        db().close(itemPath());
        return QFile::remove(itemPath())
            && db().create(itemPath(), {{QStringLiteral("套帐编号"), FieldKind::Int, 0},
                                        {QStringLiteral("项目编号"), FieldKind::Int, 0},
                                        {QStringLiteral("项目名称"), FieldKind::Text, 50},
                                        {QStringLiteral("项目初始值"), FieldKind::Double, 0},
                                        {QStringLiteral("项目公式"), FieldKind::Text, 255}})
            && db().open(itemPath(), QStringLiteral("套帐项目列表"));
    }

    // Adds an item to the first scheme with the name typed into the box.
    void add(const QString& name, const QString& initial)
    {
        // Queued before the editor opens, since the box comes up while the script is still
        // clicking 确定按钮.
        session.expectMessage(QStringLiteral("增加成功"));
        openEditor(1, 0, -1, [&](AddWageItemWindow& w) {
            w.项目名称组合框->setText(name);
            w.项目初始值编辑框->setText(initial);
            w.确定按钮->click();
        });
    }

    // Set by SetUp, whose ASSERT keeps the test body from running if loading fails; the helpers
    // use it without a check.
    PaySchemeWindow* window = nullptr;
};

TEST_F(ItemEditorTest, AddedItemsGetTheirOwnReferenceAndTheirNameAsFormula)
{
    session.expectMessage(QStringLiteral("增加成功"));
    openEditor(1, 0, -1, [](AddWageItemWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("增加工资项目窗口"));
        EXPECT_EQ(w.确定按钮->text(), QStringLiteral("增加"));
        EXPECT_EQ(w.项目名称组合框->count(), 3);  // the distinct names of every scheme
        EXPECT_EQ(w.项目名称组合框->itemText(2), QStringLiteral("奖金"));
        EXPECT_EQ(w.项目名称组合框->text(), QString());
        w.项目名称组合框->setText(QStringLiteral("津贴"));
        w.项目初始值编辑框->setText(QStringLiteral("150.5"));
        w.确定按钮->click();
    });
    session.expectMessage(QStringLiteral("增加成功"));
    // The second addition of the run: a name chosen from the list.
    openEditor(1, 1, -1, [](AddWageItemWindow& w) {
        // Index 2 is still 奖金: 津贴 was added at the end of the table, so the names met before it
        // keep their places.
        w.项目名称组合框->chooseItem(2);
        EXPECT_EQ(w.项目公式编辑框->text(), QStringLiteral("奖金"));
        w.确定按钮->click();
    });
    EXPECT_EQ(session.messageTexts(), (QStringList{QStringLiteral("增加成功"), QStringLiteral("增加成功")}));
    const std::vector<ItemRow> rows = items();
    // Guards the indexes below. Numbers run on across the schemes, so scheme 1 gets 5 and scheme 2
    // gets 6. With no formula entered an item stands for itself: its own name in the display form,
    // its own reference in the stored one.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4], (ItemRow{1, 5, QStringLiteral("津贴"), 150.5, QStringLiteral(":g5@"), QStringLiteral("津贴")}));
    EXPECT_EQ(rows[5], (ItemRow{2, 6, QStringLiteral("奖金"), 0, QStringLiteral(":g6@"), QStringLiteral("奖金")}));
    // The pay-scheme window shows the scheme's items afresh.
    EXPECT_EQ(window->超级列表框2->rowCount(), 2);
}

TEST_F(ItemEditorTest, AnEmptyNameIsRefusedAndTheWindowStaysOpen)
{
    session.expectMessage(QStringLiteral("未选择项目名称"));
    openEditor(1, 0, -1, [](AddWageItemWindow& w) {
        w.确定按钮->click();
        EXPECT_FALSE(w.isDestroyed());
        // The refusal leaves the editor open, so the script has to close it.
        w.取消按钮->click();
    });
    EXPECT_EQ(items().size(), 4u);
}

TEST_F(ItemEditorTest, TheWageTableKeyNamesAreRefusedWheneverANameIsSaved)
{
    const std::vector<ItemRow> before = items();
    for (const QString& name : {QStringLiteral("员工编号"), QStringLiteral("年份"), QStringLiteral("月份"),
                                QStringLiteral("套帐类型")}) {
        SCOPED_TRACE(name.toStdString());
        const QString refusal = QStringLiteral("“%1”是工资表的关键字段名，不能用作工资项目名称").arg(name);
        auto saveStaysOpen = [&](AddWageItemWindow& w) {
            w.项目名称组合框->setText(name);
            w.确定按钮->click();
            EXPECT_FALSE(w.isDestroyed());
            w.取消按钮->click();
        };
        // The same script serves an addition and an edit of 基本工资: both saves by 确定按钮 must be
        // refused with the same words.
        session.expectMessage(refusal);
        openEditor(1, 0, -1, saveStaysOpen);
        session.expectMessage(refusal);
        openEditor(2, 0, 1, saveStaysOpen);

        // A rename confirmed before the formula editor opens is a save too.
        session.expectMessage(QStringLiteral("你已经改变了项目名称，是否确认你的更改？"), ui::MessageAnswer::Ok);
        // The boxes are queued in the order they appear. The question is answered with Ok, then
        // the new name is refused and the name box goes back to the stored 基本工资.
        session.expectMessage(refusal);
        session.onModal<EditFormulaWindow>([](EditFormulaWindow& f) { f.取消按钮->click(); });
        openEditor(2, 0, 1, [&](AddWageItemWindow& w) {
            w.项目名称组合框->setText(name);
            w.按钮3->click();
            EXPECT_EQ(w.项目名称组合框->text(), QStringLiteral("基本工资"));
            w.取消按钮->click();
        });
    }
    EXPECT_EQ(items(), before);
}

TEST_F(ItemEditorTest, AnAdditionAfterACancelledEditStartsWithoutAFormula)
{
    // Row 2 is 奖金, whose stored formula is left pending when the edit is cancelled. If the
    // addition took it over, 津贴 would be stored with :g3@*2 and not with its own :g5@.
    openEditor(2, 0, 2, [](AddWageItemWindow& w) {
        EXPECT_EQ(gPendingFormula, QStringLiteral(":g3@*2"));
        w.取消按钮->click();
    });
    add(QStringLiteral("津贴"), QStringLiteral("1"));
    EXPECT_EQ(items().back().stored, QStringLiteral(":g5@"));
}

TEST_F(ItemEditorTest, NumbersMetEarlierInTheRunStayTaken)
{
    add(QStringLiteral("津贴"), QStringLiteral("1"));  // item 5, met by no opening yet
    openEditor(1, 0, -1, [](AddWageItemWindow& w) { w.取消按钮->click(); });  // meets 5
    session.answerMessage(ui::MessageAnswer::Ok);
    window->超级列表框1->setCurrentRow(0);
    // Item 5 leaves the table here, but the opening above has put its number in gItemNumbers. The
    // next addition therefore gets 6, although the highest number left in the table is 4.
    ASSERT_TRUE(window->deleteWageItem(5, 0, QString()));
    add(QStringLiteral("补贴"), QStringLiteral("1"));
    EXPECT_EQ(items().back().number, 6);

    // A new run knows only the items that are left.
    gItemNumbers.clear();
    // With item 6 gone as well and no number remembered, the highest is 4 again and the next
    // addition gets 5.
    session.answerMessage(ui::MessageAnswer::Ok);
    ASSERT_TRUE(window->deleteWageItem(6, 0, QString()));
    add(QStringLiteral("补贴"), QStringLiteral("1"));
    EXPECT_EQ(items().back().number, 5);
}

TEST_F(ItemEditorTest, TheNetPayItemKeepsItsNameWhileItsValueChanges)
{
    session.expectMessage(QStringLiteral("编辑成功"));
    // Row 0 is 实发工资. Its name and formula boxes are locked while the initial value can still be
    // changed, and the save must leave the name and both formula forms as they were.
    openEditor(2, 0, 0, [](AddWageItemWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("编辑工资项目窗口"));
        EXPECT_EQ(w.确定按钮->text(), QStringLiteral("保存"));
        EXPECT_FALSE(w.项目名称组合框->isEnabled());
        EXPECT_EQ(w.项目名称组合框->text(), kNetPay);
        EXPECT_EQ(w.项目初始值编辑框->text(), QStringLiteral("0"));
        EXPECT_FALSE(w.项目公式编辑框->isEnabled());
        w.项目初始值编辑框->setText(QStringLiteral("5000"));
        w.确定按钮->click();
    });
    EXPECT_EQ(items()[0], (ItemRow{1, 1, kNetPay, 5000, QStringLiteral(":g1@"), kNetPay}));
}

TEST_F(ItemEditorTest, AnEditShowsTheItemsOwnNameWhereverItFirstOccurs)
{
    // Records 2 and 3 of scheme 2: 实发工资 first occurs in record 1 (scheme 1).
    addItems({{2, 5, QStringLiteral("基本工资"), 10, QStringLiteral(":g5@"), QStringLiteral("基本工资")}});
    // The index is the name's place among the distinct names in order of first occurrence: 实发工资 is
    // 0 and 基本工资 is 1. It is not the place of the edited record, as these two records are
    // items()[2] and items()[4].
    const struct {
        int itemRow;
        QString name;
        int index;
    } cases[] = {{0, kNetPay, 0}, {1, QStringLiteral("基本工资"), 1}};
    for (const auto& c : cases) {
        session.expectMessage(QStringLiteral("编辑成功"));
        openEditor(2, 1, c.itemRow, [&](AddWageItemWindow& w) {
            EXPECT_EQ(w.项目名称组合框->text(), c.name);
            EXPECT_EQ(gEditedItemNameIndex, c.index);
            // Saved without a change, so a name taken from the wrong record on opening would show
            // up in the rows compared below.
            w.确定按钮->click();
        });
    }
    EXPECT_EQ(items()[2], (ItemRow{2, 2, kNetPay, 0, QStringLiteral(":g2@"), kNetPay}));
    EXPECT_EQ(items()[4], (ItemRow{2, 5, QStringLiteral("基本工资"), 10, QStringLiteral(":g5@"), QStringLiteral("基本工资")}));
}

TEST_F(ItemEditorTest, AConfirmedNameChangeIsStoredAtOnceAndADeclinedOneIsUndone)
{
    const QString question = QStringLiteral("你已经改变了项目名称，是否确认你的更改？");
    session.expectMessage(question, ui::MessageAnswer::Ok);
    session.onModal<EditFormulaWindow>([](EditFormulaWindow& f) { f.取消按钮->click(); });
    // 按钮3 asks about a changed name before the formula editor opens. Ok writes the name and the
    // initial value there and then, so cancelling both editors afterwards does not take them back.
    // The item's formula is not touched and still reads 基本工资 and :g3@.
    openEditor(2, 0, 1, [](AddWageItemWindow& w) {
        w.项目名称组合框->setText(QStringLiteral("岗位工资"));
        w.项目初始值编辑框->setText(QStringLiteral("800"));
        w.按钮3->click();
        w.取消按钮->click();
    });
    EXPECT_EQ(session.messages().back().title, QStringLiteral("是否确认更改"));
    EXPECT_EQ(items()[1], (ItemRow{1, 3, QStringLiteral("岗位工资"), 800, QStringLiteral(":g3@"), QStringLiteral("基本工资")}));

    // With Cancel nothing is written, and the name box returns to the name stored by the first
    // part of the test, 岗位工资.
    session.expectMessage(question, ui::MessageAnswer::Cancel);
    session.onModal<EditFormulaWindow>([](EditFormulaWindow& f) { f.取消按钮->click(); });
    openEditor(2, 0, 1, [](AddWageItemWindow& w) {
        w.项目名称组合框->setText(QStringLiteral("职务工资"));
        w.按钮3->click();
        EXPECT_EQ(w.项目名称组合框->text(), QStringLiteral("岗位工资"));
        w.取消按钮->click();
    });
    EXPECT_EQ(items()[1].name, QStringLiteral("岗位工资"));
}

TEST_F(ItemEditorTest, SeparatorsAndQuotesInEveryValueAreStoredWhole)
{
    const QString name = QStringLiteral("奖;金'");
    const QString formula = QStringLiteral("基本工资*2;'x");
    session.onModal<EditFormulaWindow>([&](EditFormulaWindow& f) {
        f.公式编辑框->setText(formula);
        f.保存公式按钮->click();
    });
    session.expectMessage(QStringLiteral("增加成功"));
    openEditor(1, 0, -1, [&](AddWageItemWindow& w) {
        w.项目名称组合框->setText(name);
        w.项目初始值编辑框->setText(QStringLiteral("12;5"));
        w.按钮3->click();
        w.确定按钮->click();
    });
    // The initial value is read up to the semicolon, so "12;5" is stored as 12. In the formula
    // 基本工资 becomes :g3@ and the rest, semicolon and quote included, is copied as typed.
    EXPECT_EQ(items().back(), (ItemRow{1, 5, name, 12, QStringLiteral(":g3@*2;'x"), formula}));

    session.expectMessage(QStringLiteral("编辑成功"));
    // Row 3 is the item just added, the fourth of scheme 1. Renaming it must leave its display
    // formula alone.
    openEditor(2, 0, 3, [](AddWageItemWindow& w) {
        w.项目名称组合框->setText(QStringLiteral("a;b;c"));
        w.确定按钮->click();
    });
    EXPECT_EQ(items().back().name, QStringLiteral("a;b;c"));
    EXPECT_EQ(items().back().display, formula);
}

TEST_F(ItemEditorTest, AFailedAdditionSaysSoAndLeavesNoRecord)
{
    ASSERT_TRUE(replaceItemTableWithoutDisplayField());
    // The failure box commits: a kill there must find no record in the file.
    commitAtEveryWait();
    session.expectMessage(QStringLiteral("增加失败"));
    openEditor(1, 0, -1, [](AddWageItemWindow& w) {
        w.项目名称组合框->setText(QStringLiteral("津贴"));
        w.确定按钮->click();
    });
    // Looked up twice: a record that the failure box had committed would show in the file, and one
    // still pending would show in the engine's own count, which is taken after selecting the
    // table.
    EXPECT_EQ(CommittedCopy(itemPath()).recordCount(), 0);
    ASSERT_TRUE(db().select(itemPath()));
    EXPECT_EQ(db().recordCount(), 0);

    // So does an edit with no item selected, and it writes nothing.
    session.expectMessage(QStringLiteral("编辑失败"));
    openEditor(2, 0, -1, [](AddWageItemWindow& w) {
        EXPECT_EQ(w.项目名称组合框->text(), QString());
        w.项目名称组合框->setText(QStringLiteral("津贴"));
        w.确定按钮->click();
    });
    EXPECT_EQ(db().recordCount(), 0);
}

// "编辑失败" is a wait for the operator, and every wait commits: an edit of
// which one value cannot be written (the last, after three that could)
// leaves the item as it was, in its file by the box and after it.
TEST_F(ItemEditorTest, AnEditWithAValueThatCannotBeWrittenLeavesTheItemAsItWas)
{
    commitAtEveryWait();
    auto onDisk = [] { return tableFilesOnDisk({itemPath()}); };
    struct Case {
        const char* label;
        bool withoutDisplayField;  // else a display formula longer than the file stores
    };
    // The case that replaces the table has to come last, because it leaves the five-field table
    // behind and the other case needs the fixture's items.
    const Case cases[] = {{"a display formula longer than the file stores", false},
                          {"an item table without a display-formula field", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.withoutDisplayField) {
            ASSERT_TRUE(replaceItemTableWithoutDisplayField());
            ASSERT_TRUE(db().append({FieldValue::integer(1), FieldValue::integer(1), FieldValue::text(kNetPay),
                                     FieldValue::number(0), FieldValue::text(QStringLiteral(":g1@"))}));
            ASSERT_TRUE(db().append({FieldValue::integer(1), FieldValue::integer(3),
                                     FieldValue::text(QStringLiteral("基本工资")), FieldValue::number(1000),
                                     FieldValue::text(QStringLiteral(":g3@"))}));
            // The window's list was filled from the table just replaced, and openEditor picks the
            // item by its row, so the list has to be read again.
            window->reloadItemList();
        } else {
            // The script types 300 characters, more than this limit of 200. The limit is set back
            // to 0 once the editor has closed, before the comparisons.
            db().setLengthLimit(200);
        }
        const std::vector<FieldValue::Data> stored = tableContents({itemPath()});
        // Declared outside the script so that it can be compared again after the editor has
        // closed. It is filled once the editor is open, so the save is what lies between the
        // readings.
        QList<QByteArray> before;
        session.expectMessage(QStringLiteral("编辑失败"));
        openEditor(2, 0, 1, [&](AddWageItemWindow& w) {
            before = onDisk();
            ASSERT_EQ(w.项目名称组合框->text(), QStringLiteral("基本工资"));
            w.项目名称组合框->setText(QStringLiteral("岗位工资"));
            w.项目初始值编辑框->setText(QStringLiteral("5"));
            w.项目公式编辑框->setText(QString(300, QLatin1Char('x')));
            w.确定按钮->click();
            // The failure box has been shown and answered by now, so a name or initial value
            // written before the formula failed would already be in the file.
            EXPECT_TRUE(onDisk() == before);
        });
        db().setLengthLimit(0);
        EXPECT_TRUE(tableContents({itemPath()}) == stored);
        // Nothing is left to be committed later either.
        EXPECT_TRUE(db().commit());
        EXPECT_TRUE(onDisk() == before);
    }
}

// The item table's file goes (missing) or is overwritten (damaged) while the
// item editor is open. 增加, 保存, a rename confirmed before 编辑公式 and the
// formula editor's opening each name the file once with the engine's reason
// and write nothing; the item editor stays open for another try.
TEST_F(ItemEditorTest, AnItemFileThatCannotBeReadIsNamedAndNothingIsWritten)
{
    // Each action runs twice, with the file missing and with it damaged. The item row is -1 for
    // the two additions and 1, 基本工资, for the edits.
    const struct {
        const char* label;
        int mode;
        int itemRow;
        bool asks;  // the rename question comes first
        std::function<void(AddWageItemWindow&)> action;
    } cases[] = {
        {"增加", 1, -1, false,
         [](AddWageItemWindow& w) {
             w.项目名称组合框->setText(QStringLiteral("津贴"));
             w.项目初始值编辑框->setText(QStringLiteral("5"));
             w.确定按钮->click();
         }},
        {"保存", 2, 1, false,
         [](AddWageItemWindow& w) {
             w.项目初始值编辑框->setText(QStringLiteral("5"));
             w.确定按钮->click();
         }},
        {"a rename confirmed before 编辑公式", 2, 1, true,
         [](AddWageItemWindow& w) {
             w.项目名称组合框->setText(QStringLiteral("岗位工资"));
             w.按钮3->click();
         }},
        {"编辑公式", 1, -1, false, [](AddWageItemWindow& w) { w.按钮3->click(); }},
    };
    const std::vector<ItemRow> stored = items();
    const QStringList tables{schemePath(), itemPath()};
    for (const auto& c : cases) {
        for (const bool damaged : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.label << (damaged ? ", damaged" : ", missing"));
            openEditor(c.mode, 0, c.itemRow, [&](AddWageItemWindow& w) {
                // The table is broken after the editor has opened on it, so the failure comes from
                // the action and not from the opening. The snapshots follow the break, so that the
                // damage itself does not count as a change.
                breakTable(itemPath(), damaged);
                const std::vector<FieldValue::Data> before = tableContents(tables);
                const QString reason = openFailureReason(itemPath());
                const qsizetype start = session.messages().size();
                const QString shown = w.项目公式编辑框->text();
                const QString pending = gPendingFormula;
                // Answers are queued in the order of the boxes: the rename question where there is
                // one, then the failure box, whose wording is checked by openFailuresTold.
                if (c.asks)
                    session.expectMessage(QStringLiteral("你已经改变了项目名称，是否确认你的更改？"), ui::MessageAnswer::Ok);
                session.answerMessage(ui::MessageAnswer::Ok);
                c.action(w);
                EXPECT_EQ(openFailuresTold(start, itemPath(), reason), 1);
                // A confirmed rename gives two messages, the question and the failure, and the
                // other actions give one. Telling the operator twice about the same file would
                // raise the count.
                EXPECT_EQ(session.messages().size(), start + (c.asks ? 2 : 1));
                EXPECT_FALSE(ui::isLoaded<EditFormulaWindow>());
                EXPECT_FALSE(w.isDestroyed());
                EXPECT_EQ(w.项目公式编辑框->text(), shown);
                EXPECT_EQ(gPendingFormula, pending);
                EXPECT_TRUE(tableContents(tables) == before);
                // The table has to be back before items() reads it below and before the next round
                // opens an editor on it.
                restoreTable(itemPath(), QStringLiteral("套帐项目列表"));
                w.取消按钮->click();
            });
            EXPECT_EQ(items(), stored);
        }
    }
}

// --- The formula editor ----------------------------------------------------------

class FormulaEditorTest : public ItemEditorTest {
protected:
    // Opens the formula editor from the item editor (mode 1 on scheme 1, mode 2
    // on the item row) and runs the script; the item editor is cancelled after.
    void openFormulaEditor(int mode, int itemRow, std::function<void(EditFormulaWindow&)> script,
                           std::function<void(AddWageItemWindow&)> after = {})
    {
        // Queued before the item editor opens, because 按钮3 is clicked inside that editor's script.
        // The after script runs between the two closings, while the item editor still shows what
        // the formula editor handed over; the cancel that follows keeps it out of the table.
        session.onModal<EditFormulaWindow>(std::move(script));
        openEditor(mode, 0, itemRow, [&](AddWageItemWindow& w) {
            w.按钮3->click();
            if (after)
                after(w);
            w.取消按钮->click();
        });
    }

    // Clicks a key by its caption, as the operator sees it. 清空 is a control of its own and is
    // handled first. A caption without a key fails the test, so a mistyped step cannot pass
    // unnoticed.
    static void press(EditFormulaWindow& w, const QString& caption)
    {
        if (caption == QStringLiteral("清空")) {
            w.清空按钮->click();
            return;
        }
        // The keypad keys are run-time copies whose names start with 按钮1_. The prefix leaves out
        // the hidden 按钮1 and the editor's other buttons.
        for (ui::Button* key : w.findChildren<ui::Button*>()) {
            if (key->isVisibleTo(&w) && key->objectName().startsWith(QStringLiteral("按钮1_")) && key->text() == caption) {
                key->click();
                return;
            }
        }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
};

TEST_F(FormulaEditorTest, TheKeypadIsEighteenCopiesOnAFiveByFourGrid)
{
    openFormulaEditor(1, -1, [](EditFormulaWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("编辑公式"));
        EXPECT_FALSE(w.按钮1->isVisibleTo(&w));
        // Keys are 40 by 40 with a gap of 2, so columns start at 190, 232, 274 and 316, and rows
        // at 165 to 333 in steps of 42. ← and 0 span two columns, 40 + 2 + 40 = 82, which is how
        // 20 cells hold 18 keys. The order here has to match gKeypadButtons.
        const struct {
            const char* caption;
            QRect place;
        } keys[] = {
            {"(", {190, 165, 40, 40}}, {")", {232, 165, 40, 40}}, {"←", {274, 165, 82, 40}},
            {"7", {190, 207, 40, 40}}, {"8", {232, 207, 40, 40}}, {"9", {274, 207, 40, 40}},
            {"+", {316, 207, 40, 40}}, {"4", {190, 249, 40, 40}}, {"5", {232, 249, 40, 40}},
            {"6", {274, 249, 40, 40}}, {"-", {316, 249, 40, 40}}, {"1", {190, 291, 40, 40}},
            {"2", {232, 291, 40, 40}}, {"3", {274, 291, 40, 40}}, {"*", {316, 291, 40, 40}},
            {"0", {190, 333, 82, 40}}, {".", {274, 333, 40, 40}}, {"/", {316, 333, 40, 40}},
        };
        ASSERT_EQ(gKeypadButtons.size(), 18);
        for (int i = 0; i < 18; ++i) {
            SCOPED_TRACE(keys[i].caption);
            auto* key = qobject_cast<ui::Button*>(ui::findControl(gKeypadButtons[i].window, gKeypadButtons[i].control));
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->text(), QString::fromUtf8(keys[i].caption));
            EXPECT_EQ(key->geometry(), keys[i].place);
            EXPECT_TRUE(key->isVisibleTo(&w));
            EXPECT_EQ(ui::fontSize(key), 12);
        }
        EXPECT_EQ(w.当前编辑工资标签->text(), QStringLiteral("当前编辑的工资项目："));
        // The scheme's items stored so far, with their numbers.
        ASSERT_EQ(w.列表框1->count(), 3);
        EXPECT_EQ(w.列表框1->itemText(1), QStringLiteral("基本工资"));
        // The value behind a list row is the item's number, 3 here, and not its index.
        EXPECT_EQ(w.列表框1->itemValue(1), 3);
        w.取消按钮->click();
    });
}

TEST_F(FormulaEditorTest, KeypadBackSpaceAndClearFollowTheirHistory)
{
    // ← takes back one piece at a time, and a name chosen from the list is one piece. After 清空 on
    // 1+2 it goes on from 1+, even when 5 was typed in between; 1+2 itself returns once the steps
    // have reached the empty box twice. In edit mode ← stops at the formula the item came with,
    // 基本工资*2.
    const struct {
        const char* name;
        int itemRow;  // -1: add mode
        std::vector<std::pair<const char*, const char*>> steps;  // key, box afterwards
    } cases[] = {
        {"fresh addition", -1,
         {{"1", "1"}, {"+", "1+"}, {"2", "1+2"}, {"←", "1+"}, {"←", "1"}, {"←", ""}, {"←", ""}}},
        {"edit of 奖金's formula", 2,
         {{"*", "基本工资*2*"}, {"2", "基本工资*2*2"}, {"←", "基本工资*2*"}, {"←", "基本工资*2"}, {"←", "基本工资*2"}}},
        {"clear, then back into the set-aside pieces", -1,
         {{"1", "1"}, {"+", "1+"}, {"2", "1+2"}, {"清空", ""}, {"←", "1+"}, {"3", "1+3"}, {"←", "1+"},
          {"←", "1"}, {"←", ""}, {"←", ""}, {"←", "1+2"}}},
        {"clear, then a new piece", -1,
         {{"1", "1"}, {"+", "1+"}, {"2", "1+2"}, {"清空", ""}, {"5", "5"}, {"←", "1+"}}},
        {"the item list appends names", -1,
         {{"item 1", "基本工资"}, {"*", "基本工资*"}, {"item 2", "基本工资*奖金"}, {"←", "基本工资*"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openFormulaEditor(c.itemRow < 0 ? 1 : 2, c.itemRow, [&](EditFormulaWindow& w) {
            // The steps build on one another within one opening, so the box is checked after each
            // key.
            for (const auto& [key, shown] : c.steps) {
                const QString k = QString::fromUtf8(key);
                // Dropping the five characters of "item " leaves the 0-based list index: "item 1"
                // chooses 基本工资 and "item 2" chooses 奖金.
                if (k.startsWith(QStringLiteral("item ")))
                    w.列表框1->chooseItem(k.mid(5).toInt());
                else
                    press(w, k);
                EXPECT_EQ(w.公式编辑框->text(), QString::fromUtf8(shown)) << key;
            }
            w.取消按钮->click();
        });
    }
}

TEST_F(FormulaEditorTest, HandTypedTextIsNoPiece)
{
    openFormulaEditor(1, -1, [](EditFormulaWindow& w) {
        // The + key appends to whatever the box holds, giving 19+, but ← goes back to the text
        // made by the keys. The 9 typed by hand was no key, so the box returns to 1 and not to 19.
        press(w, QStringLiteral("1"));
        w.公式编辑框->setText(QStringLiteral("19"));
        press(w, QStringLiteral("+"));
        EXPECT_EQ(w.公式编辑框->text(), QStringLiteral("19+"));
        press(w, QStringLiteral("←"));
        EXPECT_EQ(w.公式编辑框->text(), QStringLiteral("1"));
        w.取消按钮->click();
    });
}

TEST_F(FormulaEditorTest, EachOpeningStartsWithAnEmptyHistory)
{
    // The second round would start with the first one's pieces if the history outlived the editor.
    // In each round the third ← after 清空 brings back the 7, and a fourth finds nothing further to
    // go back to.
    for (int opening = 0; opening < 2; ++opening) {
        openFormulaEditor(1, -1, [](EditFormulaWindow& w) {
            EXPECT_EQ(w.公式编辑框->text(), QString());
            press(w, QStringLiteral("7"));
            w.清空按钮->click();
            press(w, QStringLiteral("←"));
            press(w, QStringLiteral("←"));
            press(w, QStringLiteral("←"));
            EXPECT_EQ(w.公式编辑框->text(), QStringLiteral("7"));
            press(w, QStringLiteral("←"));
            EXPECT_EQ(w.公式编辑框->text(), QStringLiteral("7"));
            w.取消按钮->click();
        });
    }
}

TEST_F(FormulaEditorTest, SavingHandsBothFormsToTheItemEditor)
{
    // Edit mode, an empty formula: the item stands for itself.
    openFormulaEditor(
        2, 2,
        [](EditFormulaWindow& w) {
            // Row 2 is 奖金, number 4. Saving the emptied box gives the item's own name and :g4@,
            // not an empty formula.
            w.清空按钮->click();
            w.保存公式按钮->click();
        },
        [](AddWageItemWindow& item) {
            EXPECT_EQ(item.项目公式编辑框->text(), QStringLiteral("奖金"));
            EXPECT_EQ(gPendingFormula, QStringLiteral(":g4@"));
        });
    // Cancelling changes neither form.
    openFormulaEditor(
        2, 2,
        [](EditFormulaWindow& w) {
            // The openings before this one ended with a cancelled item editor, so the formula is
            // still 基本工资*2, and the + typed here must not reach either form.
            press(w, QStringLiteral("+"));
            w.取消按钮->click();
        },
        [](AddWageItemWindow& item) {
            EXPECT_EQ(item.项目公式编辑框->text(), QStringLiteral("基本工资*2"));
            EXPECT_EQ(gPendingFormula, QStringLiteral(":g3@*2"));
        });
    // Add mode: the item being added refers to itself by the number it is about to get.
    session.onModal<EditFormulaWindow>([](EditFormulaWindow& w) {
        // 津贴 is not in the table yet, so its reference uses 5, the number the addition will give
        // it, and the formula is stored as :g5@+:g3@.
        w.公式编辑框->setText(QStringLiteral("津贴+基本工资"));
        w.保存公式按钮->click();
    });
    session.expectMessage(QStringLiteral("增加成功"));
    openEditor(1, 0, -1, [](AddWageItemWindow& w) {
        // The name is entered before 按钮3 so that the formula editor can recognise 津贴 as the item
        // being added.
        w.项目名称组合框->setText(QStringLiteral("津贴"));
        w.按钮3->click();
        w.确定按钮->click();
    });
    EXPECT_EQ(items().back(), (ItemRow{1, 5, QStringLiteral("津贴"), 0, QStringLiteral(":g5@+:g3@"),
                                       QStringLiteral("津贴+基本工资")}));
}

TEST_F(FormulaEditorTest, OverlappingNamesGiveTheSameStoredFormulaInEitherOrder)
{
    for (bool shorterFirst : {true, false}) {
        SCOPED_TRACE(shorterFirst);
        // 工资 is contained in 基本工资. Replacing the shorter name first would turn the formula into
        // 基本:g5@-:g5@, so both table orders are tried. The swap moves the records, while each name
        // keeps its number.
        std::vector<ItemRow> rows{{2, 5, QStringLiteral("工资"), 0, {}, {}}, {2, 6, QStringLiteral("基本工资"), 0, {}, {}}};
        if (!shorterFirst)
            std::swap(rows[0], rows[1]);
        addItems(rows);
        session.onModal<EditFormulaWindow>([](EditFormulaWindow& w) {
            w.公式编辑框->setText(QStringLiteral("基本工资-工资"));
            w.保存公式按钮->click();
        });
        session.expectMessage(QStringLiteral("编辑成功"));
        openEditor(2, 1, 0, [](AddWageItemWindow& w) {
            w.按钮3->click();
            w.确定按钮->click();
        });
        EXPECT_EQ(items()[2].stored, QStringLiteral(":g6@-:g5@"));
        // Both items are deleted again so that the next round can add numbers 5 and 6 in the other
        // order.
        session.answerMessage(ui::MessageAnswer::Ok);
        ASSERT_TRUE(window->deleteWageItem(5, 0, QString()));
        session.answerMessage(ui::MessageAnswer::Ok);
        ASSERT_TRUE(window->deleteWageItem(6, 0, QString()));
    }
}

TEST(StoredFormulaTest, EveryListedNameBecomesItsReferenceLongestFirst)
{
    // References already inserted are not searched again: with 1 numbered 11, "1+1*11" must not
    // have the digits inside :g11@ replaced. Swapped numbers show the same, as 1 becomes :g2@ and
    // that 2 stays. An empty name is passed over, a name listed twice takes its first number, 4
    // and not 7, and text matching no listed name is copied as it is.
    const struct {
        const char* display;
        QStringList names;
        // Runs parallel to names: numbers[i] is the item number of names[i].
        QList<qint32> numbers;
        const char* stored;
    } cases[] = {
        {"基本工资+奖金*2", {QStringLiteral("基本工资"), QStringLiteral("奖金")}, {3, 4}, ":g3@+:g4@*2"},
        {"基本工资-工资", {QStringLiteral("工资"), QStringLiteral("基本工资")}, {5, 3}, ":g3@-:g5@"},
        {"基本工资-工资", {QStringLiteral("基本工资"), QStringLiteral("工资")}, {3, 5}, ":g3@-:g5@"},
        // Both names start at the same place: the longer one is meant there.
        {"奖金补贴+奖金", {QStringLiteral("奖金"), QStringLiteral("奖金补贴")}, {4, 8}, ":g8@+:g4@"},
        {"奖金+奖金", {QStringLiteral("奖金")}, {4}, ":g4@+:g4@"},
        {"1+1*11", {QStringLiteral("1")}, {11}, ":g11@+:g11@*:g11@:g11@"},
        {"1+2", {QStringLiteral("1"), QStringLiteral("2")}, {2, 1}, ":g2@+:g1@"},
        {"g@:g", {QStringLiteral("g"), QStringLiteral("@")}, {1, 2}, ":g1@:g2@::g1@"},
        {"津贴+奖金", {QStringLiteral("奖金")}, {4}, "津贴+:g4@"},
        {"奖金", {QString(), QStringLiteral("奖金")}, {1, 4}, ":g4@"},
        {"奖金", {QStringLiteral("奖金"), QStringLiteral("奖金")}, {4, 7}, ":g4@"},
        {"", {QStringLiteral("奖金")}, {4}, ""},
        {"(奖金)", {}, {}, "(奖金)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toStoredFormula(QString::fromUtf8(c.display), c.names, c.numbers), QString::fromUtf8(c.stored))
            << c.display;
}

}  // namespace
