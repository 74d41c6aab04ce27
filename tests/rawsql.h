#pragma once

// SQL straight on a closed table file, past the engine: how the tests craft
// files that the engine must refuse or meet at their limits.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

inline void runSql(const QString& path, const char* sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}
