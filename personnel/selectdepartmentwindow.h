#pragma once

#include "data/dataaccess.h"
#include "ui/window.h"

#include <QPointer>

namespace ui {
class Button;
class EditBox;
class ListBox;
}  // namespace ui

// The modal window "选择所在部门": every department of the department table
// by name in one flat list, in record order, for the employee editor. A
// choice sets the editor's department box and gEmployeeDepartmentCode (what
// the editor's next save writes); the employee record is not touched here.
//
// gSelectableDepartmentCodes holds the code of list item k at k + 1 while
// the window is open, and is empty again once it closes, however it closes.
// The code is taken by list position, so two departments of one name each
// give their own code.
class SelectDepartmentWindow : public ui::Window {
    Q_OBJECT

public:
    // departmentBox is the editor's 部门编辑框 (it may go away first).
    SelectDepartmentWindow(DataAccess& dataAccess, ui::EditBox* departmentBox);

    ui::ListBox* 部门列表框;
    ui::Button* 确定按钮;
    ui::Button* 取消按钮;

protected:
    void onCreated() override;
    void onWillBeDestroyed() override;

private:
    void onOkClicked();
    void onListDoubleClicked();
    void onCancelClicked();
    void fillList();
    void applySelection();

    DataAccess& m_dataAccess;
    QPointer<ui::EditBox> m_departmentBox;
};
