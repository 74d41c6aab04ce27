/*
 * Stands in for the operator while a test runs windows without an event loop. The session fills
 * queues in Hooks, and each box, dialog, menu or modal load first runs the commit routine, then
 * takes the front entry of its queue and leaves a record; a missing entry is reported and treated
 * as closed. The constructor saves the program's routines and puts in an exit that only notes its
 * code. The destructor puts them back and removes the hooks altogether, so sessions must not
 * overlap.
 */
#include "ui/testsession.h"

#include "ui/programend.h"
#include "ui/testhooks.h"
#include "ui/window.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QMenu>
#include <QPointer>

#include <deque>

namespace ui {

namespace {

QString answerName(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok:
        return QStringLiteral("OK");
    case MessageAnswer::Cancel:
        return QStringLiteral("Cancel");
    case MessageAnswer::Yes:
        return QStringLiteral("Yes");
    case MessageAnswer::No:
        return QStringLiteral("No");
    }
    return QString();
}

bool offers(MessageButtons buttons, MessageAnswer answer)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return answer == MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
    case MessageButtons::OkCancel:
        return answer == MessageAnswer::Ok || answer == MessageAnswer::Cancel;
    }
    return false;
}

// The result must be an answer that offers() accepts for the same buttons, hence No for a Yes/No
// box, which has no Cancel.
MessageAnswer closedAnswer(MessageButtons buttons)
{
    if (buttons == MessageButtons::YesNo)
        return MessageAnswer::No;
    if (buttons == MessageButtons::OkCancel)
        return MessageAnswer::Cancel;
    return MessageAnswer::Ok;
}

QString plainText(const QAction* action)
{
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text;
}

