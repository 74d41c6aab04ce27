/*
 * Lists the pay schemes and the wage items of the selected one, adds and deletes schemes, deletes
 * items and opens the item editor. The three tables share one DataAccess that works on its current
 * table, so a method makes its table current before touching it. Scheme rows carry the scheme
 * number as their value, item rows a record number. Before a selected row is edited or deleted,
 * the handlers compare it with its record and reload both lists when they differ. Scheme refills
 * block the list's signals, so reloadItemList has to follow them.
 */
#include "payroll/payschemewindow.h"

#include "data/conversions.h"
#include "data/dataaccess.h"
#include "data/recordlookup.h"
#include "payroll/addwageitemwindow.h"
#include "payroll/itemrecords.h"
#include "payroll/payrollfields.h"
#include "payroll/schemeitems.h"
#include "state/globals.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/reportlist.h"
#include "ui/tablechecks.h"

#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>

namespace {

using namespace payrollfields;

const QString kNetPayName = QStringLiteral("实发工资");
// Both the preset answer and the mark of an untouched box: addScheme asks again while the answer
// still equals it.
const QString kNameHint = QStringLiteral("请输入套帐名称");

// The path is joined without a separator, so gRunDirectory has to end with one.
QString schemeTablePath() { return gRunDirectory + QStringLiteral("数据库/套帐名称.edb"); }
QString itemTablePath() { return gRunDirectory + QStringLiteral("数据库/套帐项目列表.edb"); }
QString employeeTablePath() { return gRunDirectory + QStringLiteral("数据库/员工信息.edb"); }

DataAccess& tables() { return *gDataAccess; }

// After a false result another table may still be current, so callers must not go on to read or
// write.
bool makeSchemeTableCurrent() { return ui::makeTableCurrent(tables(), schemeTablePath(), kSchemeAlias); }
bool makeItemTableCurrent() { return ui::makeTableCurrent(tables(), itemTablePath(), kItemAlias); }
bool makeEmployeeTableCurrent() { return ui::makeTableCurrent(tables(), employeeTablePath(), kEmployeeAlias); }

// Finds, from the first record of the current table, the record named by
// number, else record number, else text field value; false when none is given or found.
bool locate(qint32 number, const QString& numberField, int recordNumber, const QString& name,
            const QString& nameField)
{
    tables().first();
    // 0 and an empty name stand for not given, and the first key given decides: a number that is
    // not found does not fall back to the record number or the name.
    if (number != 0)
        return findRecord(tables(), {{numberField, OperatorCode::Equal, QString::number(number)}});
    if (recordNumber != 0)
        return tables().goToRecord(recordNumber);
    if (!name.isEmpty())
        return findRecord(tables(), {{nameField, OperatorCode::Equal, name}});
    return false;
}

}  // namespace

