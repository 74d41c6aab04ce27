#pragma once

// The fixture of the category editor and the age update tests: a data folder
// below a run directory with the delivered layouts of the category and the
// employee tables, the program's global state fresh for every test and a
// data-access object over the program's table database.

#include "data/deliveredtables.h"
#include "data/localdataaccess.h"
#include "state/globals.h"
#include "tests/ui/runfoldertest.h"

#include <vector>

// One entry of the category table as stored.
struct StoredEntry {
    qint64 id = 0;
    QString category;
    QString text;

    bool operator==(const StoredEntry&) const = default;
};

inline void PrintTo(const StoredEntry& entry, std::ostream* out)
{
    *out << '{' << entry.id << ", " << entry.category.toStdString() << ", " << entry.text.toStdString() << '}';
}

class CategoryTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        // What the main window hands over.
        gCategoryTablePaths = QStringList(4, categoryPath());
        gCategoryFilters = {QStringLiteral("类别名称=学历"), QStringLiteral("类别名称=职务"),
                            QStringLiteral("类别名称=籍贯"), QStringLiteral("类别名称=银行名称")};
        gCategoryEntryFields = QStringList(4, QStringLiteral("字段名称"));
    }

    void TearDown() override
    {
        session.verifyAllUsed();
        db().closeAll();
        releaseGlobals();
    }

    static QString categoryPath() { return dataFolder() + QStringLiteral("/员工信息类别.edb"); }
    static QString employeePath() { return dataFolder() + QStringLiteral("/员工信息.edb"); }
    static TableDatabase& db() { return TableDatabase::instance(); }

    static std::vector<FieldDescription> layoutOf(const QString& fileName)
    {
        for (const TableLayout& layout : deliveredTableLayouts()) {
            if (layout.fileName == fileName)
                return layout.fields;
        }
        return {};
    }

    // Writes the category table with (category, text) rows and closes it;
    // gives the ids in row order.
    QList<qint64> makeCategories(const QList<std::pair<QString, QString>>& rows)
    {
        QList<qint64> ids;
        EXPECT_TRUE(db().create(categoryPath(), layoutOf(QStringLiteral("员工信息类别.edb")))) << qPrintable(db().lastError());
        EXPECT_TRUE(db().open(categoryPath()));
        for (const auto& [category, text] : rows) {
            EXPECT_TRUE(db().appendBlank());
            db().writeText(QStringLiteral("类别名称"), category);
            db().writeText(QStringLiteral("字段名称"), text);
            ids.append(db().recordId());
        }
        EXPECT_TRUE(db().close(categoryPath()));
        return ids;
    }

    // Every entry of the category table in record order; leaves the table as it found it.
    QList<StoredEntry> storedEntries()
    {
        const bool wasOpen = db().isOpen(categoryPath());
        const QString current = db().currentPath();
        QList<StoredEntry> entries;
        if (!db().open(categoryPath()))
            return entries;
        for (db().first(); !db().isAfterLast(); db().skip(1))
            entries.append({db().recordId(), db().readText(QStringLiteral("类别名称")),
                            db().readText(QStringLiteral("字段名称"))});
        if (!wasOpen)
            db().close(categoryPath());
        if (!current.isEmpty())
            db().select(current);
        return entries;
    }

    LocalDataAccess access;
};
