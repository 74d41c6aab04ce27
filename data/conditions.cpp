// Condition language, record search, aggregates and field-list writes.
//
// A search parses its condition once per call into a RecordTest: one test
// per part, with the field's kind looked up and the value converted once;
// each record is then tested by reading its fields through the engine's
// typed reads. The answer is the one that parsing every part again for every
// record would give.
//
// Where the language leaves a case open we decided:
//   - a part without an operator never holds, nor does a part naming a field
//     the current table lacks, so a condition holding one finds nothing;
//   - a scan that starts before the first record (where a delete of the
//     first record leaves the table) starts with the first record and so
//     reaches every record, the last one included;
//   - maximumOf and minimumOf with no matching record give 0;
//   - sumOf's running total saturates at the bounds of a signed 32-bit
//     integer (a NaN cuts to 0), and averageOf divides that total.
#include "data/conditiontext.h"
#include "data/conversions.h"
#include "data/localdataaccess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kTolerance = 1e-7;        // absolute, for every number kind
constexpr double kFirstDay = -657434;      // 0100-01-01
constexpr double kLastDay = 2958465;       // 9999-12-31

double clampDay(DateTime value)
{
    return std::clamp(value, kFirstDay, kLastDay);
}

// A value cut toward zero into a signed 32-bit integer, saturating.
qint32 cutToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

// The running total of sumOf: each addition is done in double arithmetic and
// cut back into the 32-bit total.
qint32 cutTotal(const QList<double>& values)
{
    qint32 total = 0;
    for (double v : values)
        total = cutToInt32(double(total) + v);
    return total;
}

// The values of the field over the matching records, ascending: maximum and
// minimum are read off its ends.
QList<double> sortedValues(LocalDataAccess& access, const QString& field, const QString& condition)
{
    QList<double> values;
    access.collectValues(field, condition, values);
    std::sort(values.begin(), values.end());
    return values;
}

bool compareNumber(OperatorCode op, double d)
{
    switch (op) {
    case OperatorCode::Greater: return d > kTolerance;
    case OperatorCode::Less: return d < -kTolerance;
    case OperatorCode::Equal: return std::fabs(d) <= kTolerance;
    case OperatorCode::GreaterOrEqual: return d >= -kTolerance;
    case OperatorCode::LessOrEqual: return d <= kTolerance;
    case OperatorCode::NotEqual: return std::fabs(d) > kTolerance;
    case OperatorCode::None: break;
    }
    return false;
}

bool compareDay(OperatorCode op, double stored, double value)
{
    switch (op) {
    case OperatorCode::Greater: return stored > value;
    case OperatorCode::Less: return stored < value;
    case OperatorCode::Equal: return stored == value;
    case OperatorCode::GreaterOrEqual: return stored >= value;
    case OperatorCode::LessOrEqual: return stored <= value;
    case OperatorCode::NotEqual: return stored != value;
    case OperatorCode::None: break;
    }
    return false;
}

// The test of one condition over the records of the current table.
//
// Built once per call from the condition's parts; matches() then tests the
// current record. Invariants: parts that hold for every record (an ignored
// part, a field kind without a test) carry no test; a part that can hold for
// no record makes the whole condition never match; a condition with no parts
// at all never matches either.
class RecordTest {
public:
    explicit RecordTest(TableDatabase& database) : m_database(database) {}

    // Pieces of a condition text, each parsed once.
    static RecordTest fromText(TableDatabase& database, const QStringList& parts, const QString& separator)
    {
        RecordTest test(database);
        for (const QString& part : parts) {
            QStringList pieces;
            const int code = conditiontext::parseConditionPart(part, pieces, separator);
            if (code == 0)
                test.addNeverHolding();
            else if (pieces.size() != 2)
                test.addAlwaysHolding();  // the operator occurs more than once
            else
                test.add({pieces[0], OperatorCode(code), pieces[1]});
        }
        return test;
    }

    static RecordTest fromParts(TableDatabase& database, const QList<ConditionPart>& parts)
    {
        RecordTest test(database);
        for (const ConditionPart& part : parts)
            test.add(part);
        return test;
    }

    bool neverMatches() const { return !m_hasParts || m_neverMatches; }

    // Whether the current record satisfies every part; off the records
    // (before the first, after the last) nothing matches.
    bool matches() const
    {
        if (m_database.isAfterLast() || m_database.isBeforeFirst())
            return false;
        return matchesOnRecord();
    }

    // matches() for a caller that knows a record is current.
    bool matchesOnRecord() const
    {
        if (neverMatches())
            return false;
        for (const Test& t : m_tests) {
            if (!holds(t))
                return false;
        }
        return true;
    }

private:
    enum class Kind { Number, Bool, Day, Text };

