// The controls' behaviours that the windows rely on.

#include "tests/ui/uitest.h"

#include "ui/advancedgrid.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/picturebox.h"
#include "ui/reportlist.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <variant>
#include <vector>

namespace {

// --- Tree views ----------------------------------------------------------

struct Add {
    // -1 adds at the top level. Otherwise it is the parent's number at the moment of this step,
    // which earlier steps may have shifted.
    int parent;
    QString text;
    int value;
    // The number addItem must return straight after the add, or -1 where the parent does not
    // exist. Later steps may still change the item's number.
    int expectedNumber;
};
struct Delete {
    int item;
};
using TreeStep = std::variant<Add, Delete>;

// Each item in numbering order as "text/depth/parent/value".
QStringList describe(const ui::TreeView& tree)
{
    QStringList items;
    for (int i = 0; i < tree.count(); ++i)
        items << QStringLiteral("%1/%2/%3/%4")
                     .arg(tree.itemText(i))
                     .arg(tree.depth(i))
                     .arg(tree.parentItem(i))
                     .arg(tree.itemValue(i));
    return items;
}

TEST(TreeView, ItemsAreNumberedInPreOrderAndRenumberedAfterEveryAddAndDelete)
{
    struct Case {
        const char* name;
        std::vector<TreeStep> steps;
        QStringList expected;
    };
    // In the second case B starts as 1 and is pushed to 2, 3 and 4 as A1, A1a and A2 go in before
    // it, so B1 is added under parent 4 and gets number 5. In the third, Delete{1} takes A1 and
    // A1a, which moves A2 from 3 to 1 and B from 4 to 2; B1 therefore names parent 2. In the last,
    // Delete{5} removes the items 6 to 9 together and leaves five.
    const std::vector<Case> cases = {
        {"top level items follow every item",
         {Add{-1, QStringLiteral("总公司"), 1, 0}, Add{0, QStringLiteral("销售部"), 2, 1},
          Add{-1, QStringLiteral("分公司"), 3, 2}},
         {QStringLiteral("总公司/1/-1/1"), QStringLiteral("销售部/2/0/2"), QStringLiteral("分公司/1/-1/3")}},
        {"a child goes after all of its parent's descendants",
         {Add{-1, QStringLiteral("A"), 0, 0}, Add{-1, QStringLiteral("B"), 0, 1}, Add{0, QStringLiteral("A1"), 0, 1},
          Add{1, QStringLiteral("A1a"), 0, 2}, Add{0, QStringLiteral("A2"), 0, 3}, Add{4, QStringLiteral("B1"), 0, 5}},
         {QStringLiteral("A/1/-1/0"), QStringLiteral("A1/2/0/0"), QStringLiteral("A1a/3/1/0"),
          QStringLiteral("A2/2/0/0"), QStringLiteral("B/1/-1/0"), QStringLiteral("B1/2/4/0")}},
        {"a delete takes the subtree and renumbers what follows",
         {Add{-1, QStringLiteral("A"), 0, 0}, Add{0, QStringLiteral("A1"), 0, 1}, Add{1, QStringLiteral("A1a"), 0, 2},
          Add{0, QStringLiteral("A2"), 0, 3}, Add{-1, QStringLiteral("B"), 0, 4}, Delete{1},
          Add{2, QStringLiteral("B1"), 0, 3}},
         {QStringLiteral("A/1/-1/0"), QStringLiteral("A2/2/0/0"), QStringLiteral("B/1/-1/0"),
          QStringLiteral("B1/2/2/0")}},
        {"a parent that is no item adds nothing",
         {Add{-1, QStringLiteral("A"), 0, 0}, Add{-2, QStringLiteral("孤儿"), 9, -1},
          Add{5, QStringLiteral("孤儿"), 9, -1}, Delete{7}, Delete{-1}},
         {QStringLiteral("A/1/-1/0")}},
        {"ten levels deep",
         {Add{-1, QStringLiteral("1"), 0, 0}, Add{0, QStringLiteral("2"), 0, 1}, Add{1, QStringLiteral("3"), 0, 2},
          Add{2, QStringLiteral("4"), 0, 3}, Add{3, QStringLiteral("5"), 0, 4}, Add{4, QStringLiteral("6"), 0, 5},
          Add{5, QStringLiteral("7"), 0, 6}, Add{6, QStringLiteral("8"), 0, 7}, Add{7, QStringLiteral("9"), 0, 8},
          Add{8, QStringLiteral("10"), 0, 9}, Delete{9}, Delete{5}},
         {QStringLiteral("1/1/-1/0"), QStringLiteral("2/2/0/0"), QStringLiteral("3/3/1/0"), QStringLiteral("4/4/2/0"),
          QStringLiteral("5/5/3/0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::TreeView tree;
        for (const TreeStep& step : c.steps) {
            // Adds are checked at once through their returned number. Deletes return nothing to
            // check, so their effect shows in the numbers of later adds and in the final
            // description.
            if (const Add* add = std::get_if<Add>(&step))
                EXPECT_EQ(tree.addItem(add->parent, add->text, add->value), add->expectedNumber) << add->text.toStdString();
            else
                tree.deleteItem(std::get<Delete>(step).item);
        }
        EXPECT_EQ(describe(tree), c.expected);
        // Collapsed items count all the same; nothing here was expanded.
        EXPECT_EQ(tree.count(), c.expected.size());
    }
}

TEST(TreeView, GettingTheFocusMakesNoItemCurrent)
{
    QWidget form;
    auto* tree = new ui::TreeView(&form);
    auto* other = new QLineEdit(&form);
    other->move(0, 200);
    QSignalSpy selected(tree, &ui::TreeView::selectionChanged);
    form.show();
    // hasFocus() is true only inside the active window, so the form is shown and activated before
    // any focus is moved.
    QApplication::setActiveWindow(&form);
    // The second round empties and refills the tree while it still has the focus from the first,
    // which must not make an item current either.
    for (int round = 0; round < 2; ++round) {
        tree->removeAll();
        tree->addItem(-1, QStringLiteral("总公司"));
        // Moves the focus away first: in the second round the tree still holds it, and setting it
        // again would cause no focus-in event to test.
        other->setFocus(Qt::OtherFocusReason);
        tree->setFocus(Qt::TabFocusReason);
        // The focus given to the control has to reach the inner view; without this check the test
        // could pass with no focus change at all.
        ASSERT_TRUE(tree->view()->hasFocus());
        EXPECT_EQ(tree->currentItem(), -1);
    }
    EXPECT_EQ(selected.count(), 0);
}

TEST(TreeView, SelectionEventComesWithProgramChangesToo)
{
    ui::TreeView tree;
    QSignalSpy selected(&tree, &ui::TreeView::selectionChanged);
    tree.addItem(-1, QStringLiteral("A"));
    tree.addItem(0, QStringLiteral("A1"));
    tree.addItem(-1, QStringLiteral("显示全部"));
    tree.expandItem(0);
    EXPECT_TRUE(tree.isItemExpanded(0));

    tree.setCurrentItem(2);
    // One event so far, so neither the three adds nor the expanding raised any.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    EXPECT_EQ(tree.currentItem(), 2);

    tree.setCurrentItem(1);
    tree.deleteItem(1);  // the current item goes; the event names the new one by its new number
    // Two more events since the first: one for making A1 current, one for the deletion, which
    // moves the current item elsewhere. Which item follows is left open; the event only has to
    // agree with currentItem().
    ASSERT_EQ(selected.count(), 3);
    EXPECT_EQ(selected.at(2).at(0).toInt(), tree.currentItem());
    EXPECT_EQ(tree.itemText(tree.currentItem()), tree.itemText(selected.at(2).at(0).toInt()));

    tree.removeAll();  // no current item any more: no event
    EXPECT_EQ(selected.count(), 3);
    EXPECT_EQ(tree.currentItem(), -1);
    // Numbers that name no item read as an empty text and the value 0, so callers need no range
    // check before asking.
    EXPECT_EQ(tree.itemText(0), QString());
    EXPECT_EQ(tree.itemValue(-1), 0);
    tree.expandItem(0);  // on an empty tree: nothing
}

// --- Report lists --------------------------------------------------------

TEST(ReportList, RowsCarryHiddenValuesAndTheSelectionIsReported)
{
    ui::ReportList list;
    QSignalSpy current(&list, &ui::ReportList::currentRowChanged);
    EXPECT_EQ(list.addColumn(QStringLiteral("序号"), 40), 0);
    EXPECT_EQ(list.addColumn(QStringLiteral("套帐名称"), 100), 1);
    EXPECT_EQ(list.columnWidth(1), 100);
    EXPECT_EQ(list.addRow(QStringLiteral("1"), 7), 0);
    EXPECT_EQ(list.addRow(QStringLiteral("2"), 9), 1);
    EXPECT_EQ(list.addRow(QStringLiteral("3"), 11), 2);
    list.setCellText(1, 1, QStringLiteral("行政部"));
    list.setCellText(1, 5, QStringLiteral("no such column"));
    EXPECT_EQ(list.cellText(1, 0), QStringLiteral("2"));
    EXPECT_EQ(list.cellText(1, 1), QStringLiteral("行政部"));
    EXPECT_EQ(list.cellText(9, 9), QString());

    EXPECT_EQ(list.currentRow(), -1);
    // 0 also stands for no selection, so a row whose hidden value is 0 could not be told from none
    // through selectedValue(). The rows here use 7, 9 and 11.
    EXPECT_EQ(list.selectedValue(), 0);  // no row selected
    EXPECT_EQ(current.count(), 0);

    list.setCurrentRow(1);
    EXPECT_EQ(list.selectedValue(), 9);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), 1);

    // Columns rebuilt at run time: the rows keep their values.
    while (list.columnCount() > 0)
        list.removeColumn(list.columnCount() - 1);
    // All columns were removed, the first one included, before this one is added. The hidden
    // values must therefore belong to the row and not to a cell of some column.
    list.addColumn(QStringLiteral("员工姓名"));
    EXPECT_EQ(list.columnHeading(0), QStringLiteral("员工姓名"));
    EXPECT_EQ(list.rowValue(2), 11);

    list.setMultiSelection(true);
    // Given out of order and reported in ascending row order, whatever the order of selecting.
    list.selectRows({2, 0});
    EXPECT_EQ(list.selectedRows(), (QList<int>{0, 2}));

    list.removeAllRows();
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_EQ(list.selectedValue(), 0);
    // Handlers of currentRowChanged must expect -1, which tells them that the current row is gone.
    EXPECT_EQ(current.last().at(0).toInt(), -1);
}

// Rows appended in one block: cells from the texts, extra texts left out,
// missing ones empty, hidden values 0; after removing every row nothing of
// the old rows survives.
TEST(ReportList, RowsAppendedInOneBlock)
{
    ui::ReportList list;
    QSignalSpy current(&list, &ui::ReportList::currentRowChanged);
    list.addColumn(QStringLiteral("编号"));
    list.addColumn(QStringLiteral("姓名"));
    // The old rows carry the values 5 and 6, a text in the second column and a selection, so that
    // anything left over after the removal would show in the checks below.
    list.addRow(QStringLiteral("A"), 5);
    list.setCellText(0, 1, QStringLiteral("甲"));
    list.addRow(QStringLiteral("B"), 6);
    list.setCurrentRow(1);

    list.removeAllRows();
    list.appendRows({{QStringLiteral("C")}, {QStringLiteral("D"), QStringLiteral("丁"), QStringLiteral("extra")},
                     {QStringLiteral("E"), QStringLiteral("戊")}});
    EXPECT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_EQ(current.last().at(0).toInt(), -1);
    QStringList cells;
    // Reads a third column that does not exist, to show that the text "extra" was dropped and made
    // no column of its own.
    for (int r = 0; r < 3; ++r)
        cells << list.cellText(r, 0) << list.cellText(r, 1) << list.cellText(r, 2);
    EXPECT_EQ(cells, QStringList({QStringLiteral("C"), QString(), QString(), QStringLiteral("D"), QStringLiteral("丁"),
                                  QString(), QStringLiteral("E"), QStringLiteral("戊"), QString()}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(list.rowValue(r), 0) << r;

    // A column added later is empty in every row, also in rows with fewer texts.
    list.insertColumn(1, QStringLiteral("部门"));
    // Inserting at 1 moves the names from column 1 to column 2, so 丁 is now read from there.
    EXPECT_EQ(list.cellText(1, 1), QString());
    EXPECT_EQ(list.cellText(1, 2), QStringLiteral("丁"));
    EXPECT_EQ(list.cellText(0, 0), QStringLiteral("C"));
    // Row 0 was appended with a single text; its missing cells must still accept a write.
    list.setCellText(0, 2, QStringLiteral("丙"));
    EXPECT_EQ(list.cellText(0, 2), QStringLiteral("丙"));
    // An empty block adds no row.
    list.appendRows({});
    EXPECT_EQ(list.rowCount(), 3);
}

TEST(ReportList, PressOnNoRowClearsTheSelectionBeforeTheDoubleClick)
{
    ui::ReportList list;
    // Tall enough to leave free space under the single row, where the first clicks go.
    list.resize(300, 200);
    list.addColumn(QStringLiteral("套帐名称"));
    list.addRow(QStringLiteral("甲"), 1);
    list.show();
    list.setCurrentRow(0);
    QSignalSpy doubleClicks(&list, &ui::ReportList::doubleClicked);
    QSignalSpy activated(&list, &ui::ReportList::rowActivated);
    QWidget* area = list.view()->viewport();
    // Five pixels above the bottom edge of the viewport, well under the only row.
    const QPoint below(10, area->height() - 5);

    // A double click is a click and then the double-click event.
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, below);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, below);
    // The first press already cleared the selection, so a doubleClicked handler that asks for
    // selectedValue() gets 0 and not the row selected earlier. doubleClicked comes without a row
    // too, while rowActivated needs one.
    EXPECT_EQ(list.selectedValue(), 0);
    EXPECT_EQ(doubleClicks.count(), 1);
    EXPECT_EQ(activated.count(), 0);

    const QPoint onRow = list.view()->visualRect(list.view()->model()->index(0, 0)).center();
    // The delay of 1000 ms sets this click apart from the double click before it, so that it
    // counts as a new click.
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, onRow, 1000);
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, onRow);
    EXPECT_EQ(list.selectedValue(), 1);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 0);
}

