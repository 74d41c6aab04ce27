#pragma once

// What a table file holds on disk while the program has it open and locked:
// a copy of the file and its log, opened on their own. Changes the program
// holds but has not committed are not in it, just as after a kill.

#include "data/tabledatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class CommittedCopy {
public:
    explicit CommittedCopy(const QString& path)
    {
        const QString copy = m_folder.filePath(QFileInfo(path).fileName());
        const QString log = QStringLiteral("-wal");
        EXPECT_TRUE(m_folder.isValid());
        EXPECT_TRUE(QFile::copy(path, copy)) << path.toStdString();
        if (QFile::exists(path + log)) {
            EXPECT_TRUE(QFile::copy(path + log, copy + log));
        }
        EXPECT_TRUE(m_database.open(copy)) << m_database.lastError().toStdString();
    }

    // The copy, its table current.
    TableDatabase& database() { return m_database; }
    int recordCount() const { return m_database.recordCount(); }

private:
    QTemporaryDir m_folder;
    TableDatabase m_database;
};

// The bytes of each table file and of its log, as they are on disk ("(none)"
// for a file that is not there): equal lists mean that nothing reached them.
inline QList<QByteArray> tableFilesOnDisk(const QStringList& tables)
{
    QList<QByteArray> files;
    for (const QString& table : tables) {
        for (const QString& path : {table, table + QStringLiteral("-wal")}) {
            QFile file(path);
            files << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)"));
        }
    }
    return files;
}