// A deferred deletion waits for an event loop, which a test may never enter, so the events are
// sent by hand.
void flushDeletes()
{
    // Destroyed windows are deleted later; a deletion may post further ones.
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// The queues hold what the test announced and are used up from the front; the lists after them
// hold what really happened and only grow.
class TestSession::Hooks : public detail::TestHooks {
public:
    struct ExpectedMessage {
        std::optional<QString> text;
        MessageAnswer answer;
    };

    FailureHandler onFailure;
    std::deque<ExpectedMessage> messageQueue;
    std::deque<std::optional<QString>> inputQueue;
    std::deque<std::optional<QString>> openFileQueue;
    std::deque<QString> popupQueue;
    QHash<QString, std::deque<std::function<void(Window&)>>> modalScripts;

    QList<MessageRecord> messages;
    QList<InputRecord> inputs;
    QList<OpenFileRecord> openFiles;
    QList<PopupRecord> popups;
    QStringList modalLoads;
    int exitCode = -1;

    std::function<void()> previousCommit;
    std::function<void()> previousEnd;
    std::function<void(int)> previousExit;
    bool verified = false;

    void fail(const QString& message) override
    {
        if (onFailure)
            onFailure(message);
    }

    // A box, a dialog, a menu or a modal window waits for the operator, and
    // the program commits whenever it waits: so does the stand-in, before it
    // answers. What the files hold then is what a kill at that wait keeps.
    static void waitForOperator()
    {
        // Fetched anew at each wait, so a routine set or removed during the test counts from the
        // next wait on.
        if (const std::function<void()> commit = detail::commitRoutine())
            commit();
    }

    void driveModal(Window& window) override
    {
        // The same string onModal<W> takes from W::staticMetaObject, namespace included. The match
        // is exact: a script for a base class does not serve a derived window with its own
        // meta-object.
        const QString name = QString::fromLatin1(window.metaObject()->className());
        modalLoads.append(name);
        waitForOperator();
        auto it = modalScripts.find(name);
        if (it == modalScripts.end() || it->empty()) {
            fail(QStringLiteral("the modal window %1 was loaded, but the test scripted none").arg(name));
            // No script will close the window, so it goes here; otherwise it would stay loaded
            // after the modal load.
            destroyWindow(&window);
            return;
        }
        // Taken out of the queue before it runs: the script may load another modal window of the
        // same class, which must get the next script, and may register more scripts, which can
        // invalidate the iterator.
        std::function<void(Window&)> script = std::move(it->front());
        it->pop_front();
        script(window);
    }

    MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons,
                          const QString& title, const QString& detail) override
    {
        waitForOperator();
        // The closed answer stands until a queued one fits, so each failure below still returns an
        // answer the box offers.
        MessageRecord record{text, title, icon, buttons, closedAnswer(buttons), detail};
        if (messageQueue.empty()) {
            fail(QStringLiteral("unexpected message box: \"%1\" (title \"%2\")").arg(text, title));
        } else {
            const ExpectedMessage expected = messageQueue.front();
            messageQueue.pop_front();
            // A wrong text is reported, but the entry is used up and its answer still considered,
            // so the boxes after it keep their places in the queue.
            if (expected.text && *expected.text != text)
                fail(QStringLiteral("message box shows \"%1\", the test expected \"%2\"").arg(text, *expected.text));
            // A queued Yes for a box with only an OK button is reported, and the box returns Ok.
            if (offers(buttons, expected.answer))
                record.answer = expected.answer;
            else
                fail(QStringLiteral("the test answers %1 to the box \"%2\", which does not offer it")
                         .arg(answerName(expected.answer), text));
        }
        messages.append(record);
        return record.answer;
    }

    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& initialText) override
    {
        waitForOperator();
        InputRecord record{prompt, title, initialText, std::nullopt};
        if (inputQueue.empty()) {
            fail(QStringLiteral("unexpected input box: \"%1\"").arg(prompt));
        } else {
            record.answer = inputQueue.front();
            inputQueue.pop_front();
        }
        inputs.append(record);
        return record.answer;
    }

    std::optional<QString> openFile(const QString& title, const QString& filter) override
    {
        waitForOperator();
        OpenFileRecord record{title, filter, std::nullopt};
        if (openFileQueue.empty()) {
            fail(QStringLiteral("unexpected open-file dialog: \"%1\"").arg(title));
        } else {
            record.answer = openFileQueue.front();
            openFileQueue.pop_front();
        }
        openFiles.append(record);
        return record.answer;
    }

    QAction* popup(QMenu& menu, QPoint globalPos) override
    {
        waitForOperator();
        PopupRecord record;
        record.position = globalPos;
        QList<QAction*> visible;
        for (QAction* action : menu.actions()) {
            if (!action->isVisible())
                continue;
            // Disabled items are recorded too, though the choice below passes over them: asking
            // for a greyed item fails like a missing one.
            record.items.append(action->isSeparator() ? QStringLiteral("-") : plainText(action));
            visible.append(action);
        }
        QAction* chosen = nullptr;
        if (popupQueue.empty()) {
            fail(QStringLiteral("unexpected pop-up menu: %1").arg(record.items.join(QStringLiteral(", "))));
        } else {
            const QString wanted = popupQueue.front();
            popupQueue.pop_front();
            if (!wanted.isEmpty()) {
                for (QAction* action : visible) {
                    if (!action->isSeparator() && action->isEnabled() && plainText(action) == wanted) {
                        chosen = action;
                        break;
                    }
                }
                if (!chosen)
                    fail(QStringLiteral("the pop-up menu offers no item \"%1\": %2")
                             .arg(wanted, record.items.join(QStringLiteral(", "))));
            }
        }
        record.chosen = chosen ? plainText(chosen) : QString();
        // Recorded before the trigger, so a further menu the item leads to comes after this one in
        // the list, and the item's code already finds this record.
        popups.append(record);
        // The menu has closed when its item runs, as with the real menu.
        if (chosen)
            chosen->trigger();
        return chosen;
    }
};

// The old exit must be read before setProcessExit() replaces it. The commit and end routines stay
// in force until the test sets its own.
TestSession::TestSession(FailureHandler onFailure)
    : m_hooks(std::make_unique<Hooks>())
{
    m_hooks->onFailure = std::move(onFailure);
    m_hooks->previousCommit = detail::commitRoutine();
    m_hooks->previousEnd = detail::endRoutine();
    m_hooks->previousExit = detail::processExit();
    detail::resetProgramEnd();
    Hooks* hooks = m_hooks.get();
    // The recorder holds a bare pointer to the hooks, which stays good until the destructor has
    // put the old exit back.
    setProcessExit([hooks](int code) { hooks->exitCode = code; });
    detail::setTestHooks(hooks);
}

