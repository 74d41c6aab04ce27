#pragma once

#include "data/localdataaccess.h"
#include "data/tabledatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

// A private table database in a temporary folder, with a LocalDataAccess over it.
class TableFixture : public ::testing::Test {
protected:
    // Creates and opens the table (it becomes current) and appends the rows,
    // each one value per field in field order; leaves the first record current.
    void makeTable(const QString& name, const std::vector<FieldDescription>& fields,
                   const std::vector<std::vector<FieldValue>>& rows = {})
    {
        const QString path = m_dir.filePath(name);
        ASSERT_TRUE(m_db.create(path, fields)) << qPrintable(m_db.lastError());
        ASSERT_TRUE(m_db.open(path, name)) << qPrintable(m_db.lastError());
        for (const std::vector<FieldValue>& row : rows)
            ASSERT_TRUE(m_db.append(row)) << qPrintable(m_db.lastError());
        m_db.first();
    }

    QList<int> findAll(const QString& condition)
    {
        QList<int> numbers;
        m_access.findAll(condition, numbers);
        return numbers;
    }

    QTemporaryDir m_dir;
    TableDatabase m_db;
    LocalDataAccess m_access{m_db};
};

inline QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

inline FieldValue textValue(const char* text)
{
    return FieldValue::text(QString::fromUtf8(text));
}
