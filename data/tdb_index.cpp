/*
 * Finds table rows by the exact texts of chosen fields through an open-addressing hash table. Rows
 * and searched values go through the same seed and mixing, so equal texts start at the same slot;
 * linear probing then runs to an unused slot, and candidates are compared with the table itself.
 * Slots hold ids, not rows, so entries survive a shift of rows. Hashes come from the table's
 * current texts, so a row must be removed before its texts change and added afterwards.
 */
#include "data/tdb_index.h"

#include "data/tdb_table.h"

#include <QHash>

#include <algorithm>

namespace tdb {

namespace {

constexpr quint64 kSeed = 0x9E3779B97F4A7C15ull;

quint64 mix(quint64 hash, QStringView text)
{
    // A 64-bit mix of every text's own hash, so the order of the fields counts.
    hash ^= quint64(qHash(text, size_t(kSeed))) + kSeed + (hash << 6) + (hash >> 2);
    return hash * 0xBF58476D1CE4E5B9ull;
}

std::size_t slotCountFor(qsizetype records)
{
    // At most half the slots used or removed.
    std::size_t count = 16;
    // 7 records need 16 slots and get 16; 8 need 18 and get 32. Staying a power of two lets hash &
    // (size - 1) pick a slot.
    while (count < std::size_t(records) * 2 + 2)
        count *= 2;
    return count;
}

}  // namespace

quint64 equalityHash(const QStringList& values)
{
    quint64 hash = kSeed;
    for (const QString& value : values)
        hash = mix(hash, value);
    return hash;
}

EqualityIndex::EqualityIndex(const Table& table, std::vector<int> fields)
    : m_table(table)
    , m_fields(std::move(fields))
{
    m_slots.assign(slotCountFor(table.recordCount()), Slot{});
    for (int row = 0; row < table.recordCount(); ++row)
        add(row);
}

bool EqualityIndex::covers(int field) const
{
    return std::find(m_fields.begin(), m_fields.end(), field) != m_fields.end();
}

quint64 EqualityIndex::hashOfRow(int row) const
{
    quint64 hash = kSeed;
    for (const int f : m_fields)
        hash = mix(hash, m_table.column(f).texts.view(std::size_t(row)));
    return hash;
}

bool EqualityIndex::rowHolds(int row, const QStringList& values) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_table.column(m_fields[i]).texts.view(std::size_t(row)) != values[qsizetype(i)])
            return false;
    }
    return true;
}

void EqualityIndex::insert(quint64 hash, qint64 id)
{
    const std::size_t mask = m_slots.size() - 1;
    // Ends because add() leaves at least half the slots unused; a full table would loop forever.
    for (std::size_t i = std::size_t(hash) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.id == 0 || slot.id == kTombstone) {
            if (slot.id == kTombstone)
                --m_tombstones;
            slot = Slot{hash, id};
            ++m_used;
            return;
        }
    }
}

void EqualityIndex::grow(std::size_t minimumSlots)
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(minimumSlots, Slot{});
    m_used = 0;
    m_tombstones = 0;
    // The stored hash spares rereading the texts, and insert() counts m_used up again from zero.
    for (const Slot& slot : old) {
        if (slot.id > 0)
            insert(slot.hash, slot.id);
    }
}

void EqualityIndex::add(int row)
{
    // Removed slots count too, since they lengthen probes: with 16 slots, 3 used and 5 removed, 18
    // > 16 rebuilds at 16 slots without the removed ones.
    if (std::size_t(m_used + m_tombstones + 1) * 2 > m_slots.size())
        grow(slotCountFor(m_used + 1));
    insert(hashOfRow(row), m_table.idAt(row));
}

void EqualityIndex::remove(int row)
{
    const quint64 hash = hashOfRow(row);
    const qint64 id = m_table.idAt(row);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = std::size_t(hash) & mask; m_slots[i].id != 0; i = (i + 1) & mask) {
        if (m_slots[i].id == id) {
            // Writing 0 here would cut the probe chain and hide entries placed further along it.
            m_slots[i].id = kTombstone;
            --m_used;
            ++m_tombstones;
            return;
        }
    }
}

void EqualityIndex::clear()
{
    m_slots.assign(16, Slot{});
    m_used = 0;
    m_tombstones = 0;
}

int EqualityIndex::firstRow(const QStringList& values, int fromRow) const
{
    if (values.size() != qsizetype(m_fields.size()))
        return -1;
    const quint64 hash = equalityHash(values);
    const std::size_t mask = m_slots.size() - 1;
    const qint64 fromId = fromRow < m_table.recordCount() ? m_table.idAt(std::max(fromRow, 0)) : 0;
    if (fromId == 0)
        return -1;
    qint64 best = 0;
    int bestRow = -1;
    // The chain is not in id order, because add() reuses removed slots, so the walk runs to its
    // end and keeps the smallest id.
    for (std::size_t i = std::size_t(hash) & mask; m_slots[i].id != 0; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.id < fromId || slot.hash != hash || (best && slot.id > best))
            continue;
        const int row = m_table.rowOfId(slot.id);
        if (row >= 0 && rowHolds(row, values)) {
            best = slot.id;
            bestRow = row;
        }
    }
    return bestRow;
}

}  // namespace tdb
