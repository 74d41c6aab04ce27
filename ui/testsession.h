#pragma once

// Runs windows headless in tests. While a TestSession lives:
//   - message boxes, input boxes, open-file dialogs and pop-up menus are
//     recorded and answered from the test's queues; one that nobody queued an
//     answer for fails the test (and gets the "closed" answer);
//   - a modal load runs the script the test registered for that window class
//     instead of an event loop; the script drives the window and must close
//     it; a modal load nobody scripted fails the test;
//   - each of them, and each modal load, first runs the commit routine, as
//     the program's wait for the operator does;
//   - ui::endProgram() records the end (exit code 0) instead of ending the
//     process, after destroying the loaded windows and running the end
//     routine once, so the test can go on and assert that the program ended.
// The ui library does not use gtest: the session reports failures through
// the handler it is given (tests/ui/uitest.h wires it to ADD_FAILURE).
// The destructor checks that every queued answer and script was used,
// destroys the windows still loaded and restores the program's routines.

#include "ui/dialogs.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace ui {

class Window;

struct MessageRecord {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer answer = MessageAnswer::Ok;
    QString detail;
};

struct InputRecord {
    QString prompt;
    QString title;
    QString initialText;
    std::optional<QString> answer;
};

struct OpenFileRecord {
    QString title;
    QString filter;
    std::optional<QString> answer;
};

struct PopupRecord {
    QStringList items;  // visible items in order, "-" for a separator
    QPoint position;
    QString chosen;     // empty: dismissed
};

class TestSession {
public:
    using FailureHandler = std::function<void(const QString& message)>;

    explicit TestSession(FailureHandler onFailure);
    ~TestSession();
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    // --- Message boxes: each box takes the next answer of the queue.
    void answerMessage(MessageAnswer answer);
    // The next box must show exactly this text; it gets this answer.
    void expectMessage(const QString& text, MessageAnswer answer = MessageAnswer::Ok);
    const QList<MessageRecord>& messages() const;
    QStringList messageTexts() const;

    // --- Input boxes: a text confirms, nullopt cancels.
    void answerInput(const std::optional<QString>& text);
    const QList<InputRecord>& inputs() const;

    // --- Open-file dialogs: a path confirms, nullopt cancels.
    void answerOpenFile(const std::optional<QString>& path);
    const QList<OpenFileRecord>& openFiles() const;

    // --- Pop-up menus: the next one chooses its visible item with this text
    // (mnemonic "&" ignored) and triggers it; an empty text dismisses it.
    void answerPopup(const QString& itemText);
    const QList<PopupRecord>& popups() const;

    // --- Modal windows: the next modal load of W runs the script.
    template <class W>
    void onModal(std::function<void(W&)> script)
    {
        onModal(QString::fromLatin1(W::staticMetaObject.className()),
                [script = std::move(script)](Window& window) { script(static_cast<W&>(window)); });
    }
    void onModal(const QString& windowClassName, std::function<void(Window&)> script);
    // Class names of the modal loads so far, in order.
    QStringList modalLoads() const;

    // --- The end of the program.
    bool programEnded() const;
    int exitCode() const;  // -1 while the program has not ended

    // Reports every queued answer and script that was not used; the
    // destructor does it too.
    void verifyAllUsed();
    void fail(const QString& message) const;

private:
    class Hooks;
    std::unique_ptr<Hooks> m_hooks;
};

}  // namespace ui