    struct Test {
        Kind kind = Kind::Number;
        OperatorCode op = OperatorCode::None;
        QString field;
        double number = 0;   // the number, or the clamped day number
        bool wantTrue = false;
        QString text;
    };

    void addAlwaysHolding() { m_hasParts = true; }
    void addNeverHolding()
    {
        m_hasParts = true;
        m_neverMatches = true;
    }

    void add(const ConditionPart& part)
    {
        m_hasParts = true;
        const int code = int(part.op);
        if (code < 1 || code > 6) {
            m_neverMatches = true;
            return;
        }
        Test t;
        t.op = part.op;
        t.field = part.field;
        switch (m_database.fieldKind(part.field)) {
        case FieldKind::Byte:
        case FieldKind::Short:
        case FieldKind::Int:
        case FieldKind::Int64:
        case FieldKind::Float:
        case FieldKind::Double:
            t.number = textToNumber(part.value);
            break;
        case FieldKind::Bool:
            t.kind = Kind::Bool;
            t.wantTrue = part.value == QStringLiteral("真");
            break;
        case FieldKind::DateTime:
            t.kind = Kind::Day;
            t.number = clampDay(textToDateTime(part.value));
            break;
        case FieldKind::Text:
            t.kind = Kind::Text;
            t.text = part.value;
            break;
        case FieldKind::SubroutinePointer:
        case FieldKind::Bytes:
        case FieldKind::Memo:
            return;  // no test: holds
        case FieldKind::None:
            m_neverMatches = true;
            return;
        }
        m_tests.push_back(std::move(t));
    }

    bool holds(const Test& t) const
    {
        switch (t.kind) {
        case Kind::Number:
            return compareNumber(t.op, m_database.readNumber(t.field) - t.number);
        case Kind::Bool:
            return m_database.readBool(t.field) == t.wantTrue;  // the operator does not count
        case Kind::Day:
            return compareDay(t.op, clampDay(m_database.readDateTime(t.field)), t.number);
        case Kind::Text:
            return (m_database.readText(t.field) == t.text) == (t.op == OperatorCode::Equal);
        }
        return false;
    }

    TableDatabase& m_database;
    std::vector<Test> m_tests;
    bool m_hasParts = false;
    bool m_neverMatches = false;
};

// Where a search started, to go back there.
struct Position {
    int number;
    bool beforeFirst;
    bool afterLast;
};

Position notePosition(const TableDatabase& database)
{
    return {database.recordNumber(), database.isBeforeFirst(), database.isAfterLast()};
}

void restorePosition(TableDatabase& database, const Position& position)
{
    if (position.beforeFirst) {
        database.first();
        database.skip(-1);
    } else if (position.afterLast) {
        database.last();
        database.skip(1);
    } else if (database.recordNumber() != position.number) {
        database.goTo(position.number);
    }
}

// From the current record (the first one when before it) to the last, the
// first record that matches becomes current. The engine's find-next visits
// exactly those records, each once.
bool scanForward(TableDatabase& database, const RecordTest& test)
{
    if (test.neverMatches())
        return false;
    return database.findNext([&test] { return test.matchesOnRecord(); });
}

}  // namespace

double LocalDataAccess::averageOf(const QString& field, const QString& condition)
{
    TableDatabase& db = database();
    if (condition.isEmpty())
        return db.average([&db, &field] { return db.readNumber(field); });
    QList<double> values;
    collectValues(field, condition, values);
    if (values.isEmpty())
        return 0;
    return double(cutTotal(values)) / double(values.size());
}

double LocalDataAccess::sumOf(const QString& field, const QString& condition)
{
    TableDatabase& db = database();
    if (condition.isEmpty())
        return db.sum([&db, &field] { return db.readNumber(field); });
    QList<double> values;
    collectValues(field, condition, values);
    return double(cutTotal(values));
}

double LocalDataAccess::maximumOf(const QString& field, const QString& condition)
{
    TableDatabase& db = database();
    if (condition.isEmpty())
        return db.maximum([&db, &field] { return db.readNumber(field); });
    const QList<double> values = sortedValues(*this, field, condition);
    return values.isEmpty() ? 0 : values.last();
}

double LocalDataAccess::minimumOf(const QString& field, const QString& condition)
{
    TableDatabase& db = database();
    if (condition.isEmpty())
        return db.minimum([&db, &field] { return db.readNumber(field); });
    const QList<double> values = sortedValues(*this, field, condition);
    return values.isEmpty() ? 0 : values.first();
}