PaySchemeWindow::PaySchemeWindow()
{
    setWindowTitle(QStringLiteral("工资套帐维护"));
    setDesignSize(617, 431);

    // The two panels behind the button rows come first so the buttons lie on them.
    标签2 = create<QLabel>(QStringLiteral("标签2"), 1, 2, 173, 29);
    标签1 = create<QLabel>(QStringLiteral("标签1"), 176, 2, 435, 29);
    for (QLabel* panel : {标签2, 标签1})
        panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);

    增加套帐按钮 = create<ui::Button>(QStringLiteral("增加套帐按钮"), 5, 5, 80, 23);
    增加套帐按钮->setText(QStringLiteral("增加套帐"));
    删除套帐按钮 = create<ui::Button>(QStringLiteral("删除套帐按钮"), 90, 5, 80, 23);
    删除套帐按钮->setText(QStringLiteral("删除套帐"));
    增加项目按钮 = create<ui::Button>(QStringLiteral("增加项目按钮"), 180, 5, 80, 23);
    增加项目按钮->setText(QStringLiteral("增加项目"));
    编辑工资项目按钮 = create<ui::Button>(QStringLiteral("编辑工资项目按钮"), 264, 5, 120, 23);
    编辑工资项目按钮->setText(QStringLiteral("编辑当前工资项目"));
    删除工资项目按钮 = create<ui::Button>(QStringLiteral("删除工资项目按钮"), 388, 5, 87, 23);
    删除工资项目按钮->setText(QStringLiteral("删除工资项目"));

    超级列表框1 = create<ui::ReportList>(QStringLiteral("超级列表框1"), 0, 32, 174, 368);
    超级列表框1->addColumn(QStringLiteral("序号"), 40);
    超级列表框1->addColumn(QStringLiteral("套帐名称"), 100);
    分隔条1 = create<ui::Splitter>(QStringLiteral("分隔条1"), 174, 32, 3, 367);
    超级列表框2 = create<ui::ReportList>(QStringLiteral("超级列表框2"), 176, 32, 435, 368);

    套帐菜单 = new QMenu(this);
    QAction* addSchemeAction = 套帐菜单->addAction(QStringLiteral("增加套帐"));
    QAction* deleteSchemeAction = 套帐菜单->addAction(QStringLiteral("删除套帐"));
    项目菜单 = new QMenu(this);
    QAction* addItemAction = 项目菜单->addAction(QStringLiteral("添加新工资项目"));
    项目菜单->addSeparator();
    QAction* editItemAction = 项目菜单->addAction(QStringLiteral("编辑"));
    项目菜单->addSeparator();
    QAction* deleteItemAction = 项目菜单->addAction(QStringLiteral("删除"));

    connect(超级列表框1, &ui::ReportList::currentRowChanged, this, &PaySchemeWindow::onSchemeRowChanged);
    connect(超级列表框1, &ui::ReportList::doubleClicked, this, &PaySchemeWindow::onSchemeListDoubleClicked);
    connect(超级列表框1, &ui::ReportList::contextMenuRequested, this, &PaySchemeWindow::onSchemeListRightClicked);
    connect(超级列表框2, &ui::ReportList::rowActivated, this, &PaySchemeWindow::onItemRowActivated);
    connect(超级列表框2, &ui::ReportList::doubleClicked, this, &PaySchemeWindow::onItemListDoubleClicked);
    connect(超级列表框2, &ui::ReportList::contextMenuRequested, this, &PaySchemeWindow::onItemListRightClicked);
    connect(增加套帐按钮, &ui::Button::clicked, this, &PaySchemeWindow::onAddSchemeClicked);
    connect(addSchemeAction, &QAction::triggered, this, &PaySchemeWindow::onAddSchemeClicked);
    connect(删除套帐按钮, &ui::Button::clicked, this, &PaySchemeWindow::onDeleteSchemeClicked);
    connect(deleteSchemeAction, &QAction::triggered, this, &PaySchemeWindow::onDeleteSchemeClicked);
    connect(增加项目按钮, &ui::Button::clicked, this, &PaySchemeWindow::onAddItemClicked);
    connect(addItemAction, &QAction::triggered, this, &PaySchemeWindow::onAddItemClicked);
    connect(编辑工资项目按钮, &ui::Button::clicked, this, &PaySchemeWindow::onEditItemClicked);
    connect(editItemAction, &QAction::triggered, this, &PaySchemeWindow::onEditItemClicked);
    connect(删除工资项目按钮, &ui::Button::clicked, this, &PaySchemeWindow::onDeleteItemClicked);
    connect(deleteItemAction, &QAction::triggered, this, &PaySchemeWindow::onDeleteItemClicked);
    connect(分隔条1, &ui::Splitter::dragged, this, &PaySchemeWindow::onSplitterDragged);
}

void PaySchemeWindow::onCreated()
{
    // The scheme list comes first because the items shown belong to its selected row.
    reloadSchemeList(0);
    reloadItemList();
}

void PaySchemeWindow::reloadSchemeList(int row)
{
    {
        // Every caller shows the items once afterwards: no item refill (and
        // no repeated failure message) for each step of the scheme refill.
        const QSignalBlocker quiet(超级列表框1);
        超级列表框1->removeAllRows();
        if (makeSchemeTableCurrent()) {
            tables().first();
            const int count = tables().recordCount();
            for (int i = 1; i <= count; ++i) {
                // The row value is the scheme number, which later searches use; the first column
                // is just the position in the table.
                const int r =
                    超级列表框1->addRow(QString::number(i), truncatedClamped(tables().readNumber(kSchemeNumberField)));
                超级列表框1->setCellText(r, 1, tables().readText(kSchemeNameField));
                tables().skip(1);
            }
        }
        超级列表框1->setCurrentRow(row);
    }
    // The rows of another scheme's items keep no selected position.
    超级列表框2->setCurrentRow(-1);
}

