#pragma once

#include "data/tabledatabase.h"

#include <QDateEdit>

namespace ui {

// A date picker holding a date-time (the day number of data/tabledatabase.h).
// It shows and edits the date; the time of day of the value is kept when the
// operator picks another date. valueChanged is raised on every change.
class DatePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DatePicker(QWidget* parent = nullptr);

    DateTime value() const { return m_value; }
    void setValue(DateTime value);

Q_SIGNALS:
    void valueChanged(DateTime value);

private:
    void onDateEdited(QDate date);

    DateTime m_value = 0;
    bool m_settingValue = false;
};

}  // namespace ui
