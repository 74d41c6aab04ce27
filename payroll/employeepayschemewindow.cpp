/*
 * Assigns pay schemes to employees and takes them away again. Choosing a department fills the
 * upper list with the employees of its subtree, each row keeping its record number, and a second
 * pass adds the scheme names. Double-clicking a scheme, or the context menu's removal, writes the
 * scheme number into the records of all selected rows, after checking that those records still
 * belong to the employees shown. The tables share one DataAccess, so each step makes the table it
 * needs current first.
 */
#include "payroll/employeepayschemewindow.h"

#include "data/conversions.h"
#include "data/recordlookup.h"
#include "payroll/payrollfields.h"
#include "payroll/schemeitems.h"
#include "personnel/departmenttree.h"
#include "state/globals.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/listbox.h"
#include "ui/reportlist.h"
#include "ui/tablechecks.h"
#include "ui/treeview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

namespace {

using namespace payrollfields;

const QString kEmployeeTableFile = QStringLiteral("数据库/员工信息.edb");
const QString kFailedMessage = QStringLiteral("修改员工套帐失败");
constexpr int kColumnWidth = 100;

QString employeeTablePath()
{
    return gRunDirectory + kEmployeeTableFile;
}

// A field of the current record as the list shows it: number kinds in decimal, the rest as text.
QString cellTextOf(DataAccess& access, const QString& field)
{
    // rowHoldsItsEmployee compares records with list cells through this same function; if the two
    // were formatted differently, unchanged rows would look out of date.
    if (isNumberTypeCode(access.fieldTypeCode(0, field)))
        return numberToText(access.readNumber(field));
    return access.readText(field);
}

// The personnel list closes the employee table after each load: opened
// again under its alias when no window has it open.
bool makeEmployeeTableCurrent(DataAccess& access)
{
    return ui::makeTableCurrent(access, employeeTablePath(), kEmployeeAlias);
}

bool makeSchemeTableCurrent(DataAccess& access)
{
    return ui::makeTableCurrent(access, gRunDirectory + QStringLiteral("数据库/套帐名称.edb"), kSchemeAlias);
}

// The item list of a scheme, or its columns only when the item table cannot be had.
void showItemsOf(ui::ReportList* list, qint32 scheme, DataAccess& access)
{
    if (ui::makeTableCurrent(access, gRunDirectory + QStringLiteral("数据库/套帐项目列表.edb"), kItemAlias))
        showSchemeItems(list, scheme, access, gSchemeItemFields, gSchemeItemTitles, 1);
    else
        setUpListColumns(QString(), list, access, gSchemeItemTitles, 1);
}

}  // namespace

EmployeePaySchemeWindow::EmployeePaySchemeWindow()
{
    setWindowTitle(QStringLiteral("员工套帐设定"));
    setDesignGeometry(50, 50, 670, 518);

    标签1 = create<QLabel>(QStringLiteral("标签1"), 8, 4, 128, 16);
    标签1->setText(QStringLiteral("公司的部门结构如下："));
    部门树型框 = create<ui::TreeView>(QStringLiteral("部门树型框"), 0, 22, 160, 461);
    分隔条3 = create<ui::Splitter>(QStringLiteral("分隔条3"), 159, 22, 3, 460);
    超级列表框1 = create<ui::ReportList>(QStringLiteral("超级列表框1"), 161, 22, 503, 266);
    超级列表框1->setMultiSelection(true);
    分隔条1 = create<ui::Splitter>(QStringLiteral("分隔条1"), 161, 295, 502, 3);
    标签2 = create<QLabel>(QStringLiteral("标签2"), 197, 289, 107, 14);
    标签2->setText(QStringLiteral("请选择员工适用套帐"));
    列表框1 = create<ui::ListBox>(QStringLiteral("列表框1"), 161, 304, 179, 179);
    分隔条2 = create<ui::Splitter>(QStringLiteral("分隔条2"), 338, 305, 4, 177);
    超级列表框2 = create<ui::ReportList>(QStringLiteral("超级列表框2"), 341, 304, 322, 179);

    弹出菜单 = new QMenu(QStringLiteral("弹出菜单"), this);
    弹出菜单->setObjectName(QStringLiteral("弹出菜单"));
    QAction* removeScheme = 弹出菜单->addAction(QStringLiteral("删除当前员工的套帐"));

    connect(部门树型框, &ui::TreeView::selectionChanged, this, &EmployeePaySchemeWindow::onDepartmentSelected);
    connect(列表框1, &ui::ListBox::itemSelected, this, &EmployeePaySchemeWindow::onSchemeSelected);
    connect(列表框1, &ui::ListBox::doubleClicked, this, &EmployeePaySchemeWindow::onSchemeDoubleClicked);
    connect(超级列表框1, &ui::ReportList::contextMenuRequested, this,
            &EmployeePaySchemeWindow::onEmployeeListContextMenu);
    connect(removeScheme, &QAction::triggered, this, &EmployeePaySchemeWindow::onRemoveSchemeSelected);
    connect(分隔条1, &ui::Splitter::dragged, this, &EmployeePaySchemeWindow::onSplitter1Dragged);
    connect(分隔条2, &ui::Splitter::dragged, this, &EmployeePaySchemeWindow::onSplitter2Dragged);
    connect(分隔条3, &ui::Splitter::dragged, this, &EmployeePaySchemeWindow::onSplitter3Dragged);
}

