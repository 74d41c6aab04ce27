#pragma once

// The fixture of every window test: a headless ui::TestSession whose
// failures (an unexpected message box, an unscripted modal window, an answer
// or script never used) fail the running test, and the count of the boxes
// that name a table file that could not be opened.

#include "data/tabledatabase.h"
#include "ui/programend.h"
#include "ui/testsession.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString (and QStringList) values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class UiTest : public ::testing::Test {
protected:
    ui::TestSession session{[](const QString& message) { ADD_FAILURE() << message.toStdString(); }};

    // The program's commit at every wait for the operator (each box and
    // modal window included): the files then hold what a kill at that wait
    // would keep. The session puts the previous routine back at its end.
    static void commitAtEveryWait()
    {
        ui::setCommitRoutine([] { TableDatabase::instance().commit(); });
    }

    // Why the engine cannot open the file.
    static QString openFailureReason(const QString& path)
    {
        TableDatabase probe;
        EXPECT_FALSE(probe.open(path));
        return probe.lastError();
    }

    // The boxes since message number `from` that name the table file at path
    // as one that could not be opened; each must give the reason as detail.
    int openFailuresTold(qsizetype from, const QString& path, const QString& reason) const
    {
        const QString told = QStringLiteral("无法打开表文件“%1”，操作已停止，没有做任何修改。")
                                 .arg(QFileInfo(path).fileName());
        int count = 0;
        for (qsizetype i = from; i < session.messages().size(); ++i) {
            if (session.messages().at(i).text == told) {
                EXPECT_EQ(session.messages().at(i).detail, reason);
                ++count;
            }
        }
        return count;
    }
};
