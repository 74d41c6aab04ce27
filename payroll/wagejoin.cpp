/*
 * Pairs employees with their wage records, once by hash over lists already read and once by
 * scanning the tables themselves. Both give the pairs in employee order and then wage-record
 * order, so their results can be compared directly.
 */
#include "payroll/wagejoin.h"

#include "data/dataaccess.h"
#include "payroll/payrollfields.h"

#include <QHash>

using namespace payrollfields;

QList<WageJoinRow> joinWageRecords(const QStringList& employeeNumbers, const QStringList& wageEmployeeNumbers)
{
    // Per number, its wage records in table order: the first and a chain of the next.
    QHash<QString, int> firstRecord;
    // Wage numbers A, B, A give first records A = 0 and B = 1 and the chain 2, -1, -1, where -1
    // ends a chain.
    QList<int> nextRecord(wageEmployeeNumbers.size(), -1);
    QHash<QString, int> lastRecord;
    firstRecord.reserve(wageEmployeeNumbers.size());
    lastRecord.reserve(wageEmployeeNumbers.size());
    for (int r = 0; r < wageEmployeeNumbers.size(); ++r) {
        const QString& number = wageEmployeeNumbers.at(r);
        auto last = lastRecord.find(number);
        if (last == lastRecord.end()) {
            firstRecord.insert(number, r);
            lastRecord.insert(number, r);
        } else {
            // Hanging the record on the chain's end keeps table order without walking the chain.
            nextRecord[last.value()] = r;
            last.value() = r;
        }
    }
    QList<WageJoinRow> rows;
    rows.reserve(wageEmployeeNumbers.size());
    for (int e = 0; e < employeeNumbers.size(); ++e) {
        const auto first = firstRecord.constFind(employeeNumbers.at(e));
        // An employee without a wage record gets no row.
        if (first == firstRecord.constEnd())
            continue;
        for (int r = first.value(); r >= 0; r = nextRecord.at(r))
            rows.append({e, r});
    }
    return rows;
}

QList<WageJoinRow> joinWageRecordsByNestedScan(DataAccess& access, const QString& employeeTable,
                                               const QString& wageTable)
{
    QList<WageJoinRow> rows;
    if (!access.selectTable(employeeTable))
        return rows;
    access.first();
    const int employees = access.recordCount();
    for (int e = 0; e < employees; ++e) {
        const QString number = access.readText(kNumberField);
        if (access.selectTable(wageTable)) {
            access.first();
            const int records = access.recordCount();
            for (int r = 0; r < records; ++r) {
                // The wage table's number is taken from its first field by position, the
                // employee's by field name.
                if (access.readText(access.fieldName(1)) == number)
                    rows.append({e, r});
                access.skip(1);
            }
        }
        // The inner scan left the wage table current. The step that follows relies on the employee
        // table having kept its own current record meanwhile.
        access.selectTable(employeeTable);
        access.skip(1);
    }
    return rows;
}
