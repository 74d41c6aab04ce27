#pragma once

#include "ui/window.h"

#include <QPoint>
#include <QString>

class DataAccess;
class QLabel;
class QMenu;

namespace ui {
class ListBox;
class ReportList;
class Splitter;
class TreeView;
}  // namespace ui

// The non-modal window "员工套帐设定": gives employees a pay scheme and takes
// it away. Left the department tree; right the employees of the chosen
// department and its sub-departments with their scheme; below them the pay
// schemes and the items of the scheme selected there. Double-clicking a
// scheme gives it to every selected employee; the list's pop-up menu takes
// the scheme away from them (套帐编号 0). 套帐编号 is the only field written.
//
// Rows of 超级列表框1 keep the employee's record number as their value, read
// when the list was built. Another window may delete or renumber employees
// meanwhile, so the writes go ahead only while every selected row's record
// still holds the row's 员工编号 and 员工姓名; otherwise nothing is written,
// the window says the list is out of date and lists the department again.
// A scheme is given only while the scheme table still holds it (number and
// name); otherwise the scheme list is reloaded the same way.
// A table that cannot be opened is named with the engine's reason.
// After a write only the row's last column (套帐名称) changes; the 套帐编号
// cell keeps the number read at the load until the department is chosen again.
// The scheme list is filled when the window opens and when it is found out of date.
class EmployeePaySchemeWindow : public ui::Window {
    Q_OBJECT

public:
    EmployeePaySchemeWindow();

    QLabel* 标签1;
    ui::TreeView* 部门树型框;
    ui::Splitter* 分隔条3;
    ui::ReportList* 超级列表框1;
    ui::Splitter* 分隔条1;
    QLabel* 标签2;
    ui::ListBox* 列表框1;
    ui::Splitter* 分隔条2;
    ui::ReportList* 超级列表框2;
    QMenu* 弹出菜单;

    void loadEmployeeList(const QString& path, const QString& code);
    void fillSchemeNameColumn(bool columnExists);
    static void fillSchemeList(ui::Window* window, ui::ListBox* list, DataAccess& dataAccess);

protected:
    void onCreated() override;
    void onResized() override;

private:
    void onDepartmentSelected(int item);
    void onSchemeSelected(int index);
    void onSchemeDoubleClicked();
    void onEmployeeListContextMenu(QPoint globalPos);
    void onRemoveSchemeSelected();
    void onSplitter1Dragged(int previous, int position);
    void onSplitter2Dragged(int previous, int position);
    void onSplitter3Dragged(int previous, int position);

    // Writes the scheme number (decimal text, "" for none) into every selected
    // row's employee and shows schemeName in its last column.
    void writeSchemeOfSelectedRows(const QString& number, const QString& schemeName);
    // With the employee table current.
    bool rowHoldsItsEmployee(int row);
    void reloadEmployeeList();
};
