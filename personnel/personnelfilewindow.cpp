#include "personnel/personnelfilewindow.h"

#include "data/conversions.h"
#include "data/localdataaccess.h"
#include "data/recordlookup.h"
#include "personnel/departmenttree.h"
#include "personnel/employeeinfowindow.h"
#include "personnel/personaltemplatewindow.h"
#include "state/globals.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/reportlist.h"
#include "ui/tablechecks.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStyle>

#include <vector>

namespace {

// The type codes whose values loadList reads as numbers and formats; a column of another code is
// read as text.
bool isNumberCode(int code)
{
    return code == 2 || code == 3 || code == 4 || code == 5 || code == 17 || code == 20;
}

const QString kNumberField = QStringLiteral("员工编号");

// The table that deleting and printing work on; the list itself is read from gPersonnelTablePath.
QString employeeTablePath()
{
    return gRunDirectory + QStringLiteral("数据库/员工信息.edb");
}

// A list cell as the fill writes it: numbers through the number-to-text conversion.
QString cellValue(DataAccess& data, const QString& field, bool numeric)
{
    return numeric ? numberToText(data.readNumber(field)) : data.readText(field);
}

// With the employee table current, makes the record with this id current.
bool findRecordById(DataAccess& data, int recordId)
{
    data.first();
    return recordId != 0 && tableDatabaseOf(data).findNext([&data, recordId] { return data.recordId() == recordId; });
}

}  // namespace

// Serves both as the caption of the last tree item and as the text onDepartmentTreeSelected
// compares with, so the two cannot drift apart.
const QString PersonnelFileWindow::kShowAll = QStringLiteral("显示全部");

PersonnelFileWindow::PersonnelFileWindow()
{
    setWindowTitle(QStringLiteral("人事档案"));
    setDesignSize(707, 491);

    编辑菜单 = menuBar()->addMenu(QStringLiteral("编辑"));
    QAction* add = 编辑菜单->addAction(QStringLiteral("添加"));
    QAction* modify = 编辑菜单->addAction(QStringLiteral("修改"));
    QAction* remove = 编辑菜单->addAction(QStringLiteral("删除"));
    编辑菜单->addSeparator();
    QAction* print = 编辑菜单->addAction(QStringLiteral("打印"));

    // The order of these calls fixes the numbers in onToolbarButtonClicked, where separators count
    // too: 添加 is 0, 修改 1, a separator 2, 删除 3. A button inserted earlier shifts the ones after it.
    工具条1 = create<ui::ToolBar>(QStringLiteral("工具条1"), 0, 0, 701, 28);
    QStyle* style = QApplication::style();
    工具条1->appendButton(QStringLiteral("添加"), style->standardIcon(QStyle::SP_FileDialogNewFolder));
    工具条1->appendButton(QStringLiteral("修改"), style->standardIcon(QStyle::SP_FileDialogDetailedView));
    工具条1->appendSeparator();
    工具条1->appendButton(QStringLiteral("删除"), style->standardIcon(QStyle::SP_TrashIcon));
    工具条1->appendSeparator();
    工具条1->appendButton(QStringLiteral("打印"), style->standardIcon(QStyle::SP_FileDialogContentsView));

    部门树型框 = create<ui::TreeView>(QStringLiteral("部门树型框"), 4, 40, 160, 392);
    超级列表框1 = create<ui::ReportList>(QStringLiteral("超级列表框1"), 168, 40, 528, 392);

    connect(工具条1, &ui::ToolBar::buttonClicked, this, &PersonnelFileWindow::onToolbarButtonClicked);
    connect(add, &QAction::triggered, this, &PersonnelFileWindow::onAddSelected);
    connect(modify, &QAction::triggered, this, &PersonnelFileWindow::onModifySelected);
    connect(remove, &QAction::triggered, this, &PersonnelFileWindow::onDeleteSelected);
    connect(print, &QAction::triggered, this, &PersonnelFileWindow::onPrintSelected);
    connect(超级列表框1, &ui::ReportList::rowActivated, this, &PersonnelFileWindow::onListItemActivated);
    connect(超级列表框1, &ui::ReportList::contextMenuRequested, this, &PersonnelFileWindow::onListContextMenu);
    connect(部门树型框, &ui::TreeView::selectionChanged, this, &PersonnelFileWindow::onDepartmentTreeSelected);
}

void PersonnelFileWindow::onCreated()
{
    buildColumns();
    const bool filled = loadList(QString(), false);
    loadDepartmentTree(部门树型框, departmentTablePath(), nullptr, false, gPersonnelDepartmentCodes, true);
    部门树型框->addItem(-1, kShowAll);
    // When the table cannot be read the operator has been told so: the
    // selection's refill would only say it again.
    const QSignalBlocker quiet(filled ? nullptr : 部门树型框);
    if (!filled)
        gPersonnelFilter.clear();
    部门树型框->setCurrentItem(部门树型框->count() - 1);
}

void PersonnelFileWindow::onWillBeDestroyed()
{
    // The program's state may be gone already when the end of the program destroys the window.
    if (gDataAccess)
        gDataAccess->closeTable(gPersonnelTablePath);
}

