#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <random>

class DataAccess;
class MainWindow;
class PersonnelFileWindow;

namespace ui {
class TestSession;
}

// Operator actions driven through the current data-access object the way
// their windows do it, for the sessions and benchmarks that run the program
// from inside. Every action leaves its changes pending: the caller commits,
// as the program does when it next waits for the operator.

// The department codes and top-level names of the data folder.
struct Departments {
    QStringList codes;
    QStringList topNames;
};
Departments readDepartments(DataAccess& access);

// True when an employee of that number is stored already.
bool employeeExists(DataAccess& access, const QString& number);

// A new employee as the operator types it into the employee editor.
struct NewEmployee {
    QString number;
    QString name;
};

// Adds the employees through the personnel file's 添加, as the operator
// does: one opening of the employee editor, 新增 before each but the first,
// every box filled (a photo of a few kilobytes, category values of which
// every third is new, a department from the department choice window), 保存.
// Around the press of 保存 for employee i, beforeSave(i) and saved(i) run
// while the editor is open. The numbers must be free.
void addEmployeesThroughWindows(ui::TestSession& session, PersonnelFileWindow& personnel,
                                const QList<NewEmployee>& employees, std::mt19937& rng,
                                const std::function<void(int)>& beforeSave, const std::function<void(int)>& saved);

// True when some wage record holds the year and month already.
bool monthBuilt(DataAccess& access, const QString& year, const QString& month);

// The wage records of the year and month.
int monthRecords(DataAccess& access, const QString& year, const QString& month);

// Builds a month through the windows as the operator does: the main window's
// 工资管理, its 建工资, the department name, year and month typed in, 增加,
// Yes to the question (and to the overwrite question when overwrite is set),
// and closingAnswer to the closing question. The session must answer every
// other box; gives the closing question's text, empty when none came.
QString buildMonthThroughWindows(ui::TestSession& session, MainWindow& main, const QString& departmentName,
                                 const QString& year, const QString& month, bool overwrite = false);
