/*
 * Compares indexed equality searches over text fields with a plain record-by-record walk, which
 * serves as the reference answer. A long random run changes the table through appends, writes,
 * purges, clearing and commits, and queries it after each step. Both searches start at the current
 * record, so a comparison puts the cursor back between them. Separate tests cover reopening, an
 * open table replaced by a copy, the lookup through the data access and the queries that are
 * refused.
 */
#include "data/recordlookup.h"
#include "tablefixture.h"

#include <random>

namespace {

const QStringList kKeyFields{u8("员工编号"), u8("年份"), u8("月份")};

// TableFixture supplies the database, its folder and the data access. This class adds the
// reference walk and the random inputs.
class EqualityIndexTest : public TableFixture {
protected:
    void SetUp() override
    {
        makeTable(QStringLiteral("wages.edb"), {{u8("员工编号"), FieldKind::Text, 20},
                                                {u8("年份"), FieldKind::Text, 4},
                                                {u8("月份"), FieldKind::Text, 2},
                                                {u8("金额"), FieldKind::Double, 8}});
    }

    // What a walk from the current record finds: the record number, 0 for none.
    int walk(const QStringList& values)
    {
        // Before-first is position 0 and no record, so the walk begins at 1 there. On an empty
        // table the loop does not run and the result is 0.
        const int start = std::max(m_db.recordNumber(), 1);
        for (int n = start; n <= m_db.recordCount(); ++n) {
            m_db.goTo(n);
            bool all = true;
            // The comparison is exact: "E1 " does not match "E1", and "01" does not match "1".
            for (int i = 0; i < kKeyFields.size(); ++i)
                all = all && m_db.readText(kKeyFields[i]) == values[i];
            if (all)
                return n;
        }
        // A miss leaves the cursor on the last record visited, so a caller that needs its place
        // must save it first.
        return 0;
    }

    // The index and the walk agree from this start position, on the record
    // found and on the position a miss leaves.
    void expectAgreement(int start, const QStringList& values)
    {
        m_db.goTo(start);
        // The walk moves the cursor. The index search has to begin from this same record, or the
        // two could rightly find different duplicates.
        const int saved = m_db.recordNumber();
        const int walked = walk(values);
        m_db.goTo(saved);
        const bool found = m_db.findEqual(kKeyFields, values);
        EXPECT_EQ(found, walked != 0) << qPrintable(values.join(u'|')) << " from " << start;
        EXPECT_EQ(m_db.recordNumber(), found ? walked : saved);
    }

    // The fixed seed repeats the sequence on each run of one build, so a reported step number can
    // be reached again.
    std::mt19937 random{20261226};
    // Small pools make hits, misses and duplicates all frequent: 5 x 3 x 4 gives 60 keys. The
    // empty strings match blank records, and "E1 " beside "E1" would expose trimming.
    const QStringList ids{QString(), u8("E1"), u8("E2"), u8("E3"), u8("E1 ")};
    const QStringList years{QString(), u8("2024"), u8("2025")};
    const QStringList months{QString(), u8("1"), u8("01"), u8("12")};