void PersonnelFileWindow::onResized()
{
    const int toolbarTop = 工具条1->y();
    const int toolbarHeight = 工具条1->height();
    const int toolbarClientHeight = ui::clientSize(工具条1).height();
    const int treeTop = toolbarTop + toolbarClientHeight + 4;
    // With a client height of 440 and a toolbar of 28, tree and list are both 407 high.
    const int bodyHeight = clientHeight() - toolbarHeight - 5;
    部门树型框->setGeometry(部门树型框->x(), treeTop, 部门树型框->width(), bodyHeight);
    // The 10 covers the 4 left of the tree, the 4 between tree and list and 2 at the right edge: a
    // client width of 700 and a tree of 160 give a list 530 wide, from 168 to 698.
    超级列表框1->setGeometry(超级列表框1->x(), treeTop, clientWidth() - 部门树型框->width() - 10, bodyHeight);
}

void PersonnelFileWindow::buildColumns()
{
    // The count is taken once, while the index is worked out anew on each pass, so the column
    // removed is the last one at that moment.
    for (int n = 超级列表框1->columnCount(); n > 0; --n)
        超级列表框1->removeColumn(超级列表框1->columnCount() - 1);
    for (const QString& caption : gPersonnelColumnCaptions)
        超级列表框1->addColumn(caption, 80);
}

// A field's position in gPersonnelColumnFields is also its list column, because loadList fills the
// cells in that order. Gives -1 when the number is not among the fields.
int PersonnelFileWindow::employeeIdColumn() const
{
    return int(gPersonnelColumnFields.indexOf(QStringLiteral("员工编号")));
}

QString PersonnelFileWindow::selectedEmployeeId() const
{
    const int row = 超级列表框1->currentRow();
    const int column = employeeIdColumn();
    if (row < 0 || column < 0)
        return QString();
    return 超级列表框1->cellText(row, column);
}

bool PersonnelFileWindow::loadList(const QString& prefix, bool byDepartment)
{
    // The old rows go first: the table's reading can take the memory they free.
    超级列表框1->removeAllRows();
    DataAccess& data = *gDataAccess;
    const QString& path = gPersonnelTablePath;
    // Only the employee table fills the list. When it cannot be read the
    // operator is told which file and why, and no other table's records are taken.
    if (!ui::makeTableCurrent(data, path, QString()))
        return false;
    data.first();

    const int columns = int(std::min<qsizetype>(
        byDepartment ? 超级列表框1->columnCount() : gPersonnelColumnCaptions.size(), gPersonnelColumnFields.size()));
    // The kinds do not change while the list is filled.
    std::vector<bool> numeric(columns);
    for (int c = 0; c < columns; ++c)
        numeric[c] = isNumberCode(data.fieldTypeCode(0, gPersonnelColumnFields.at(c)));
    QList<QStringList> rows;
    rows.reserve(data.recordCount());
    QList<int> recordIds;
    recordIds.reserve(data.recordCount());
    auto addRow = [&] {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells.append(cellValue(data, gPersonnelColumnFields.at(c), numeric[c]));
        rows.append(cells);
        recordIds.append(data.recordId());
    };

    if (byDepartment) {
        const int count = data.recordCount();
        for (int i = 0; i < count; ++i) {
            if (isInDepartmentSubtree(data.readText(kDepartmentCodeField), prefix))
                addRow();
            data.skip(1);
        }
    } else if (!gPersonnelFilter.isEmpty()) {
        while (data.find(gPersonnelFilter)) {
            addRow();
            if (!data.skip(1) || data.isAfterLast())
                break;
        }
    } else {
        const int count = data.recordCount();
        for (int i = 0; i < count; ++i) {
            addRow();
            data.skip(1);
        }
    }
    超级列表框1->appendRows(rows);
    for (int r = 0; r < recordIds.size(); ++r)
        超级列表框1->setRowValue(r, recordIds.at(r));
    data.closeTable(path);
    return true;
}

bool PersonnelFileWindow::selectedRowCanBeActedOn()
{
    DataAccess& data = *gDataAccess;
    const QString& path = gPersonnelTablePath;
    if (!ui::makeTableCurrent(data, path, QString()))
        return false;
    // Left open: the action or the refill that follows finds it loaded; the refill closes it.
    const int row = 超级列表框1->currentRow();
    const int column = employeeIdColumn();
    if (row < 0 || column < 0)
        return true;
    const QString& field = gPersonnelColumnFields.at(column);
    if (findRecordById(data, 超级列表框1->rowValue(row))
        && cellValue(data, field, isNumberCode(data.fieldTypeCode(0, field))) == 超级列表框1->cellText(row, column))
        return true;
    refillOutOfDateList();
    return false;
}

void PersonnelFileWindow::refillOutOfDateList()
{
    ui::messageBox(ui::kListOutOfDateMessage, ui::MessageIcon::Information, ui::MessageButtons::Ok,
                   QStringLiteral("提示"));
    onDepartmentTreeSelected();
}

