#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace tdb {

class Table;

// An equality index over some text fields of one table: finds the records
// whose fields hold given texts, compared exactly as a walk compares them
// (byte for byte), without visiting every record.
//
// It maps a hash of the record's texts to the record's id in an open-
// addressing table of 16-byte slots; a lookup checks the candidates' texts
// in the table itself, so hash collisions never give a wrong record. Ids
// rise in record order, so the smallest matching id at or after a record is
// the one a walk from that record meets first.
//
// The table keeps every index of its own in step: a store into an indexed
// field removes the record under its old texts and adds it under the new
// ones, an append adds the blank record, a purge removes the purged records
// and removeAll empties the index. It never goes stale, so it needs no
// rebuild after its first one.
class EqualityIndex {
public:
    // Builds the index over the table's current records. fields: 0-based,
    // each of text storage.
    EqualityIndex(const Table& table, std::vector<int> fields);

    const std::vector<int>& fields() const { return m_fields; }
    bool covers(int field) const;

    // The row's record under its texts as they are now.
    void add(int row);
    void remove(int row);
    void clear();

    // Row of the first record at or after fromRow whose fields hold the
    // values (one per field, in order); -1 when there is none.
    int firstRow(const QStringList& values, int fromRow) const;

    // Records indexed (for tests).
    qsizetype size() const { return m_used; }

private:
    struct Slot {
        quint64 hash = 0;
        qint64 id = 0;  // 0: never used; kTombstone: removed
    };
    static constexpr qint64 kTombstone = -1;

    quint64 hashOfRow(int row) const;
    bool rowHolds(int row, const QStringList& values) const;
    void insert(quint64 hash, qint64 id);
    void grow(std::size_t minimumSlots);

    const Table& m_table;
    std::vector<int> m_fields;
    std::vector<Slot> m_slots;  // size a power of two
    qsizetype m_used = 0;
    qsizetype m_tombstones = 0;
};

// The hash the index files a record's texts under.
quint64 equalityHash(const QStringList& values);

}  // namespace tdb