    QStringList randomKey()
    {
        return {ids[random() % ids.size()], years[random() % years.size()], months[random() % months.size()]};
    }
    int randomRecord() { return m_db.recordCount() ? 1 + int(random() % m_db.recordCount()) : 0; }
};

TEST_F(EqualityIndexTest, AgreesWithAWalkAcrossAppendsWritesDeletesAndPurges)
{
    for (int step = 0; step < 3000; ++step) {
        // The bands are 25 blanks, 20 full appends, 40 writes, 12 purges, 1 clearing and 2 commits
        // in 100. On an empty table the write and purge bands fall through to removeAll.
        const unsigned op = random() % 100;
        if (op < 25) {
            m_db.appendBlank();
        } else if (op < 45) {
            const QStringList key = randomKey();
            ASSERT_TRUE(m_db.append({FieldValue::text(key[0]), FieldValue::text(key[1]), FieldValue::text(key[2]),
                                     FieldValue::number(step)}));
        } else if (op < 85 && m_db.recordCount()) {
            m_db.goTo(randomRecord());
            const int field = int(random() % 3);
            const QStringList key = randomKey();
            ASSERT_TRUE(m_db.writeText(kKeyFields[field], key[field]));
        } else if (op < 97 && m_db.recordCount()) {
            for (int marks = 1 + int(random() % 3); marks > 0; --marks) {
                m_db.goTo(randomRecord());
                m_db.markDeleted();
            }
            // Purging from a random current record also varies where the purge leaves the cursor.
            m_db.goTo(randomRecord());
            ASSERT_TRUE(m_db.purge());
        } else if (op < 98) {
            ASSERT_TRUE(m_db.removeAll());
        } else {
            ASSERT_TRUE(m_db.commit());
        }
        for (int query = 0; query < 3 && m_db.recordCount(); ++query)
            expectAgreement(randomRecord(), randomKey());
        // Exactly the records there are: none left behind by a purge.
        const qsizetype indexed = m_db.equalityIndexSize(kKeyFields);
        // A negative size is not a count of records and is left out of the comparison.
        if (indexed >= 0) {
            EXPECT_EQ(indexed, m_db.recordCount());
        }
        // Later steps build on the table as it stands now, so the run stops at the first
        // disagreement.
        if (HasFailure())
            FAIL() << "at step " << step;
    }
}

TEST_F(EqualityIndexTest, AgreesAfterReopeningAndAfterACopyReplacesTheOpenTable)
{
    const QString path = m_dir.filePath(QStringLiteral("wages.edb"));
    for (int i = 0; i < 200; ++i) {
        const QStringList key = randomKey();
        m_db.append({FieldValue::text(key[0]), FieldValue::text(key[1]), FieldValue::text(key[2]),
                     FieldValue::number(i)});
    }
    // One query before the close, so that answers kept from the first opening would show up as
    // stale ones afterwards.
    expectAgreement(1, {u8("E2"), u8("2025"), u8("12")});
    ASSERT_TRUE(m_db.close(path));
    ASSERT_TRUE(m_db.open(path, u8("wages")));
    for (int query = 0; query < 50; ++query)
        expectAgreement(randomRecord(), randomKey());

    // Another table's copy into the open file: the table shows the copy.
    const QString other = m_dir.filePath(QStringLiteral("other.edb"));
    ASSERT_TRUE(m_db.create(other, {{u8("员工编号"), FieldKind::Text, 20}, {u8("年份"), FieldKind::Text, 4},
                                    {u8("月份"), FieldKind::Text, 2}, {u8("金额"), FieldKind::Double, 8}}));
    ASSERT_TRUE(m_db.open(other));
    m_db.append({FieldValue::text(u8("E9")), FieldValue::text(u8("2030")), FieldValue::text(u8("1")),
                 FieldValue::number(1)});
    ASSERT_TRUE(m_db.copyAccepted(path, [] { return true; }));
    ASSERT_TRUE(m_db.select(path));
    m_db.first();
    EXPECT_TRUE(m_db.findEqual(kKeyFields, {u8("E9"), u8("2030"), u8("1")}));
    // The copy holds the single E9 record, so this key has to miss now, whatever it found in the
    // old table.
    expectAgreement(1, {u8("E2"), u8("2025"), u8("12")});
}

TEST_F(EqualityIndexTest, TheLookupThroughTheDataAccessGivesFindRecordsRecord)
{
    // The duplicate E1 at records 1 and 3 makes the start matter: from record 2 the search has to
    // give 3, not 1.
    for (const char* id : {"E1", "E2", "E1", "E3"})
        m_db.append({textValue(id), textValue("2025"), textValue("1"), FieldValue::number(0)});
    struct Case {
        const char* name;
        QList<ConditionPart> parts;
        int start;
    };
    const Case cases[] = {
        {"three equal texts", {{u8("员工编号"), OperatorCode::Equal, u8("E1")}, {u8("年份"), OperatorCode::Equal, u8("2025")}}, 1},
        {"from a later record", {{u8("员工编号"), OperatorCode::Equal, u8("E1")}}, 2},
        {"a miss", {{u8("员工编号"), OperatorCode::Equal, u8("E1 ")}}, 2},
        {"a number field goes to the walk", {{u8("金额"), OperatorCode::Equal, u8("0")}}, 3},
        {"another operator goes to the walk", {{u8("员工编号"), OperatorCode::Greater, u8("E1")}}, 1},
        {"a missing field never holds", {{u8("工号"), OperatorCode::Equal, u8("E1")}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_db.goTo(c.start);
        const bool walked = findRecord(m_access, c.parts);
        const int walkedAt = m_db.recordNumber();
        // Whatever position findRecord ended on, the indexed search must start from the same
        // record.
        m_db.goTo(c.start);
        EXPECT_EQ(findRecordIndexed(m_access, c.parts), walked);
        EXPECT_EQ(m_db.recordNumber(), walkedAt);
    }
}

TEST_F(EqualityIndexTest, RefusesFieldsThatAreNotTexts)
{
    m_db.appendBlank();
    // Three refusals: a number field, a field the table does not have, and a list of values
    // shorter than the list of fields.
    EXPECT_FALSE(m_db.findEqual({u8("金额")}, {u8("0")}));
    EXPECT_FALSE(m_db.lastError().isEmpty());
    EXPECT_FALSE(m_db.findEqual({u8("工号")}, {u8("0")}));
    EXPECT_FALSE(m_db.findEqual({u8("员工编号")}, {}));
}

}  // namespace
