#pragma once

#include "data/tabledatabase.h"
#include "data/tdb_file.h"
#include "data/tdb_index.h"

#include <QHash>
#include <QStringView>

#include <array>
#include <limits>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tdb {

// The largest record id: the data-access objects, the list rows and the
// category ids carry ids as 32-bit integers, so a larger one would name
// another record on its way up. A file with a larger id is damaged.
constexpr qint64 kMaxRecordId = std::numeric_limits<qint32>::max();

// How a field kind is held in memory and in the file.
enum class Storage { Integer, Real, Boolean, Text, Blob };
Storage storageOf(FieldKind kind);

// The texts of one column, one QString per cell: a read shares the stored
// text instead of copying it, which keeps scans at memory speed.
class TextColumn {
public:
    std::size_t size() const { return m_texts.size(); }
    QStringView view(std::size_t row) const { return m_texts[row]; }
    // Shares the stored text: a read costs no allocation.
    const QString& at(std::size_t row) const { return m_texts[row]; }
    void reserve(std::size_t rows) { m_texts.reserve(rows); }
    void append(QStringView text) { m_texts.push_back(text.toString()); }
    void appendUtf8(const char* data, qsizetype bytes);
    void set(std::size_t row, QStringView text) { m_texts[row] = text.toString(); }
    // Keeps the rows whose keep flag is set, in order.
    void keepRows(const std::vector<quint8>& keep);
    void clear();

private:
    std::vector<QString> m_texts;
};

// One field's values for every record, in record order.
struct Column {
    FieldKind kind = FieldKind::Text;
    Storage storage = Storage::Text;
    std::vector<qint64> integers;
    std::vector<double> reals;
    std::vector<quint8> booleans;
    TextColumn texts;
    std::vector<QByteArray> blobs;
};

struct Field {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0;
};

// One open table file: its fields, its records in memory (column by column),
// the changes not yet in the file, and the SQLite connection and file lock.
//
// Invariants: every column and ids/marks/dirty hold recordCount() entries;
// ids rise strictly in record order (append order), so a record is found by
// its id with a binary search; nextId is above every id ever handed out.
// A record with an id above persistedMaxId is not in the file yet.
class Table {
public:
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens and loads a table file (path absolute and clean). On failure the
    // file is left as it was and error says why.
    static std::unique_ptr<Table> open(const QString& path, QString& error);
    // Writes a new table file at path (which must not exist yet, e.g. a
    // reserved temporary file) with the fields and, when source is given, the
    // source's rows, each taking the source fields in sourceFields order.
    static bool writeFile(const QString& path, const std::vector<Field>& fields, const Table* source,
                          const std::vector<int>& rows, const std::vector<int>& sourceFields, QString& error);

    const QString& path() const { return m_path; }
    bool isReadOnly() const { return m_readOnly; }
    QString readOnlyReason() const;

    int recordCount() const { return int(m_ids.size()); }
    int fieldCount() const { return int(m_fields.size()); }
    const Field& field(int index) const { return m_fields[std::size_t(index)]; }
    const std::vector<Field>& fields() const { return m_fields; }
    // 0-based index of the first field of that name, -1 when there is none.
    int indexOf(const QString& name);

    qint64 idAt(int row) const { return m_ids[std::size_t(row)]; }
    // Row of the record with this id, -1 when there is none.
    int rowOfId(qint64 id) const;
    const Column& column(int index) const { return m_columns[std::size_t(index)]; }
    FieldValue value(int row, int field) const;

    // Stores a value already converted to the field's storage.
    void store(int row, int field, const FieldValue::Data& value);
    void appendBlank();
    // Whether count more records get an id; appendBlank must not run once
    // every id has been handed out.
    bool canAppend(qint64 count = 1) const { return count <= kMaxRecordId - m_nextId + 1; }
    void mark(int row) { m_marked[std::size_t(row)] = 1; }
    // Removes the marked records; returns the new position for the old one.
    int purge(int position);
    void removeAll();

    // The equality index over these text fields (0-based, in this order),
    // built on first use; every change of the records keeps it in step.
    const EqualityIndex& equalityIndex(const std::vector<int>& fields);
    // The index over these fields if a lookup has built it, else null.
    const EqualityIndex* builtEqualityIndex(const std::vector<int>& fields) const;

    // Adds the field after the last one, every record holding the empty
    // value of its kind, in one transaction of the file. Changes still
    // pending are committed first; on failure nothing is added.
    bool addField(const Field& field, QString& error);

    // The most bytes the file stores in one value, and in one record: SQLite's
    // length limit. limitLength lowers it (a test need not write gigabytes to
    // meet it); 0 or less restores SQLite's own.
    qint64 lengthLimit() const { return m_lengthLimit; }
    void limitLength(int bytes);

    bool hasPendingChanges() const { return m_pending; }
    // Writes the pending changes in one transaction; keeps them on failure.
    bool commit(QString& error);
    // Closes the connection and drops the lock without committing.
    void closeStorage();
    void closeConnection();

    // Cursor of this table: 0 before-first, 1..n a record, n+1 after-last.
    int position = 1;
    QString alias;
    quint64 serial = 0;
    bool refusalReported = false;  // a change to this read-only table was refused and reported

private:
    Table() = default;
    bool load(QString& error);
    bool prepareStatements(QString& error);
    sqlite3_stmt* updateStatementFor(quint64 mask, QString& error);
    // Log ownership (tdb_log.h): writes the owner into the open transaction;
    // gives the file a new owner and empties the log into the file.
    bool stampLog(const QByteArray& owner);
    // The owner, once per emptied log, into the open transaction.
    bool stampLogIfNeeded();
    // Error from SQLite's last failure; the open transaction is rolled back.
    bool abandonTransaction(const QString& what, QString& error);
    void finalizeStatements();
    bool checkpointLog();
    void markDirty(int row, int field);
    QString sqliteError(const QString& what) const;

    QString m_path;
    FileLock m_lock;
    sqlite3* m_db = nullptr;
    bool m_readOnly = false;
    bool m_folderReadOnly = false;
    qint64 m_lengthLimit = 0;

    std::vector<Field> m_fields;
    std::vector<Column> m_columns;
    std::vector<qint64> m_ids;
    std::vector<quint8> m_marked;
    // Per record: bit k for a changed field k < 63, bit 63 for "rewrite the whole record".
    std::vector<quint64> m_dirty;

    QHash<QString, int> m_byName;
    struct CachedName {
        QString name;
        int index = -1;
        bool valid = false;
    };
    std::array<CachedName, 8> m_nameCache;
    unsigned m_nameCacheNext = 0;

    std::vector<std::unique_ptr<EqualityIndex>> m_equalityIndexes;

    qint64 m_nextId = 1;
    qint64 m_persistedNextId = 1;
    qint64 m_persistedMaxId = 0;
    bool m_pending = false;
    bool m_removeAllPending = false;
    std::vector<qint64> m_deletedIds;

    QByteArray m_logOwner;       // empty in a file from before owners existed
    qint64 m_logStamp = 0;
    bool m_logStamped = false;   // the log holds changes, and so the owner
    bool m_logInUse = false;     // opened for writing: closing empties the log

    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_updateAll = nullptr;
    sqlite3_stmt* m_delete = nullptr;
    sqlite3_stmt* m_deleteAll = nullptr;
    sqlite3_stmt* m_setNextId = nullptr;
    sqlite3_stmt* m_stampLog = nullptr;
    QHash<quint64, sqlite3_stmt*> m_updates;
};

}  // namespace tdb
