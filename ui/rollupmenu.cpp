#include "ui/rollupmenu.h"

#include <QListWidget>

namespace ui {

RollUpMenu::RollUpMenu(QWidget* parent)
    : QToolBox(parent)
{
}

int RollUpMenu::addGroup(const QString& caption)
{
    auto* list = new QListWidget(this);
    const int group = int(m_groups.size());
    list->setObjectName(QStringLiteral("group%1").arg(group));
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setIconSize(QSize(32, 32));
    list->setSpacing(6);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFrameShape(QFrame::NoFrame);
    connect(list, &QListWidget::itemClicked, this, [this, list, group](QListWidgetItem* item) {
        const int row = list->row(item);
        list->clearSelection();
        if (row >= 0)
            Q_EMIT itemClicked(group, row);
    });
    m_groups.append(list);
    QToolBox::addItem(list, caption);
    return group;
}

int RollUpMenu::addItem(int group, const QString& caption, const QIcon& icon)
{
    QListWidget* list = groupList(group);
    if (!list)
        return -1;
    auto* item = new QListWidgetItem(icon, caption, list);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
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
    if (item >= 0 && item < itemCount(group))
        Q_EMIT itemClicked(group, item);
}

}  // namespace ui