void EmployeePaySchemeWindow::onCreated()
{
    loadDepartmentTree(部门树型框, departmentTablePath(), nullptr, false, gSchemeDepartmentCodes, true);
    // The order here is the column order of the employee list. rowHoldsItsEmployee finds its
    // columns by these names, so the number and name fields must stay among them.
    gEmployeeListFields = {QStringLiteral("员工姓名"), kNumberField, kSchemeNumberField};
    fillSchemeList(this, 列表框1, *gDataAccess);
    // Fields and titles pair up by position, so a column added to one needs its partner in the
    // other.
    gSchemeItemFields = {QStringLiteral("项目名称"), QStringLiteral("项目初始值"), QStringLiteral("显示公式")};
    gSchemeItemTitles = {QStringLiteral("工资项目"), QStringLiteral("初始值"), QStringLiteral("计算公式")};
    // No scheme is selected yet: the item list gets its columns only.
    showItemsOf(超级列表框2, 列表框1->selectedValue(), *gDataAccess);
    fillSchemeNameColumn(false);
}

void EmployeePaySchemeWindow::onResized()
{
    // The controls keep their places and sizes.
}

// Adds to the list without emptying it, so a refill must clear it first, as onSchemeDoubleClicked
// does. Each entry carries its scheme number as value, which is what gets written to an employee.
void EmployeePaySchemeWindow::fillSchemeList(ui::Window* window, ui::ListBox* list, DataAccess& dataAccess)
{
    Q_UNUSED(window);
    if (!makeSchemeTableCurrent(dataAccess))
        return;
    dataAccess.first();
    const int count = dataAccess.recordCount();
    for (int i = 0; i < count; ++i) {
        list->addItem(dataAccess.readText(kSchemeNameField), truncatedOrZero(dataAccess.readNumber(kSchemeNumberField)));
        dataAccess.skip(1);
    }
}

void EmployeePaySchemeWindow::onDepartmentSelected(int item)
{
    // Tree items carry positions counted from 1 into gSchemeDepartmentCodes: with 5 codes, 3 picks
    // index 2, while 0 or 6 is ignored and leaves the list as it is.
    const int position = 部门树型框->itemValue(item);
    if (position < 1 || position > gSchemeDepartmentCodes.size())
        return;
    loadEmployeeList(employeeTablePath(), gSchemeDepartmentCodes[position - 1]);
    // loadEmployeeList has removed all columns, the scheme name column among them, so it is added
    // again after the field columns.
    fillSchemeNameColumn(false);
}

// The columns are built even when the table cannot be opened, so the list then shows its headings
// without rows and the scheme name column still follows them.
void EmployeePaySchemeWindow::loadEmployeeList(const QString& path, const QString& code)
{
    DataAccess& access = *gDataAccess;
    const bool ready = ui::makeTableCurrent(access, path, kEmployeeAlias);

    超级列表框1->removeAllRows();
    超级列表框1->removeAllColumns();
    for (const QString& field : std::as_const(gEmployeeListFields))
        超级列表框1->addColumn(field, kColumnWidth);
    if (!ready)
        return;

    access.first();
    const int count = access.recordCount();
    for (int i = 0; i < count; ++i) {
        if (isInDepartmentSubtree(access.readText(QStringLiteral("部门编码")), code)) {
            // The record number is the row's only link back to the table when a scheme is written.
            const int row = 超级列表框1->addRow(QString(), access.recordNumber());
            for (int l = 0; l < gEmployeeListFields.size(); ++l)
                超级列表框1->setCellText(row, l, cellTextOf(access, gEmployeeListFields[l]));
        }
        access.skip(1);
    }
    // Later reads and writes have to open the table again, which makeEmployeeTableCurrent does.
    access.closeTable(path);
}

