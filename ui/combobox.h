#pragma once

#include <QComboBox>

namespace ui {

// A combo box whose items each carry a hidden integer value.
//
// Two kinds: a drop-down list (the default; the edit text is the selected
// item's text) and, with setTextEditable(true), a combo box whose text the
// operator may also type. In the editable kind the edit text is independent
// of the selection: setText changes the text only, and typing selects
// nothing; picking an item from the list sets both.
//
// Events, all raised by the operator only: itemChosen (an item picked from
// the list, or a move with the keys), textEdited (typing), listClosed (the
// drop-down list closed, after the pick it brought, if any).
class ComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    void setTextEditable(bool editable);
    bool isTextEditable() const { return isEditable(); }

    // Adds an item after the last; gives its index.
    int appendItem(const QString& text, int value = 0);
    int itemValue(int index) const;  // 0 for no item
    void setItemValue(int index, int value);
    int selectedValue() const;       // 0 when no item is selected
    QString selectedText() const;    // "" when no item is selected

    // The edit text. A drop-down list has no text of its own: setting one
    // selects the first item of exactly that text, or none.
    QString text() const;
    void setText(const QString& text);

    // As the operator: picks the item from the list and closes it.
    void chooseItem(int index);

Q_SIGNALS:
    void itemChosen(int index);
    void textEdited(const QString& text);
    void listClosed();

protected:
    void showPopup() override;
    void hidePopup() override;

private:
    void onActivated(int index);
    void raiseListClosed();

    bool m_listShown = false;
    bool m_closePending = false;
};

}  // namespace ui
