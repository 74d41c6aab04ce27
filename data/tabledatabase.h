#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

// Field kinds of the table database; 0 means "no such field".
enum class FieldKind : int {
    None = 0,
    Byte = 1,      // unsigned 0..255
    Short = 2,     // signed 16-bit
    Int = 3,       // signed 32-bit
    Int64 = 4,     // signed 64-bit, exact
    Float = 5,     // single precision
    Double = 6,
    Bool = 7,
    DateTime = 8,  // OLE Automation day number (days since 1899-12-30 00:00:00), a double
    SubroutinePointer = 9,
    Text = 10,
    Bytes = 11,    // a blob
    Memo = 12,     // long text
};

bool isNumberKind(FieldKind kind);

// An OLE Automation date: days since 1899-12-30 00:00:00, the fraction is the time of day.
using DateTime = double;

struct FieldDescription {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 20;
};

// A value as the engine reads and writes it. The alternative held follows the
// field kind: integer kinds (byte, short, int, int64, subroutine pointer) hold
// qint64, float/double/date-time hold double, bool holds bool, text and memo
// hold QString, bytes hold QByteArray. monostate means "no value".
class FieldValue {
public:
    using Data = std::variant<std::monostate, qint64, double, bool, QString, QByteArray>;

    FieldValue() = default;
    FieldValue(FieldKind kind, Data data) : m_kind(kind), m_data(std::move(data)) {}

    static FieldValue integer(qint64 v) { return {FieldKind::Int64, v}; }
    static FieldValue number(double v) { return {FieldKind::Double, v}; }
    static FieldValue boolean(bool v) { return {FieldKind::Bool, v}; }
    static FieldValue dateTime(DateTime v) { return {FieldKind::DateTime, v}; }
    static FieldValue text(const QString& v) { return {FieldKind::Text, v}; }
    static FieldValue bytes(const QByteArray& v) { return {FieldKind::Bytes, v}; }

    FieldKind kind() const { return m_kind; }
    const Data& data() const { return m_data; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }

private:
    FieldKind m_kind = FieldKind::None;
    Data m_data;
};

// Called with the record under test current; true accepts it.
using RecordPredicate = std::function<bool()>;
// Called with each record current; gives the value an aggregate works on.
using RecordValue = std::function<double()>;

namespace tdb {
class Table;
}

// The embedded table database: one table file per table, each an SQLite 3
// database with our own metadata.
//
// Cursor model:
//   - Any number of tables are open, each under its path and an optional alias.
//   - Exactly one of them (or none) is the current table; every record and
//     field operation works on it.
//   - Every open table keeps its own current position while another is current:
//       position 0            before-first   (isBeforeFirst)
//       position 1..n         record n       (recordNumber)
//       position n+1          after-last     (isAfterLast, recordNumber n+1)
//     On an empty table both flags are true.
//   - Record numbers are 1-based positions in append order; a purge renumbers
//     the records behind a removed one. Record ids are never 0, never reused,
//     and survive purges and restarts.
//
// Durability rule: the rows of an open table live in memory; changes are kept
// there as pending and commit() writes them to SQLite in one transaction per
// table file. The program calls commit() whenever it is about to wait for
// the operator (the event loop going idle), on close and at program end, so
// every change made by one operator action lands atomically per table. A
// failed commit keeps the pending changes for the next try.
//
// Locking: each open table file holds an exclusive lock, so a second program
// cannot open the same file; its open fails with a clear lastError().
//
// Every failing operation returns false/0/empty and sets lastError(); every
// successful one leaves lastError() empty. Nothing here shows a message.
class TableDatabase {
public:
    TableDatabase();
    ~TableDatabase();  // commits and closes every table
    TableDatabase(const TableDatabase&) = delete;
    TableDatabase& operator=(const TableDatabase&) = delete;

    // The process's table database, the one the program and its windows use.
    static TableDatabase& instance();

