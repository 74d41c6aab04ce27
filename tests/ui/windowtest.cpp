// Window lifecycle, modal chains run headless, the end of the program, the
// commit while the program waits, and the frame model.

#include "tests/ui/uitest.h"

#include "ui/controls.h"
#include "ui/programend.h"
#include "ui/window.h"

#include "data/tabledatabase.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {

// The order of events across all windows of a test. It is global because the windows are created
// from their type alone, so a test cannot hand them a list of its own.
QStringList gLog;
// Carries the choice back to the opener, which reads it after the choice window is gone.
QString gChosenDepartment;
bool gLoggedIn = false;

// A department choice, loaded modally by the editor below.
class ChoiceWindow : public ui::Window {
    Q_OBJECT

public:
    ChoiceWindow()
    {
        setWindowTitle(QStringLiteral("选择部门"));
        setDesignSize(300, 200);
        确定按钮 = create<ui::Button>(QStringLiteral("确定按钮"), 10, 10, 60, 24);
        // The result is stored before the window is destroyed, because the destruction is what
        // lets the opener go on and read it.
        connect(确定按钮, &ui::Button::clicked, this, [this] {
            gChosenDepartment = QStringLiteral("销售部");
            destroyWindow();
        });
    }
    ui::Button* 确定按钮;

protected:
    void onCreated() override { gLog << QStringLiteral("choice created"); }
    void onFirstActivated() override { gLog << QStringLiteral("choice activated"); }
    void onWillBeDestroyed() override { gLog << QStringLiteral("choice destroyed"); }
};

// An editor whose button opens the choice modally and goes on with its result.
class EditorWindow : public ui::Window {
    Q_OBJECT

public:
    EditorWindow()
    {
        setDesignSize(592, 469);
        选择部门图形按钮 = create<ui::Button>(QStringLiteral("选择部门图形按钮"), 480, 10, 17, 13);
        // loadModal returns only when the choice window has been destroyed, so the last line
        // already sees the department chosen there.
        connect(选择部门图形按钮, &ui::Button::clicked, this, [] {
            gLog << QStringLiteral("editor opens choice");
            ui::loadModal<ChoiceWindow>();
            gLog << QStringLiteral("editor goes on with ") + gChosenDepartment;
        });
    }
    ui::Button* 选择部门图形按钮;
    // The answer onCanClose gives; a test sets it to false to have the close box refused.
    bool mayClose = true;

protected:
    void onCreated() override { gLog << QStringLiteral("editor created"); }
    void onFirstActivated() override { gLog << QStringLiteral("editor activated"); }
    // Asked on each close(); false leaves the window loaded, true lets it be destroyed. The log
    // line shows how often the question came.
    bool onCanClose() override
    {
        gLog << QStringLiteral("editor asked");
        return mayClose;
    }
    void onWillBeDestroyed() override { gLog << QStringLiteral("editor destroyed"); }
};

// Stands for a login window: its exit button ends the program.
class GateWindow : public ui::Window {
    Q_OBJECT

public:
    GateWindow()
    {
        退出按钮 = create<ui::Button>(QStringLiteral("退出按钮"), 10, 10, 60, 24);
        // Ends the program while FirstWindow::onCreated is still waiting in loadModal for this
        // gate. After destroyWindow the handler uses no member of the window.
        connect(退出按钮, &ui::Button::clicked, this, [this] {
            destroyWindow();
            ui::endProgram();
        });
        登入按钮 = create<ui::Button>(QStringLiteral("登入按钮"), 80, 10, 60, 24);
        // The flag must be set before the window goes, since the opener tests it as soon as
        // loadModal returns.
        connect(登入按钮, &ui::Button::clicked, this, [this] {
            gLoggedIn = true;
            destroyWindow();
        });
    }
    ui::Button* 退出按钮;
    ui::Button* 登入按钮;

protected:
    void onWillBeDestroyed() override { gLog << QStringLiteral("gate destroyed"); }
};

// Stands for the main window: runs the gate while being created, ends the
// program without a login, and ends it again when it is destroyed.
class FirstWindow : public ui::Window {
    Q_OBJECT

public:
    FirstWindow() { setDesignGeometry(50, 50, 641, 440); }

protected:
    // Runs before the window is activated. After the exit button the program has already ended
    // when loadModal returns, so the endProgram here is a repeated request that must do no harm;
    // the return keeps the rest of the creation from running.
    void onCreated() override
    {
        gLog << QStringLiteral("first created");
        ui::loadModal<GateWindow>();
        if (!gLoggedIn) {
            ui::endProgram();
            return;
        }
        gLog << QStringLiteral("first goes on");
    }
    void onFirstActivated() override { gLog << QStringLiteral("first activated"); }
    // Closing this window ends the program. When the window is itself being destroyed by the end
    // of the program, this call arrives in the middle of that end and must not start another.
    void onWillBeDestroyed() override
    {
        gLog << QStringLiteral("first destroyed");
        ui::endProgram();
    }
};

