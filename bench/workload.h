#pragma once

#include <QString>

// The size of a generated data folder. The defaults are a large customer:
// 5,000 employees, 300 departments over 4 levels, 20 pay schemes of 15 items
// and five years of monthly wages.
struct WorkloadSize {
    int employees = 5000;
    int departments = 300;
    int departmentLevels = 4;
    int schemes = 20;
    int itemsPerScheme = 15;
    int wageMonths = 60;
    int wageRecords = 300000;
    int categoryEntriesPerKind = 20;
};

// Lays out <programFolder>/数据库 with every delivered table filled with the workload
// (and the wage table when wageRecords > 0); never touches files outside that folder.
//
// The content depends on the size alone (fixed seed), so two runs give the
// same tables. Table files of the folder that the layout writes are replaced;
// other files there are left alone. The accounts table holds the initial
// account "Velmora" with password "888888" at level 1.
//
// Shape, for benchmarks and tests that rely on it:
//   - departments in tree pre-order, codes of 3 digits per level; the first
//     records form a chain 001, 001001, ... down to departmentLevels;
//   - employees "YG00001" onwards, each in a random department, with every
//     field filled; 套帐编号 from 1 to schemes;
//   - categories 学历, 职务, 籍贯 and 银行名称 mixed, employees hold their record ids;
//   - items scheme by scheme, 项目编号 from 1 upwards; the first item of each
//     scheme is "实发工资" referring to itself, every other item's formula
//     refers to three other items of its scheme;
//   - wage records month by month from January 2001, every employee once a
//     month, at most employees x wageMonths records.
bool layOutWorkload(const QString& programFolder, const WorkloadSize& size, QString* error = nullptr);
