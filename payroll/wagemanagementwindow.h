#pragma once

#include "payroll/formula.h"
#include "ui/window.h"

#include <QString>
#include <QStringList>

class DataAccess;
class QAction;
class QGroupBox;
class QLabel;
class TableDatabase;

namespace ui {
class AdvancedGrid;
class Button;
class ComboBox;
class StatusBar;
class ToolBar;
class TreeView;
}  // namespace ui

// The modal wage window "工资管理窗口": the wage records of one year, month
// and pay scheme for a department and its sub-departments, one grid row per
// record with one column per wage item of the scheme, and the commands that
// build, change and delete them.
//
// The query copies the scheme's items, the matching wage records and the
// department's employees into the work tables "c.edb", "a.edb" and "b.edb" of
// the working directory (left there, closed after each query) and joins them
// by 员工编号 in employee-table order. The change works on the rows the last
// query produced and copies the scheme's items into "as.edb" (left open).
// The window keeps nothing between queries but its controls: every query and
// command starts from the current selections.
//
// Grid layout after a query: row 0 headings, column 0 row numbers; columns
// 1..3 员工编号, 员工姓名, 部门编码; column 3 + k the k-th item of the scheme
// (empty when the wage table has no column for that item's name).
class WageManagementWindow : public ui::Window {
    Q_OBJECT

public:
    WageManagementWindow();

    // Refill the year and the month list from the wage table; the build
    // window calls them before it closes.
    void fillYearList();
    void fillMonthList();

    void onQueryClicked();
    void onToolbarButtonClicked(int index);
    void onBuildWagesSelected();
    void onModifyWagesSelected();
    void onDeleteWagesSelected();

    ui::ToolBar* 工具条1;
    QAction* 建工资菜单;
    QAction* 修改工资菜单;
    QAction* 删除工资菜单;
    QLabel* 所有部门列表标签;
    QGroupBox* 分组框1;
    QLabel* 标签4;
    QLabel* 标签2;
    QLabel* 标签1;
    QLabel* 标签3;
    ui::ComboBox* 组合框1;
    ui::ComboBox* 组合框3;
    ui::ComboBox* 组合框2;
    ui::Button* 查工资;
    ui::TreeView* 部门树型框;
    ui::AdvancedGrid* 表格1;
    ui::StatusBar* 状态条1;
    ScriptComponent 脚本组件1;

protected:
    void onCreated() override;
    void onResized() override;

private:
    void onYearSelected();
    void onYearListClosed();
    void onMonthListClosed();
    void onSchemeListClosed();
    void onDepartmentActivated();

    // The query's steps between emptying the grid and closing the work
    // tables; false after a failure (its message shown).
    bool runQuery(TableDatabase& database);
    bool isSelectedSchemeItem();
    bool isSelectedWageRecord(TableDatabase& database);
    bool isInSelectedDepartment();

    void deleteWageRecords(const QString& employeeNumber);
    void recalculateWages();
    bool isSchemeItemForRecalc();
    // Puts the boxes back on the sheet's year, month and scheme and queries.
    void querySheetAgain();

    // What the sheet on screen shows, set by every query. The change and the
    // delete act on these, never on the boxes, which may have moved since.
    QString m_departmentCode;
    qint32 m_schemeNumber = 0;
    QString m_schemeName;
    QString m_schemeText;
    QString m_year;
    QString m_month;
    QStringList m_itemNames;
};
