#pragma once

#include <QWidget>

class QListWidget;

namespace ui {

// A list box whose entries each carry a hidden integer value.
//
// itemSelected is the operator's choice: a click on an entry (also on the one
// already selected, so an entry can be chosen twice in a row) or a move with
// the keys; the program's own selections raise nothing. doubleClicked is
// raised for every double click on the list, on an entry or not.
class ListBox : public QWidget {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);

    int count() const;
    // Adds an entry after the last; gives its index.
    int addItem(const QString& text, int value = 0);
    void removeItem(int index);
    void removeAll();
    QString itemText(int index) const;  // "" for no entry
    void setItemText(int index, const QString& text);
    int itemValue(int index) const;     // 0 for no entry
    void setItemValue(int index, int value);

    int selectedIndex() const;          // -1 when none
    void setSelectedIndex(int index);   // -1 clears; raises nothing
    int selectedValue() const;          // 0 when none
    QString selectedText() const;       // "" when none

    // As the operator: selects the entry and raises itemSelected.
    void chooseItem(int index);

    QListWidget* view() const { return m_view; }

Q_SIGNALS:
    void itemSelected(int index);
    void doubleClicked();

private:
    QListWidget* m_view;
    bool m_programChange = false;
};

}  // namespace ui