void PaySchemeWindow::reloadItemList()
{
    static const QStringList fields{kItemNameField, QStringLiteral("项目初始值"), QStringLiteral("显示公式")};
    static const QStringList titles{QStringLiteral("工资项目名称"), QStringLiteral("项目初始值"),
                                    QStringLiteral("项目计算公式")};
    // The position is kept across the refill, not the item. reloadSchemeList sets it to -1
    // beforehand, so after a scheme refill no item is selected.
    const int kept = 超级列表框2->currentRow();
    // Remembered together with the item numbers so that itemRowHolds can later compare a record
    // with what was listed.
    m_listedScheme = 超级列表框1->selectedValue();
    if (makeItemTableCurrent()) {
        showSchemeItems(超级列表框2, m_listedScheme, tables(), fields, titles, 1, &m_listedItemNumbers);
    } else {
        // Without the table the list gets its titles and no item numbers, and itemRowHolds then
        // rejects any row.
        setUpListColumns(QString(), 超级列表框2, tables(), titles, 1);
        m_listedItemNumbers.clear();
    }
    超级列表框2->setCurrentRow(kept);
}

bool PaySchemeWindow::schemeRowHolds(int row)
{
    // Needs the scheme table current and a valid row. The number alone would not do: addScheme
    // gives the largest number plus one, so once scheme 5 of 5 is deleted the next new scheme is 5
    // again, and the name tells them apart.
    tables().first();
    return findRecord(tables(), {{kSchemeNumberField, OperatorCode::Equal, QString::number(超级列表框1->rowValue(row))},
                                 {kSchemeNameField, OperatorCode::Equal, 超级列表框1->cellText(row, 1)}});
}

bool PaySchemeWindow::itemRowHolds(int row)
{
    // Needs the item table current. The row value is a record number, which may belong to another
    // item after deletions elsewhere, so the scheme and item numbers are compared too. The order
    // of the terms matters: the range test guards at(row), and goToRecord selects the record that
    // the two reads use.
    return row >= 0 && row < m_listedItemNumbers.size() && tables().goToRecord(超级列表框2->rowValue(row))
        && truncatedClamped(tables().readNumber(kSchemeNumberField)) == m_listedScheme
        && truncatedClamped(tables().readNumber(kItemNumberField)) == m_listedItemNumbers.at(row);
}

void PaySchemeWindow::reloadOutOfDateLists()
{
    ui::messageBox(ui::kListOutOfDateMessage, ui::MessageIcon::Exclamation);
    // The same scheme stays selected while it is there; a new one of its number is another.
    const int row = 超级列表框1->currentRow();
    // Read before the refill empties the list. With no row selected the loop below does not run
    // and the first row stays current.
    const int scheme = 超级列表框1->rowValue(row);
    const QString name = 超级列表框1->cellText(row, 1);
    reloadSchemeList(0);
    for (int r = 0; row >= 0 && r < 超级列表框1->rowCount(); ++r) {
        if (超级列表框1->rowValue(r) == scheme && 超级列表框1->cellText(r, 1) == name) {
            const QSignalBlocker quiet(超级列表框1);
            超级列表框1->setCurrentRow(r);
            break;
        }
    }
    reloadItemList();
}

void PaySchemeWindow::addScheme()
{
    QString name;
    for (;;) {
        const std::optional<QString> answer =
            ui::inputBox(QStringLiteral("请输入要增加的套帐名称："), QStringLiteral("输入套帐名称"), kNameHint);
        if (!answer)
            return;
        if (*answer != kNameHint) {
            name = *answer;
            break;
        }
    }
    const int selectedBefore = 超级列表框1->currentRow();
    // Both tables before either is written.
    if (!makeItemTableCurrent() || !makeSchemeTableCurrent())
        return;

    // The scheme table was opened last and is the current one here. The sum is 64-bit so that
    // adding one to 2147483647 does not overflow; an empty table gives scheme 1.
    const qint64 scheme = qint64(largestNumber(tables(), kSchemeNumberField)) + 1;
    const bool schemeAdded = appendRecordWith(
        tables(), {{kSchemeNumberField, QString::number(scheme)}, {kSchemeNameField, name}});
    // The new scheme is the last row, however many another window added meanwhile.
    const int newRow = tables().recordCount() - 1;
    bool itemAdded = false;
    if (schemeAdded && makeItemTableCurrent()) {
        // Item numbers run across the whole item table and not per scheme, because formula
        // references go by number alone. The new item's formula refers to itself: when the largest
        // number is 41, the item is 42 with ":g42@", which evaluateFormula resolves to the item's
        // own 项目初始值.
        const qint64 item = qint64(largestNumber(tables(), kItemNumberField)) + 1;
        itemAdded = appendRecordWith(tables(), {{kSchemeNumberField, QString::number(scheme)},
                                              {kItemNumberField, QString::number(item)},
                                              {kItemNameField, kNetPayName},
                                              {QStringLiteral("项目公式"), itemReference(qint32(item))},
                                              {QStringLiteral("显示公式"), kNetPayName}});
    }
    if (schemeAdded && !itemAdded) {
        // A scheme without its built-in item is no scheme: take it back.
        if (makeSchemeTableCurrent() && tables().last())
            tables().deleteRecord();
    }
    if (!itemAdded)
        ui::messageBox(QStringLiteral("增加套帐失败"));
    // A successful add selects the new row; after a failure the earlier selection comes back.
    reloadSchemeList(itemAdded ? newRow : selectedBefore);
    reloadItemList();
}

