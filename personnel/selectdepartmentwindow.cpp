/*
 * Lists the departments and passes the chosen one to the employee editor, its name through the
 * edit box and its code through gEmployeeDepartmentCode. fillList adds a name and a code in the
 * same step, which lets applySelection find the code by list index. Confirming applies the choice
 * and then destroys the window; cancelling only destroys it.
 */
#include "personnel/selectdepartmentwindow.h"

#include "personnel/departmenttree.h"
#include "state/globals.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/listbox.h"

SelectDepartmentWindow::SelectDepartmentWindow(DataAccess& dataAccess, ui::EditBox* departmentBox)
    : m_dataAccess(dataAccess)
    , m_departmentBox(departmentBox)
{
    setWindowTitle(QStringLiteral("选择所在部门"));
    setDesignSize(235, 280);

    部门列表框 = create<ui::ListBox>(QStringLiteral("部门列表框"), 14, 8, 200, 192);
    确定按钮 = create<ui::Button>(QStringLiteral("确定按钮"), 18, 208, 80, 32);
    确定按钮->setText(QStringLiteral("确定"));
    取消按钮 = create<ui::Button>(QStringLiteral("取消按钮"), 128, 208, 80, 32);
    取消按钮->setText(QStringLiteral("取消"));

    connect(确定按钮, &ui::Button::clicked, this, &SelectDepartmentWindow::onOkClicked);
    connect(部门列表框, &ui::ListBox::doubleClicked, this, &SelectDepartmentWindow::onListDoubleClicked);
    connect(取消按钮, &ui::Button::clicked, this, &SelectDepartmentWindow::onCancelClicked);
}

void SelectDepartmentWindow::onCreated()
{
    fillList();
}

void SelectDepartmentWindow::onWillBeDestroyed()
{
    gSelectableDepartmentCodes.clear();
}

void SelectDepartmentWindow::fillList()
{
    部门列表框->removeAll();
    // Emptied together with the list and before the early return, so a table that cannot be
    // selected leaves no old codes behind.
    gSelectableDepartmentCodes.clear();
    // Another current table's records must not be offered as departments.
    if (!selectDepartmentTable(m_dataAccess))
        return;
    for (const DepartmentRecord& record : readDepartmentRecords(m_dataAccess)) {
        部门列表框->addItem(record.name);
        gSelectableDepartmentCodes.append(record.code);
    }
}

// Expects a selected item; onOkClicked checks that before calling.
void SelectDepartmentWindow::applySelection()
{
    const int s = 部门列表框->selectedIndex();
    // The pointer turns null when the box is destroyed. The code below is still set in that case.
    if (m_departmentBox)
        m_departmentBox->setText(部门列表框->itemText(s));
    // Item 0 takes the code at index 0, so any sorting or filtering of the list must treat the
    // codes alike.
    gEmployeeDepartmentCode = gSelectableDepartmentCodes.value(s);
    gSelectableDepartmentCodes.clear();
}

void SelectDepartmentWindow::onOkClicked()
{
    if (部门列表框->selectedIndex() < 0) {
        ui::messageBox(QStringLiteral("请选择一个部门"), ui::MessageIcon::None, ui::MessageButtons::Ok,
                       QStringLiteral("信息"));
        return;
    }
    applySelection();
    destroyWindow();
}

void SelectDepartmentWindow::onListDoubleClicked()
{
    // Goes through the same check as the button, so a double click without a selection brings up
    // the message.
    onOkClicked();
}

void SelectDepartmentWindow::onCancelClicked()
{
    destroyWindow();
}
