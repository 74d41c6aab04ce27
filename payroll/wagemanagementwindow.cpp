#include "payroll/wagemanagementwindow.h"

#include "data/conversions.h"
#include "data/localdataaccess.h"
#include "data/recordlookup.h"
#include "payroll/buildwagetablewindow.h"
#include "payroll/payrollfields.h"
#include "payroll/wagejoin.h"
#include "payroll/wagetable.h"
#include "personnel/departmenttree.h"
#include "state/globals.h"
#include "ui/advancedgrid.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStyle>

#include <cmath>

namespace {

using namespace payrollfields;

// The work tables, under bare names in the working directory.
const QString kItemsFile = QStringLiteral("c.edb");
// Holds the wage records of the chosen scheme, year and month, cut down to the employee number and
// the item columns that are shown; opened as "a".
const QString kWagesFile = QStringLiteral("a.edb");
// Holds number, name and department code of the employees in the chosen department's subtree;
// opened as "b".
const QString kEmployeesFile = QStringLiteral("b.edb");
// Holds the scheme's items during a recalculation. Their initial values are overwritten for each
// grid row, which is why the work is done on a copy and not in the item table.
const QString kRecalcFile = QStringLiteral("as.edb");

// Scheme numbers are read as doubles, so they are compared with a small margin; whole numbers lie
// at least 1 apart and cannot be mixed up by it.
constexpr double kNumberTolerance = 1e-7;

void showFailure(const QString& text)
{
    ui::messageBox(text);
}

// The first bytes of a text in the program's code page, never half a character.
QString leftBytes(const QString& text, int bytes)
{
    // With a limit of 4, "2005年" gives "2005": the digits use one byte each, and the two bytes of
    // the last character would pass the limit.
    int used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is measured and taken as one character, so the cut cannot fall between
        // its halves.
        const qsizetype step = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int width = gbkByteLength(text.mid(end, step));
        if (used + width > bytes)
            break;
        used += width;
        end += step;
    }
    return text.left(end);
}

// The 套帐编号 of the last pay scheme of exactly that name; 0 when none has it.
qint32 schemeNumberByName(DataAccess& access, const QString& name)
{
    qint32 number = 0;
    access.first();
    const QList<ConditionPart> parts{{kSchemeNameField, OperatorCode::Equal, name}};
    // The search goes on after a match, so a later scheme of the same name replaces the number
    // found before.
    while (findRecord(access, parts)) {
        number = qint32(std::trunc(access.readNumber(kSchemeNumberField)));
        // Stepping past the match keeps the search from finding it again without end.
        if (!access.skip(1) || access.isAfterLast())
            break;
    }
    return number;
}

// The item columns of the wage table: its fields after the four key fields.
QSet<QString> wageItemColumns(DataAccess& access)
{
    QSet<QString> keys{kNumberField, kYearField, kMonthField, kSchemeTypeField};
    QSet<QString> columns;
    const int count = access.fieldCount();
    for (int f = 5; f <= count; ++f) {
        const QString name = access.fieldName(f);
        // The key names are tested besides the position, so a key field that stands fifth or later
        // is not taken for an item.
        if (!keys.contains(name))
            columns.insert(name);
    }
    return columns;
}

}  // namespace

