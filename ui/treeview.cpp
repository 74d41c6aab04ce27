/*
 * Presents a one-column QTreeWidget through item numbers instead of pointers. The numbers are
 * positions in m_order, a pre-order list of item pointers that is rebuilt on demand whenever
 * m_orderValid is false. Methods taking a number resolve it with qtItem, and Qt's signals are
 * turned back into numbers by indexOf before being emitted. Code that adds or removes items must
 * therefore extend or invalidate the list, or numbers would point to wrong or deleted items.
 */
#include "ui/treeview.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

// Puts the item before its children, so a root with children A and B, where A has child C, comes
// out as root, A, C, B.
void appendSubtree(QTreeWidgetItem* item, std::vector<QTreeWidgetItem*>& out)
{
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i)
        appendSubtree(item->child(i), out);
}

}  // namespace

TreeView::TreeView(QWidget* parent)
    : QWidget(parent)
    , m_view(new QTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to this wrapper lands on the inner tree, where the event filter watches for keys
    // and focus loss.
    setFocusProxy(m_view);

    m_view->setColumnCount(1);
    m_view->header()->hide();
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->installEventFilter(this);

    // No item becomes current by the tree getting the focus: Qt would pick the
    // first one unless a current item has been set once.
    m_view->setCurrentIndex(QModelIndex());

    connect(m_view, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { onQtCurrentChanged(current); });
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        const int number = indexOf(item);
        if (number >= 0)
            Q_EMIT itemActivated(number);
    });
}

const std::vector<QTreeWidgetItem*>& TreeView::order() const
{
    // Rebuilt only on the first question after a change, so a run of changes with no lookup
    // between them costs one walk.
    if (!m_orderValid) {
        m_order.clear();
        for (int i = 0; i < m_view->topLevelItemCount(); ++i)
            appendSubtree(m_view->topLevelItem(i), m_order);
        m_orderValid = true;
    }
    return m_order;
}

int TreeView::count() const
{
    return int(order().size());
}

QTreeWidgetItem* TreeView::qtItem(int item) const
{
    const auto& items = order();
    return item >= 0 && item < int(items.size()) ? items[size_t(item)] : nullptr;
}

int TreeView::indexOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return -1;
    const auto& items = order();
    // A linear search: each translation from pointer to number costs time in proportion to the
    // tree's size.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == item)
            return int(i);
    }
    return -1;
}

int TreeView::addItem(int parent, const QString& text, int value)
{
    QTreeWidgetItem* item = nullptr;
    if (parent == -1) {
        // Constructing the item with its parent also inserts it, so the tree already contains it
        // when the numbering is settled below.
        item = new QTreeWidgetItem(m_view);
    } else if (QTreeWidgetItem* parentItem = qtItem(parent)) {
        item = new QTreeWidgetItem(parentItem);  // the parent's last child
    } else {
        return -1;
    }
    item->setText(0, text);
    item->setData(0, Qt::UserRole, value);
    // An item that comes last in pre-order (a tree filled in its display
    // order) extends the numbering instead of renumbering the whole tree.
    if (m_orderValid && isLastInOrder(item)) {
        m_order.push_back(item);
        return int(m_order.size()) - 1;
    }
    m_orderValid = false;
    // With top-level items 0 and 1, a child added to 0 gets number 1 and the old 1 becomes 2, so
    // callers can't keep old numbers across such an add.
    return indexOf(item);
}

bool TreeView::isLastInOrder(const QTreeWidgetItem* item) const
{
    // The item is last only if it and each of its ancestors is the last among its siblings. A new
    // child of the first of two top-level items passes at its own level but fails at its parent's.
    for (const QTreeWidgetItem* it = item; it; it = it->parent()) {
        const QTreeWidgetItem* parent = it->parent();
        const QTreeWidgetItem* last = parent ? parent->child(parent->childCount() - 1)
                                             : m_view->topLevelItem(m_view->topLevelItemCount() - 1);
        if (last != it)
            return false;
    }
    return true;
}