// --- Combo boxes ---------------------------------------------------------

TEST(ComboBox, EditTextIsIndependentOfTheSelection)
{
    ui::ComboBox box;
    // Only in this mode are text and selection kept apart; the next test shows the default mode,
    // where the text picks the item.
    box.setTextEditable(true);
    box.setText(QStringLiteral("大专"));
    EXPECT_EQ(box.appendItem(QStringLiteral("本科"), 11), 0);
    EXPECT_EQ(box.appendItem(QStringLiteral("硕士"), 12), 1);
    // Filling the list selects nothing and keeps the text.
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.text(), QStringLiteral("大专"));
    EXPECT_EQ(box.selectedValue(), 0);

    QSignalSpy chosen(&box, &ui::ComboBox::itemChosen);
    QSignalSpy closed(&box, &ui::ComboBox::listClosed);
    // Two spies can count the signals but not tell which came first. Both handlers append to one
    // list, which records the order.
    QStringList order;
    QObject::connect(&box, &ui::ComboBox::itemChosen, [&order] { order << QStringLiteral("chosen"); });
    QObject::connect(&box, &ui::ComboBox::listClosed, [&order] { order << QStringLiteral("closed"); });

    box.setCurrentIndex(1);  // the program's choice raises nothing
    box.setText(QStringLiteral("博士"));
    // Text and selection now disagree: the box reads 博士 while item 1, 硕士 with the value 12, stays
    // selected. Code that wants what the operator sees must take text(), not the selected value.
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.selectedValue(), 12);
    EXPECT_EQ(box.text(), QStringLiteral("博士"));
    EXPECT_EQ(chosen.count(), 0);

    // chooseItem stands for the operator and raises both signals, unlike setCurrentIndex. Since
    // the list holds exactly one "chosen" and one "closed" afterwards, the program's changes
    // before it raised neither.
    box.chooseItem(0);  // the operator's pick sets both, then the list closes
    EXPECT_EQ(box.text(), QStringLiteral("本科"));
    EXPECT_EQ(box.selectedValue(), 11);
    EXPECT_EQ(order, (QStringList{QStringLiteral("chosen"), QStringLiteral("closed")}));

    QSignalSpy edited(&box, &ui::ComboBox::textEdited);
    QTest::keyClicks(box.lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(edited.count(), 1);
    // Typing changes the text but leaves item 0 selected, so the value 11 may go with a text that
    // is no longer 本科.
    EXPECT_EQ(box.currentIndex(), 0);
}

