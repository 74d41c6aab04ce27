#pragma once

#include <QString>

// The names of the payroll tables (by their aliases) and of the fields the
// payroll windows read and write; one spelling for every window.
namespace payrollfields {

inline const QString kEmployeeAlias = QStringLiteral("员工信息表");
inline const QString kSchemeAlias = QStringLiteral("套帐名称表");
inline const QString kItemAlias = QStringLiteral("套帐项目列表");
inline const QString kWageAlias = QStringLiteral("工资2005");

inline const QString kNumberField = QStringLiteral("员工编号");
inline const QString kNameField = QStringLiteral("员工姓名");
inline const QString kCodeField = QStringLiteral("部门编码");
inline const QString kYearField = QStringLiteral("年份");
inline const QString kMonthField = QStringLiteral("月份");
inline const QString kSchemeTypeField = QStringLiteral("套帐类型");
inline const QString kSchemeNumberField = QStringLiteral("套帐编号");
inline const QString kSchemeNameField = QStringLiteral("套帐名称");
inline const QString kItemNumberField = QStringLiteral("项目编号");
inline const QString kItemNameField = QStringLiteral("项目名称");
inline const QString kInitialValueField = QStringLiteral("项目初始值");
inline const QString kFormulaField = QStringLiteral("项目公式");

}  // namespace payrollfields