WageManagementWindow::WageManagementWindow()
{
    setWindowTitle(QStringLiteral("工资管理窗口"));
    setDesignSize(655, 500);

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("编辑"));
    editMenu->setObjectName(QStringLiteral("编辑"));
    建工资菜单 = editMenu->addAction(QStringLiteral("建工资"));
    修改工资菜单 = editMenu->addAction(QStringLiteral("修改工资"));
    删除工资菜单 = editMenu->addAction(QStringLiteral("删除工资"));

    工具条1 = create<ui::ToolBar>(QStringLiteral("工具条1"), 0, 0, 655, 40);
    工具条1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    工具条1->appendButton(QStringLiteral("建工资"), style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    工具条1->appendButton(QStringLiteral("修改工资"), style()->standardIcon(QStyle::SP_DialogApplyButton));
    工具条1->appendButton(QStringLiteral("删除工资"), style()->standardIcon(QStyle::SP_TrashIcon));

    所有部门列表标签 = create<QLabel>(QStringLiteral("所有部门列表标签"), 10, 43, 134, 40);
    所有部门列表标签->setText(QStringLiteral("所有部门列表："));

    分组框1 = create<QGroupBox>(QStringLiteral("分组框1"), 168, 43, 470, 40);
    标签4 = create<QLabel>(QStringLiteral("标签4"), 11, 9, 34, 24, 分组框1);
    标签4->setText(QStringLiteral("日期："));
    组合框1 = create<ui::ComboBox>(QStringLiteral("组合框1"), 44, 13, 56, 20, 分组框1);
    标签2 = create<QLabel>(QStringLiteral("标签2"), 102, 13, 14, 20, 分组框1);
    标签2->setText(QStringLiteral("年"));
    // Four pixels right of its place, the same right edge: at 112 it would
    // cover the end of the "年" before it.
    组合框3 = create<ui::ComboBox>(QStringLiteral("组合框3"), 116, 13, 40, 20, 分组框1);
    标签1 = create<QLabel>(QStringLiteral("标签1"), 157, 13, 14, 20, 分组框1);
    标签1->setText(QStringLiteral("月"));
    标签3 = create<QLabel>(QStringLiteral("标签3"), 176, 12, 58, 20, 分组框1);
    标签3->setText(QStringLiteral("工资套账："));
    组合框2 = create<ui::ComboBox>(QStringLiteral("组合框2"), 234, 12, 138, 20, 分组框1);
    查工资 = create<ui::Button>(QStringLiteral("查工资"), 387, 11, 69, 24, 分组框1);
    查工资->setText(QStringLiteral("查看"));

    部门树型框 = create<ui::TreeView>(QStringLiteral("部门树型框"), 4, 88, 160, 339);
    表格1 = create<ui::AdvancedGrid>(QStringLiteral("表格1"), 168, 88, 470, 339);
    状态条1 = create<ui::StatusBar>(QStringLiteral("状态条1"), 0, 450, 655, 22);
    状态条1->setPartText(0, QStringLiteral("员工人数为："));

    connect(工具条1, &ui::ToolBar::buttonClicked, this, &WageManagementWindow::onToolbarButtonClicked);
    connect(建工资菜单, &QAction::triggered, this, &WageManagementWindow::onBuildWagesSelected);
    connect(修改工资菜单, &QAction::triggered, this, &WageManagementWindow::onModifyWagesSelected);
    connect(删除工资菜单, &QAction::triggered, this, &WageManagementWindow::onDeleteWagesSelected);
    connect(组合框1, &ui::ComboBox::itemChosen, this, &WageManagementWindow::onYearSelected);
    connect(组合框1, &ui::ComboBox::textEdited, this, &WageManagementWindow::onYearSelected);
    connect(组合框1, &ui::ComboBox::listClosed, this, &WageManagementWindow::onYearListClosed);
    connect(组合框3, &ui::ComboBox::listClosed, this, &WageManagementWindow::onMonthListClosed);
    connect(组合框2, &ui::ComboBox::listClosed, this, &WageManagementWindow::onSchemeListClosed);
    connect(查工资, &ui::Button::clicked, this, &WageManagementWindow::onQueryClicked);
    connect(部门树型框, &ui::TreeView::itemActivated, this, &WageManagementWindow::onDepartmentActivated);
}

// The order matters: tables are opened first, the months depend on the selected year, and the
// closing query reads the tree, the year, the month and the scheme, so all four must be filled
// before it.
void WageManagementWindow::onCreated()
{
    openAllTables();
    QStringList codes;
    loadDepartmentTree(部门树型框, gRunDirectory + QStringLiteral("数据库/部门信息.edb"), nullptr, false, codes,
                       false);
    // The query takes its department from the current tree item, so one is selected beforehand.
    部门树型框->setCurrentItem(1);
    fillYearList();
    fillMonthList();

    DataAccess& access = *gDataAccess;
    access.selectTable(kSchemeAlias);
    access.first();
    const int schemes = access.recordCount();
    for (int i = 0; i < schemes; ++i) {
        组合框2->appendItem(access.readText(access.fieldName(2)));
        access.skip(1);
    }
    // An empty list gets -1, no selection, instead of a row that does not exist.
    组合框2->setCurrentIndex(组合框2->count() > 0 ? 0 : -1);
    onQueryClicked();
}

