#pragma once

#include "data/tabledatabase.h"
#include "ui/window.h"

#include <QString>

#include <functional>

class DataAccess;

namespace ui {
class Button;
}

// The modal window "自动更新(年龄和工龄)": each of its three buttons
// recomputes one whole-years field of every employee from one date field of
// the same record (age from the date of birth, the two seniorities from the
// dates of joining and of starting work). It reports nothing and stays open
// until the operator closes it.
class AutoUpdateWindow : public ui::Window {
    Q_OBJECT

public:
    // Gives the current date and time; read once per run.
    using Clock = std::function<DateTime()>;

    explicit AutoUpdateWindow(DataAccess& dataAccess, Clock now = {});

    // Writes into yearsField of every employee record the completed years
    // from its dateField to now; false when a step failed and the run stopped
    // there (the records before it are updated, those after it are not).
    bool updateYearsField(const QString& dateField, const QString& yearsField);

    ui::Button* 更新年龄按钮 = nullptr;
    ui::Button* 更新本单位工龄按钮 = nullptr;
    ui::Button* 更新总工龄按钮 = nullptr;

private:
    void onUpdateAgeClicked();
    void onUpdateUnitSeniorityClicked();
    void onUpdateTotalSeniorityClicked();

    DataAccess& m_dataAccess;
    Clock m_now;
};

// The completed years from one date to another: the difference of the
// calendar years, less one while the month and day of `to` come before those
// of `from`. Times of day do not count; 29 February completes its year on 1 March.
int completedYears(DateTime from, DateTime to);
