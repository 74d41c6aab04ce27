#pragma once

#include "payroll/formula.h"
#include "ui/window.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class DataAccess;
class QLabel;
class TableDatabase;

namespace ui {
class Button;
class EditBox;
class Spinner;
class TreeView;
}  // namespace ui

// The modal window "建工资表": builds the wage records of one year and month
// for every employee of a department and its sub-departments. The department
// is picked by name from a drop-down tree; "增加" evaluates each employee's
// pay scheme and writes the amounts under the item names into the employee's
// wage record of that year and month, appending it or, after one question per
// build, overwriting it.
//
// One build, in order: the employees of the subtree go into the work table
// "d.edb" (员工编号, 套帐编号, 部门编码); for each of them the scheme's items
// go into "e.edb" and are evaluated there, so references resolve among that
// scheme's items only; the wage record is found by its three key texts.
//
// The amounts depend on the scheme alone (every reference stands for an
// item's stored initial value), so a scheme's items are copied and evaluated
// once per build, not once per employee; the wage record is found through the
// wage table's equality index on (员工编号, 年份, 月份), which always gives
// the record a walk from the first record would stop at. "e.edb" still ends
// holding the items of the last employee handled, as a copy per employee
// would leave it.
//
// Every copy, open, append and write is checked: a failure stops the build
// with a message naming it, and the record being written is put back as it
// was, so the wage table holds whole records of the employees finished. The
// success question comes only after the wage table is in its file.
class BuildWageTableWindow : public ui::Window {
    Q_OBJECT

public:
    BuildWageTableWindow();

    QLabel* 标签1;
    ui::EditBox* 编辑框1;
    ui::Button* 选择按钮;
    QLabel* 标签2;
    ui::EditBox* 编辑框2;
    ui::Spinner* 调节器1;
    QLabel* 标签3;
    ui::EditBox* 编辑框3;
    ui::Spinner* 调节器2;
    QLabel* 标签4;
    ui::Button* 取消;
    ui::Button* 增加工资按钮;
    ui::Button* 取消按钮;
    // Created last, so the dropped-down tree lies over the other controls.
    ui::TreeView* 显示部门树型框;
    ScriptComponent 脚本组件1;

    void addDepartmentWages();
    // Refreshes the wage window's year and month lists and closes.
    void onCancelClicked();

protected:
    void onCreated() override;

private:
    void onChooseClicked();
    void onDepartmentActivated();
    void onDepartmentTreeLostFocus();
    void onMousePressed();
    void onYearSpinnerClicked(int direction);
    void onMonthSpinnerClicked(int direction);
    void onAddClicked();
    void onCancelButtonClicked();

    bool isInChosenDepartment();
    bool isEmployeeSchemeItem();

    // The items of one scheme with their amounts, in "e" order.
    struct SchemeAmounts {
        QStringList names;
        QList<double> amounts;
    };
    // Copies the scheme's items into "e.edb" and evaluates them there; false
    // after a failure (its message shown).
    bool evaluateScheme(DataAccess& access, TableDatabase& database, qint32 scheme, SchemeAmounts& out);
    // Leaves "e.edb" holding the items of this scheme.
    bool copySchemeItems(DataAccess& access, TableDatabase& database, qint32 scheme);
    // Writes the keys and amounts into the current wage record; on a failure
    // puts the record back as it was (removes it when it was appended) and
    // names what failed.
    bool writeWageRecord(TableDatabase& database, const QString& employee, qint32 scheme,
                         const SchemeAmounts& items, bool appended);

    // State of one build.
    QString m_chosenCode;
    qint32 m_schemeNumber = 0;
    bool m_overwriteAll = false;
    qint32 m_schemeInItemFile = 0;
    bool m_itemFileWritten = false;
};