void WageManagementWindow::onResized()
{
    工具条1->setGeometry(工具条1->x(), 工具条1->y(), clientWidth(), 工具条1->height());
    const int top = 工具条1->y() + 工具条1->height();
    所有部门列表标签->move(所有部门列表标签->x(), top);
    分组框1->move(分组框1->x(), top);
    const int listTop = 分组框1->y() + 分组框1->height() + 4;
    // The 8 stands for two gaps of 4 pixels, above and below the lists. With toolbar and group box
    // 40 high each and a status bar of 22, a client height of 472 gives lists from 84 to 446.
    const int listHeight = clientHeight() - 分组框1->y() - 分组框1->height() - 状态条1->height() - 8;
    部门树型框->setGeometry(部门树型框->x(), listTop, 部门树型框->width(), listHeight);
    表格1->setGeometry(表格1->x(), listTop, clientWidth() - 表格1->x() - 4, listHeight);
}

// --- Year and month lists --------------------------------------------------

void WageManagementWindow::fillYearList()
{
    组合框1->clear();
    DataAccess& access = *gDataAccess;
    access.selectTable(kWageAlias);
    QStringList years;
    collectDistinctValues(kWageAlias, kYearField, years, access);
    // Each distinct year text is cut to at most four bytes before it goes into the list.
    for (const QString& year : std::as_const(years))
        组合框1->appendItem(leftBytes(year, 4));
    组合框1->setCurrentIndex(组合框1->count() > 0 ? 0 : -1);
}

void WageManagementWindow::fillMonthList()
{
    组合框3->clear();
    DataAccess& access = *gDataAccess;
    // Read after the year box has been filled or changed; months are collected for this year
    // alone.
    const QString year = 组合框1->selectedText();
    QSet<QString> months;
    if (access.selectTable(kWageAlias)) {
        access.first();
        const int count = access.recordCount();
        for (int i = 0; i < count; ++i) {
            if (access.readText(kYearField) == year) {
                const QString month = access.readText(kMonthField);
                // The set keeps each month to one entry, in order of first appearance and
                // unsorted: records of months 12, 3 and 12 give 12, 3.
                if (!months.contains(month)) {
                    months.insert(month);
                    组合框3->appendItem(month);
                }
            }
            access.skip(1);
        }
    }
    组合框3->setCurrentIndex(组合框3->count() > 0 ? 0 : -1);
}

void WageManagementWindow::onYearSelected()
{
    fillMonthList();
}

// A query reads several tables, so it waits until a list closes instead of running at each entry
// passed over.
void WageManagementWindow::onYearListClosed() { onQueryClicked(); }
void WageManagementWindow::onMonthListClosed() { onQueryClicked(); }
void WageManagementWindow::onSchemeListClosed() { onQueryClicked(); }
void WageManagementWindow::onDepartmentActivated() { onQueryClicked(); }

// --- Commands -----------------------------------------------------------------

void WageManagementWindow::onToolbarButtonClicked(int index)
{
    switch (index) {
    case 0: onBuildWagesSelected(); break;
    case 1: onModifyWagesSelected(); break;
    case 2: onDeleteWagesSelected(); break;
    default: break;
    }
}

void WageManagementWindow::onBuildWagesSelected()
{
    // The build window refreshes the year and month lists itself.
    ui::loadModal<BuildWageTableWindow>();
}

// --- The query ------------------------------------------------------------------

bool WageManagementWindow::isSelectedSchemeItem()
{
    // Run by copyAccepted while it walks the item table. It compares with m_schemeNumber, which
    // runQuery sets before it starts the copy.
    return std::fabs(gDataAccess->readNumber(kSchemeNumberField) - m_schemeNumber) <= kNumberTolerance;
}

// Asked of every wage record: read straight from the table, the texts as the
// data-access object gives them.
bool WageManagementWindow::isSelectedWageRecord(TableDatabase& database)
{
    // The wage table keeps the scheme number as text, so scheme 3 is matched as "3" through
    // m_schemeText. All three values have to agree as exact texts.
    return database.readText(kSchemeTypeField) == m_schemeText && database.readText(kYearField) == m_year
        && database.readText(kMonthField) == m_month;
}

