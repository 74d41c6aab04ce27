#pragma once

#include "data/dataaccess.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ui {
class TreeView;
}

// Departments are stored flat, one record per department, in the department
// table "数据库/部门信息.edb"; a department's place in the tree is carried by
// its code alone. The code of a child is its parent's code followed by three
// digits, its number among its siblings (001..999), so the level of a
// department is the length of its code divided by three (at most 10 levels).
// Codes are texts, compared as texts; a code never changes once given.
//
// The record order matters: siblings appear in every tree in the order of
// their records.

// --- The department table ---------------------------------------------------

inline const QString kDepartmentTableFile = QStringLiteral("数据库/部门信息.edb");
inline const QString kDepartmentTableAlias = QStringLiteral("部门信息");
inline const QString kDepartmentNameField = QStringLiteral("部门名称");
inline const QString kDepartmentCodeField = QStringLiteral("部门编码");

// runDirectory (with its trailing separator) + "数据库/部门信息.edb".
QString departmentTablePath(const QString& runDirectory);
// The same below gRunDirectory.
QString departmentTablePath();

// One department as its record holds it.
struct DepartmentRecord {
    QString name;
    QString code;
    friend bool operator==(const DepartmentRecord&, const DepartmentRecord&) = default;
};

// Makes the department table (gRunDirectory + "数据库/部门信息.edb") the
// current table; false when it is not open.
bool selectDepartmentTable(DataAccess& access);

// Every record of the current table from the first on, in record order; the
// position afterwards is past the last record.
QList<DepartmentRecord> readDepartmentRecords(DataAccess& access);

// --- Department codes ---------------------------------------------------------

constexpr int kDepartmentCodeStep = 3;
constexpr int kDepartmentMaxLevel = 10;
constexpr int kDepartmentMaxNumber = 999;

// The level of a code a tree shows (1 for 3 characters .. 10 for 30); 0 for
// a code no tree shows (empty, not a multiple of 3, longer than 30).
int departmentLevel(const QString& code);
// The code without its last three characters; "" for a top-level code.
QString parentDepartmentCode(const QString& code);
// The number among its siblings: the last three characters read as a
// decimal number; 0 when they are not three digits.
int departmentNumber(const QString& code);
// parentCode followed by number, zero-padded to three digits.
QString childDepartmentCode(const QString& parentCode, int number);
// The smallest number from 1 to 999 that is not in used; 0 when all are.
int smallestFreeDepartmentNumber(const QList<int>& used);

// Whether code belongs to the department with the code prefix, its
// sub-departments included: code begins with exactly prefix (letter case and
// blanks count). The one subtree test of every department filter.
bool isInDepartmentSubtree(const QString& code, const QString& prefix);

// --- The department tree ------------------------------------------------------

// Fills nameTree with the department table at tablePath, through the current
// data-access object (gDataAccess).
//
// Each department whose code a tree shows becomes one item: its text is the
// name, its value the 1-based position of its code in the code list of this
// load. Children hang under the first department in the table with their
// parent code, siblings in record order. A department whose parent code is
// in no record is shown at the top level, after the departments of lower
// levels. With withCodeTree, codeTree gets the same items in the same order,
// with the code as text and no value, so item i of both trees is the same
// department. Item 0 of both trees is expanded.
//
// With wantCodes, codes receives the code of every record in record order
// (also the codes no tree shows); without it codes is left untouched.
//
// Afterwards the department table is open and current, past its last
// record. When it cannot be opened or made current, both trees (and codes,
// with wantCodes) are left empty.
void loadDepartmentTree(ui::TreeView* nameTree, const QString& tablePath, ui::TreeView* codeTree,
                        bool withCodeTree, QStringList& codes, bool wantCodes);
// The same through the given data-access object.
void loadDepartmentTree(DataAccess& access, ui::TreeView* nameTree, const QString& tablePath,
                        ui::TreeView* codeTree, bool withCodeTree, QStringList& codes, bool wantCodes);

// The item of tree under which the department with code hangs: -1 for a
// top-level code; otherwise the first item whose value is the position
// (1-based) of the first entry of codes equal to the parent code; -2 when the
// parent code is in no entry or no item carries its position.
int findParentTreeItem(ui::TreeView* tree, const QString& code, const QStringList& codes);