class SideWindow : public ui::Window {
    Q_OBJECT

protected:
    void onWillBeDestroyed() override { gLog << QStringLiteral("side destroyed"); }
};

class SizedWindow : public ui::Window {
    Q_OBJECT

public:
    SizedWindow() { setDesignGeometry(50, 50, 641, 440); }
    // Counts the calls of onResized, so that a test can compare the count before and after a size
    // change.
    int resizes = 0;

protected:
    void onResized() override { ++resizes; }
};

class WindowTest : public UiTest {
protected:
    // The globals outlive a single test: a login left over from one would let the first window go
    // on in the next without passing the gate.
    void SetUp() override
    {
        gLog.clear();
        gChosenDepartment.clear();
        gLoggedIn = false;
    }
};

TEST_F(WindowTest, ModalChainRunsHeadlessAndTheOpenerContinuesWhenItsWindowIsDestroyed)
{
    // The script plays the operator once the modal window is shown. It has to be registered before
    // loadModal, which would otherwise report an unscripted window.
    session.onModal<EditorWindow>([](EditorWindow& editor) {
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(ui::isLoaded<EditorWindow>());
        // The click runs the whole choice window, its script included, before it returns: the
        // nested loadModal sits inside the button's handler.
        editor.选择部门图形按钮->click();
        // The close box only asks: refused, the editor stays.
        editor.mayClose = false;
        editor.close();
        EXPECT_TRUE(ui::isLoaded<EditorWindow>());
        editor.mayClose = true;
        editor.close();
    });
    session.onModal<ChoiceWindow>([](ChoiceWindow& choice) {
        // The opener stays loaded beneath its modal window. Windows are looked up by class name
        // without the namespace, controls by the name given to create.
        EXPECT_TRUE(ui::isLoaded(QStringLiteral("EditorWindow")));
        EXPECT_EQ(ui::findControl(QStringLiteral("ChoiceWindow"), QStringLiteral("确定按钮")), choice.确定按钮);
        choice.确定按钮->click();
    });

    gLog << QStringLiteral("opener loads editor");
    ui::loadModal<EditorWindow>();
    gLog << QStringLiteral("opener goes on");

    const QStringList expected{
        QStringLiteral("opener loads editor"), QStringLiteral("editor created"),
        QStringLiteral("editor activated"),    QStringLiteral("editor opens choice"),
        QStringLiteral("choice created"),      QStringLiteral("choice activated"),
        QStringLiteral("choice destroyed"),    QStringLiteral("editor goes on with 销售部"),
        QStringLiteral("editor asked"),        QStringLiteral("editor asked"),
        QStringLiteral("editor destroyed"),    QStringLiteral("opener goes on")};
    // "editor asked" stands twice in a row: once for the refused close and once for the accepted
    // one, which the destruction follows.
    EXPECT_EQ(gLog, expected);
    EXPECT_EQ(session.modalLoads(), (QStringList{QStringLiteral("EditorWindow"), QStringLiteral("ChoiceWindow")}));
    EXPECT_FALSE(ui::isLoaded<EditorWindow>());
    EXPECT_FALSE(ui::isLoaded<ChoiceWindow>());
}

TEST_F(WindowTest, NonModalWindowsStayLoadedUntilDestroyedAndRunTheirEndHandlerOnce)
{
    auto* side = ui::loadModeless<SideWindow>();
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->isVisible());
    EXPECT_EQ(ui::loadedWindow<SideWindow>(), side);
    // The later calls still go through the same pointer, so the object has to outlive its first
    // destroyWindow. Only that first call runs the end handler, hence the single log line.
    side->destroyWindow();
    side->destroyWindow();
    ui::destroyWindow(side);
    EXPECT_FALSE(ui::isLoaded<SideWindow>());
    EXPECT_EQ(gLog, QStringList{QStringLiteral("side destroyed")});
}

// A test session reporting into a list, to see the failures it raises.
struct RecordingSession {
    // Must stay declared before the session: members are destroyed in reverse order, so the list
    // is still there if the session reports a failure while it ends.
    QStringList failures;
    // The handler holds this, so the struct must stay where it was built and not be copied.
    ui::TestSession session{[this](const QString& message) { failures << message; }};
};