bool WageManagementWindow::isInSelectedDepartment()
{
    // Depends on the code that onQueryClicked looked up before it called runQuery.
    return isInDepartmentSubtree(gDataAccess->readText(kCodeField), m_departmentCode);
}

// Rebuilds the sheet from the present choices: the tables are opened, the department's code is
// looked up, the grid is emptied, and runQuery does the rest. The window's other methods call it
// after a change to show what is now stored.
void WageManagementWindow::onQueryClicked()
{
    openAllTables();
    DataAccess& access = *gDataAccess;

    // Cleared first, so a department that is not found does not leave the code of the previous
    // query in place.
    m_departmentCode.clear();
    const QString departmentName = 部门树型框->itemText(部门树型框->currentItem());
    if (access.selectTable(gRunDirectory + QStringLiteral("数据库/部门信息.edb"))) {
        access.first();
        if (findRecord(access, {{QStringLiteral("部门名称"), OperatorCode::Equal, departmentName}}))
            m_departmentCode = access.readText(kCodeField);
    }

    // The grid is cut back to its heading row and serial column before the query, so a query that
    // fails early shows no amounts from the last one.
    表格1->clear();
    表格1->setColumnCount(1);
    表格1->setRowCount(1);

    runQuery(tableDatabaseOf(access));

    // The work tables are closed whether the query succeeded or not, since the next one writes the
    // same files again.
    access.closeTable(QStringLiteral("a"));
    access.closeTable(QStringLiteral("b"));
    access.closeTable(QStringLiteral("c"));
    // The grid's row count includes the heading row, hence one less.
    状态条1->setPartText(0, QStringLiteral("员工人数为：") + numberToText(表格1->rowCount() - 1));
}

