#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataAccess;

// The join of the wage sheet: one row per pair of an employee and a wage
// record with the same 员工编号, in employee order and, within an employee,
// in wage-record order. Records are numbered from 0 in table order.
struct WageJoinRow {
    int employee = 0;
    int wageRecord = 0;

    friend bool operator==(const WageJoinRow&, const WageJoinRow&) = default;
};

// The join over the employee numbers of both tables, read once: a hash from
// number to the wage records bearing it. Numbers compare byte for byte.
QList<WageJoinRow> joinWageRecords(const QStringList& employeeNumbers, const QStringList& wageEmployeeNumbers);

// The same join as a nested scan through the data-access object: for every
// record of the employee table, the wage table is made current and read from
// its first record. The reference the hash join must match; a turn in which
// the wage table cannot be made current adds no row.
QList<WageJoinRow> joinWageRecordsByNestedScan(DataAccess& access, const QString& employeeTable,
                                               const QString& wageTable);
