/*
 * Defines the state that the windows share and the routines that bring it to its start values and
 * take it down again. initGlobals empties the state, makes the two data-access objects and gives
 * the fixed-length lists their entries; releaseGlobals destroys the objects and empties the state
 * once more. In between, replaceCurrentDataAccess swaps the current object for a clone of the
 * prototype, and openAllTables works through whichever object is current. initGlobals has to come
 * first: without it there is no prototype to clone, and releaseGlobals returns without doing
 * anything.
 */
#include "state/globals.h"

#include "data/localdataaccess.h"
#include "data/tableopener.h"

// Both pointers are null before initGlobals and again after releaseGlobals, which is why the
// functions below test them before use.
std::unique_ptr<DataAccess> gDataAccess;
std::unique_ptr<DataAccess> gDataAccessPrototype;
QString gRunDirectory;

QStringList gPersonnelColumnCaptions;
QStringList gPersonnelColumnFields;
QStringList gCategoryTablePaths;
QStringList gCategoryFilters;
QStringList gCategoryEntryFields;
// This list and the next three get nine entries each in initGlobals; before that they are empty
// and even index 0 is out of range.
QList<qint32> gTaxBracketLower;
QList<qint32> gTaxBracketUpper;
QList<qint32> gTaxBracketRate;
QList<float> gTaxQuickDeduction;
qint32 gTaxBase = 0;
QStringList gPersonnelDepartmentCodes;
QStringList gTemplateRows;
QStringList gTemplateColumns;
QStringList gTemplateFields;
QStringList gSchemeDepartmentCodes;
QStringList gEmployeeListFields;
QStringList gSchemeItemFields;
QStringList gSchemeItemTitles;
qint32 gSchemeNameColumn = 0;
QStringList gAdjustDepartmentCodes;
QList<qint32> gCategoryRecordNumbers;
QList<qint32> gItemNumbers;
QStringList gFormulaHistory;
QStringList gFormulaSavedTokens;
QStringList gFormulaTokens;
QList<ControlReference> gKeypadButtons;
QStringList gSelectableDepartmentCodes;

QString gSessionUserName;
QString gSessionPassword;
QString gSessionQuestion;
QString gSessionAnswer;
DateTime gSessionRegisteredAt = 0;
qint32 gSessionLevel = 0;
qint32 gSessionLoginCount = 0;
DateTime gSessionLastLogin = 0;

qint32 gLoggedIn = 0;
QString gLoginUserName;
QString gLoginPassword;
QString gLoginQuestion;
QString gLoginAnswer;
DateTime gLoginRegisteredAt = 0;
qint32 gLoginLevel = 0;
qint32 gLoginCount = 0;
DateTime gLoginLastLogin = 0;
qint32 gFailedLoginCount = 0;

QString gEditAccountName;
QString gEditAccountPassword;
QString gEditAccountQuestion;
QString gEditAccountAnswer;
DateTime gEditAccountRegisteredAt = 0;
qint32 gEditAccountLevel = 0;
qint32 gEditAccountLoginCount = 0;
DateTime gEditAccountLastLogin = 0;
qint32 gOwnAccountRecordNumber = 0;
qint32 gChosenAccountRecordNumber = 0;
qint32 gChangePasswordResult = 0;

QString gRetrievedPassword;
QHash<qint64, qint32> gFailedAnswerCounts;

QString gPersonnelTablePath;
QString gPersonnelFilter;
qint32 gRequestedItemMode = 0;
qint32 gCurrentSchemeNumber = 0;
qint32 gItemWindowMode = 0;
qint32 gEditedItemRecordNumber = 0;
QString gPendingFormula;
QString gEditedItemName;
qint32 gEditedItemNameIndex = 0;
qint32 gNewItemNumber = 0;
qint32 gUseSavedTokens = 0;
qint32 gFormulaSchemeNumber = 0;

qint32 gEmployeeFormMode = 0;
QString gEmployeeId;
QString gEmployeeDepartmentCode;
qint32 gEducationEntryId = 0;
qint32 gNativePlaceEntryId = 0;
qint32 gDutyEntryId = 0;
qint32 gBankEntryId = 0;
qint32 gNewEmployeePending = 0;

QString gTemplateEmployeeTablePath;
QString gTemplateFilePath;
QString gTemplateEmployeeId;

qint32 gPreviousSiblingIndex = 0;
qint32 gNextSiblingIndex = 0;

