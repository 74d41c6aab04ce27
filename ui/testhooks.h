#pragma once

// Inside the layer only: where windows, dialogs and the program end turn to a
// test driver instead of Qt's event loops and dialogs. ui::TestSession installs one.

#include "ui/dialogs.h"

#include <QPoint>
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace ui {
class Window;
}

namespace ui::detail {

class TestHooks {
public:
    virtual ~TestHooks() = default;
    // A modal window has been created and shown; drive it and close it.
    virtual void driveModal(Window& window) = 0;
    virtual MessageAnswer message(const QString& text, MessageIcon icon, MessageButtons buttons,
                                  const QString& title, const QString& detail) = 0;
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& initialText) = 0;
    virtual std::optional<QString> openFile(const QString& title, const QString& filter) = 0;
    virtual QAction* popup(QMenu& menu, QPoint globalPos) = 0;
    virtual void fail(const QString& message) = 0;
};

// Null in the program.
TestHooks* testHooks();
void setTestHooks(TestHooks* hooks);

}  // namespace ui::detail