bool WageManagementWindow::runQuery(TableDatabase& database)
{
    DataAccess& access = *gDataAccess;
    m_year = 组合框1->selectedText();
    m_month = 组合框3->selectedText();
    m_itemNames.clear();
    m_schemeName = 组合框2->selectedText();
    m_schemeNumber = 0;

    if (!access.selectTable(kSchemeAlias)) {
        showFailure(QStringLiteral("置套帐名称表失败!"));
        return false;
    }
    m_schemeNumber = schemeNumberByName(access, m_schemeName);
    m_schemeText = numberToText(m_schemeNumber);

    if (!access.selectTable(kEmployeeAlias)) {
        showFailure(QStringLiteral("置员工信息表失败！"));
        return false;
    }
    表格1->insertColumn(1, access.fieldName(3));
    表格1->insertColumn(2, access.fieldName(2));
    表格1->insertColumn(3, access.fieldName(1));

    if (!access.selectTable(kItemAlias)) {
        showFailure(QStringLiteral("置套帐项目表失败！"));
        return false;
    }
    if (!database.copyAccepted(kItemsFile, [this] { return isSelectedSchemeItem(); })) {
        showFailure(QStringLiteral("复制记录c.edb失败！"));
        return false;
    }
    if (!access.openTable(kItemsFile, QString(), 0, QStringLiteral("c"))) {
        showFailure(QStringLiteral("打开 c.edb失败！"));
        return false;
    }
    if (!access.selectTable(QStringLiteral("c"))) {
        showFailure(QStringLiteral("置当前表 c失败!"));
        return false;
    }
    access.first();
    const int items = access.recordCount();
    for (int k = 1; k <= items; ++k) {
        const QString name = access.readText(access.fieldName(3));
        表格1->insertColumn(k + 3, name);
        m_itemNames.append(name);
        access.skip(1);
    }

    if (!access.selectTable(kWageAlias)) {
        showFailure(QStringLiteral("置当前表 工资2005失败！"));
        return false;
    }
    access.first();
    // An item the wage table has no column for is left out of the copy, and
    // its grid column stays empty: the amounts keep to their own headings.
    const QSet<QString> columns = wageItemColumns(access);
    QStringList copiedItems;
    for (const QString& name : std::as_const(m_itemNames)) {
        if (columns.contains(name) && !copiedItems.contains(name))
            copiedItems.append(name);
    }
    if (!database.copyAccepted(kWagesFile, [this, &database] { return isSelectedWageRecord(database); },
                               QStringList{kNumberField} + copiedItems)) {
        showFailure(QStringLiteral("复制记录a.edb失败"));
        return false;
    }
    if (!access.openTable(kWagesFile, QString(), 0, QStringLiteral("a"))) {
        showFailure(QStringLiteral("打开a.edb失败！"));
        return false;
    }

    if (!access.selectTable(kEmployeeAlias)) {
        showFailure(QStringLiteral("置当前表员工信息失败！"));
        return false;
    }
    access.first();
    if (!database.copyAccepted(kEmployeesFile, [this] { return isInSelectedDepartment(); },
                               {kNumberField, kNameField, kCodeField})) {
        showFailure(QStringLiteral("复制记录b.edb失败！"));
        return false;
    }
    if (!access.openTable(kEmployeesFile, QString(), 0, QStringLiteral("b"))) {
        showFailure(QStringLiteral("打开b.edb失败！"));
        return false;
    }

    // The join, read once from each table (straight from the engine: the
    // same values as through the data-access object, one field lookup each).
    access.selectTable(QStringLiteral("b"));
    access.first();
    const int employeeCount = access.recordCount();
    QStringList numbers, names, codes;
    numbers.reserve(employeeCount);
    names.reserve(employeeCount);
    codes.reserve(employeeCount);
    for (int e = 0; e < employeeCount; ++e) {
        numbers.append(database.readText(kNumberField));
        names.append(database.readText(kNameField));
        codes.append(database.readText(kCodeField));
        access.skip(1);
    }
    if (!access.selectTable(QStringLiteral("a"))) {
        if (employeeCount > 0)
            showFailure(QStringLiteral("置a.edb失败！"));
        return false;
    }
    access.first();
    const int wageCount = access.recordCount();
    QStringList wageNumbers;
    wageNumbers.reserve(wageCount);
    std::vector<double> amounts(std::size_t(wageCount) * std::size_t(copiedItems.size()));
    for (int r = 0; r < wageCount; ++r) {
        wageNumbers.append(database.readText(kNumberField));
        for (int i = 0; i < copiedItems.size(); ++i)
            amounts[std::size_t(r) * std::size_t(copiedItems.size()) + std::size_t(i)] =
                database.readNumber(copiedItems.at(i));
        access.skip(1);
    }
    // Grid column 3 + k takes copied field itemField[k - 1], or stays empty.
    QList<int> itemField;
    for (const QString& name : std::as_const(m_itemNames))
        itemField.append(copiedItems.indexOf(name));

    const QList<WageJoinRow> joined = joinWageRecords(numbers, wageNumbers);
    表格1->setRowCount(int(joined.size()) + 1);
    for (int i = 0; i < joined.size(); ++i) {
        const int row = i + 1;
        const WageJoinRow& pair = joined.at(i);
        表格1->setCellText(row, 0, ui::AdvancedGrid::kEditCell, QString::number(row));
        表格1->setCellText(row, 1, ui::AdvancedGrid::kEditCell, numbers.at(pair.employee));
        表格1->setCellText(row, 2, ui::AdvancedGrid::kEditCell, names.at(pair.employee));
        表格1->setCellText(row, 3, ui::AdvancedGrid::kEditCell, codes.at(pair.employee));
        for (int k = 0; k < itemField.size(); ++k) {
            if (itemField.at(k) < 0)
                continue;
            表格1->setCellNumber(row, k + 4, ui::AdvancedGrid::kEditCell,
                                 amounts[std::size_t(pair.wageRecord) * std::size_t(copiedItems.size())
                                         + std::size_t(itemField.at(k))]);
        }
    }
    return true;
}

// --- Wage delete ----------------------------------------------------------------

void WageManagementWindow::onDeleteWagesSelected()
{
    const int row = 表格1->cursorRow();
    // Row 0 is the heading, so a record is chosen only from row 1 on.
    if (row <= 0) {
        ui::messageBox(QStringLiteral("请选择你要删除的记录！"), ui::MessageIcon::Stop);
        return;
    }
    deleteWageRecords(表格1->cellText(row, 1));
}