// The order matters: leftovers are reported first, the windows then go while the hooks still
// answer, and only after that are the hooks and routines taken away. A box raised by a window on
// its way out thus still reaches the session instead of a real dialog.
TestSession::~TestSession()
{
    if (!m_hooks->verified)
        verifyAllUsed();
    // The windows still loaded go as they would at the end of the program.
    destroyLoadedWindows();
    flushDeletes();
    detail::setTestHooks(nullptr);
    setCommitRoutine(m_hooks->previousCommit);
    setEndRoutine(m_hooks->previousEnd);
    setProcessExit(m_hooks->previousExit);
    detail::resetProgramEnd();
}

void TestSession::answerMessage(MessageAnswer answer)
{
    m_hooks->messageQueue.push_back({std::nullopt, answer});
}

void TestSession::expectMessage(const QString& text, MessageAnswer answer)
{
    m_hooks->messageQueue.push_back({text, answer});
}

// Gives the live list: it grows with the next box, which can leave a reference to a single record
// dangling.
const QList<MessageRecord>& TestSession::messages() const
{
    return m_hooks->messages;
}

QStringList TestSession::messageTexts() const
{
    QStringList texts;
    for (const MessageRecord& record : m_hooks->messages)
        texts.append(record.text);
    return texts;
}

void TestSession::answerInput(const std::optional<QString>& text)
{
    m_hooks->inputQueue.push_back(text);
}

const QList<InputRecord>& TestSession::inputs() const
{
    return m_hooks->inputs;
}

void TestSession::answerOpenFile(const std::optional<QString>& path)
{
    m_hooks->openFileQueue.push_back(path);
}

const QList<OpenFileRecord>& TestSession::openFiles() const
{
    return m_hooks->openFiles;
}

void TestSession::answerPopup(const QString& itemText)
{
    m_hooks->popupQueue.push_back(itemText);
}

const QList<PopupRecord>& TestSession::popups() const
{
    return m_hooks->popups;
}

void TestSession::onModal(const QString& windowClassName, std::function<void(Window&)> script)
{
    m_hooks->modalScripts[windowClassName].push_back(std::move(script));
}

QStringList TestSession::modalLoads() const
{
    return m_hooks->modalLoads;
}

bool TestSession::programEnded() const
{
    // Without ui:: this would call the member itself, without end.
    return ui::programEnded();
}

int TestSession::exitCode() const
{
    return m_hooks->exitCode;
}

void TestSession::verifyAllUsed()
{
    m_hooks->verified = true;
    Hooks& h = *m_hooks;
    for (const Hooks::ExpectedMessage& expected : h.messageQueue)
        fail(QStringLiteral("an expected message box never came: \"%1\"").arg(expected.text.value_or(QStringLiteral("(any)"))));
    if (!h.inputQueue.empty())
        fail(QStringLiteral("%1 expected input box(es) never came").arg(h.inputQueue.size()));
    if (!h.openFileQueue.empty())
        fail(QStringLiteral("%1 expected open-file dialog(s) never came").arg(h.openFileQueue.size()));
    for (const QString& item : h.popupQueue)
        fail(QStringLiteral("an expected pop-up menu never came (answer \"%1\")").arg(item));
    for (auto it = h.modalScripts.cbegin(); it != h.modalScripts.cend(); ++it) {
        if (!it->empty())
            fail(QStringLiteral("the scripted modal window %1 was never loaded").arg(it.key()));
    }
    // Emptied so that a second call does not report the same leftovers again.
    h.messageQueue.clear();
    h.inputQueue.clear();
    h.openFileQueue.clear();
    h.popupQueue.clear();
    h.modalScripts.clear();
}

void TestSession::fail(const QString& message) const
{
    m_hooks->fail(message);
}

}  // namespace ui