bool PaySchemeWindow::deleteScheme(qint32 schemeNumber, int recordNumber, const QString& schemeName)
{
    const QString question = QStringLiteral("是否确定删除套帐？\r\n删除套帐后，以前拥有该套帐的员工都会改变成“未指定套帐”");
    if (ui::messageBox(question, ui::MessageIcon::None, ui::MessageButtons::OkCancel,
                       QStringLiteral("是否确定删除套帐"))
        != ui::MessageAnswer::Ok)
        return false;

    // Every table it changes before any is changed. The personnel list closes
    // the employee table after each load, so it may have to be opened again.
    if (!makeItemTableCurrent() || !makeEmployeeTableCurrent() || !makeSchemeTableCurrent())
        return false;
    if (!locate(schemeNumber, kSchemeNumberField, recordNumber, schemeName, kSchemeNameField))
        return false;
    // Read while the record still exists: this number selects the items and employees below,
    // whichever key the caller used to name the scheme.
    const qint32 scheme = truncatedClamped(tables().readNumber(kSchemeNumberField));
    if (!tables().deleteRecord())
        return false;
    const QList<ConditionPart> ofScheme{{kSchemeNumberField, OperatorCode::Equal, QString::number(scheme)}};

    // Its items: after a delete the record before the deleted one is
    // current, so one step on is the record that followed it.
    if (makeItemTableCurrent()) {
        tables().first();
        // The search goes on from the current record, so the table is walked once. With items of
        // the scheme at records 4 and 5, deleting 4 makes 3 current, and the step on lands on the
        // former 5, now 4.
        while (findRecord(tables(), ofScheme)) {
            // The step below relies on the move back that a delete makes, so a failed delete ends
            // the loop.
            if (!tables().deleteRecord())
                break;
            tables().skip(1);
            if (tables().isAfterLast())
                break;
        }
    }

    // Its employees go back to no scheme.
    if (makeEmployeeTableCurrent()) {
        tables().first();
        while (findRecord(tables(), ofScheme)) {
            // Here the record stays in place, so the step leads straight to the next one, also
            // when the write failed. isAfterLast ends the walk before a search past the end.
            tables().writeNumber(kSchemeNumberField, 0);
            tables().skip(1);
            if (tables().isAfterLast())
                break;
        }
    }

    reloadSchemeList(0);
    reloadItemList();
    return true;
}

bool PaySchemeWindow::deleteWageItem(qint32 itemNumber, int recordNumber, const QString& itemName)
{
    if (ui::messageBox(QStringLiteral("是否确定删除当前工资项目？"), ui::MessageIcon::Question,
                       ui::MessageButtons::OkCancel, QStringLiteral("是否删除当前项目？"))
        != ui::MessageAnswer::Ok)
        return false;
    if (!makeItemTableCurrent())
        return false;
    if (!locate(itemNumber, kItemNumberField, recordNumber, itemName, kItemNameField))
        return false;
    if (!tables().deleteRecord())
        return false;
    // Other items' stored formulas keep their text; the one record is all that changes.
    reloadItemList();
    return true;
}

