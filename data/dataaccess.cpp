/*
 * Gives the data-access interface its default bodies and maps field kinds to type codes. The
 * defaults ignore their arguments and keep no state, so no call affects a later one. Counts are 0
 * and both end tests are true, as with an empty table, so loops that test these first make no
 * pass. The two free functions at the end belong together: isNumberTypeCode sorts the codes that
 * fieldTypeCodeOf returns.
 */
#include "data/dataaccess.h"

// The placeholder answers: every operation succeeds on paper, finds nothing to
// count and touches no table, so a window that runs before the real object is
// in place goes on without harm.

void DataAccess::destroy() {}
// Makes a plain DataAccess, so a derived class that doesn't override this loses its own behaviour
// in the copy.
std::unique_ptr<DataAccess> DataAccess::clone() const { return std::make_unique<DataAccess>(); }
bool DataAccess::openTable(const QString&, const QString&, int, const QString&) { return true; }
void DataAccess::closeTable(const QString&) {}
int DataAccess::recordCount() { return 0; }
double DataAccess::averageOf(const QString&, const QString&) { return 0; }
double DataAccess::sumOf(const QString&, const QString&) { return 0; }
double DataAccess::maximumOf(const QString&, const QString&) { return 0; }
double DataAccess::minimumOf(const QString&, const QString&) { return 0; }
bool DataAccess::appendBlankRecord() { return true; }
bool DataAccess::deleteRecord() { return true; }
double DataAccess::readNumber(const QString&) { return 0; }
QString DataAccess::readText(const QString&) { return QString(); }
bool DataAccess::readBool(const QString&) { return true; }
DateTime DataAccess::readDateTime(const QString&) { return 30270; }  // 1982-11-15 00:00:00
// True here doesn't mean that a record matched: findAll answers 0 for the same condition.
bool DataAccess::find(const QString&) { return true; }
void DataAccess::reservedOperation(int, int, int, int) {}
bool DataAccess::writeFields(const QString&, const QString&) { return true; }
// A loop that waits for this to fail would not end; one that tests isAfterLast does.
bool DataAccess::skip(int) { return true; }
bool DataAccess::goToRecord(int) { return true; }
QString DataAccess::fieldName(int) { return QString(); }
int DataAccess::fieldTypeCode(int, const QString&) { return 0; }
int DataAccess::fieldCount() { return 0; }
int DataAccess::recordId(int) { return 0; }
int DataAccess::recordNumber() { return 0; }
bool DataAccess::isAfterLast() { return true; }
bool DataAccess::isBeforeFirst() { return true; }
QString DataAccess::currentTableName() { return QString(); }
bool DataAccess::writeText(const QString&, const QString&) { return true; }
bool DataAccess::writeNumber(const QString&, double) { return true; }
bool DataAccess::writeBool(const QString&, bool) { return true; }
bool DataAccess::writeDateTime(const QString&, DateTime) { return true; }
bool DataAccess::writeBytes(const QString&, const QByteArray&) { return true; }
int DataAccess::fieldSize(const QString&) { return 0; }
bool DataAccess::first() { return true; }
bool DataAccess::last() { return true; }
bool DataAccess::selectTable(const QString&) { return true; }
bool DataAccess::probeName(const QString&) { return true; }
// The caller's list is left as it was, not cleared; the returned 0 says that nothing matched.
int DataAccess::findAll(const QString&, QList<int>&) { return 0; }
QByteArray DataAccess::readBytes(const QString&) { return QByteArray(); }
bool DataAccess::removeAllRecords() { return true; }
bool DataAccess::createTable(const QString&, const QStringList&, const QList<FieldKind>&, const QList<int>&, int)
{
    return true;
}

bool isNumberTypeCode(int code)
{
    // These are the codes fieldTypeCodeOf gives for Byte to Double, so a new number kind needs its
    // code in both places. Int64 gives 20 and counts as a number; Bool gives 11 and doesn't.
    switch (code) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 17:
    case 20:
        return true;
    default:
        return false;
    }
}

int fieldTypeCodeOf(FieldKind kind)
{
    // The ADO DataTypeEnum codes the windows branch on.
    switch (kind) {
    case FieldKind::Byte: return 17;        // adUnsignedTinyInt
    case FieldKind::Short: return 2;        // adSmallInt
    case FieldKind::Int: return 3;          // adInteger
    case FieldKind::Int64: return 20;       // adBigInt
    case FieldKind::Float: return 4;        // adSingle
    case FieldKind::Double: return 5;       // adDouble
    case FieldKind::Bool: return 11;        // adBoolean
    case FieldKind::DateTime: return 7;     // adDate
    case FieldKind::Text: return 8;         // adBSTR
    case FieldKind::Bytes: return 205;      // adLongVarBinary
    case FieldKind::Memo: return 200;       // adVarChar
    case FieldKind::SubroutinePointer:      // no ADO type
    case FieldKind::None: return 0;
    }
    // Reached only by a value outside the cases above; without a default label, compilers can warn
    // about a kind the switch leaves out.
    return 0;
}
