#pragma once

#include <QString>
#include <QStringList>

#include <random>

class DataAccess;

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

// Builds a month for the department subtree of that name (every employee
// when no department bears it) as the build-wage window's 增加 does,
// overwriting without asking; gives the records written. The month's
// existing records are found in one walk of the wage table before the build,
// and each scheme's items are evaluated once.
int buildMonth(const QString& departmentName, const QString& year, const QString& month);
