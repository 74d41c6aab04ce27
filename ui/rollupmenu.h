#pragma once

#include <QIcon>
#include <QList>
#include <QToolBox>

class QListWidget;

namespace ui {

// A roll-up menu: groups stacked like drawers, one open at a time, each a
// column of items with an icon and a caption. A click on an item raises
// itemClicked(group, item), both numbered from 0; the item does not stay selected.
class RollUpMenu : public QToolBox {
    Q_OBJECT

public:
    explicit RollUpMenu(QWidget* parent = nullptr);

    int addGroup(const QString& caption);
    int addItem(int group, const QString& caption, const QIcon& icon = QIcon());
    int groupCount() const { return count(); }
    int itemCount(int group) const;
    QString itemCaption(int group, int item) const;
    // The list of a group's items (for the keyboard and the mouse in tests).
    QListWidget* groupList(int group) const;

    // What a click on the item does.
    void clickItem(int group, int item);

Q_SIGNALS:
    void itemClicked(int group, int item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QListWidget*> m_groups;
};

}  // namespace ui
