/*
 * Fills a QToolBox with one list widget per group and turns a click on a list item into a signal
 * with the group and item index. A group's number is its list's place in m_groups, which follows
 * the order of the addGroup() calls. An event filter on the list viewports refits the items
 * whenever a drawer changes size.
 */
#include "ui/rollupmenu.h"

#include <QEvent>
#include <QListWidget>

namespace ui {

RollUpMenu::RollUpMenu(QWidget* parent)
    : QToolBox(parent)
{
}

int RollUpMenu::addGroup(const QString& caption)
{
    auto* list = new QListWidget(this);
    // Read before the append below, so it is the index this list is about to get; the click
    // handler captures it.
    const int group = int(m_groups.size());
    list->setObjectName(QStringLiteral("group%1").arg(group));
    // One item per row, the icon beside its caption: a group's items fit its drawer.
    list->setViewMode(QListView::ListMode);
    list->setMovement(QListView::Static);
    list->setIconSize(QSize(24, 24));
    list->setSpacing(1);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->viewport()->installEventFilter(this);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFrameShape(QFrame::NoFrame);
    connect(list, &QListWidget::itemClicked, this, [this, list, group](QListWidgetItem* item) {
        // The row is looked up and the selection cleared before the signal, so receivers find the
        // list unselected.
        const int row = list->row(item);
        list->clearSelection();
        if (row >= 0)
            Q_EMIT itemClicked(group, row);
    });
    m_groups.append(list);
    QToolBox::addItem(list, caption);
    return group;
}

namespace {

// Each item as wide as its group's list and one icon high.
void fitItems(QListWidget* list)
{
    // A viewport 200 wide with spacing 1, icons 24 high and a font 16 high gives items of 198 by
    // 32; the width never falls below 40.
    const QSize cell(qMax(40, list->viewport()->width() - 2 * list->spacing()),
                     qMax(list->iconSize().height(), list->fontMetrics().height()) + 8);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(cell);
}

}  // namespace

bool RollUpMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        for (QListWidget* list : m_groups) {
            if (list->viewport() == watched)
                fitItems(list);
        }
    }
    return QToolBox::eventFilter(watched, event);
}

int RollUpMenu::addItem(int group, const QString& caption, const QIcon& icon)
{
    QListWidget* list = groupList(group);
    if (!list)
        return -1;
    // Passing the list as parent appends the item, hence the index count - 1 returned below.
    auto* item = new QListWidgetItem(icon, caption, list);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fitItems(list);
    return list->count() - 1;
}

int RollUpMenu::itemCount(int group) const
{
    const QListWidget* list = groupList(group);
    return list ? list->count() : 0;
}

QString RollUpMenu::itemCaption(int group, int item) const
{
    const QListWidget* list = groupList(group);
    const QListWidgetItem* it = list ? list->item(item) : nullptr;
    return it ? it->text() : QString();
}

QListWidget* RollUpMenu::groupList(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group) : nullptr;
}

void RollUpMenu::clickItem(int group, int item)
{
    // An unknown group has an item count of 0, so a wrong group is ignored just like a wrong item.
    if (item >= 0 && item < itemCount(group))
        Q_EMIT itemClicked(group, item);
}

}  // namespace ui
