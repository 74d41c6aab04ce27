#pragma once

// Message boxes, the input box, the open-file dialog and pop-up menus: one
// API for every window. In the program these are Qt's dialogs (with Chinese
// button texts); under a ui::TestSession they go to its scripted stand-in,
// which records each one and answers from the test's queue.

#include <QPoint>
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace ui {

enum class MessageIcon { None, Information, Question, Exclamation, Stop };
enum class MessageButtons { Ok, YesNo, OkCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// Shows text and title exactly as given (an empty title is no title) and
// waits for the operator's answer. Closing a Yes/No box answers No, closing
// an OK/Cancel box Cancel. A detail (the reason behind a failure) is shown
// below the text in smaller type.
MessageAnswer messageBox(const QString& text, MessageIcon icon = MessageIcon::None,
                         MessageButtons buttons = MessageButtons::Ok, const QString& title = QString(),
                         const QString& detail = QString());

// Asks for one line of ordinary text; nullopt when the operator cancels.
std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& initialText);

// The open-file dialog. filter has the form "所有文件(*.*)|*.*|位图(*.bmp)|*.bmp":
// description and pattern list alternate, "*.*" meaning every file.
// nullopt when the operator cancels.
std::optional<QString> openFileDialog(const QString& title, const QString& filter);

// Shows the menu at a screen position and waits; the chosen action has been
// triggered when this returns it (nullptr: dismissed).
QAction* popupMenu(QMenu* menu, QPoint globalPos);
// At the mouse pointer.
QAction* popupMenuAtCursor(QMenu* menu);

// The Qt name-filter list of a filter text of the form above.
QString qtFileFilter(const QString& filter);

}  // namespace ui