void PaySchemeWindow::openWageItemWindow(int mode)
{
    // Mode 2 edits the selected item, mode 1 adds one. The mode is handed over in a global, so it
    // has to be set before the window opens.
    gRequestedItemMode = mode;
    // The editor goes by the selected rows: they must still name their records.
    if (!makeItemTableCurrent())
        return;
    // Editing depends on the item row, adding on the scheme row, so each mode checks its own list.
    // With no row selected there, the window opens without that check.
    if (mode == 2) {
        const int row = 超级列表框2->currentRow();
        if (row >= 0 && !itemRowHolds(row)) {
            reloadOutOfDateLists();
            return;
        }
    } else if (超级列表框1->currentRow() >= 0) {
        if (!makeSchemeTableCurrent())
            return;
        if (!schemeRowHolds(超级列表框1->currentRow())) {
            reloadOutOfDateLists();
            return;
        }
    }
    // The modal window runs its own event loop, in which this window can be closed and deleted.
    // The QPointer turns null then, so it is tested before isDestroyed is called.
    QPointer<PaySchemeWindow> guard(this);
    ui::loadModal<AddWageItemWindow>(this);
    if (guard && !isDestroyed())
        reloadItemList();
}

void PaySchemeWindow::onSchemeRowChanged()
{
    // Reached when the operator changes the row; the refills in this class block the signal and
    // call reloadItemList themselves.
    reloadItemList();
}

void PaySchemeWindow::onSchemeListDoubleClicked()
{
    if (超级列表框1->currentRow() < 0)
        addScheme();
}

void PaySchemeWindow::onSchemeListRightClicked()
{
    ui::popupMenuAtCursor(套帐菜单);
}

void PaySchemeWindow::onItemRowActivated()
{
    openWageItemWindow(2);
}

void PaySchemeWindow::onItemListDoubleClicked()
{
    // With a current row the double-click is left to rowActivated, which opens the editor in mode
    // 2.
    if (超级列表框2->currentRow() < 0)
        openWageItemWindow(1);
}

void PaySchemeWindow::onItemListRightClicked()
{
    ui::popupMenuAtCursor(项目菜单);
}

void PaySchemeWindow::onAddSchemeClicked()
{
    addScheme();
}

void PaySchemeWindow::onDeleteSchemeClicked()
{
    if (超级列表框1->currentRow() < 0) {
        ui::messageBox(QStringLiteral("请选择要删除的套帐项目"));
        return;
    }
    if (!makeSchemeTableCurrent())
        return;
    // Compares within the current table, hence the scheme table is selected first. deleteScheme
    // then gets the number just confirmed.
    if (!schemeRowHolds(超级列表框1->currentRow())) {
        reloadOutOfDateLists();
        return;
    }
    deleteScheme(超级列表框1->selectedValue(), 0, QString());
}

void PaySchemeWindow::onAddItemClicked()
{
    openWageItemWindow(1);
}

void PaySchemeWindow::onEditItemClicked()
{
    openWageItemWindow(2);
}

void PaySchemeWindow::onDeleteItemClicked()
{
    const int row = 超级列表框2->currentRow();
    if (row >= 0) {
        if (!makeItemTableCurrent())
            return;
        if (!itemRowHolds(row)) {
            reloadOutOfDateLists();
            return;
        }
    }
    // The value of an item row is its record number, so it goes in as the second argument; an item
    // number other than 0 would take precedence in locate.
    deleteWageItem(0, 超级列表框2->selectedValue(), QString());
}

void PaySchemeWindow::onSplitterDragged(int previousPosition, int newPosition)
{
    // Dragging from 174 to 200 gives d = 26: the item list moves from x 176 to 202 and shrinks
    // from 435 to 409, so its right edge stays at 611, and the scheme list widens from 174 to 200.
    const int d = newPosition - previousPosition;
    auto moveItemList = [this, d] {
        超级列表框2->setGeometry(超级列表框2->x() + d, 超级列表框2->y(), 超级列表框2->width() - d,
                                 超级列表框2->height());
    };
    auto widenSchemeList = [this, d] {
        超级列表框1->resize(超级列表框1->width() + d, 超级列表框1->height());
    };
    // Grow into the space the other list has given up, never over it.
    if (d > 0) {
        moveItemList();
        分隔条1->move(newPosition, 分隔条1->y());
        widenSchemeList();
    } else {
        widenSchemeList();
        分隔条1->move(newPosition, 分隔条1->y());
        moveItemList();
    }
}