void WageManagementWindow::deleteWageRecords(const QString& employeeNumber)
{
    const int row = 表格1->cursorRow();
    const QString name = 表格1->cellText(row, 2);
    const QString year = m_year;
    const QString month = m_month;
    if (ui::messageBox(QStringLiteral("真的要删除『") + name + QStringLiteral("』在") + year + QStringLiteral("年")
                           + month + QStringLiteral("月的工资记录吗？"),
                       ui::MessageIcon::Question, ui::MessageButtons::YesNo)
        != ui::MessageAnswer::Yes)
        return;

    DataAccess& access = *gDataAccess;
    if (!access.openTable(gRunDirectory + QStringLiteral("数据库/工资2005.edb"), QString(), 0, kWageAlias)) {
        ui::messageBox(QStringLiteral("打开工资数据库失败！"), ui::MessageIcon::Exclamation);
        return;
    }
    if (!access.selectTable(kWageAlias)) {
        ui::messageBox(QStringLiteral("置工资数据库为当前数据库失败！"), ui::MessageIcon::Exclamation);
        return;
    }
    // Every record of the employee, year and month, whatever its scheme; a
    // delete leaves the record before it current, so each record is seen once.
    // Found through the table's index over these three fields (the one the
    // wage build keeps), the records a walk would stop at.
    const QList<ConditionPart> parts{{kNumberField, OperatorCode::Equal, employeeNumber},
                                     {kYearField, OperatorCode::Equal, year},
                                     {kMonthField, OperatorCode::Equal, month}};
    bool deleted = false;
    access.first();
    while (findRecordIndexed(access, parts)) {
        if (!access.deleteRecord())
            break;
        deleted = true;
        access.skip(1);
    }
    if (!deleted)
        return;
    ui::messageBox(QStringLiteral("已经成功删除『") + name + QStringLiteral("』在") + year + QStringLiteral("年")
                       + month + QStringLiteral("月的工资记录！"),
                   ui::MessageIcon::Information);
    querySheetAgain();
}

void WageManagementWindow::querySheetAgain()
{
    if (组合框1->selectedText() != m_year) {
        组合框1->setText(m_year);
        fillMonthList();
    }
    if (组合框3->selectedText() != m_month)
        组合框3->setText(m_month);
    if (组合框2->selectedText() != m_schemeName)
        组合框2->setText(m_schemeName);
    onQueryClicked();
}

// --- Wage change ----------------------------------------------------------------

void WageManagementWindow::onModifyWagesSelected()
{
    recalculateWages();
}

bool WageManagementWindow::isSchemeItemForRecalc()
{
    // Reads m_schemeNumber, which recalculateWages looks up again from the scheme box before it
    // starts the copy.
    return std::fabs(gDataAccess->readNumber(kSchemeNumberField) - m_schemeNumber) <= kNumberTolerance;
}

