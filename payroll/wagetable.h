#pragma once

#include <QString>
#include <QStringList>

class DataAccess;

// The wage table: one record per employee, year and month, with the four key
// fields 员工编号, 年份, 月份, 套帐类型 and one number column per wage-item
// name of the item table.

// Makes sure the wage table file at wageTablePath exists. When it is missing,
// asks the operator and creates it with one column per distinct 项目名称 of
// the item table at itemTablePath (the name met last first). Returns only when
// the file exists; declining, and every failure, ends the program, since the
// wage windows cannot work without the table. An existing file gets a column
// for each item name it lacks (opened under "工资2005" for that); a column
// that cannot be added is told, and the program goes on. Works through
// gDataAccess.
void ensureWageTable(const QString& wageTablePath, const QString& itemTablePath);

// The distinct values, as texts in order of first occurrence, of one field
// over every record of the CURRENT table, compared byte for byte. tablePath is
// opened (without an alias) first; an open table does not become current by
// that, so a caller whose table may be open already makes it current itself.
void collectDistinctValues(const QString& tablePath, const QString& fieldName, QStringList& values,
                           DataAccess& dataAccess);