TEST(ComboBox, DropDownListTextSelectsTheItemOfThatTextOrNone)
{
    ui::ComboBox box;
    box.appendItem(QStringLiteral("男"));
    box.appendItem(QStringLiteral("女"));
    EXPECT_EQ(box.currentIndex(), -1);
    // Selects by text: 女 is item 1. The empty text matches no item and so clears the selection,
    // which is how the program resets such a box.
    box.setText(QStringLiteral("女"));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.text(), QStringLiteral("女"));
    box.setText(QString());
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.text(), QString());
}

// --- Edit boxes ----------------------------------------------------------

void typeText(QLineEdit* edit, const QString& text)
{
    // Committed as an input method does; QTest::keyClicks cannot type Chinese.
    QInputMethodEvent event;
    event.setCommitString(text);
    // Sent directly and not posted, so the text is already in the box on return and the event can
    // live on the stack.
    QCoreApplication::sendEvent(edit, &event);
}

TEST(EditBox, ByteLimitCountsGbkBytesOfWhatTheOperatorTypes)
{
    ui::EditBox box;
    box.setByteLimit(18);
    QSignalSpy changed(&box, &ui::EditBox::textChanged);

    // Twenty characters of one byte each arrive one at a time; the first 18 fill the limit and the
    // two 9s are refused singly, without disturbing what is there.
    QTest::keyClicks(box.lineEdit(), QStringLiteral("11010519491231002X99"));
    EXPECT_EQ(box.text(), QStringLiteral("11010519491231002X"));  // 18 bytes, the rest refused

    // Back to 0 bytes, so that the next text has the whole limit to itself.
    box.setText(QString());
    typeText(box.lineEdit(), QStringLiteral("张三李四王五赵六钱"));  // 9 characters, 18 bytes
    EXPECT_EQ(box.text(), QStringLiteral("张三李四王五赵六钱"));
    typeText(box.lineEdit(), QStringLiteral("a"));  // a 19th byte
    EXPECT_EQ(box.text(), QStringLiteral("张三李四王五赵六钱"));

    // The program's text is shown unchanged, and its changes are events too.
    const int before = changed.count();
    // Fifteen characters make 30 GBK bytes, well over 18. The limit holds back typing only;
    // cutting the program's text would alter stored data merely by showing it.
    box.setText(QStringLiteral("这段文字超过了十八个字节的长度"));
    EXPECT_EQ(box.text(), QStringLiteral("这段文字超过了十八个字节的长度"));
    EXPECT_EQ(changed.count(), before + 1);
}