bool LocalDataAccess::find(const QString& condition)
{
    TableDatabase& db = database();
    QStringList parts;
    if (condition.isEmpty())
        db.skip();  // and, with no parts, nothing matches
    else
        parts = conditiontext::splitCondition(condition);
    const Position start = notePosition(db);
    if (scanForward(db, RecordTest::fromText(db, parts, conditiontext::joiner())))
        return true;
    restorePosition(db, start);
    return false;
}

bool LocalDataAccess::findWhere(const QList<ConditionPart>& parts)
{
    TableDatabase& db = database();
    const Position start = notePosition(db);
    if (scanForward(db, RecordTest::fromParts(db, parts)))
        return true;
    restorePosition(db, start);
    return false;
}

int LocalDataAccess::findAll(const QString& condition, QList<int>& recordNumbers)
{
    TableDatabase& db = database();
    if (condition.isEmpty())
        return 0;  // find with no condition matches nothing
    const Position start = notePosition(db);
    const RecordTest test = RecordTest::fromText(db, conditiontext::splitCondition(condition),
                                                 conditiontext::joiner());
    int count = 0;
    if (!test.neverMatches()) {
        db.first();
        while (scanForward(db, test)) {
            recordNumbers.append(db.recordNumber());
            ++count;
            db.skip(1);
        }
    }
    restorePosition(db, start);
    return count;
}

bool LocalDataAccess::collectValues(const QString& field, const QString& condition, QList<double>& values)
{
    TableDatabase& db = database();
    if (condition.isEmpty())
        return true;  // no parts: nothing matches
    const Position start = notePosition(db);
    const RecordTest test = RecordTest::fromText(db, conditiontext::splitCondition(condition),
                                                 conditiontext::joiner());
    if (!test.neverMatches()) {
        // One pass over every record: the routine takes the value of each
        // match and accepts none, so the walk goes on to the end.
        db.first();
        db.findNext([&] {
            if (test.matchesOnRecord())
                values.append(db.readNumber(field));
            return false;
        });
    }
    restorePosition(db, start);
    return true;
}

int LocalDataAccess::parseConditionPart(const QString& part, QStringList& pieces, const QString& separator)
{
    return conditiontext::parseConditionPart(part, pieces, separator);
}

bool LocalDataAccess::recordMatches(const QStringList& parts, const QString& separator)
{
    return RecordTest::fromText(database(), parts, separator).matches();
}

bool LocalDataAccess::protectQuotedSeparators(QString& text, const QString& separator)
{
    return conditiontext::protectQuotedSeparators(text, separator);
}

bool LocalDataAccess::writeFields(const QString& names, const QString& values)
{
    if (names.isEmpty())
        return true;
    const QString separator = QStringLiteral(";");
    QStringList nameItems{names};
    QStringList valueItems{values};
    bool namesProtected = false;
    bool valuesProtected = false;
    // A one-field write keeps a ";" in its value: split only when both lists hold one.
    if (names.contains(separator) && values.contains(separator)) {
        QString n = names;
        QString v = values;
        namesProtected = conditiontext::protectQuotedSeparators(n, separator);
        valuesProtected = conditiontext::protectQuotedSeparators(v, separator);
        nameItems = n.split(separator, Qt::KeepEmptyParts);
        valueItems = v.split(separator, Qt::KeepEmptyParts);
    }
    if (valueItems.size() < nameItems.size())
        return false;

    // Quotes are removed only from a list in which they protected something.
    const auto unprotect = [&separator](QString& item) {
        item.replace(conditiontext::separatorMarker(), separator);
        item.remove(u'\'');
    };
    TableDatabase& db = database();
    for (qsizetype i = 0; i < nameItems.size(); ++i) {
        QString name = nameItems[i];
        QString value = valueItems[i];
        if (namesProtected)
            unprotect(name);
        if (valuesProtected)
            unprotect(value);
        // Each write's own result does not count.
        switch (db.fieldKind(name)) {
        case FieldKind::None:
        case FieldKind::Byte:
        case FieldKind::Short:
        case FieldKind::Int:
        case FieldKind::Int64:
        case FieldKind::Float:
        case FieldKind::Double:
            db.writeNumber(name, textToNumber(value));
            break;
        case FieldKind::Bool:
            db.writeBool(name, value == QStringLiteral("真"));
            break;
        case FieldKind::DateTime:
            db.writeDateTime(name, textToDateTime(value));
            break;
        case FieldKind::SubroutinePointer:
        case FieldKind::Text:
        case FieldKind::Bytes:
        case FieldKind::Memo:
            db.write(name, FieldValue::text(value));
            break;
        }
    }
    return true;
}
