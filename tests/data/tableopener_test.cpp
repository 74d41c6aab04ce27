// The table opener: seven tables under their aliases, what is open stays as it is.
#include "state/globals.h"
#include "data/localdataaccess.h"
#include "data/tableopener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

struct TableFile {
    const char* file;
    const char* alias;
};

// The last row is the table the tests expect to be current after openAllTables(). An empty alias
// means the table is looked up by its path only.
const TableFile kTables[] = {
    {"员工信息.edb", "员工信息表"}, {"套帐名称.edb", "套帐名称表"}, {"套帐项目列表.edb", "套帐项目列表"},
    {"查询条件表.edb", "查询条件表"}, {"工资2005.edb", "工资2005"},   {"部门信息.edb", "部门信息"},
    {"员工信息类别.edb", ""},
};

class TableOpener : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(u8("数据库")));
        // pathOf() appends the subfolder and file name to this text, so it has to end in a slash.
        gRunDirectory = m_dir.path() + u8("/");
        gDataAccess = std::make_unique<LocalDataAccess>();
    }

    void TearDown() override
    {
        // The database is one instance for the whole process: tables left open would carry over
        // into the next test, and their files lie in m_dir, which is removed after TearDown.
        db().closeAll();
        gDataAccess.reset();
        gRunDirectory.clear();
    }

    static TableDatabase& db() { return TableDatabase::instance(); }

    QTemporaryDir m_dir;

    static QString pathOf(const char* file) { return gRunDirectory + u8("数据库/") + u8(file); }

    // Every table file with two records, except the one named.
    void createFiles(const char* except = nullptr)
    {
        for (const TableFile& t : kTables) {
            // QByteArray compares the characters; comparing the two pointers would not tell
            // whether the names are equal.
            if (except && QByteArray(t.file) == except)
                continue;
            const QString path = pathOf(t.file);
            ASSERT_TRUE(db().create(path, {{u8("编号"), FieldKind::Text, 20}})) << qPrintable(db().lastError());
            ASSERT_TRUE(db().open(path));
            db().appendBlank();
            db().appendBlank();
            // Closed again, so that a table found open later was opened by the test itself or by
            // openAllTables().
            db().close(path);
        }
    }
};

TEST_F(TableOpener, OpensAllUnderTheirAliasesTheCategoriesLast)
{
    createFiles();
    openAllTables();
    for (const TableFile& t : kTables) {
        EXPECT_TRUE(db().isOpen(pathOf(t.file))) << t.file;
        if (*t.alias) {
            EXPECT_TRUE(db().isOpen(u8(t.alias))) << t.alias;
        }
    }
    EXPECT_EQ(db().currentPath(), pathOf("员工信息类别.edb"));
}

TEST_F(TableOpener, ASecondRunChangesNothing)
{
    createFiles();
    openAllTables();
    ASSERT_TRUE(db().select(u8("员工信息表")));
    // Record 2 rather than 1, so that a second run that moved back to the start would show.
    ASSERT_TRUE(db().goTo(2));
    openAllTables();
    EXPECT_EQ(db().currentPath(), pathOf("员工信息.edb"));
    EXPECT_EQ(db().recordNumber(), 2);
}

TEST_F(TableOpener, AMissingWageTableIsPassedOver)
{
    createFiles("工资2005.edb");
    openAllTables();
    EXPECT_FALSE(db().isOpen(u8("工资2005")));
    // Passing over a missing table also means not creating an empty file in its place.
    EXPECT_FALSE(QFile::exists(pathOf("工资2005.edb")));
    for (const TableFile& t : kTables) {
        if (QByteArray(t.file) != "工资2005.edb") {
            EXPECT_TRUE(db().isOpen(pathOf(t.file))) << t.file;
        }
    }
    EXPECT_EQ(db().currentPath(), pathOf("员工信息类别.edb"));
}

TEST_F(TableOpener, ATableOpenedByPathKeepsNoAlias)
{
    createFiles();
    ASSERT_TRUE(gDataAccess->openTable(pathOf("员工信息.edb")));
    openAllTables();
    EXPECT_TRUE(db().isOpen(pathOf("员工信息.edb")));
    // The opener recognises the table by its path and neither reopens it nor adds the alias
    // afterwards.
    EXPECT_FALSE(db().isOpen(u8("员工信息表")));
}

}  // namespace