TEST(EditBox, NumberInputAndPasswordMode)
{
    struct Case {
        ui::EditBox::Input input;
        QString typed;
        QString shown;
    };
    // Characters are judged one by one, and a refused one does not stop those after it. Whole
    // number: "12a-3.4" loses the a, the minus after a digit and the point, leaving 1234. Decimal:
    // "-1.2.3x" keeps the leading minus and the first point, loses the second point and the x, and
    // reads -1.23.
    const Case cases[] = {
        {ui::EditBox::Input::WholeNumber, QStringLiteral("12a-3.4"), QStringLiteral("1234")},
        {ui::EditBox::Input::DecimalNumber, QStringLiteral("-1.2.3x"), QStringLiteral("-1.23")},
        {ui::EditBox::Input::Any, QStringLiteral("-1.2.3x"), QStringLiteral("-1.2.3x")},
    };
    for (const Case& c : cases) {
        ui::EditBox box;
        box.setInput(c.input);
        QTest::keyClicks(box.lineEdit(), c.typed);
        EXPECT_EQ(box.text(), c.shown) << c.typed.toStdString();
    }

    // Every character shown as "*", also under a skin's style sheet set before or after.
    ui::EditBox before;
    before.setPasswordMode(true);
    before.setText(QStringLiteral("888888"));
    // Application-wide, so it reaches both boxes: the one made before it and the one made after.
    qApp->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid gray; }"));
    ui::EditBox after;
    after.setPasswordMode(true);
    after.setText(QStringLiteral("888888"));
    for (const ui::EditBox* password : {&before, &after}) {
        EXPECT_EQ(password->text(), QStringLiteral("888888"));
        // Only the display is masked, one star for each of the six characters; text() still
        // returns what was set.
        EXPECT_EQ(password->lineEdit()->displayText(), QStringLiteral("******"));
    }
    // The QApplication is shared by the tests of this program, so a style sheet left behind would
    // reach the later ones.
    qApp->setStyleSheet(QString());

    ui::EditBox remarks;
    remarks.setText(QStringLiteral("第一行"));
    // Changing the mode exchanges the inner editor: the text is carried over, and from here
    // textEdit() is set and lineEdit() is null. Code that handles both modes has to check which
    // one it got.
    remarks.setMultiLine(true);
    EXPECT_EQ(remarks.text(), QStringLiteral("第一行"));
    remarks.setText(QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(remarks.text(), QStringLiteral("第一行\n第二行"));
    ASSERT_NE(remarks.textEdit(), nullptr);
    EXPECT_EQ(remarks.lineEdit(), nullptr);
}

