// What the operator is told when changes do not reach the table files: once
// per failure episode and after the action, with the engine's reason; the
// changes are kept and written by the next commit that can; the end names
// the tables it could not save.
#include "app/commitwatch.h"
#include "data/tabledatabase.h"
#include "tests/ui/uitest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

namespace {

using K = FieldKind;

const QString kRetryLater = QStringLiteral("修改没能保存到表文件，程序会在下次操作后再试。");

// While it lives, file writes past 64 KiB fail as on a full disk.
class FullDisk {
public:
    FullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = m_saved;
        small.rlim_cur = 64 * 1024;
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    bool set() const { return m_set; }

private:
    struct rlimit m_saved {};
    bool m_set = false;
};

class CommitWatchTest : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(db.create(file, {{QStringLiteral("内容"), K::Memo, 0}})) << db.lastError().toStdString();
        ASSERT_TRUE(db.open(file)) << db.lastError().toStdString();
    }

    // Enough text that its log pages cannot fit under the full disk.
    void appendLarge(int from, int count)
    {
        for (int i = from; i < from + count; ++i)
            ASSERT_TRUE(db.append({FieldValue::text(QString(20000, QLatin1Char('x')) + QString::number(i))}));
    }

    // The boxes come once the event loop runs after the action.
    void letTheLoopRun() { QCoreApplication::processEvents(); }

    int recordsInFile()
    {
        TableDatabase reader;
        db.closeAll();
        if (!reader.open(file))
            return -1;
        return reader.recordCount();
    }

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("工资2005.edb"));
    TableDatabase db;
    CommitWatch watch{db};
};

TEST_F(CommitWatchTest, AFailureIsToldOncePerEpisodeAndTheChangesAreRetried)
{
    appendLarge(0, 20);
    {
        FullDisk full;
        ASSERT_TRUE(full.set());
        watch.commitNow();
        EXPECT_TRUE(session.messages().isEmpty()) << "told inside the commit, before the action is over";
        appendLarge(20, 20);
        watch.commitNow();
    }
    session.expectMessage(kRetryLater);
    letTheLoopRun();
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_TRUE(session.messages().first().detail.contains(QFileInfo(file).fileName()))
        << session.messages().first().detail.toStdString();
    EXPECT_TRUE(watch.inFailureEpisode());
    EXPECT_EQ(db.unsavedTables(), QStringList{file});

    watch.commitNow();  // room again: the kept changes go in
    letTheLoopRun();
    EXPECT_FALSE(watch.inFailureEpisode());
    EXPECT_TRUE(db.unsavedTables().isEmpty());
    EXPECT_EQ(session.messages().size(), 1);

    // A new failure is a new episode, told again.
    appendLarge(40, 20);
    {
        FullDisk full;
        ASSERT_TRUE(full.set());
        watch.commitNow();
    }
    session.expectMessage(kRetryLater);
    letTheLoopRun();
    EXPECT_EQ(session.messages().size(), 2);
    watch.commitNow();
    EXPECT_EQ(recordsInFile(), 60);
}

TEST_F(CommitWatchTest, TheEndNamesTheTablesItCouldNotSave)
{
    appendLarge(0, 20);
    {
        FullDisk full;
        ASSERT_TRUE(full.set());
        session.expectMessage(QStringLiteral("下列表文件的修改没能保存，程序即将关闭：\n")
                              + QDir::toNativeSeparators(file));
        watch.closeAtEnd();
    }
    ASSERT_EQ(session.messages().size(), 1);
    EXPECT_FALSE(session.messages().first().detail.isEmpty());

    // Once the last attempt succeeds there is nothing to say.
    watch.closeAtEnd();
    EXPECT_EQ(session.messages().size(), 1);
    EXPECT_EQ(recordsInFile(), 20);
}

}  // namespace
