#pragma once

#include "ui/window.h"

#include <QString>

class QMenu;

namespace ui {
class ReportList;
class ToolBar;
class TreeView;
}  // namespace ui

// The non-modal window "人事档案": the department tree on the left, the
// employees of the chosen department (and of every department below it) on
// the right, and the actions 添加, 修改, 删除 and 打印 on the toolbar, in the
// menu "编辑" and in its pop-up on a right click in the list.
//
// Parameters (set by the opener): gPersonnelTablePath, gPersonnelFilter,
// gPersonnelColumnCaptions and gPersonnelColumnFields. The employee table is
// open only while the list is filled (and while a delete runs); the list is
// never edited in place, but refilled for the tree's current item after
// every add, modify and delete.
// Tree items: the departments as loadDepartmentTree gives them (item value =
// index into gPersonnelDepartmentCodes) and, last, "显示全部" without a value.
// Each list row's hidden value is the record id of the employee it was
// filled from. Another window (a second 人事档案, the editor opened from it)
// may renumber or delete that employee meanwhile: modify, delete and print
// first check that the record still carries the row's number, and otherwise
// do nothing but say that the list is out of date and refill it. A fill or
// an action that cannot read the employee table names the file and the
// reason, and acts on nobody.
class PersonnelFileWindow : public ui::Window {
    Q_OBJECT

public:
    PersonnelFileWindow();

    ui::ToolBar* 工具条1;
    ui::TreeView* 部门树型框;
    ui::ReportList* 超级列表框1;
    QMenu* 编辑菜单;

    static const QString kShowAll;

    // False when the employee table cannot be read: the operator is told
    // which file and why, and the list stays empty.
    bool loadList(const QString& prefix, bool byDepartment);
    void buildColumns();
    int employeeIdColumn() const;
    // The 员工编号 of the current row; "" with no current row or no such column.
    QString selectedEmployeeId() const;
    // Mode 3 deletes: with a recordId, that record if it still carries the
    // id; without one, the first record carrying the id ("" deletes nothing).
    bool runEmployeeAction(int mode, const QString& id, int recordId = 0);
    void openPersonalTemplate(const QString& tablePath, const QString& templatePath, const QString& id,
                              const QString& rows, const QString& columns, const QString& fields);

    // The actions, as the toolbar, the menu and the list raise them.
    void onToolbarButtonClicked(int index);
    void onAddSelected();
    void onModifySelected();
    void onDeleteSelected();
    void onPrintSelected();
    void onDepartmentTreeSelected();

protected:
    void onCreated() override;
    void onWillBeDestroyed() override;
    void onResized() override;

private:
    void onListItemActivated();
    void onListContextMenu();

    // Makes the employee table current for an action on the current row and
    // leaves it open for the action. False when the action must not run: the
    // table cannot be read (the operator is told which file and why) or the
    // row no longer names its employee (the operator is told, the list is
    // refilled). Without a current row or a number column the action runs
    // with the id "".
    bool selectedRowCanBeActedOn();
    // Tells the operator that the list is out of date, and refills it.
    void refillOutOfDateList();
};