// --- Picture boxes -------------------------------------------------------

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // Writes straight into bytes, which is declared first so that it outlives the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(PictureBox, BytesThatAreNoPictureShowNothingAndAreKept)
{
    const QByteArray png = pngBytes(201, 201);
    // The lengths are given because these are raw bytes: 这不是图片 is five characters of three UTF-8
    // bytes, 15 in all. The entries go from plain text to data that begins like a real PNG, so a
    // test of the signature alone would not be enough to tell them from a picture.
    const QByteArray cases[] = {
        QByteArray("这不是图片", 15),
        QByteArray(5000, '\xff'),
        png.left(png.size() / 2),        // a picture cut short
        QByteArray("\x89PNG\r\n\x1a\n", 8),  // a picture's signature and nothing more
    };
    ui::PictureBox box;
    box.resize(97, 123);
    // Scaling to the box must also cope with having no image to take a size from.
    box.setScaled(true);
    for (const QByteArray& bytes : cases) {
        box.setPicture(bytes);
        // The bytes come back unchanged even if they cannot be shown, so a record that is loaded
        // and saved again does not lose them.
        EXPECT_EQ(box.picture(), bytes);
        box.grab();  // paints without a picture
    }
    EXPECT_FALSE(box.hasImage());

    // Set on the same box, so a failed picture must not keep a later good one from showing.
    box.setPicture(png);
    EXPECT_TRUE(box.hasImage());
    // The picture's own size, not that of the 97 by 123 box it is scaled to.
    EXPECT_EQ(box.imageSize(), QSize(201, 201));
    box.grab();
    box.clearPicture();
    EXPECT_FALSE(box.hasImage());
    EXPECT_TRUE(box.picture().isEmpty());
}

