/*
 * Modal questions to the operator: message boxes, text input, file choice and popup menus. Each
 * public call takes the same path: once the program has ended it returns the answer of a dismissed
 * dialog without showing anything, otherwise it goes to the installed hooks if there are any, and
 * only then to a Qt dialog. The dialogs take the active window as parent and run their own event
 * loop, so a call returns when the operator has answered.
 */
#include "ui/dialogs.h"

#include "ui/programend.h"
#include "ui/testhooks.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// Not owned: nothing here deletes it, so the hooks must outlive their installation. Null means
// that real dialogs are shown.
detail::TestHooks* gHooks = nullptr;

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// What a box answers when nobody can answer it.
MessageAnswer closedAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

MessageAnswer qtMessageBox(const QString& text, MessageIcon icon, MessageButtons buttons, const QString& title,
                           const QString& detail)
{
    // Created without standard buttons; the switch below adds them with their own captions.
    QMessageBox box(qtIcon(icon), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    if (!detail.isEmpty())
        box.setInformativeText(detail);
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    switch (buttons) {
    case MessageButtons::Ok:
        ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        // Escape and the window's close button count as a click on the escape button, so closing
        // the box gives the same answer as closedAnswer().
        box.setEscapeButton(ok);
        break;
    case MessageButtons::YesNo:
        yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        break;
    case MessageButtons::OkCancel:
        ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(cancel);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Buttons this box does not have are still null, and so is clicked when the box ended without
    // a click. Without the first test, null would equal null and an unanswered box would count as
    // Yes.
    if (clicked && clicked == yes)
        return MessageAnswer::Yes;
    if (clicked && clicked == ok)
        return MessageAnswer::Ok;
    // Reached for No, for Cancel and when no button was clicked.
    return closedAnswer(buttons);
}

}  // namespace

namespace detail {

TestHooks* testHooks()
{
    return gHooks;
}

void setTestHooks(TestHooks* hooks)
{
    gHooks = hooks;
}

}  // namespace detail

MessageAnswer messageBox(const QString& text, MessageIcon icon, MessageButtons buttons, const QString& title,
                         const QString& detail)
{
    // Tested before the hooks, so after the end of the program they are not called either.
    if (programEnded())
        return closedAnswer(buttons);
    if (gHooks)
        return gHooks->message(text, icon, buttons, title, detail);
    return qtMessageBox(text, icon, buttons, title, detail);
}

std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& initialText)
{
    if (programEnded())
        return std::nullopt;
    if (gHooks)
        return gHooks->input(prompt, title, initialText);
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initialText);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // Cancelling gives nullopt, while confirming an empty field gives an empty string; callers can
    // tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Even parts are descriptions and the odd part after each holds its patterns, hence the step
    // of 2.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        QStringList patterns;
        if (i + 1 < parts.size()) {
            for (const QString& pattern : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString p = pattern.trimmed();
                // "*.*" is every file, also one without a dot.
                patterns.append(p == QStringLiteral("*.*") ? QStringLiteral("*") : p);
            }
        }
        // A description without patterns matches every file: "Text" alone becomes "Text (*)".
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // Skips the empty last part that a closing bar leaves, as in "Text|*.txt|". An empty
        // filter is one such part too, so the result is then an empty string.
        if (description.isEmpty() && i + 1 >= parts.size())
            continue;
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> openFileDialog(const QString& title, const QString& filter)
{
    if (programEnded())
        return std::nullopt;
    if (gHooks)
        return gHooks->openFile(title, filter);
    QFileDialog dialog(QApplication::activeWindow(), title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QString filters = qtFileFilter(filter);
    // With an empty filter the dialog keeps its default; otherwise the joined string is split back
    // into the list Qt expects.
    if (!filters.isEmpty())
        dialog.setNameFilters(filters.split(QStringLiteral(";;")));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QAction* popupMenu(QMenu* menu, QPoint globalPos)
{
    // The null test has to come first because the hooks take the menu by reference. A null result
    // also stands for a menu dismissed without a choice.
    if (!menu || programEnded())
        return nullptr;
    if (gHooks)
        return gHooks->popup(*menu, globalPos);
    return menu->exec(globalPos);
}

QAction* popupMenuAtCursor(QMenu* menu)
{
    // QCursor::pos() is in global screen coordinates, as popupMenu expects.
    return popupMenu(menu, QCursor::pos());
}

}  // namespace ui
