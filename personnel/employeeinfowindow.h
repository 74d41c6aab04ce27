#pragma once

#include "data/tabledatabase.h"
#include "ui/window.h"

#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QToolButton;

namespace ui {
class Button;
class ComboBox;
class DatePicker;
class EditBox;
class PictureBox;
}  // namespace ui

// The modal employee editor "员工信息": shows one employee record of the
// employee table at a time, moves through the table, takes a photo from a
// file, adds, saves and deletes employees. The personnel-file window opens
// it with gEmployeeFormMode (1 add, 2 modify) and gEmployeeId and refills
// its list once it is gone.
//
// Its state lives in globals that outlive the window (state/globals.h):
//   gEmployeeId              the 员工编号 of the record the boxes belong to;
//                            "" while they belong to none (new-record state,
//                            empty table)
//   gNewEmployeePending      1 from 新增 until a save appends the new employee
//   gEmployeeDepartmentCode  the 部门编码 a save writes (the department
//                            choice window sets it)
//   g*EntryId                the category ids a save writes
// The window itself keeps the record id of the employee record the boxes
// belong to (0 while they belong to none): a save writes only into that
// record or into the one it has just appended, a delete removes only that
// record, whatever its number.
// After a record is shown the category table is current: every handler that
// works on employees makes the employee table current first.
// The editor works on three tables (employees, categories, departments).
// Each making current is checked: a table that is not open is opened once
// more, and when it still fails the operator is told which file and why,
// and the action stops before anything is written. Opening the window stops
// (the window closes) when one of the three cannot be opened.
// A save checks every value against its field, and that each table takes
// the records it would append, before it writes anything.
class EmployeeInfoWindow : public ui::Window {
    Q_OBJECT

public:
    EmployeeInfoWindow();

    ui::EditBox* 编号编辑框;
    ui::EditBox* 姓名编辑框;
    ui::EditBox* 部门编辑框;
    QToolButton* 选择部门图形按钮;
    ui::Button* 关闭按钮;
    QGroupBox* 分组框1;
    ui::ComboBox* 性别组合框;
    ui::ComboBox* 婚否组合框;
    ui::ComboBox* 籍贯组合框;
    ui::EditBox* 年龄编辑框;
    ui::EditBox* 身份证号编辑框;
    ui::ComboBox* 银行名组合框;
    ui::EditBox* 银行号编辑框;
    ui::EditBox* 地址编辑框;
    ui::EditBox* 电话编辑框;
    ui::EditBox* 邮编编辑框;
    ui::EditBox* 电邮编辑框;
    ui::ComboBox* 学历组合框;
    ui::ComboBox* 职务组合框;
    ui::PictureBox* 像片图片框;
    ui::DatePicker* 出生日期日期框;
    ui::DatePicker* 本单位工作时间日期框;
    ui::EditBox* 本单位工作工龄编辑框;
    ui::DatePicker* 参加工作时间日期框;
    ui::EditBox* 工作工龄编辑框;
    ui::EditBox* 备注编辑框;
    ui::Button* 到最前按钮;
    ui::Button* 上一个按钮;
    ui::Button* 下一个按钮;
    ui::Button* 到最后按钮;
    ui::Button* 新增按钮;
    ui::Button* 保存按钮;
    ui::Button* 删除按钮;

    static QString employeeTablePath();
    static QString categoryTablePath();

protected:
    void onCreated() override;
    bool onCanClose() override;

private:
    void onFirstClicked();
    void onPreviousClicked();
    void onNextClicked();
    void onLastClicked();
    void onNewClicked();
    void onSaveClicked();
    void onDeleteClicked();
    void onPhotoDoubleClicked();
    void onSelectDepartmentClicked();
    void onCloseClicked();

    void fillCategoryLists();
    void showRecord();
    void showFields();
    void showDepartmentName();
    void showCategoryTexts();
    bool selectEmployeeTable();
    bool selectCategoryTable();

    // One value of a save and the field it goes into.
    struct FieldWrite {
        QString field;
        FieldValue value;
    };
    // What a save writes into the employee record, in the order written
    // (员工编号 apart, which only a new number writes).
    QList<FieldWrite> employeeValues() const;
    // Whether every field can hold what the save would write into it; tells
    // the operator about the first that cannot.
    bool checkValues(const QString& number);
    // The category boxes in the order a save resolves them, with the
    // category and the id global of each.
    struct CategoryBox {
        ui::ComboBox* box;
        QString category;
        qint32* id;
    };
    QList<CategoryBox> categoryBoxes() const;
    // Whether the employee table (when a new employee is saved) and the
    // category table take every record the save appends; tells the
    // operator when one does not. The employee table is current.
    bool canAppendAll(bool newEmployee);
    // On a failing append the reason is left in refusal, and what the save
    // wrote into the category table is taken back.
    bool saveRecord(QString& refusal);
    bool resolveCategoryIds(QString& refusal);
    bool storeFields();
    // With the employee table current, makes the record the boxes belong to
    // current; false when they belong to none or it is gone.
    bool findShownEmployee();
    // Whether some employee carries the number, end blanks not counted.
    bool numberTaken(const QString& number);
    void refuseNumber(const QString& message);
    // Tells the operator that a table took no new record, and why.
    static void refuseAppend(const QString& reason);

    static bool isEducationEntry();
    static bool isNativePlaceEntry();
    static bool isDutyEntry();
    static bool isBankEntry();

    QLabel* label(const QString& text, const QWidget* control, QWidget* container = nullptr);

    int m_shownRecordId = 0;
};