// --- The advanced grid ---------------------------------------------------

TEST(AdvancedGrid, HeadingsInRowZeroAndColumnZeroAndTypedCells)
{
    using Kind = ui::AdvancedGrid::CellKind;
    ui::AdvancedGrid grid;
    grid.clear();
    // One column and one row are set up first; they become column 0 and row 0, which hold the
    // headings. Data starts at row 1 and column 1.
    grid.setColumnCount(1);
    grid.setRowCount(1);
    EXPECT_EQ(grid.insertColumn(1, QStringLiteral("员工编号")), 1);
    EXPECT_EQ(grid.insertColumn(2, QStringLiteral("部门编码")), 2);
    EXPECT_EQ(grid.insertColumn(2, QStringLiteral("员工姓名")), 2);  // before 部门编码
    EXPECT_EQ(grid.insertColumn(4, QStringLiteral("基本工资")), 4);
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.appendRow(QStringLiteral("1")), 1);
    EXPECT_EQ(grid.appendRow(QStringLiteral("2")), 2);
    // Two appended rows plus the heading row.
    EXPECT_EQ(grid.rowCount(), 3);

    grid.setCellText(1, 1, ui::AdvancedGrid::kEditCell, QStringLiteral("A001"));
    grid.setCellNumber(1, 4, ui::AdvancedGrid::kEditCell, 1500.5);
    EXPECT_EQ(grid.cellText(0, 2), QStringLiteral("员工姓名"));
    EXPECT_EQ(grid.cellText(0, 3), QStringLiteral("部门编码"));
    EXPECT_EQ(grid.cellText(2, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.cell(1, 1).kind, Kind::Text);
    const ui::AdvancedGrid::CellValue amount = grid.cell(1, 4);
    EXPECT_EQ(amount.kind, Kind::Number);
    EXPECT_EQ(amount.number, 1500.5);
    EXPECT_EQ(grid.cell(2, 4).kind, Kind::Empty);
    // A position outside the grid reads as an empty cell, just like one that was never written.
    EXPECT_EQ(grid.cell(7, 7).kind, Kind::Empty);

    // What the operator types is text.
    QTableWidgetItem* edited = grid.view()->item(0, 3);
    ASSERT_NE(edited, nullptr);
    EXPECT_TRUE(edited->flags() & Qt::ItemIsEditable);
    edited->setText(QStringLiteral("1800"));
    // The edit turned a Number cell into Text, so code that reads amounts back must be ready to
    // convert "1800" and cannot rely on the number field alone.
    EXPECT_EQ(grid.cell(1, 4).kind, Kind::Text);
    EXPECT_EQ(grid.cellText(1, 4), QStringLiteral("1800"));
    EXPECT_TRUE(edited->textAlignment() & Qt::AlignRight);  // it stays on the amounts' side
    // Typed into a cell the program never wrote: the view's editor goes through the model.
    QAbstractItemModel* model = grid.view()->model();
    // Model index (1, 1) is grid cell (2, 2). No item was written there before, so its kind has to
    // be settled when the edit arrives.
    ASSERT_TRUE(model->setData(model->index(1, 1), QStringLiteral("typed")));
    EXPECT_EQ(grid.cell(2, 2).kind, Kind::Text);
    EXPECT_EQ(grid.cellText(2, 2), QStringLiteral("typed"));
    // A write over a cell takes the new value's kind and side.
    grid.setCellNumber(1, 1, ui::AdvancedGrid::kEditCell, -3);
    EXPECT_EQ(grid.cell(1, 1).kind, Kind::Number);
    EXPECT_EQ(grid.cellText(1, 1), QStringLiteral("-3"));
    EXPECT_TRUE(grid.view()->item(0, 0)->textAlignment() & Qt::AlignRight);
    // Passes 0 where the earlier writes passed kEditCell, so this write also takes away the cell's
    // editable flag, as checked below.
    grid.setCellText(1, 1, 0, QStringLiteral("A001"));
    EXPECT_EQ(grid.cell(1, 1).kind, Kind::Text);
    EXPECT_TRUE(grid.view()->item(0, 0)->textAlignment() & Qt::AlignLeft);
    EXPECT_FALSE(grid.view()->item(0, 0)->flags() & Qt::ItemIsEditable);

    // Row 0 is the heading row, so 0 serves as "no row chosen". Neither the writes nor the edits
    // above moved the cursor.
    EXPECT_EQ(grid.cursorRow(), 0);
    grid.setCursor(2, 1);
    EXPECT_EQ(grid.cursorRow(), 2);

    grid.clear();
    // clear() takes the headings away as well, so the grid has to be set up again from the first
    // column and row, as at the start of this test.
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.columnCount(), 0);
    EXPECT_EQ(grid.cursorRow(), 0);
}