namespace {

// Set by initGlobals, cleared by the one releaseGlobals run that frees the state.
bool gGlobalsMade = false;

// Runs as the first step of clearLists. A new number of this group has to be added to the loop by
// hand, since nothing ties the loop to the definitions above.
void clearPaySchemeState()
{
    // The loop goes over addresses so that the assignment reaches the globals themselves; a list
    // of values would set copies to 0.
    for (qint32* number : {&gRequestedItemMode, &gCurrentSchemeNumber, &gItemWindowMode, &gEditedItemRecordNumber,
                           &gEditedItemNameIndex, &gNewItemNumber, &gUseSavedTokens, &gFormulaSchemeNumber})
        *number = 0;
    gPendingFormula.clear();
    gEditedItemName.clear();
}

// Resets texts, times, numbers and lists alike, grouped by type. It serves both initGlobals and
// releaseGlobals, so a second start in the same process finds the same values as the first. The
// two data-access pointers and gGlobalsMade are left to the callers.
void clearLists()
{
    clearPaySchemeState();
    gRunDirectory.clear();
    for (QString* text : {&gSessionUserName, &gSessionPassword, &gSessionQuestion, &gSessionAnswer,
                          &gLoginUserName, &gLoginPassword, &gLoginQuestion, &gLoginAnswer, &gEditAccountName,
                          &gEditAccountPassword, &gEditAccountQuestion, &gEditAccountAnswer, &gRetrievedPassword,
                          &gPersonnelTablePath, &gPersonnelFilter, &gEmployeeId, &gEmployeeDepartmentCode,
                          &gTemplateEmployeeTablePath, &gTemplateFilePath, &gTemplateEmployeeId})
        text->clear();
    for (DateTime* time : {&gSessionRegisteredAt, &gSessionLastLogin, &gLoginRegisteredAt, &gLoginLastLogin,
                           &gEditAccountRegisteredAt, &gEditAccountLastLogin})
        *time = 0;
    for (qint32* number : {&gSessionLevel, &gSessionLoginCount, &gLoggedIn, &gLoginLevel, &gLoginCount,
                           &gFailedLoginCount, &gEditAccountLevel, &gEditAccountLoginCount,
                           &gOwnAccountRecordNumber, &gChosenAccountRecordNumber, &gChangePasswordResult,
                           &gEmployeeFormMode, &gEducationEntryId, &gNativePlaceEntryId, &gDutyEntryId,
                           &gBankEntryId, &gNewEmployeePending, &gTaxBase, &gSchemeNameColumn})
        *number = 0;
    for (QStringList* list : {&gPersonnelColumnCaptions, &gPersonnelColumnFields, &gCategoryTablePaths,
                              &gCategoryFilters, &gCategoryEntryFields, &gPersonnelDepartmentCodes,
                              &gTemplateRows, &gTemplateColumns, &gTemplateFields, &gSchemeDepartmentCodes,
                              &gEmployeeListFields, &gSchemeItemFields, &gSchemeItemTitles,
                              &gAdjustDepartmentCodes, &gFormulaHistory, &gFormulaSavedTokens, &gFormulaTokens,
                              &gSelectableDepartmentCodes})
        list->clear();
    for (QList<qint32>* list : {&gTaxBracketLower, &gTaxBracketUpper, &gTaxBracketRate, &gCategoryRecordNumbers,
                                &gItemNumbers})
        list->clear();
    gTaxQuickDeduction.clear();
    gKeypadButtons.clear();
    gEmployeeDepartmentCode.clear();
    gPreviousSiblingIndex = 0;
    gNextSiblingIndex = 0;
    gFailedAnswerCounts.clear();
}

}  // namespace

// Expects that earlier state has been released: assigning the new objects deletes old ones without
// calling their destroy().
void initGlobals()
{
    clearLists();
    gDataAccess = std::make_unique<DataAccess>();
    gDataAccessPrototype = std::make_unique<LocalDataAccess>();

    // The pay-scheme assignment lists start with three empty texts, the
    // income-tax brackets with nine zeros, the keypad with eighteen empty references.
    for (QStringList* list : {&gEmployeeListFields, &gSchemeItemFields, &gSchemeItemTitles})
        *list = QStringList(3, QString());
    for (QList<qint32>* list : {&gTaxBracketLower, &gTaxBracketUpper, &gTaxBracketRate})
        *list = QList<qint32>(9, 0);
    gTaxQuickDeduction = QList<float>(9, 0.0f);
    gKeypadButtons = QList<ControlReference>(18);
    // Set last, so that releaseGlobals acts only on state that was made completely.
    gGlobalsMade = true;
}

void releaseGlobals()
{
    if (!gGlobalsMade)
        return;
    // Cleared before the objects go, so a call that arrives while destroy() is running returns at
    // once.
    gGlobalsMade = false;
    if (gDataAccess)
        gDataAccess->destroy();
    gDataAccess.reset();
    if (gDataAccessPrototype)
        gDataAccessPrototype->destroy();
    gDataAccessPrototype.reset();
    // Emptied after the objects are gone, so gRunDirectory and the other globals still have their
    // values while destroy() runs.
    clearLists();
}

int runStartRoutine()
{
    return 0;
}

void replaceCurrentDataAccess()
{
    // Before initGlobals and after releaseGlobals there is nothing to clone, and the current
    // object stays as it is.
    if (!gDataAccessPrototype)
        return;
    // The objects hold no state, so the open tables and their records stay as they are.
    std::unique_ptr<DataAccess> copy = gDataAccessPrototype->clone();
    // The clone already exists at this point; had making it thrown, the current object would still
    // be in place and usable.
    if (gDataAccess)
        gDataAccess->destroy();
    // The assignment deletes the old object, so its destroy() has to come before this line.
    gDataAccess = std::move(copy);
}

void openAllTables()
{
    // The two arguments select the overload from data/tableopener.h, so this is no recursion.
    // gRunDirectory is passed as it stands and must have been set by then.
    if (gDataAccess)
        openAllTables(*gDataAccess, gRunDirectory);
}