void TreeView::deleteItem(int item)
{
    QTreeWidgetItem* victim = qtItem(item);
    if (!victim)
        return;
    // Qt moves the current item while the victim is still in the tree; the
    // event is raised once the numbers are those of the tree without it.
    const QTreeWidgetItem* before = m_view->currentItem();
    // Keeps onQtCurrentChanged quiet while the victim still counts in the numbering.
    m_deleting = true;
    m_orderValid = false;
    delete victim;
    m_deleting = false;
    // Invalidated again because a lookup during the delete could have rebuilt the list with the
    // victim in it.
    m_orderValid = false;
    // The signal is raised only if another item became current. With three top-level items and 2
    // current, deleting 0 renumbers the current item to 1 without a signal.
    QTreeWidgetItem* after = m_view->currentItem();
    if (after && after != before)
        onQtCurrentChanged(after);
}

void TreeView::removeAll()
{
    // Dropped both before and after clearing, so that no list built in between survives with
    // pointers to deleted items.
    m_orderValid = false;
    m_view->clear();
    m_view->setCurrentIndex(QModelIndex());  // clearing resets Qt's "set once"
    m_orderValid = false;
}

QString TreeView::itemText(int item) const
{
    const QTreeWidgetItem* it = qtItem(item);
    return it ? it->text(0) : QString();
}

void TreeView::setItemText(int item, const QString& text)
{
    if (QTreeWidgetItem* it = qtItem(item))
        it->setText(0, text);
}

int TreeView::itemValue(int item) const
{
    const QTreeWidgetItem* it = qtItem(item);
    return it ? it->data(0, Qt::UserRole).toInt() : 0;
}

void TreeView::setItemValue(int item, int value)
{
    if (QTreeWidgetItem* it = qtItem(item))
        it->setData(0, Qt::UserRole, value);
}

int TreeView::parentItem(int item) const
{
    const QTreeWidgetItem* it = qtItem(item);
    // A top-level item has a null Qt parent, which indexOf turns into -1.
    return it ? indexOf(it->parent()) : -1;
}

int TreeView::depth(int item) const
{
    const QTreeWidgetItem* it = qtItem(item);
    int level = 0;
    // The item itself is counted, so a grandchild of a top-level item gives 3.
    for (; it; it = it->parent())
        ++level;
    return level;
}

int TreeView::childCount(int item) const
{
    const QTreeWidgetItem* it = qtItem(item);
    return it ? it->childCount() : 0;
}

void TreeView::expandItem(int item)
{
    if (QTreeWidgetItem* it = qtItem(item))
        it->setExpanded(true);
}

void TreeView::collapseItem(int item)
{
    if (QTreeWidgetItem* it = qtItem(item))
        it->setExpanded(false);
}

bool TreeView::isItemExpanded(int item) const
{
    const QTreeWidgetItem* it = qtItem(item);
    return it && it->isExpanded();
}

int TreeView::currentItem() const
{
    return indexOf(m_view->currentItem());
}

void TreeView::setCurrentItem(int item)
{
    QTreeWidgetItem* it = qtItem(item);
    if (it) {
        // Raises selectionChanged through currentItemChanged before the scrolling, and nothing if
        // the item is already current.
        m_view->setCurrentItem(it);
        m_view->scrollToItem(it);
    } else {
        // Any number without an item clears the current item, not just -1; the resulting null is
        // dropped in onQtCurrentChanged.
        m_view->setCurrentItem(nullptr);
    }
}

void TreeView::onQtCurrentChanged(QTreeWidgetItem* current)
{
    if (!current || m_deleting)
        return;
    const int number = indexOf(current);
    if (number >= 0)
        Q_EMIT selectionChanged(number);
}

bool TreeView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::FocusOut) {
            Q_EMIT lostFocus();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return is the main key and Enter the keypad's; without a current item neither
            // activates anything.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && currentItem() >= 0)
                Q_EMIT itemActivated(currentItem());
        }
    }
    // The events are only observed: the base filter returns false, so the tree still handles them
    // itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