TEST(AdvancedGrid, GettingTheFocusSetsNoCursor)
{
    QWidget form;
    auto* grid = new ui::AdvancedGrid(&form);
    auto* other = new QLineEdit(&form);
    other->move(0, 200);
    form.show();
    QApplication::setActiveWindow(&form);
    // In the second round the grid is cleared and rebuilt while it still has the focus; the other
    // field then takes it, so that giving it back is a real focus change.
    for (int round = 0; round < 2; ++round) {
        grid->clear();
        grid->setColumnCount(3);
        grid->setRowCount(3);
        other->setFocus(Qt::OtherFocusReason);
        grid->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(grid->view()->hasFocus());
        EXPECT_EQ(grid->cursorRow(), 0);  // the wage delete then asks for a row
    }
}

// --- Smaller controls ----------------------------------------------------

TEST(SmallControls, ButtonCopiesRunTheTemplatesHandlerAndNameThemselves)
{
    QWidget form;
    auto* templ = new ui::Button(&form);
    templ->setObjectName(QStringLiteral("按钮1"));
    templ->setGeometry(184, 104, 64, 40);
    templ->hide();
    QStringList clicked;
    QObject::connect(templ, &ui::Button::clicked, [&clicked] {
        // The handler is connected to the template only, so it learns which copy was pressed from
        // eventSource(). The cast gives null if there is no source or it is no push button, and
        // the list then shows "?".
        auto* source = qobject_cast<QPushButton*>(ui::eventSource());
        clicked << (source ? source->text() : QStringLiteral("?"));
    });
    ui::Button* seven = templ->copy(QStringLiteral("键7"));
    seven->setText(QStringLiteral("7"));
    ui::Button* plus = templ->copy(QStringLiteral("键+"));
    plus->setText(QStringLiteral("+"));
    ui::setFontSize(plus, 12);
    EXPECT_EQ(ui::fontSize(plus), 12);
    // A copy starts exactly on top of its template, with the same parent, so the caller has to
    // move it to its own place.
    EXPECT_EQ(plus->geometry(), templ->geometry());
    EXPECT_EQ(plus->parentWidget(), &form);

    seven->click();
    plus->click();
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("7"), QStringLiteral("+")}));
    // The source is set only while a handler runs; code that needs it later must keep it during
    // the event.
    EXPECT_EQ(ui::eventSource(), nullptr);
}

