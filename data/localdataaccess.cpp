// Tables, records and typed fields of the local table files. The condition
// operations live in conditions.cpp.
#include "data/localdataaccess.h"

#include "data/conversions.h"

#include <QStringDecoder>

#include <charconv>

namespace {

// The stored value widened to a double; a byte reads unsigned, a short with its sign.
double widen(FieldKind kind, const FieldValue::Data& data)
{
    if (const auto* integer = std::get_if<qint64>(&data)) {
        switch (kind) {
        case FieldKind::Byte: return double(static_cast<quint8>(*integer));
        case FieldKind::Short: return double(static_cast<qint16>(*integer));
        case FieldKind::Int: return double(static_cast<qint32>(*integer));
        default: return double(*integer);
        }
    }
    if (const auto* real = std::get_if<double>(&data))
        return *real;
    return 0;
}

}  // namespace

LocalDataAccess::LocalDataAccess(TableDatabase& database) : m_database(&database) {}

TableDatabase& tableDatabaseOf(DataAccess& access)
{
    if (auto* local = dynamic_cast<LocalDataAccess*>(&access))
        return local->database();
    return TableDatabase::instance();
}

void LocalDataAccess::destroy() {}

std::unique_ptr<DataAccess> LocalDataAccess::clone() const
{
    return std::make_unique<LocalDataAccess>(*m_database);
}

// --- Tables ---------------------------------------------------------------

bool LocalDataAccess::openTable(const QString& path, const QString& option, int, const QString& alias)
{
    // An open table is left alone: it keeps its first alias and does not become current.
    if (m_database->isOpen(path))
        return true;
    return m_database->open(path, alias, option);
}

void LocalDataAccess::closeTable(const QString& name) { m_database->close(name); }
void LocalDataAccess::closeByName(const QString& name) { m_database->close(name); }
void LocalDataAccess::closeAll() { m_database->closeAll(); }
bool LocalDataAccess::isOpen(const QString& name) { return m_database->isOpen(name); }
bool LocalDataAccess::selectTable(const QString& name) { return m_database->select(name); }
QString LocalDataAccess::currentTableName() { return m_database->currentAlias(); }

bool LocalDataAccess::createTable(const QString& path, const QStringList& names, const QList<FieldKind>& kinds,
                                  const QList<int>& sizes, int)
{
    if (names.size() != kinds.size())
        return false;
    // A field beyond the end of the sizes list takes the size of the field before it.
    std::vector<FieldDescription> fields;
    fields.reserve(std::size_t(names.size()));
    int size = 20;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i < sizes.size())
            size = sizes.at(i);
        fields.push_back({names.at(i), kinds.at(i), size});
    }
    return m_database->create(path, fields);
}

// --- Records ----------------------------------------------------------------

int LocalDataAccess::recordCount() { return m_database->recordCount(); }

bool LocalDataAccess::first()
{
    m_database->first();
    return m_database->lastError().isEmpty();
}

bool LocalDataAccess::last()
{
    m_database->last();
    return m_database->lastError().isEmpty();
}

bool LocalDataAccess::skip(int count)
{
    return count == 0 ? m_database->skip() : m_database->skip(count);
}

bool LocalDataAccess::goToRecord(int recordNumber) { return m_database->goTo(recordNumber); }
int LocalDataAccess::recordNumber() { return m_database->recordNumber(); }
int LocalDataAccess::recordId(int) { return int(m_database->recordId()); }
bool LocalDataAccess::isAfterLast() { return m_database->isAfterLast(); }
bool LocalDataAccess::isBeforeFirst() { return m_database->isBeforeFirst(); }
bool LocalDataAccess::appendBlankRecord() { return m_database->appendBlank(); }

bool LocalDataAccess::deleteRecord()
{
    // Purge at once, so no delete is ever left pending.
    return m_database->markDeleted() && m_database->purge();
}

bool LocalDataAccess::markDeleted() { return m_database->markDeleted(); }
bool LocalDataAccess::purgeDeleted() { return m_database->purge(); }
bool LocalDataAccess::removeAllRecords() { return m_database->removeAll(); }

