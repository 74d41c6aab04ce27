#pragma once

#include <QString>
#include <QStringList>

#include <random>

class DataAccess;
class MainWindow;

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

// Saves a new employee as the employee editor's 保存 does in add mode, with
// every field filled (a photo of a few kilobytes, category values of which
// every third is new); false when the number is taken already or the new
// record is not found again.
bool saveEmployee(const QString& number, const QString& name, const Departments& departments, std::mt19937& rng);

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