TEST(SmallControls, ToolbarEntriesSpinnerAndSplitterReportWhatTheHandlersNeed)
{
    QWidget form;
    form.resize(600, 400);
    auto* bar = new ui::ToolBar(&form);
    bar->setGeometry(8, 8, 600, 28);
    EXPECT_EQ(bar->appendButton(QStringLiteral("档案管理")), 0);
    // A separator takes up an index of its own, which is why the next button is 2. Handlers that
    // go by index must count separators too, and button(1) is null.
    EXPECT_EQ(bar->appendSeparator(), 1);
    EXPECT_EQ(bar->appendDropDownButton(QStringLiteral("管 理 员")), 2);
    QSignalSpy clicked(bar, &ui::ToolBar::buttonClicked);
    QSignalSpy dropDown(bar, &ui::ToolBar::dropDownClicked);
    auto* spinner = new ui::Spinner(&form);
    spinner->setGeometry(160, 72, 16, 20);
    QSignalSpy spun(spinner, &ui::Spinner::pressed);
    auto* splitter = new ui::Splitter(&form);
    splitter->setGeometry(174, 32, 3, 367);
    QSignalSpy dragged(splitter, &ui::Splitter::dragged);
    form.show();

    // Clicks the button as a whole; the mouse click below goes to the arrow. The counts of one
    // each show that neither raises the other's signal.
    bar->button(2)->click();
    const QRect arrow = bar->dropDownArrowRect(2);
    ASSERT_FALSE(arrow.isEmpty());
    QTest::mouseClick(bar->button(2), Qt::LeftButton, Qt::NoModifier, arrow.center());
    EXPECT_TRUE(bar->isSeparator(1));
    EXPECT_EQ(bar->button(1), nullptr);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
    ASSERT_EQ(dropDown.count(), 1);
    EXPECT_EQ(dropDown.at(0).at(0).toInt(), 2);
    // The second argument is the button's lower left corner in screen coordinates, so a handler
    // can open a menu right under it.
    EXPECT_EQ(dropDown.at(0).at(1).toPoint(), bar->button(2)->mapToGlobal(QPoint(0, bar->button(2)->height())));

    spinner->upButton()->click();
    spinner->downButton()->click();
    ASSERT_EQ(spun.count(), 2);
    // The argument is the step itself, 1 for up and -1 for down, so a handler can add it to its
    // number.
    EXPECT_EQ(spun.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spun.at(1).at(0).toInt(), -1);

    // The drag starts 1 pixel inside the bar and ends at 31, a move of 30. The signal carries the
    // old and the new left edge in the form's coordinates: 174 and 174 + 30 = 204.
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(1, 100));
    QTest::mouseMove(splitter, QPoint(31, 100));
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(31, 100));
    ASSERT_EQ(dragged.count(), 1);
    EXPECT_EQ(dragged.at(0).at(0).toInt(), 174);
    EXPECT_EQ(dragged.at(0).at(1).toInt(), 204);
    EXPECT_EQ(splitter->x(), 174);  // the handler moves it, not the bar itself
}

}  // namespace
