/*
 * Keeps a full date-time behind Qt's date editor, taking the date from the operator and the time
 * of day from the stored value.
 */
#include "ui/datepicker.h"

#include "data/conversions.h"

namespace ui {

DatePicker::DatePicker(QWidget* parent)
    : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The range of the day numbers the tables hold.
    setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    connect(this, &QDateEdit::dateChanged, this, &DatePicker::onDateEdited);
    setValue(0);
}

void DatePicker::setValue(DateTime value)
{
    const QDate date = fromDateTime(value).date();
    // setDate raises dateChanged at once; the flag keeps onDateEdited from storing and reporting
    // that as an operator's edit.
    m_settingValue = true;
    setDate(date);
    m_settingValue = false;
    const bool changed = value != m_value;
    m_value = value;
    if (changed)
        Q_EMIT valueChanged(m_value);
}

void DatePicker::onDateEdited(QDate date)
{
    if (m_settingValue || !date.isValid())
        return;
    const QTime time = fromDateTime(m_value).time();
    m_value = toDateTime(QDateTime(date, time));
    Q_EMIT valueChanged(m_value);
}

}  // namespace ui