TEST(WindowScripts, ModalWindowsNobodyScriptedOrLeftOpenFailTheTest)
{
    QStringList failures;
    {
        RecordingSession recorder;
        ui::loadModal<ChoiceWindow>();  // nobody scripted it: failed and destroyed
        EXPECT_FALSE(ui::isLoaded<ChoiceWindow>());

        // A script that returns without closing its window counts as a failure, and the session
        // then destroys the window so that loadModal can return.
        recorder.session.onModal<ChoiceWindow>([](ChoiceWindow&) {});  // leaves it open
        ui::loadModal<ChoiceWindow>();
        EXPECT_FALSE(ui::isLoaded<ChoiceWindow>());

        recorder.session.onModal<EditorWindow>([](EditorWindow& w) { w.close(); });  // never loaded
        // Brings the report of the unused script forward, so that it is in the list when the list
        // is copied out of the recorder.
        recorder.session.verifyAllUsed();
        failures = recorder.failures;
    }
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures.at(0).contains(QStringLiteral("ChoiceWindow was loaded, but the test scripted none")));
    EXPECT_TRUE(failures.at(1).contains(QStringLiteral("left it open")));
    EXPECT_TRUE(failures.at(2).contains(QStringLiteral("EditorWindow was never loaded")));
}

TEST_F(WindowTest, EndingTheProgramDuringTheFirstWindowsCreationRunsTheEndRoutineOnce)
{
    int ends = 0;
    int commits = 0;
    ui::setEndRoutine([&ends] { ++ends; });
    ui::setCommitRoutine([&commits] { ++commits; });
    // A second window, loaded first, shows that the end destroys every loaded window and in which
    // order.
    ASSERT_NE(ui::loadModeless<SideWindow>(), nullptr);
    session.onModal<GateWindow>([](GateWindow& gate) { gate.退出按钮->click(); });

    // The program ends inside onCreated, so there is no window left to hand back and "first
    // activated" never gets into the log.
    EXPECT_EQ(ui::loadModeless<FirstWindow>(), nullptr);

    EXPECT_TRUE(session.programEnded());
    EXPECT_EQ(session.exitCode(), 0);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(commits, 2);  // as the gate waits, and at the end
    EXPECT_TRUE(ui::loadedWindows().isEmpty());
    // Newest first; the first window's own end request while ending is ignored.
    EXPECT_EQ(gLog, (QStringList{QStringLiteral("first created"), QStringLiteral("gate destroyed"),
                                 QStringLiteral("first destroyed"), QStringLiteral("side destroyed")}));

    // Nothing runs after the end: no second end, no window, no box.
    ui::endProgram();
    ui::loadModal<GateWindow>();
    // A gate opened and destroyed above would have added a fifth line to the log. After the end
    // loadModeless gives nullptr, and a box returns Ok without being recorded.
    EXPECT_EQ(ui::loadModeless<SideWindow>(), nullptr);
    EXPECT_EQ(ui::messageBox(QStringLiteral("不会出现")), ui::MessageAnswer::Ok);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(session.messages().isEmpty());
    EXPECT_EQ(gLog.size(), 4);
}

TEST_F(WindowTest, FirstWindowGoesOnAfterASuccessfulGate)
{
    // With the login made, onCreated runs to its end, and only then does the activation follow.
    session.onModal<GateWindow>([](GateWindow& gate) { gate.登入按钮->click(); });
    auto* first = ui::loadModeless<FirstWindow>();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(session.programEnded());
    EXPECT_EQ(gLog, (QStringList{QStringLiteral("first created"), QStringLiteral("gate destroyed"),
                                 QStringLiteral("first goes on"), QStringLiteral("first activated")}));
    // Its close box ends the program, as the main window's does.
    first->close();
    EXPECT_TRUE(session.programEnded());
    EXPECT_EQ(session.exitCode(), 0);
}

TEST_F(WindowTest, CommitRunsWheneverAnEventLoopIsAboutToWaitNestedLoopsIncluded)
{
    int commits = 0;
    ui::setCommitRoutine([&commits] { ++commits; });
    // Starts at -1, so the check below fails both when the slot never ran and when the inner loop
    // made no commit.
    int innerCommits = -1;
    QEventLoop outer;
    // Fires once the outer loop runs, so the inner loop is truly nested in it. The outer loop may
    // have committed before, which is why only the difference is counted.
    QTimer::singleShot(0, &outer, [&] {
        const int before = commits;
        QEventLoop inner;  // as a modal window's loop
        // A delay of 20 ms leaves the loop with nothing to do, so it has to wait; a timer due at
        // once might never let it block.
        QTimer::singleShot(20, &inner, &QEventLoop::quit);
        inner.exec();
        innerCommits = commits - before;
        outer.quit();
    });
    outer.exec();
    EXPECT_GT(innerCommits, 0);

    // An empty routine switches the commit off: the last loop waits as well, but the count stays
    // the same.
    ui::setCommitRoutine({});
    const int after = commits;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(commits, after);
}

