/*
 * Shows a list whose entries keep their hidden integer under Qt::UserRole, and separates the
 * operator's choices from the program's. Clicks come in through itemClicked, key moves through
 * currentRowChanged while the inner view is handling a key. m_programChange masks row changes
 * caused by the program's own additions, removals and selections.
 */
#include "ui/listbox.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <functional>

namespace ui {

namespace {

// Tells the list box which changes of the current entry come from the keys,
// and reports every double click.
class ListView : public QListWidget {
public:
    using QListWidget::QListWidget;

    // True while the base class handles a key; the row change a key causes is signalled within
    // that call.
    bool inKeyPress = false;
    std::function<void()> onDoubleClick;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        inKeyPress = true;
        QListWidget::keyPressEvent(event);
        inKeyPress = false;
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QListWidget::mouseDoubleClickEvent(event);
        if (onDoubleClick)
            onDoubleClick();
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent)
    : QWidget(parent)
{
    auto* view = new ListView(this);
    m_view = view;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);

    view->onDoubleClick = [this] { Q_EMIT doubleClicked(); };
    connect(m_view, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_view->row(item);
        if (row >= 0)
            Q_EMIT itemSelected(row);
    });
    connect(m_view, &QListWidget::currentRowChanged, this, [this, view](int row) {
        // Clicks are reported by itemClicked; the program's changes not at all.
        if (view->inKeyPress && !m_programChange && row >= 0)
            Q_EMIT itemSelected(row);
    });
}

int ListBox::count() const
{
    return m_view->count();
}

int ListBox::addItem(const QString& text, int value)
{
    m_programChange = true;
    // Creating the item with the list as its parent also appends it, so in an unsorted list the
    // new entry has the last index.
    auto* item = new QListWidgetItem(text, m_view);
    item->setData(Qt::UserRole, value);
    m_programChange = false;
    return m_view->count() - 1;
}

void ListBox::removeItem(int index)
{
    if (index < 0 || index >= m_view->count())
        return;
    m_programChange = true;
    // takeItem gives up ownership, so the entry is deleted here. Taking the current entry can make
    // a neighbour current, which the flag keeps quiet.
    delete m_view->takeItem(index);
    m_programChange = false;
}

void ListBox::removeAll()
{
    m_programChange = true;
    m_view->clear();
    m_programChange = false;
}

QString ListBox::itemText(int index) const
{
    const QListWidgetItem* item = m_view->item(index);
    return item ? item->text() : QString();
}

void ListBox::setItemText(int index, const QString& text)
{
    if (QListWidgetItem* item = m_view->item(index))
        item->setText(text);
}

// 0 can also be a stored value; check the index to tell it from a missing entry.
int ListBox::itemValue(int index) const
{
    const QListWidgetItem* item = m_view->item(index);
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void ListBox::setItemValue(int index, int value)
{
    if (QListWidgetItem* item = m_view->item(index))
        item->setData(Qt::UserRole, value);
}

int ListBox::selectedIndex() const
{
    const QListWidgetItem* item = m_view->currentItem();
    // An entry can be current without being selected, so both are asked.
    return item && item->isSelected() ? m_view->row(item) : -1;
}

void ListBox::setSelectedIndex(int index)
{
    // The flag matters when a handler of itemSelected calls this during a key press: inKeyPress is
    // still true then, and the change would pass for another choice by the operator.
    m_programChange = true;
    if (index >= 0 && index < m_view->count()) {
        m_view->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        m_view->scrollToItem(m_view->item(index));
    } else {
        // Reached for an index past the end as well as for -1.
        m_view->clearSelection();
        m_view->setCurrentRow(-1);
    }
    m_programChange = false;
}

int ListBox::selectedValue() const
{
    return itemValue(selectedIndex());
}

QString ListBox::selectedText() const
{
    return itemText(selectedIndex());
}

void ListBox::chooseItem(int index)
{
    if (index < 0 || index >= m_view->count())
        return;
    setSelectedIndex(index);
    // setSelectedIndex is silent, so this is the one signal, raised even if the entry was already
    // selected.
    Q_EMIT itemSelected(index);
}

}  // namespace ui