// Nothing of the platform answers a name probe here, and nothing calls it.
bool LocalDataAccess::probeName(const QString&) { return false; }

// --- Typed fields -------------------------------------------------------------
// A read of a field of another kind, of a missing field or with no current
// record gives the empty value of the kind asked for.

double LocalDataAccess::readNumber(const QString& field)
{
    const FieldKind kind = m_database->fieldKind(field);
    if (!isNumberKind(kind))
        return 0;
    return widen(kind, m_database->read(field).data());
}

QString LocalDataAccess::readText(const QString& field)
{
    const FieldKind kind = m_database->fieldKind(field);
    if (kind != FieldKind::Text && kind != FieldKind::Memo)
        return QString();
    const FieldValue value = m_database->read(field);
    const auto* text = std::get_if<QString>(&value.data());
    return text ? *text : QString();
}

bool LocalDataAccess::readBool(const QString& field)
{
    if (m_database->fieldKind(field) != FieldKind::Bool)
        return false;
    const FieldValue value = m_database->read(field);
    const auto* flag = std::get_if<bool>(&value.data());
    return flag && *flag;
}

DateTime LocalDataAccess::readDateTime(const QString& field)
{
    if (m_database->fieldKind(field) != FieldKind::DateTime)
        return 0;
    const FieldValue value = m_database->read(field);
    const auto* day = std::get_if<double>(&value.data());
    return day ? *day : 0;
}

QByteArray LocalDataAccess::readBytes(const QString& field)
{
    if (m_database->fieldKind(field) != FieldKind::Bytes)
        return QByteArray();
    const FieldValue value = m_database->read(field);
    const auto* bytes = std::get_if<QByteArray>(&value.data());
    return bytes ? *bytes : QByteArray();
}

QString LocalDataAccess::readAsText(const QString& field)
{
    const FieldKind kind = m_database->fieldKind(field);
    switch (kind) {
    case FieldKind::None:
        return QString();
    case FieldKind::Bool:
        return boolToText(readBool(field));
    case FieldKind::DateTime:
        return dateTimeToText(readDateTime(field));
    case FieldKind::Text:
    case FieldKind::Memo:
        return readText(field);
    case FieldKind::Bytes: {
        // Bytes are text in the program's code page, as the tables' texts were.
        const QByteArray bytes = readBytes(field);
        if (bytes.isEmpty())
            return QString();
        QStringDecoder decoder("GBK");
        return decoder.decode(bytes);
    }
    case FieldKind::SubroutinePointer:
        return numberToText(widen(kind, m_database->read(field).data()));
    case FieldKind::Float: {
        // With the float's own precision: 0.1 shows as "0.1", not as its double widening.
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, float(readNumber(field))).ptr;
        return numberToText(textToNumber(QString::fromLatin1(buffer, end - buffer)));
    }
    default:
        return numberToText(readNumber(field));
    }
}

bool LocalDataAccess::writeText(const QString& field, const QString& text)
{
    return m_database->writeText(field, text);
}

bool LocalDataAccess::writeNumber(const QString& field, double value)
{
    return m_database->writeNumber(field, value);
}

bool LocalDataAccess::writeBool(const QString& field, bool value)
{
    return m_database->writeBool(field, value);
}

bool LocalDataAccess::writeDateTime(const QString& field, DateTime value)
{
    return m_database->writeDateTime(field, value);
}

bool LocalDataAccess::writeBytes(const QString& field, const QByteArray& value)
{
    return m_database->writeBytes(field, value);
}

QString LocalDataAccess::fieldName(int index) { return m_database->fieldName(index); }
int LocalDataAccess::fieldCount() { return m_database->fieldCount(); }
int LocalDataAccess::fieldSize(const QString& field) { return m_database->fieldSize(field); }

int LocalDataAccess::fieldTypeCode(int index, const QString& name)
{
    // An index wins over a name.
    const FieldKind kind = index != 0 ? m_database->fieldKind(index) : m_database->fieldKind(name);
    return fieldTypeCodeOf(kind);
}
