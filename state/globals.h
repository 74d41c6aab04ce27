#pragma once

#include "data/dataaccess.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The program-wide state every window shares. initGlobals makes it,
// releaseGlobals frees it once when the program ends. Globals without a
// start value of their own start empty, 0, false or date-time 0.

// A control named by its window and its own name (the formula keypad's buttons).
struct ControlReference {
    QString window;
    QString control;
};

// Current data-access object: the placeholder DataAccess until the main window
// replaces it by a copy of the prototype (replaceCurrentDataAccess).
extern std::unique_ptr<DataAccess> gDataAccess;
extern std::unique_ptr<DataAccess> gDataAccessPrototype;
// The program's folder with a trailing separator; empty until the main window sets it.
extern QString gRunDirectory;

extern QStringList gPersonnelColumnCaptions;
extern QStringList gPersonnelColumnFields;
extern QStringList gCategoryTablePaths;
extern QStringList gCategoryFilters;
extern QStringList gCategoryEntryFields;
extern QList<qint32> gTaxBracketLower;
extern QList<qint32> gTaxBracketUpper;
extern QList<qint32> gTaxBracketRate;
extern QList<float> gTaxQuickDeduction;
extern qint32 gTaxBase;
extern QStringList gPersonnelDepartmentCodes;
extern QStringList gTemplateRows;
extern QStringList gTemplateColumns;
extern QStringList gTemplateFields;
extern QStringList gSchemeDepartmentCodes;
extern QStringList gEmployeeListFields;
extern QStringList gSchemeItemFields;
extern QStringList gSchemeItemTitles;
extern qint32 gSchemeNameColumn;
extern QStringList gAdjustDepartmentCodes;
extern QList<qint32> gCategoryRecordNumbers;
extern QList<qint32> gItemNumbers;
extern QStringList gFormulaHistory;
extern QStringList gFormulaSavedTokens;
extern QStringList gFormulaTokens;
extern QList<ControlReference> gKeypadButtons;
extern QStringList gSelectableDepartmentCodes;

// The logged-in account (filled by runLogin after a successful login).
extern QString gSessionUserName;
extern QString gSessionPassword;  // the stored (hashed) form, never the clear text
extern QString gSessionQuestion;
extern QString gSessionAnswer;    // the stored (hashed) form, never the clear text
extern DateTime gSessionRegisteredAt;
extern qint32 gSessionLevel;
extern qint32 gSessionLoginCount;
extern DateTime gSessionLastLogin;

// Login state: the flag is never cleared; the staged account is the most
// recent successful login's; the counter counts wrong passwords in a row.
extern qint32 gLoggedIn;
extern QString gLoginUserName;
extern QString gLoginPassword;
extern QString gLoginQuestion;
extern QString gLoginAnswer;
extern DateTime gLoginRegisteredAt;
extern qint32 gLoginLevel;
extern qint32 gLoginCount;
extern DateTime gLoginLastLogin;
extern qint32 gFailedLoginCount;

// Parameters and state of the account maintenance window.
extern QString gEditAccountName;
extern QString gEditAccountPassword;
extern QString gEditAccountQuestion;
extern QString gEditAccountAnswer;
extern DateTime gEditAccountRegisteredAt;
extern qint32 gEditAccountLevel;
extern qint32 gEditAccountLoginCount;
extern DateTime gEditAccountLastLogin;
extern qint32 gOwnAccountRecordNumber;
extern qint32 gChosenAccountRecordNumber;
extern qint32 gChangePasswordResult;

// The password handed out by the latest successful retrieval.
extern QString gRetrievedPassword;
// Wrong answers in a row at the password retrieval during this run, by the
// account's record id. The count that outlives the run is kept in the
// account's record; this one still refuses an account that has reached
// three when the record could not take the count.
extern QHash<qint64, qint32> gFailedAnswerCounts;

// Parameters of the personnel-file window.
extern QString gPersonnelTablePath;
extern QString gPersonnelFilter;

// Parameters and state of the wage item editor and the formula editor, kept
// for the run.
extern qint32 gRequestedItemMode;
extern qint32 gCurrentSchemeNumber;
extern qint32 gItemWindowMode;
extern qint32 gEditedItemRecordNumber;
extern QString gPendingFormula;
extern QString gEditedItemName;
extern qint32 gEditedItemNameIndex;
extern qint32 gNewItemNumber;
extern qint32 gUseSavedTokens;
extern qint32 gFormulaSchemeNumber;

// Parameters and state of the employee editor; they outlive the window.
extern qint32 gEmployeeFormMode;  // 1 add, 2 modify
extern QString gEmployeeId;
extern QString gEmployeeDepartmentCode;
extern qint32 gEducationEntryId;
extern qint32 gNativePlaceEntryId;
extern qint32 gDutyEntryId;
extern qint32 gBankEntryId;
extern qint32 gNewEmployeePending;

// Parameters of the personal-template window (with gTemplateRows, gTemplateColumns, gTemplateFields).
extern QString gTemplateEmployeeTablePath;
extern QString gTemplateFilePath;
extern QString gTemplateEmployeeId;

// The department editor's current department: the item numbers of its
// previous and next sibling, -2 for none.
extern qint32 gPreviousSiblingIndex;
extern qint32 gNextSiblingIndex;

void initGlobals();
// Runs once however often it is called.
void releaseGlobals();
int runStartRoutine();
// gDataAccess := a copy of gDataAccessPrototype; the old object is destroyed.
void replaceCurrentDataAccess();
// The table opener (data/tableopener.h) over gDataAccess and the data folder
// below gRunDirectory; does nothing while there is no current object.
void openAllTables();
