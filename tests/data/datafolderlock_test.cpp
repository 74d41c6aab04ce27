// The data folder's lock: one holder at a time, free again once released,
// and nothing written into the folder for it.
#include "data/datafolderlock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

TEST(DataFolderLockTest, OneHolderAtATime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString reason;
    DataFolderLock first;
    ASSERT_EQ(first.acquire(dir.path(), reason), DataFolderLock::Result::Locked) << reason.toStdString();

    // A second lock object in the same process is refused too, so the lock belongs to the object
    // and not to the process.
    DataFolderLock second;
    EXPECT_EQ(second.acquire(dir.path(), reason), DataFolderLock::Result::InUse);
    // The reason must name the folder in the platform's own notation, with backslashes on Windows.
    EXPECT_TRUE(reason.contains(QDir::toNativeSeparators(dir.path()))) << reason.toStdString();

    first.release();
    EXPECT_EQ(second.acquire(dir.path(), reason), DataFolderLock::Result::Locked) << reason.toStdString();
    // Looked at while the second lock is held, hidden entries included.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(DataFolderLockTest, AMissingFolderIsNoLock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString reason;
    DataFolderLock lock;
    // Unlockable is kept apart from InUse, and trying must not create the folder.
    EXPECT_EQ(lock.acquire(dir.filePath(QStringLiteral("数据库")), reason), DataFolderLock::Result::Unlockable);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("数据库"))).exists());
}