void PersonnelFileWindow::onDepartmentTreeSelected()
{
    const int item = 部门树型框->currentItem();
    if (部门树型框->itemText(item) == kShowAll) {
        // With the filter empty, loadList takes its whole-table branch. The filter stays cleared
        // for later loads too.
        gPersonnelFilter.clear();
        loadList(QString(), false);
        return;
    }
    // Item values are 1-based positions in the code list.
    const int position = 部门树型框->itemValue(item);
    // Value 3 takes the code at index 2. A value outside the list gives an empty code instead of
    // an invalid access.
    loadList(gPersonnelDepartmentCodes.value(position - 1), true);
}

bool PersonnelFileWindow::runEmployeeAction(int mode, const QString& id, int recordId)
{
    if (mode != 3) {
        gEmployeeFormMode = mode;
        gEmployeeId = id;
        ui::loadModal<EmployeeInfoWindow>();
        return true;
    }
    DataAccess& data = *gDataAccess;
    const QString path = employeeTablePath();
    // The table not current: nothing is deleted from any table.
    if (!ui::makeTableCurrent(data, path, QString()))
        return false;
    // No id: nothing is deleted either.
    bool found = false;
    if (recordId != 0) {
        found = findRecordById(data, recordId) && data.readText(kNumberField) == id;
    } else if (!id.isEmpty()) {
        data.first();
        found = findRecord(data, {{kNumberField, OperatorCode::Equal, id}});
    }
    const bool deleted = found && data.deleteRecord();
    data.closeTable(path);
    return deleted;
}

void PersonnelFileWindow::onToolbarButtonClicked(int index)
{
    switch (index) {
    case 0: onAddSelected(); break;
    case 1: onModifySelected(); break;
    case 3: onDeleteSelected(); break;
    default: onPrintSelected(); break;
    }
}

void PersonnelFileWindow::onAddSelected()
{
    // Told once: the editor and the refill after it would each say it again.
    if (!ui::makeTableCurrent(*gDataAccess, gPersonnelTablePath, QString()))
        return;
    runEmployeeAction(1, QString());
    onDepartmentTreeSelected();
}

void PersonnelFileWindow::onModifySelected()
{
    if (!selectedRowCanBeActedOn())
        return;
    runEmployeeAction(2, selectedEmployeeId());
    onDepartmentTreeSelected();
}

void PersonnelFileWindow::onListItemActivated()
{
    onModifySelected();
}

void PersonnelFileWindow::onDeleteSelected()
{
    if (ui::messageBox(QStringLiteral("是否要彻底删除这条记录？"), ui::MessageIcon::Question,
                       ui::MessageButtons::YesNo, QStringLiteral("提示"))
        != ui::MessageAnswer::Yes)
        return;
    if (!selectedRowCanBeActedOn())
        return;
    // The row's own record: another one carrying the same number stays.
    const int row = 超级列表框1->currentRow();
    runEmployeeAction(3, selectedEmployeeId(), employeeIdColumn() < 0 ? 0 : 超级列表框1->rowValue(row));
    onDepartmentTreeSelected();
}

void PersonnelFileWindow::onPrintSelected()
{
    if (!selectedRowCanBeActedOn())
        return;
    openPersonalTemplate(employeeTablePath(), gRunDirectory + QStringLiteral("数据库/表格模板.grd"),
                         selectedEmployeeId(), QStringLiteral("8;2;2;2;2;3;3;4;4;5;5;6;6;7;7;8;8;22"),
                         QStringLiteral("2;9;2;4;6;2;6;2;6;2;6;2;6;2;8;4;7;1"),
                         QStringLiteral("员工编号;像片;员工姓名;性别;年龄;婚否;籍贯;身份证号码;银行号码;学历;"
                                        "银行名称;电话;电子邮件;联系地址;邮政编码;部门编码;职务;备注"));
}

void PersonnelFileWindow::openPersonalTemplate(const QString& tablePath, const QString& templatePath,
                                               const QString& id, const QString& rows, const QString& columns,
                                               const QString& fields)
{
    // The new window reads these globals while it is being created, so they are all set before the
    // load below.
    gTemplateEmployeeTablePath = tablePath;
    gTemplateFilePath = templatePath;
    gTemplateEmployeeId = id;
    // Splitting keeps empty parts, so "2;;4" gives three entries and the later ones still line up
    // with their fields.
    gTemplateRows = rows.split(QLatin1Char(';'));
    gTemplateColumns = columns.split(QLatin1Char(';'));
    gTemplateFields = fields.split(QLatin1Char(';'));
    // The open window was filled from the earlier parameters and does not read them again, so it
    // is replaced rather than reused.
    if (ui::Window* open = ui::loadedWindow<PersonalTemplateWindow>())
        ui::destroyWindow(open);
    ui::loadModeless<PersonalTemplateWindow>();
}

void PersonnelFileWindow::onListContextMenu()
{
    // The same menu object as in the menu bar, so its actions and their connections are shared.
    ui::popupMenuAtCursor(编辑菜单);
}
