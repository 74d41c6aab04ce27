/*
 * Checks the process-wide state: what initGlobals fills in, what releaseGlobals clears, and how
 * replaceCurrentDataAccess swaps the placeholder in gDataAccess for a working object. Each test
 * runs between initGlobals in SetUp and releaseGlobals in TearDown. The table tests open files
 * through the one shared TableDatabase, and the working data-access objects read that same
 * database, so its open tables and current record outlast the object being replaced.
 */
#include "state/globals.h"
#include "data/localdataaccess.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <typeinfo>

namespace {

// Counts the destroy calls, to show that the release frees the objects once.
class CountingDataAccess : public DataAccess {
public:
    explicit CountingDataAccess(int& destroyed) : m_destroyed(destroyed) {}
    void destroy() override { ++m_destroyed; }

private:
    // A reference to the test's own counter, so the count can still be read after the object is
    // freed.
    int& m_destroyed;
};

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { initGlobals(); }
    void TearDown() override
    {
        releaseGlobals();
        // The database is one object for the whole process, so tables left open would carry over
        // into the next test. It also closes the files of a table test before its folder is
        // removed.
        TableDatabase::instance().closeAll();
    }
};

TEST_F(GlobalsTest, StartContents)
{
    ASSERT_NE(gDataAccess, nullptr);
    ASSERT_NE(gDataAccessPrototype, nullptr);
    // typeid compares the exact dynamic type; a dynamic_cast to DataAccess would also accept a
    // LocalDataAccess and miss the difference between placeholder and prototype.
    EXPECT_EQ(typeid(*gDataAccess), typeid(DataAccess));
    EXPECT_EQ(typeid(*gDataAccessPrototype), typeid(LocalDataAccess));
    EXPECT_EQ(gRunDirectory, QString());

    const QStringList threeEmpty(3, QString());
    EXPECT_EQ(gEmployeeListFields, threeEmpty);
    EXPECT_EQ(gSchemeItemFields, threeEmpty);
    EXPECT_EQ(gSchemeItemTitles, threeEmpty);
    const QList<qint32> nineZeros(9, 0);
    EXPECT_EQ(gTaxBracketLower, nineZeros);
    EXPECT_EQ(gTaxBracketUpper, nineZeros);
    EXPECT_EQ(gTaxBracketRate, nineZeros);
    EXPECT_EQ(gTaxQuickDeduction, QList<float>(9, 0.0f));
    ASSERT_EQ(gKeypadButtons.size(), 18);
    for (const ControlReference& button : gKeypadButtons) {
        EXPECT_EQ(button.window, QString());
        EXPECT_EQ(button.control, QString());
    }

    for (const QStringList* list :
         {&gPersonnelColumnCaptions, &gPersonnelColumnFields, &gCategoryTablePaths, &gCategoryFilters,
          &gCategoryEntryFields, &gPersonnelDepartmentCodes, &gTemplateRows, &gTemplateColumns, &gTemplateFields,
          &gSchemeDepartmentCodes, &gAdjustDepartmentCodes, &gFormulaHistory, &gFormulaSavedTokens,
          &gFormulaTokens, &gSelectableDepartmentCodes})
        EXPECT_TRUE(list->isEmpty());
    EXPECT_TRUE(gCategoryRecordNumbers.isEmpty());
    EXPECT_TRUE(gItemNumbers.isEmpty());
    EXPECT_EQ(runStartRoutine(), 0);
}

