#pragma once

#include <QWidget>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

// A tree view whose items are addressed by number.
//
// Numbering: items are numbered from 0 in pre-order over the whole tree
// (an item, then all its descendants, then its next sibling), collapsed items
// included; every add and delete renumbers the items after it.
// Each item has a text and an integer value (0 unless given).
//
// Events: selectionChanged(item) whenever an item becomes the current item,
// by the operator or by the program (setCurrentItem, or a delete that moves
// the current item); not when the tree loses its current item altogether
// (cleared, or its last item deleted). itemActivated on a double click or
// Enter; lostFocus when the tree loses the keyboard focus.
class TreeView : public QWidget {
    Q_OBJECT

public:
    explicit TreeView(QWidget* parent = nullptr);

    int count() const;
    // Adds an item as the last child of parent (-1: at the top level, after
    // every item); gives its number. A parent that is no item (-2, or out of
    // range) adds nothing and gives -1, so an orphan and its subtree are left out.
    int addItem(int parent, const QString& text, int value = 0);
    // Deletes the item with its whole subtree; no number: nothing.
    void deleteItem(int item);
    void removeAll();

    QString itemText(int item) const;  // "" for no item
    void setItemText(int item, const QString& text);
    int itemValue(int item) const;     // 0 for no item
    void setItemValue(int item, int value);
    int parentItem(int item) const;    // -1 at the top level and for no item
    int depth(int item) const;         // 1 at the top level, 0 for no item
    int childCount(int item) const;

    void expandItem(int item);         // no item: nothing
    void collapseItem(int item);
    bool isItemExpanded(int item) const;

    int currentItem() const;           // -1 when none
    void setCurrentItem(int item);     // -1 clears it

    // The item number of a Qt item of this tree, -1 for none.
    int indexOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* qtItem(int item) const;
    // The Qt view inside (for keyboard and mouse in tests).
    QTreeWidget* view() const { return m_view; }

Q_SIGNALS:
    void selectionChanged(int item);
    void itemActivated(int item);
    void lostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::vector<QTreeWidgetItem*>& order() const;
    bool isLastInOrder(const QTreeWidgetItem* item) const;
    void onQtCurrentChanged(QTreeWidgetItem* current);

    QTreeWidget* m_view;
    mutable std::vector<QTreeWidgetItem*> m_order;
    mutable bool m_orderValid = false;
    bool m_deleting = false;
};

}  // namespace ui