    // --- Tables ---------------------------------------------------------
    // Opens the file under the alias (empty = none); the table becomes current.
    // Opening a path that is open already makes it current and keeps its first alias.
    bool open(const QString& path, const QString& alias = QString(), const QString& option = QString());
    bool isOpen(const QString& pathOrAlias) const;
    bool select(const QString& pathOrAlias);
    QString currentAlias() const;
    QString currentPath() const;
    bool hasCurrentTable() const;
    // Closes the named table, or the current one when the name is empty.
    bool close(const QString& pathOrAlias = QString());
    void closeAll();
    // Creates an empty table file with the fields in order; does not open it.
    bool create(const QString& path, const std::vector<FieldDescription>& fields);
    // Adds the field after the last field of the current table, in one
    // transaction of its file; every record then holds the empty value of
    // its kind (0, false, empty text or bytes). Changes still pending in the
    // table are committed first, and a failure there adds nothing. Refused
    // for a read-only table and for a name the table has already.
    bool addField(const FieldDescription& field);
    // Writes every pending change of every open table to its file.
    bool commit();
    // The same for one open table only.
    bool commit(const QString& pathOrAlias);
    // The open tables whose changes are not in their files yet (a commit failed).
    QStringList unsavedTables() const;
    // For each table open read-only, the reason given when its first change
    // was refused; each reason once, since the last call.
    QStringList takeRefusedChanges();
    // A value longer than SQLite stores (its length limit, about 1 GB) is
    // refused by the write; a record that grows beyond it fails its commit.
    // Lowers that limit for every table, open or opened later (a test meets
    // it without gigabytes); 0 restores SQLite's own.
    void setLengthLimit(int bytes);

    // --- Fields of the current table ------------------------------------
    int recordCount() const;
    int fieldCount() const;
    QString fieldName(int index) const;          // 1-based
    FieldKind fieldKind(int index) const;        // 1-based; None when out of range
    FieldKind fieldKind(const QString& name) const;
    int fieldSize(const QString& name) const;    // 0 when the field does not exist
    int fieldIndex(const QString& name) const;   // 1-based; 0 when the field does not exist

    // --- Values of the current record -----------------------------------
    FieldValue read(const QString& name);
    // Typed reads; a field of another kind, a missing field or no current
    // record give the empty value of the kind (0, false, "", empty bytes).
    double readNumber(const QString& name);      // number kinds, widened to double
    QString readText(const QString& name);       // text and memo
    bool readBool(const QString& name);
    DateTime readDateTime(const QString& name);
    QByteArray readBytes(const QString& name);

    bool write(const QString& name, const FieldValue& value);
    // Whether write(name, value) would store the value: the current table
    // has the field and the field can hold the value (by the rule write
    // applies). Writes nothing and needs no current record; false with
    // lastError() naming the field when it would be refused.
    bool canHold(const QString& name, const FieldValue& value);
    bool writeNumber(const QString& name, double value);  // any number kind
    bool writeText(const QString& name, const QString& value);
    bool writeBool(const QString& name, bool value);
    bool writeDateTime(const QString& name, DateTime value);
    bool writeBytes(const QString& name, const QByteArray& value);

    // --- Records ----------------------------------------------------------
    bool appendBlank();                                   // becomes current
    // Whether the current table would take count more appends (writable, an
    // id left for each). Writes nothing; false with lastError() saying why,
    // as the append would, when it would not.
    bool canAppend(int count = 1);
    bool append(const std::vector<FieldValue>& values);  // one value per field, in field order
    bool markDeleted();
    bool purge();       // removes marked records; see tabledatabase.cpp for the position afterwards
    bool removeAll();
    bool first();
    bool last();
    bool skip(int count = 1);
    bool goTo(int recordNumber);
    int recordNumber() const;
    qint64 recordId() const;   // 0 when not on a record
    bool isBeforeFirst() const;
    bool isAfterLast() const;
    QString lastError() const;

    // From the current record on, the first record the predicate accepts
    // becomes current; true if one was found.
    bool findNext(const RecordPredicate& accept);
    // Writes a new table file (replacing one of that name) with the current
    // table's accepted records, all fields or the named ones in order. An
    // open table of that path then shows the copy. The current record of the
    // source table is unchanged afterwards.
    bool copyAccepted(const QString& newPath, const RecordPredicate& accept,
                      const QStringList& fieldNames = QStringList());

    // From the current record on, the first record whose text (or memo)
    // fields hold exactly the given texts, one per field, becomes current;
    // true if one was found, else the position stays as it was. The record
    // is the one a walk comparing the texts would stop at, found through the
    // table's equality index over those fields (built at the first such
    // lookup, then kept in step with every change) instead of a walk.
    bool findEqual(const QStringList& fields, const QStringList& values);
    // For tests: how many records the current table's equality index over
    // these fields holds; -1 when no lookup has built one.
    qsizetype equalityIndexSize(const QStringList& fields) const;

    // Over every record of the current table; the current record is unchanged afterwards.
    double average(const RecordValue& value);
    double sum(const RecordValue& value);
    double maximum(const RecordValue& value);
    double minimum(const RecordValue& value);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