void WageManagementWindow::recalculateWages()
{
    openAllTables();
    DataAccess& access = *gDataAccess;
    TableDatabase& database = tableDatabaseOf(access);

    QStringList itemNames;
    for (int c = 1; c <= 表格1->columnCount() - 4; ++c)
        itemNames.append(表格1->cellText(0, c + 3));
    const QString year = m_year;
    const QString month = m_month;
    const int rows = 表格1->rowCount() - 1;

    QStringList unwritten;  // employee numbers of rows not written in full
    auto finish = [&](const QString& failure) {
        if (!failure.isEmpty())
            ui::messageBox(failure, ui::MessageIcon::Exclamation);
        else if (!unwritten.isEmpty())
            ui::messageBox(QStringLiteral("以下员工的工资记录未能全部修改：") + unwritten.join(QStringLiteral("、")),
                           ui::MessageIcon::Exclamation);
        else
            ui::messageBox(QStringLiteral("已成功修改记录！"), ui::MessageIcon::Information, ui::MessageButtons::Ok,
                           QStringLiteral("修改成功！"));
        querySheetAgain();
    };
    if (rows <= 0) {
        finish(QString());
        return;
    }

    // The scheme's items, copied once: every row starts again from their
    // stored initial values, as a fresh copy per row would.
    if (!access.selectTable(kItemAlias)) {
        finish(QStringLiteral("置套帐项目表失败！没有修改任何记录。"));
        return;
    }
    access.first();
    if (!database.copyAccepted(kRecalcFile, [this] { return isSchemeItemForRecalc(); },
                               {kItemNameField, kItemNumberField, kInitialValueField, kFormulaField})) {
        finish(QStringLiteral("复制记录as.edb失败！没有修改任何记录。"));
        return;
    }
    if (!access.openTable(kRecalcFile, QString(), 0, QStringLiteral("as"))
        || !access.selectTable(QStringLiteral("as"))) {
        finish(QStringLiteral("打开as.edb失败！没有修改任何记录。"));
        return;
    }
    access.first();
    const int itemCount = access.recordCount();
    QStringList recordNames;
    QList<double> storedValues;
    for (int i = 0; i < itemCount; ++i) {
        recordNames.append(access.readText(kItemNameField));
        storedValues.append(access.readNumber(kInitialValueField));
        access.skip(1);
    }
    // Amounts are paired with items by their headings: a sheet from before
    // the scheme or its items changed would put them on the wrong items.
    if (recordNames != itemNames) {
        finish(QStringLiteral("表格中的工资项目与套帐“") + m_schemeName
               + QStringLiteral("”的项目不一致，没有修改任何记录，请重新查看后再修改！"));
        return;
    }

    // The employee's records of the month, found in one pass.
    if (!access.selectTable(kWageAlias)) {
        finish(QStringLiteral("置当前表 工资2005失败！没有修改任何记录。"));
        return;
    }
    const QSet<QString> columns = wageItemColumns(access);
    QHash<QString, QList<int>> recordsOf;
    access.first();
    const QList<ConditionPart> monthParts{{kYearField, OperatorCode::Equal, year},
                                          {kMonthField, OperatorCode::Equal, month}};
    while (findRecord(access, monthParts)) {
        recordsOf[access.readText(kNumberField)].append(access.recordNumber());
        if (!access.skip(1) || access.isAfterLast())
            break;
    }

    for (int r = 1; r <= rows; ++r) {
        const QString employeeNumber = 表格1->cellText(r, 1);
        bool written = access.selectTable(QStringLiteral("as"));
        // The row's amounts become the items' initial values.
        int k = 1;
        access.first();
        for (int i = 0; written && i < itemCount; ++i) {
            double value = storedValues.at(i);
            if (k <= itemNames.size() && itemNames.at(k - 1) == recordNames.at(i)) {
                const ui::AdvancedGrid::CellValue cell = 表格1->cell(r, k + 3);
                // A column the wage table lacks shows nothing: an untouched
                // cell there is no amount.
                const bool noAmount = cell.kind == ui::AdvancedGrid::CellKind::Empty
                    && !columns.contains(itemNames.at(k - 1));
                if (!noAmount)
                    value = cell.kind == ui::AdvancedGrid::CellKind::Number ? cell.number : textToNumber(cell.text);
                ++k;
            }
            written = access.writeNumber(kInitialValueField, value);
            access.skip(1);
        }
        QList<qint32> results;
        access.first();
        for (int i = 0; written && i < itemCount; ++i) {
            results.append(evaluateFormula(this, 脚本组件1, access, access.readText(kFormulaField)));
            access.skip(1);
        }
        if (written && access.selectTable(kWageAlias)) {
            const qsizetype count = std::min(itemNames.size(), results.size());
            for (const int record : recordsOf.value(employeeNumber)) {
                if (!access.goToRecord(record)) {
                    written = false;
                    continue;
                }
                for (qsizetype j = 0; j < count; ++j) {
                    if (columns.contains(itemNames.at(j)) && !access.writeNumber(itemNames.at(j), results.at(j)))
                        written = false;
                }
            }
        } else {
            written = false;
        }
        if (!written)
            unwritten.append(employeeNumber.isEmpty() ? QStringLiteral("第%1行").arg(r) : employeeNumber);
    }
    finish(QString());
}
