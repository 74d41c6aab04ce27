/*
 * Rewrites one stored whole-years field across the employee table in a single pass. The click
 * handlers only pair a date field with its target field and call updateYearsField, which makes the
 * employee table current, fixes one reference time from m_now and walks the records, leaving the
 * arithmetic to completedYears. A clock handed to the constructor replaces the system time as that
 * reference.
 */
#include "personnel/autoupdatewindow.h"

#include "data/conversions.h"
#include "data/dataaccess.h"
#include "state/globals.h"
#include "ui/controls.h"

#include <QDate>

namespace {

const QString kEmployeeAlias = QStringLiteral("员工信息表");

}  // namespace

int completedYears(DateTime from, DateTime to)
{
    const QDate start = fromDateTime(from).date();
    // From 2000-05-20 to 2024-05-19 the calendar years differ by 24, but the day is not yet
    // reached, so the result is 23; one day later it is 24. An end date before the start date
    // gives a negative number.
    const QDate end = fromDateTime(to).date();
    int years = end.year() - start.year();
    if (end.month() < start.month() || (end.month() == start.month() && end.day() < start.day()))
        --years;
    return years;
}

AutoUpdateWindow::AutoUpdateWindow(DataAccess& dataAccess, Clock now)
    : m_dataAccess(dataAccess)
    , m_now(now ? std::move(now) : Clock(&currentDateTime))
{
    setWindowTitle(QStringLiteral("自动更新(年龄和工龄)"));
    setDesignSize(360, 95);

    更新年龄按钮 = create<ui::Button>(QStringLiteral("更新年龄按钮"), 16, 19, 80, 32);
    更新年龄按钮->setText(QStringLiteral("更新年龄"));
    更新本单位工龄按钮 = create<ui::Button>(QStringLiteral("更新本单位工龄按钮"), 112, 19, 104, 32);
    更新本单位工龄按钮->setText(QStringLiteral("更新本单位工龄"));
    更新总工龄按钮 = create<ui::Button>(QStringLiteral("更新总工龄按钮"), 232, 19, 104, 32);
    更新总工龄按钮->setText(QStringLiteral("更新总工龄"));

    connect(更新年龄按钮, &ui::Button::clicked, this, &AutoUpdateWindow::onUpdateAgeClicked);
    connect(更新本单位工龄按钮, &ui::Button::clicked, this, &AutoUpdateWindow::onUpdateUnitSeniorityClicked);
    connect(更新总工龄按钮, &ui::Button::clicked, this, &AutoUpdateWindow::onUpdateTotalSeniorityClicked);
}

bool AutoUpdateWindow::updateYearsField(const QString& dateField, const QString& yearsField)
{
    m_dataAccess.openTable(gRunDirectory + QStringLiteral("数据库/员工信息.edb"), QString(), 0, kEmployeeAlias);
    m_dataAccess.selectTable(kEmployeeAlias);
    // The results of the two calls above are not looked at, so this name check is what keeps the
    // loop from writing into another table that was current before.
    if (m_dataAccess.currentTableName() != kEmployeeAlias)
        return false;
    const DateTime now = m_now();  // one "now" for every record of the run
    if (!m_dataAccess.first())
        return false;
    const int count = m_dataAccess.recordCount();
    for (int i = 0; i < count; ++i) {
        const DateTime date = m_dataAccess.readDateTime(dateField);
        if (!m_dataAccess.writeNumber(yearsField, completedYears(date, now)))
            return false;
        if (!m_dataAccess.skip(1))
            return false;
    }
    return true;
}

void AutoUpdateWindow::onUpdateAgeClicked()
{
    updateYearsField(QStringLiteral("出生日期"), QStringLiteral("年龄"));
}

void AutoUpdateWindow::onUpdateUnitSeniorityClicked()
{
    updateYearsField(QStringLiteral("本单位工作时间"), QStringLiteral("本单位工作工龄"));
}

void AutoUpdateWindow::onUpdateTotalSeniorityClicked()
{
    updateYearsField(QStringLiteral("参加工作时间"), QStringLiteral("工作工龄"));
}