TEST_F(WindowTest, AChangeIsInItsFileWhileTheLoopWaits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("部门信息.edb"));
    TableDatabase db;
    ASSERT_TRUE(db.create(file, {{QStringLiteral("部门名称"), FieldKind::Text, 40}}));
    ASSERT_TRUE(db.open(file));
    // The routine refers to the local db, so it is taken out again below, before db goes out of
    // scope.
    ui::setCommitRoutine([&db] { db.commit(); });

    const QString text = QStringLiteral("等待时已在文件中");
    // Nothing here calls commit; the row can reach the file only through the routine run at the
    // wait.
    ASSERT_TRUE(db.appendBlank());
    ASSERT_TRUE(db.writeText(QStringLiteral("部门名称"), text));

    // Looked at as the loop (a modal window's) is about to wait, after the
    // commit routine (slots run in the order they were connected).
    const auto inTheFile = [&] {
        // The raw bytes are searched, not the open table, which would also show changes not yet
        // committed. SQLite in write-ahead mode keeps committed pages in the -wal file until a
        // checkpoint, so either file will do.
        for (const QString& path : {file, file + QStringLiteral("-wal")}) {
            QFile f(path);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            // The text may be stored as UTF-8 or UTF-16. Its 8 characters take 2 bytes each in
            // UTF-16, so 16 bytes are compared. A file that could not be read gives an empty array
            // and no match.
            if (bytes.contains(text.toUtf8())
                || bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)))
                return true;
        }
        return false;
    };
    // Stays empty if the loop never waited, which is a different failure from a text not found.
    // Only the first wait is recorded, so a later commit cannot hide a late one.
    std::optional<bool> whenWaiting;
    const QMetaObject::Connection watch = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (!whenWaiting)
                whenWaiting = inTheFile();
        });
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
    // The connection has no receiver object to end it, and its handler refers to locals of this
    // test, so it is cut by hand.
    QObject::disconnect(watch);
    ui::setCommitRoutine({});
    ASSERT_TRUE(whenWaiting.has_value());
    EXPECT_TRUE(*whenWaiting);
}

TEST_F(WindowTest, OuterSizeIsClientSizePlusTheFrameAndTheMenuBar)
{
    auto* w = ui::loadModeless<SizedWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->outerSize(), QSize(641, 440));
    // The border counts on both sides: twice in the width, and twice in the height together with
    // one caption.
    EXPECT_EQ(w->clientSize(), QSize(641 - 2 * ui::Window::kBorder, 440 - ui::Window::kCaption - 2 * ui::Window::kBorder));

    w->menuBar()->addMenu(QStringLiteral("人事管理"));
    EXPECT_EQ(w->outerSize(), QSize(641, 440));
    // The menu bar takes its height from the client area while the outer size stays. Its height
    // depends on style and font, so it is only checked to be more than nothing.
    EXPECT_GT(w->frameHeight(), ui::Window::kCaption + 2 * ui::Window::kBorder);
    EXPECT_EQ(w->frameHeight(), w->outerSize().height() - w->clientHeight());
    EXPECT_EQ(w->client()->size(), w->clientSize());

    // A client area that ends 10 below a control at 8,8 of 80 x 32.
    const int before = w->resizes;
    // 8 + 32 + 10 makes a client height of 50; adding frameHeight, which now includes the menu
    // bar, gives the outer height to ask for.
    w->setOuterSize(348, 8 + 32 + 10 + w->frameHeight());
    EXPECT_EQ(w->clientHeight(), 50);
    EXPECT_EQ(w->outerSize().width(), 348);
    EXPECT_GT(w->resizes, before);  // the resize handler ran at once
    EXPECT_EQ(w->client()->size(), w->clientSize());
}

TEST_F(WindowTest, StatusBarKeepsToTheBottomEdgeOfItsWindow)
{
    auto* w = ui::loadModeless<SizedWindow>();
    ASSERT_NE(w, nullptr);
    auto* bar = w->create<ui::StatusBar>(QStringLiteral("状态条1"), 0, 356, 600, 20);
    w->setOuterSize(700, 500);
    // The bar was created at y 356 and 600 wide. After the resize only its height of 20 is kept:
    // it spans the client width and ends at the client's bottom edge.
    EXPECT_EQ(bar->geometry(), QRect(0, w->clientHeight() - 20, w->clientWidth(), 20));
    bar->setPartText(0, QStringLiteral("员工人数为：3"));
    EXPECT_EQ(bar->partText(0), QStringLiteral("员工人数为：3"));
}

}  // namespace

#include "windowtest.moc"