// Switches between two tables for the rows: the employee record gives the scheme number, the
// scheme table its name. Reading the second makes it current, so the employee table is made
// current again for each row.
void EmployeePaySchemeWindow::fillSchemeNameColumn(bool columnExists)
{
    if (!columnExists)
        gSchemeNameColumn = 超级列表框1->addColumn(kSchemeNameField, kColumnWidth);
    DataAccess& access = *gDataAccess;
    const QString path = employeeTablePath();
    for (int row = 0; row < 超级列表框1->rowCount(); ++row) {
        // A table that cannot be had ends the fill: names read from another table would mislead.
        if (!makeEmployeeTableCurrent(access))
            return;
        access.goToRecord(超级列表框1->rowValue(row));
        const qint32 number = truncatedOrZero(access.readNumber(kSchemeNumberField));
        QString text;
        // Number 0 stands for no scheme and leaves the cell empty, while a number without a scheme
        // record gets the not-found text.
        if (number != 0) {
            if (!makeSchemeTableCurrent(access))
                return;
            access.first();
            text = findRecord(access, {{kSchemeNumberField, OperatorCode::Equal, QString::number(number)}})
                ? access.readText(kSchemeNameField)
                : QStringLiteral("未找到指定套帐");
        }
        超级列表框1->setCellText(row, gSchemeNameColumn, text);
    }
}

void EmployeePaySchemeWindow::onSchemeSelected(int index)
{
    Q_UNUSED(index);
    showItemsOf(超级列表框2, 列表框1->selectedValue(), *gDataAccess);
}

void EmployeePaySchemeWindow::onSchemeDoubleClicked()
{
    // A double click beside the entries, with none selected, names no scheme.
    if (列表框1->selectedIndex() < 0 || 超级列表框1->selectedRows().isEmpty())
        return;
    // The list is filled once: the scheme may have gone meanwhile, and a new
    // scheme may have taken its number.
    DataAccess& access = *gDataAccess;
    if (!makeSchemeTableCurrent(access))
        return;
    access.first();
    // Number and name must both match. If scheme 3 was deleted and a new scheme with another name
    // took number 3, the number alone would be found and the wrong scheme assigned; here the list
    // is refreshed instead.
    if (!findRecord(access, {{kSchemeNumberField, OperatorCode::Equal, QString::number(列表框1->selectedValue())},
                             {kSchemeNameField, OperatorCode::Equal, 列表框1->selectedText()}})) {
        ui::messageBox(ui::kListOutOfDateMessage, ui::MessageIcon::Exclamation);
        列表框1->removeAll();
        fillSchemeList(this, 列表框1, access);
        showItemsOf(超级列表框2, 列表框1->selectedValue(), access);
        return;
    }
    writeSchemeOfSelectedRows(QString::number(列表框1->selectedValue()), 列表框1->selectedText());
}

void EmployeePaySchemeWindow::onEmployeeListContextMenu(QPoint globalPos)
{
    Q_UNUSED(globalPos);
    ui::popupMenuAtCursor(弹出菜单);
}

void EmployeePaySchemeWindow::onRemoveSchemeSelected()
{
    // Removal takes the same checked path as assigning, with empty texts for the field and the
    // name cell.
    writeSchemeOfSelectedRows(QString(), QString());
}

// Works in two passes. The first only compares, so a list found out of date writes nothing at all;
// the second writes row by row, and a failed row gets a message while the others go on.
void EmployeePaySchemeWindow::writeSchemeOfSelectedRows(const QString& number, const QString& schemeName)
{
    DataAccess& access = *gDataAccess;
    const QList<int> rows = 超级列表框1->selectedRows();
    if (rows.isEmpty())
        return;
    // Another window (the personnel file) may have closed the table meanwhile.
    if (!makeEmployeeTableCurrent(access))
        return;
    // Every record must still be its row's employee: records move up when
    // others are deleted, and an employee may be renumbered elsewhere.
    for (const int row : rows) {
        if (!rowHoldsItsEmployee(row)) {
            ui::messageBox(ui::kListOutOfDateMessage, ui::MessageIcon::Exclamation);
            reloadEmployeeList();
            return;
        }
    }
    for (const int row : rows) {
        // The check has moved the table on, so each record is sought again. The cell changes only
        // after its write worked; the name belongs in the last column because fillSchemeNameColumn
        // adds it after the others.
        if (access.goToRecord(超级列表框1->rowValue(row)) && access.writeFields(kSchemeNumberField, number))
            超级列表框1->setCellText(row, 超级列表框1->columnCount() - 1, schemeName);
        else
            ui::messageBox(kFailedMessage);
    }
}

