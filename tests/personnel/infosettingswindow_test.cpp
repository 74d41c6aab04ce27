// The category editor: opening, editing the list in place, the saves (应用,
// 确定, Yes on a switch) and what drops the edits (No, 取消, the close box),
// the removal marker, a save interrupted half-way, and a changed entry as the
// employee editor shows it.

#include "personnel/infosettingswindow.h"

#include "categoryfixture.h"
#include "employeefixture.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/listbox.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <deque>

namespace {

const QString kQuestion = QStringLiteral("您已经对数据库做出了更改，是否要保存这些更改？");
const QString k学历 = QStringLiteral("学历");
const QString k职务 = QStringLiteral("职务");
const QString k籍贯 = QStringLiteral("籍贯");
const QString k银行名称 = QStringLiteral("银行名称");

// Row order is kept, so the result can be compared with a literal list in the order the rows are
// shown.
QStringList itemTexts(const ui::ListBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

// An item's value carries the number of its record in the category table: with the fixture's table
// the rows of 学历 give 1, 3, 5 rather than 0, 1, 2.
QList<int> itemValues(const ui::ListBox* list)
{
    QList<int> values;
    for (int i = 0; i < list->count(); ++i)
        values.append(list->itemValue(i));
    return values;
}

// Records the text writes of a save.
class RecordingAccess : public LocalDataAccess {
public:
    // One text write: the record it went to, the field and the new text.
    struct Write {
        int record;
        QString field;
        QString text;
        // The defaulted comparison covers the three members and lets EXPECT_EQ compare whole lists
        // of writes, so order and count are checked too.
        bool operator==(const Write&) const = default;
    };
    bool writeText(const QString& field, const QString& text) override
    {
        // The record number is taken before the write is forwarded, so it names the record that
        // was current when the save asked for the write.
        writes.append({recordNumber(), field, text});
        // The write still reaches the table. A test can therefore check both what was written and
        // what is stored afterwards.
        return LocalDataAccess::writeText(field, text);
    }
    QList<Write> writes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failed comparison would print raw bytes.
void PrintTo(const RecordingAccess::Write& write, std::ostream* out)
{
    *out << '{' << write.record << ", " << write.field.toStdString() << ", " << write.text.toStdString() << '}';
}

// Ends the process, as a crash would, when a save reaches its n-th delete or append.
class CrashingAccess : public LocalDataAccess {
public:
    // Names the operation that is counted; the other one passes through without touching the
    // count.
    enum class At { Delete, Append };
    // nth counts from 1. With Delete and 2, the first delete lowers the count to 1 and is carried
    // out, and the second lowers it to 0 and ends the process.
    CrashingAccess(At at, int nth) : m_at(at), m_left(nth) {}
    bool deleteRecord() override
    {
        // The && short-circuits, so the count falls only for the chosen operation. The exit comes
        // before the forwarding call, so the n-th delete itself is not carried out. std::_Exit
        // runs no destructors or exit handlers, so no cleanup code gets to finish or undo the
        // save.
        if (m_at == At::Delete && --m_left == 0)
            std::_Exit(3);
        return LocalDataAccess::deleteRecord();
    }
    bool appendBlankRecord() override
    {
        // Same rule as for the deletes: the n-th append ends the process before a blank record is
        // added.
        if (m_at == At::Append && --m_left == 0)
            std::_Exit(3);
        return LocalDataAccess::appendBlankRecord();
    }

private:
    At m_at;
    // Operations left until the exit, the fatal one included.
    int m_left;
};

// Gives each test a category table of seven records, a snapshot of it, and a way to run a script
// inside the modal window.
class InfoSettingsTest : public CategoryTest {
protected:
    void SetUp() override
    {
        CategoryTest::SetUp();
        // The categories are interleaved on purpose of the checks: 学历 holds records 1, 3 and 5, 职务
        // 2 and 7, 籍贯 4, 银行名称 6. A row index mistaken for a record number would then hit an entry
        // of another category.
        ids = makeCategories({{k学历, QStringLiteral("本科")},
                              {k职务, QStringLiteral("经理")},
                              {k学历, QStringLiteral("硕士")},
                              {k籍贯, QStringLiteral("北京")},
                              {k学历, QStringLiteral("博士")},
                              {k银行名称, QStringLiteral("工商银行")},
                              {k职务, QStringLiteral("职员")}});
        // The snapshot is read back from the table, so it also holds the ids the records were
        // given.
        original = storedEntries();
        // A fatal failure in SetUp keeps the test body from running, so the bodies can index the
        // snapshot up to 6.
        ASSERT_EQ(original.size(), 7);
    }

    // Opens the window modally and runs the script in it. A null access means the fixture's own
    // one; a test passes its own to watch or interrupt the save. The marker source defaults to an
    // empty function.
    void run(std::function<void(InfoSettingsWindow&)> script, DataAccess* through = nullptr,
             InfoSettingsWindow::MarkerSource marker = {})
    {
        // The script has to be registered before the load, because the window is already finished
        // when loadModal returns.
        session.onModal<InfoSettingsWindow>(std::move(script));
        ui::loadModal<InfoSettingsWindow>(through ? *through : access, std::move(marker));
    }

    // Builds an expected table from a copy, so the snapshot itself stays unchanged. Positions
    // count from 0: e[2] is record 3.
    QList<StoredEntry> originalWith(const std::function<void(QList<StoredEntry>&)>& change) const
    {
        QList<StoredEntry> entries = original;
        change(entries);
        return entries;
    }

    QList<qint64> ids;
    // The table as SetUp, or a test that builds its own table, left it; the yardstick for what a
    // save may change.
    QList<StoredEntry> original;
};

TEST_F(InfoSettingsTest, OpensOnEducationWithApplyDisabled)
{
    run([&](InfoSettingsWindow& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("信息设置"));
        EXPECT_EQ(w.outerSize(), QSize(346, 294));
        ASSERT_EQ(w.类别组合框->count(), 4);
        const QStringList categories = {k学历, k职务, k籍贯, k银行名称};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(w.类别组合框->itemText(i), categories.at(i));
            // Category numbers count from 1 while combo indexes count from 0, so index 0 is
            // category 1, the number shownCategory() gives below.
            EXPECT_EQ(w.类别组合框->itemValue(i), i + 1);
        }
        EXPECT_EQ(w.类别组合框->currentIndex(), 0);
        EXPECT_EQ(w.shownCategory(), 1);
        EXPECT_EQ(itemTexts(w.名称列表框), (QStringList{QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士")}));
        EXPECT_EQ(itemValues(w.名称列表框), (QList<int>{1, 3, 5}));
        // The global list runs parallel to the rows: element i is the record number of row i.
        EXPECT_EQ(gCategoryRecordNumbers, (QList<qint32>{1, 3, 5}));
        EXPECT_FALSE(w.应用按钮->isEnabled());
        EXPECT_EQ(w.项目编辑框->text(), QString());
        EXPECT_TRUE(w.项目编辑框->isReadOnly());
        EXPECT_FALSE(db().isOpen(categoryPath())) << "the table is closed after the load";

        // Another category: its entries only.
        w.类别组合框->chooseItem(3);
        EXPECT_EQ(itemTexts(w.名称列表框), QStringList{QStringLiteral("工商银行")});
        // 工商银行 is the sixth record of the table, though it is row 0 of its own category.
        EXPECT_EQ(gCategoryRecordNumbers, QList<qint32>{6});
        w.destroyWindow();
    });
    EXPECT_EQ(storedEntries(), original);
}

// Selecting an item fills the box and unlocks it, and typing there changes the row at once, while
// the table changes on 应用. The final check compares whole entries, so id, category and position of
// record 3 must stay as they were and its text alone may differ.
TEST_F(InfoSettingsTest, AChangedTextKeepsItsRecordId)
{
    run([](InfoSettingsWindow& w) {
        w.名称列表框->chooseItem(1);
        EXPECT_EQ(w.项目编辑框->text(), QStringLiteral("硕士"));
        EXPECT_FALSE(w.项目编辑框->isReadOnly());
        w.项目编辑框->setText(QStringLiteral("研究生"));
        EXPECT_EQ(w.名称列表框->itemText(1), QStringLiteral("研究生"));
        EXPECT_TRUE(w.应用按钮->isEnabled());
        w.应用按钮->click();

        EXPECT_FALSE(w.应用按钮->isEnabled());
        EXPECT_EQ(itemTexts(w.名称列表框), (QStringList{QStringLiteral("本科"), QStringLiteral("研究生"), QStringLiteral("博士")}));
        // The save also drops the selection, so the box is empty and locked again although the
        // window stays open.
        EXPECT_EQ(w.项目编辑框->text(), QString());
        EXPECT_TRUE(w.项目编辑框->isReadOnly());
        EXPECT_FALSE(w.isDestroyed()) << "应用 keeps the window open";
        w.destroyWindow();
    });
    // The entry an employee's 学历 names (its id) now reads the new text.
    EXPECT_EQ(storedEntries(), originalWith([](auto& e) { e[2].text = QStringLiteral("研究生"); }));
}

// The save has to cope with record numbers that shift: removing record 1 moves those behind it
// down by one before the new entry takes its place at the end.
TEST_F(InfoSettingsTest, RemoveAndAddInOneSave)
{
    run([](InfoSettingsWindow& w) {
        w.名称列表框->chooseItem(0);
        w.删除按钮->click();
        w.添加按钮->click();
        // Two of the three rows are left after the delete, so the new row gets index 2; it is
        // selected at once and starts empty.
        EXPECT_EQ(w.名称列表框->selectedIndex(), 2);
        EXPECT_FALSE(w.项目编辑框->isReadOnly());
        EXPECT_EQ(w.项目编辑框->text(), QString());
        w.项目编辑框->setText(QStringLiteral("大专"));
        w.应用按钮->click();
        EXPECT_EQ(itemTexts(w.名称列表框), (QStringList{QStringLiteral("硕士"), QStringLiteral("博士"), QStringLiteral("大专")}));
        // Records 3 and 5 have moved to 2 and 4. Six old records remain, so the appended one is
        // number 7. The list must hold these new numbers, or the next save would write to the
        // wrong records.
        EXPECT_EQ(gCategoryRecordNumbers, (QList<qint32>{2, 4, 7}));
        w.destroyWindow();
    });
    const QList<StoredEntry> stored = storedEntries();
    ASSERT_EQ(stored.size(), 7);
    // Old positions 1 to 6 are compared with new positions 0 to 5.
    EXPECT_EQ(stored.mid(0, 6), original.mid(1, 6)) << "the others keep their ids and texts";
    // The new entry gets an id beyond the last one in use, so it does not take over the id of an
    // entry that employees may refer to.
    EXPECT_GT(stored.last().id, original.last().id);
    EXPECT_EQ(stored.last().category, k学历);
    EXPECT_EQ(stored.last().text, QStringLiteral("大专"));
}

// The pending additions belong to the category that was shown while they were made. Saving them
// under the newly chosen one would file both under 职务.
TEST_F(InfoSettingsTest, AddsThenASwitchAnsweredYesStoreThemInTheShownCategory)
{
    run([&](InfoSettingsWindow& w) {
        // Each click appends a row and selects it, so setText fills the new row and not the one
        // before.
        for (const QString& text : {QStringLiteral("中专"), QStringLiteral("高中")}) {
            w.添加按钮->click();
            w.项目编辑框->setText(text);
        }
        // The answer is queued first because the question comes up inside chooseItem.
        session.expectMessage(kQuestion, ui::MessageAnswer::Yes);
        w.类别组合框->chooseItem(1);

        // After the save the switch is still carried out: category 2 is shown, with nothing
        // pending.
        EXPECT_EQ(w.shownCategory(), 2);
        EXPECT_EQ(itemTexts(w.名称列表框), (QStringList{QStringLiteral("经理"), QStringLiteral("职员")}));
        EXPECT_FALSE(w.应用按钮->isEnabled());
        w.destroyWindow();
    });
    ASSERT_EQ(session.messages().size(), 1);
    const ui::MessageRecord& question = session.messages().front();
    EXPECT_EQ(question.title, QStringLiteral("是否保存"));
    EXPECT_EQ(question.icon, ui::MessageIcon::Information);
    EXPECT_EQ(question.buttons, ui::MessageButtons::YesNo);

    const QList<StoredEntry> stored = storedEntries();
    ASSERT_EQ(stored.size(), 9);
    // The seven old entries stay in front untouched; the two new ones follow at positions 7 and 8
    // in the order they were added.
    EXPECT_EQ(stored.mid(0, 7), original);
    EXPECT_EQ(stored.at(7).category, k学历);
    EXPECT_EQ(stored.at(7).text, QStringLiteral("中专"));
    EXPECT_EQ(stored.at(8).category, k学历);
    EXPECT_EQ(stored.at(8).text, QStringLiteral("高中"));
}

// Leaves one change of each kind pending, a new text, a removal and an addition, so that No is
// seen to drop them together.
TEST_F(InfoSettingsTest, NoOnASwitchDropsEveryPendingChange)
{
    run([&](InfoSettingsWindow& w) {
        w.名称列表框->chooseItem(0);
        w.项目编辑框->setText(QStringLiteral("学士"));
        w.名称列表框->chooseItem(1);
        w.删除按钮->click();
        w.添加按钮->click();
        w.项目编辑框->setText(QStringLiteral("新"));
        // With No the switch goes through as well; the answer decides about the edits and does not
        // cancel the choice of category.
        session.expectMessage(kQuestion, ui::MessageAnswer::No);
        w.类别组合框->chooseItem(1);
        EXPECT_FALSE(w.应用按钮->isEnabled());
        EXPECT_EQ(itemTexts(w.名称列表框), (QStringList{QStringLiteral("经理"), QStringLiteral("职员")}));

        // Back again without a question: the stored entries.
        w.类别组合框->chooseItem(0);
        EXPECT_EQ(itemTexts(w.名称列表框), (QStringList{QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士")}));
        w.destroyWindow();
    });
    EXPECT_EQ(storedEntries(), original);
}

TEST_F(InfoSettingsTest, CancelAndTheCloseBoxLeaveTheTableUnchanged)
{
    // The ways run one after the other on the same table, which works because neither may change
    // it.
    const struct {
        const char* way;
        std::function<void(InfoSettingsWindow&)> close;
    } ways[] = {
        {"取消", [](InfoSettingsWindow& w) { w.取消按钮->click(); }},
        {"close box", [](InfoSettingsWindow& w) { w.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        run([&](InfoSettingsWindow& w) {
            // Leaves a changed text, a removal and an added row that is still empty, then closes
            // with these pending.
            w.名称列表框->chooseItem(2);
            w.项目编辑框->setText(QStringLiteral("博士后"));
            w.名称列表框->chooseItem(0);
            w.删除按钮->click();
            w.添加按钮->click();
            way.close(w);
            EXPECT_TRUE(w.isDestroyed());
        });
        EXPECT_EQ(storedEntries(), original);
    }
    // Neither way asks whether to save, unlike a switch of category.
    EXPECT_TRUE(session.messages().isEmpty());
}

// 确定 saves without looking at whether something changed: the three listed records are written
// again with the text they already have. Records of other categories get no write.
TEST_F(InfoSettingsTest, OkWithoutAChangeRewritesEveryListedEntry)
{
    // Handed to the window as its data access, so the save goes through the recorder.
    RecordingAccess recording;
    run(
        [](InfoSettingsWindow& w) {
            w.确定按钮->click();
            EXPECT_TRUE(w.isDestroyed());
        },
        &recording);
    const QString field = QStringLiteral("字段名称");
    EXPECT_EQ(recording.writes, (QList<RecordingAccess::Write>{{1, field, QStringLiteral("本科")},
                                                               {3, field, QStringLiteral("硕士")},
                                                               {5, field, QStringLiteral("博士")}}));
    EXPECT_EQ(storedEntries(), original);
}

// The row that moves into the freed place gets selected, or the new last row if there is none. Of
// three rows, deleting index 1 leaves 1 selected, now 博士, and deleting index 2 leaves 1. Deleting
// the sole row gives -1.
TEST_F(InfoSettingsTest, DeleteSelectsTheItemInItsPlaceOrTheNewLast)
{
    const struct {
        const char* name;
        // Index 2 is 籍贯, the category with a single entry.
        int category;  // combo index
        int selected;  // -1: none
        QStringList texts;
        int selectedAfter;
    } cases[] = {
        {"the last", 0, 2, {QStringLiteral("本科"), QStringLiteral("硕士")}, 1},
        {"a middle one", 0, 1, {QStringLiteral("本科"), QStringLiteral("博士")}, 1},
        {"the first", 0, 0, {QStringLiteral("硕士"), QStringLiteral("博士")}, 0},
        {"the only one", 2, 0, {}, -1},
        {"none selected", 0, -1, {QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士")}, -1},
    };
    // Each round ends with 取消, so the next one starts from the full list again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run([&](InfoSettingsWindow& w) {
            if (c.category != 0)
                w.类别组合框->chooseItem(c.category);
            if (c.selected >= 0)
                w.名称列表框->chooseItem(c.selected);
            w.删除按钮->click();
            EXPECT_EQ(itemTexts(w.名称列表框), c.texts);
            EXPECT_EQ(w.名称列表框->selectedIndex(), c.selectedAfter);
            EXPECT_EQ(w.项目编辑框->text(), w.名称列表框->itemText(c.selectedAfter));
            // The box can be edited just as long as a row is selected; there is no row to take the
            // text otherwise.
            EXPECT_EQ(w.项目编辑框->isReadOnly(), c.selectedAfter < 0);
            // This holds for the case without a selection too: the click on 删除 enables 应用 even
            // though no row went away.
            EXPECT_TRUE(w.应用按钮->isEnabled());
            w.取消按钮->click();
        });
    }
    EXPECT_EQ(storedEntries(), original);
}

// An empty list still has a removal to save. 北京 is record 4, so position 3 has to be missing
// afterwards.
TEST_F(InfoSettingsTest, DeletingTheOnlyEntryAndSavingRemovesIt)
{
    run([](InfoSettingsWindow& w) {
        w.类别组合框->chooseItem(2);
        w.名称列表框->chooseItem(0);
        w.删除按钮->click();
        w.确定按钮->click();
    });
    EXPECT_EQ(storedEntries(), originalWith([](auto& e) { e.removeAt(3); }));
}

// Every way the box's text changes marks the list changed, so a switch asks
// before it drops it; showing an item's own text is no change.
TEST_F(InfoSettingsTest, EveryChangeOfTheItemTextIsAPendingChange)
{
    // Each case runs one edit and states whether it counts as a change and what the rows must
    // read. An unchanged case queues no answer below, since no question is due.
    const struct {
        const char* name;
        std::function<void(InfoSettingsWindow&)> edit;
        bool changed;
        QStringList texts;
    } cases[] = {
        {"typed",
         [](InfoSettingsWindow& w) {
             w.名称列表框->chooseItem(0);
             // The keys go to the inner QLineEdit, so they take the path of real key events rather
             // than that of setText.
             QTest::keyClicks(w.项目编辑框->lineEdit(), QStringLiteral("x"));
         },
         true, {QStringLiteral("本科x"), QStringLiteral("硕士"), QStringLiteral("博士")}},
        {"pasted or set by the program",
         [](InfoSettingsWindow& w) {
             w.名称列表框->chooseItem(1);
             w.项目编辑框->setText(QStringLiteral("硕士研究生"));
         },
         true, {QStringLiteral("本科"), QStringLiteral("硕士研究生"), QStringLiteral("博士")}},
        {"typed through an input method",
         [](InfoSettingsWindow& w) {
             w.名称列表框->chooseItem(2);
             // A commit from an input method arrives without key presses. Change detection that
             // relied on key events would miss it, and Chinese text is usually entered this way.
             QInputMethodEvent event;
             event.setCommitString(QStringLiteral("后"));
             QCoreApplication::sendEvent(w.项目编辑框->lineEdit(), &event);
         },
         true, {QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士后")}},
        {"items selected one after another",
         [](InfoSettingsWindow& w) {
             // Each selection puts the item's text into the box, and this fill must not count as
             // an edit although setText in an earlier case does. The last call selects the same
             // row once more.
             w.名称列表框->chooseItem(0);
             w.名称列表框->chooseItem(2);
             w.名称列表框->chooseItem(2);
         },
         false, {QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士")}},
        {"typed into the read-only box",
         [](InfoSettingsWindow& w) { QTest::keyClicks(w.项目编辑框->lineEdit(), QStringLiteral("x")); },
         false, {QStringLiteral("本科"), QStringLiteral("硕士"), QStringLiteral("博士")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run([&](InfoSettingsWindow& w) {
            c.edit(w);
            EXPECT_EQ(w.应用按钮->isEnabled(), c.changed);
            EXPECT_EQ(itemTexts(w.名称列表框), c.texts);
            if (c.changed)
                session.expectMessage(kQuestion, ui::MessageAnswer::No);
            w.类别组合框->chooseItem(1);
            w.取消按钮->click();
        });
        // Catches a changed case in which the switch did not ask: the queued answer would then be
        // left over.
        session.verifyAllUsed();
    }
    EXPECT_EQ(storedEntries(), original);
}

TEST_F(InfoSettingsTest, TheBoxTurnsReadOnlyWhenItLosesTheFocus)
{
    run([](InfoSettingsWindow& w) {
        w.名称列表框->chooseItem(0);
        ASSERT_FALSE(w.项目编辑框->isReadOnly());
        // The event is sent straight to the inner QLineEdit, so the test does not need a window
        // that really holds the keyboard focus.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(w.项目编辑框->lineEdit(), &focusOut);
        EXPECT_TRUE(w.项目编辑框->isReadOnly());
        w.destroyWindow();
    });
}

TEST_F(InfoSettingsTest, TheRemovalMarkerMatchesNoKeyOfTheTable)
{
    // Keys that are numbers, before and after the entry removed.
    QFile::remove(categoryPath());
    // Replaces the fixture's table by one whose category names 5 and 7 are numbers, with the entry
    // to be removed, record 2, between them.
    ids = makeCategories({{QStringLiteral("5"), QStringLiteral("甲")},
                          {k学历, QStringLiteral("本科")},
                          {QStringLiteral("7"), QStringLiteral("乙")},
                          {k学历, QStringLiteral("硕士")}});
    // The snapshot has to be taken again, as the one from SetUp describes the table just deleted.
    original = storedEntries();
    // 7 is the key of a record behind the removed one and 5 that of a record before it, so both
    // must be refused; 9 is free. A check of just one side of the table would accept a wrong
    // marker.
    std::deque<qint64> draws = {7, 5, 9};
    int drawn = 0;
    run(
        [](InfoSettingsWindow& w) {
            w.名称列表框->chooseItem(0);
            w.删除按钮->click();
            w.确定按钮->click();
        },
        nullptr,
        [&] {
            // Once the queue is empty the source keeps giving 9, so further draws neither read an
            // empty deque nor go on without end.
            ++drawn;
            const qint64 next = draws.empty() ? 9 : draws.front();
            if (!draws.empty())
                draws.pop_front();
            return next;
        });
    // Two refused draws and one accepted make three for a single save.
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(storedEntries(), originalWith([](auto& e) { e.removeAt(1); }));
}

// A save cut off by a crash leaves the stored entries as they were.
TEST_F(InfoSettingsTest, ASaveInterruptedHalfWayLeavesTheOldEntriesWhole)
{
    // In this style the child is forked right at the statement and keeps what SetUp built, instead
    // of running the test again from the start. Parent and child work on the same table file.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The script's save needs two deletes and one append, and the cases stop it before the first
    // delete, between the deletes, and after both.
    const struct {
        const char* name;
        CrashingAccess::At at;
        int nth;
    } cases[] = {
        {"at the first delete", CrashingAccess::At::Delete, 1},
        {"after one delete", CrashingAccess::At::Delete, 2},
        {"at the append", CrashingAccess::At::Append, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The child must not inherit a table the parent has open, and the parent must read the
        // file afresh afterwards.
        ASSERT_FALSE(db().isOpen(categoryPath()));
        // Code 3 comes from CrashingAccess. A save that never reached the chosen operation would
        // run on to exit code 0 and fail the check. The empty pattern accepts whatever is printed
        // to stderr.
        EXPECT_EXIT(
            {
                CrashingAccess crashing(c.at, c.nth);
                run(
                    [](InfoSettingsWindow& w) {
                        // The first 删除 takes the edited row 0, which selects 硕士 in its place, and
                        // the second takes that one. 博士 stays and 大专 is added.
                        w.名称列表框->chooseItem(0);
                        w.项目编辑框->setText(QStringLiteral("学士"));
                        w.删除按钮->click();
                        w.删除按钮->click();
                        w.添加按钮->click();
                        w.项目编辑框->setText(QStringLiteral("大专"));
                        w.应用按钮->click();
                    },
                    &crashing);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(3), "");
        // Read by the parent after the child has ended, so this shows what the cut-off save left
        // on disk.
        EXPECT_EQ(storedEntries(), original);
    }
}

// With the category table gone, a load or save that went on regardless would work on whichever
// table happens to be current. The employee table is made current here to show such a stray write.
TEST_F(InfoSettingsTest, WithoutTheCategoryTableNoOtherTableIsTouched)
{
    QFile::remove(categoryPath());
    ASSERT_TRUE(db().create(employeePath(), layoutOf(QStringLiteral("员工信息.edb"))));
    ASSERT_TRUE(db().open(employeePath(), QStringLiteral("员工信息表")));
    ASSERT_TRUE(db().appendBlank());
    run([](InfoSettingsWindow& w) {
        EXPECT_EQ(w.名称列表框->count(), 0);
        w.添加按钮->click();
        w.项目编辑框->setText(QStringLiteral("本科"));
        w.确定按钮->click();
    });
    // The other table must still be current and hold its one blank record; a stray append of 本科
    // would make it two.
    EXPECT_EQ(db().currentPath(), employeePath());
    EXPECT_EQ(db().recordCount(), 1);
}

// Employees keep an entry's record id: after a save the employee editor shows
// the entry's new text for an employee that refers to it.
class CategoryEditsSeenByEmployees : public EmployeeTest {};

TEST_F(CategoryEditsSeenByEmployees, AChangedEntryShowsItsNewTextInTheEmployeeEditor)
{
    // The three lists run in parallel: position i gives the table, the filter and the text field
    // of one category, here 学历, 职务, 籍贯 and 银行名称.
    gCategoryTablePaths = QStringList(4, categoryPath());
    gCategoryFilters = {QStringLiteral("类别名称=学历"), QStringLiteral("类别名称=职务"),
                        QStringLiteral("类别名称=籍贯"), QStringLiteral("类别名称=银行名称")};
    gCategoryEntryFields = QStringList(4, QStringLiteral("字段名称"));
    addCategory(k学历, QStringLiteral("本科"));
    // The returned id is what the employee record stores in place of the text.
    const int master = addCategory(k学历, QStringLiteral("硕士"));
    addEmployees({{.number = QStringLiteral("E1"), .education = double(master)}});

    session.onModal<InfoSettingsWindow>([](InfoSettingsWindow& w) {
        w.名称列表框->chooseItem(1);
        w.项目编辑框->setText(QStringLiteral("研究生"));
        w.确定按钮->click();
    });
    ui::loadModal<InfoSettingsWindow>(*gDataAccess);

    openEditor(2, QStringLiteral("E1"), [](EmployeeInfoWindow& w) {
        EXPECT_EQ(w.学历组合框->text(), QStringLiteral("研究生"));
        w.destroyWindow();
    });
    // The employee record itself was not rewritten: it still holds the id, and the new text is
    // found through it.
    EXPECT_EQ(storedOne(QStringLiteral("E1"), QStringLiteral("学历")), QString::number(master));
    EXPECT_EQ(storedCategories(), (QStringList{QStringLiteral("学历/本科"), QStringLiteral("学历/研究生")}));
}

}  // namespace
