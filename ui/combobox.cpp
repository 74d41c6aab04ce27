#include "ui/combobox.h"

#include <QLineEdit>
#include <QTimer>

namespace ui {

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &ComboBox::onActivated);
}

void ComboBox::setTextEditable(bool editable)
{
    if (editable == isEditable())
        return;
    setEditable(editable);
    if (editable) {
        // No completion: it would change what the operator typed (letter case included).
        setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::textEdited);
    }
}

int ComboBox::appendItem(const QString& text, int value)
{
    const QString editText = isEditable() ? lineEdit()->text() : QString();
    addItem(text, value);
    // Qt selects the first item added to an empty box and shows its text; the
    // form's boxes keep their text and selection until the program or the operator sets them.
    if (count() == 1) {
        setCurrentIndex(-1);
        if (isEditable())
            lineEdit()->setText(editText);
    }
    return count() - 1;
}

int ComboBox::itemValue(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toInt() : 0;
}

void ComboBox::setItemValue(int index, int value)
{
    if (index >= 0 && index < count())
        setItemData(index, value);
}

int ComboBox::selectedValue() const
{
    return itemValue(currentIndex());
}

QString ComboBox::selectedText() const
{
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

QString ComboBox::text() const
{
    return isEditable() ? lineEdit()->text() : selectedText();
}

void ComboBox::setText(const QString& text)
{
    if (isEditable()) {
        lineEdit()->setText(text);
        return;
    }
    setCurrentIndex(text.isEmpty() ? -1 : findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ComboBox::chooseItem(int index)
{
    if (index < 0 || index >= count())
        return;
    setCurrentIndex(index);
    Q_EMIT itemChosen(index);
    Q_EMIT listClosed();
}

void ComboBox::showPopup()
{
    m_listShown = true;
    m_closePending = false;
    QComboBox::showPopup();
}

void ComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_listShown)
        return;
    m_listShown = false;
    // The pick that closed the list is reported after this; listClosed
    // follows it, or comes on its own when the list was dismissed.
    m_closePending = true;
    QTimer::singleShot(0, this, &ComboBox::raiseListClosed);
}

void ComboBox::onActivated(int index)
{
    Q_EMIT itemChosen(index);
    raiseListClosed();
}

void ComboBox::raiseListClosed()
{
    if (!m_closePending)
        return;
    m_closePending = false;
    Q_EMIT listClosed();
}

}  // namespace ui