TEST_F(GlobalsTest, ReleaseRunsOnce)
{
    int destroyed = 0;
    gDataAccess = std::make_unique<CountingDataAccess>(destroyed);
    gRunDirectory = QStringLiteral("/opt/velmora/");
    // The lists that start empty get contents first, otherwise their checks below would pass
    // without a release. The keypad buttons and tax brackets need none: they start with 18 and 9
    // entries.
    gFormulaTokens << QStringLiteral("基本工资") << QStringLiteral("+");
    gItemNumbers << 1 << 2;

    releaseGlobals();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(gDataAccess, nullptr);
    EXPECT_EQ(gDataAccessPrototype, nullptr);
    EXPECT_EQ(gRunDirectory, QString());
    EXPECT_TRUE(gFormulaTokens.isEmpty());
    EXPECT_TRUE(gItemNumbers.isEmpty());
    EXPECT_TRUE(gKeypadButtons.isEmpty());
    EXPECT_TRUE(gTaxBracketLower.isEmpty());

    // A second run, at the program's end after a window ended it early, does nothing.
    gDataAccess = std::make_unique<CountingDataAccess>(destroyed);
    releaseGlobals();
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(gDataAccess, nullptr);
    // The object refers to the local counter, so it is dropped before the counter goes out of
    // scope.
    gDataAccess.reset();
}

class GlobalsWithTableTest : public GlobalsTest {
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("员工信息.edb"));
        TableDatabase& database = TableDatabase::instance();
        ASSERT_TRUE(database.create(path, {{QStringLiteral("员工编号"), FieldKind::Text, 20}}));
        ASSERT_TRUE(database.open(path, QStringLiteral("员工信息表")));
        for (const char* number : {"001", "002", "003"}) {
            ASSERT_TRUE(database.appendBlank());
            ASSERT_TRUE(database.writeText(QStringLiteral("员工编号"), QString::fromLatin1(number)));
        }
        // The middle record of three, so a jump to either end would show: record 2 holds 002.
        ASSERT_TRUE(database.goTo(2));
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(GlobalsWithTableTest, ThePlaceholderAnswersUntilReplaced)
{
    EXPECT_EQ(gDataAccess->recordCount(), 0);
    EXPECT_EQ(gDataAccess->readText(QStringLiteral("员工编号")), QString());
    // The placeholder reports success without moving anything: a real move to the first record
    // would leave 1, not 2, below.
    EXPECT_TRUE(gDataAccess->first());
    EXPECT_EQ(TableDatabase::instance().recordNumber(), 2);

    replaceCurrentDataAccess();
    EXPECT_EQ(typeid(*gDataAccess), typeid(LocalDataAccess));
    EXPECT_EQ(gDataAccess->recordCount(), 3);
    EXPECT_EQ(gDataAccess->readText(QStringLiteral("员工编号")), QStringLiteral("002"));
}

TEST_F(GlobalsWithTableTest, ReplacingTwiceKeepsTablesAndRecords)
{
    // Kept only to compare addresses: replacing must not exchange the prototype itself.
    const DataAccess* prototype = gDataAccessPrototype.get();
    replaceCurrentDataAccess();
    const QString other = folder.filePath(QStringLiteral("部门信息.edb"));
    ASSERT_TRUE(gDataAccess->createTable(other, {QStringLiteral("部门编号")}, {FieldKind::Text}));
    ASSERT_TRUE(gDataAccess->openTable(other, {}, 0, QStringLiteral("部门信息")));
    // Opening a second table and going back gives the loop two open tables and a chosen current
    // one, which each replacement has to leave as they are.
    ASSERT_TRUE(gDataAccess->selectTable(QStringLiteral("员工信息表")));

    for (int round = 0; round < 2; ++round) {
        replaceCurrentDataAccess();
        EXPECT_EQ(gDataAccessPrototype.get(), prototype);
        EXPECT_EQ(typeid(*gDataAccess), typeid(LocalDataAccess));
        auto* current = static_cast<LocalDataAccess*>(gDataAccess.get());
        EXPECT_TRUE(current->isOpen(path));
        EXPECT_TRUE(current->isOpen(other));
        EXPECT_EQ(current->currentTableName(), QStringLiteral("员工信息表"));
        EXPECT_EQ(current->recordNumber(), 2);
        EXPECT_EQ(current->readText(QStringLiteral("员工编号")), QStringLiteral("002"));
    }
}

}  // namespace