bool EmployeePaySchemeWindow::rowHoldsItsEmployee(int row)
{
    DataAccess& access = *gDataAccess;
    // indexOf gives -1 for a field not shown, and the tests below then turn the row down before
    // cellText is asked for that column.
    const int idColumn = gEmployeeListFields.indexOf(kNumberField);
    const int nameColumn = gEmployeeListFields.indexOf(kNameField);
    return access.goToRecord(超级列表框1->rowValue(row)) && idColumn >= 0 && nameColumn >= 0
        && cellTextOf(access, kNumberField) == 超级列表框1->cellText(row, idColumn)
        && cellTextOf(access, kNameField) == 超级列表框1->cellText(row, nameColumn);
}

// Acts as if the department had been chosen again, which renews the rows with their record numbers
// and scheme names.
void EmployeePaySchemeWindow::reloadEmployeeList()
{
    onDepartmentSelected(部门树型框->currentItem());
}

// Moves the border right of the tree while the lists' right edge stays put. From 159 to 179, d is
// 20: the tree widens from 160 to 180, and 超级列表框1 goes from x 161, width 503 to x 181, width 483,
// ending at 664 both times.
void EmployeePaySchemeWindow::onSplitter3Dragged(int previous, int position)
{
    const int d = position - previous;
    部门树型框->resize(部门树型框->width() + d, 部门树型框->height());
    分隔条3->move(position, 分隔条3->y());
    for (ui::ReportList* list : {超级列表框1, 超级列表框2})
        list->setGeometry(list->x() + d, list->y(), list->width() - d, list->height());
    // These take their places from the lists, so the lists must be moved first. The offsets repeat
    // the constructor's layout: 341 - 3 = 338 for 分隔条2 and 161 + 36 = 197 for 标签2.
    列表框1->move(超级列表框1->x(), 列表框1->y());
    分隔条2->move(超级列表框2->x() - 3, 分隔条2->y());
    分隔条1->setGeometry(超级列表框1->x(), 分隔条1->y(), 超级列表框1->width(), 分隔条1->height());
    标签2->move(列表框1->x() + 36, 标签2->y());
}

void EmployeePaySchemeWindow::onSplitter2Dragged(int previous, int position)
{
    // The limit keeps the scheme list from a negative width, and d must be taken after it. From
    // 338, a drag to 100 becomes 161, d is -177 and the width drops from 179 to 2.
    position = std::max(position, 列表框1->x());
    const int d = position - previous;
    列表框1->resize(列表框1->width() + d, 列表框1->height());
    分隔条2->move(position, 分隔条2->y());
    超级列表框2->setGeometry(超级列表框2->x() + d, 超级列表框2->y(), 超级列表框2->width() - d, 超级列表框2->height());
}

void EmployeePaySchemeWindow::onSplitter1Dragged(int previous, int position)
{
    // Keeps some height for the upper list: with its top at 22 the limit is 30, so a drag from 295
    // to 10 gives d = -265 and a height of 266 - 265 = 1.
    position = std::max(position, 超级列表框1->y() + 8);
    const int d = position - previous;
    超级列表框1->resize(超级列表框1->width(), 超级列表框1->height() + d);
    分隔条1->move(分隔条1->x(), position);
    // The lower lists move by d and lose d in height, so their bottom edge stays at 304 + 179 =
    // 483. 分隔条2 copies its place from 超级列表框2 and therefore has to follow this loop.
    for (QWidget* lower : {static_cast<QWidget*>(列表框1), static_cast<QWidget*>(超级列表框2)})
        lower->setGeometry(lower->x(), lower->y() + d, lower->width(), lower->height() - d);
    分隔条2->setGeometry(分隔条2->x(), 超级列表框2->y(), 分隔条2->width(), 超级列表框2->height());
    标签2->move(标签2->x(), 标签2->y() + d);
}
