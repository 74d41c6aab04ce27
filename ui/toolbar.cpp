/*
 * Builds toolbar entries and reports clicks on them by entry number. Each append stores an action
 * and button pair in m_entries, and its position there is the number that the signals carry.
 * Nothing removes a pair, so the numbers captured by the click handlers stay right. A press on a
 * drop-down arrow goes through DropDownButton's callback to showDropDown, which emits the signal;
 * the rest of the button clicks normally.
 */
#include "ui/toolbar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <functional>

namespace ui {

namespace {

// A tool button whose drop-down arrow reports itself instead of opening a menu.
class DropDownButton : public QToolButton {
public:
    using QToolButton::QToolButton;

    std::function<void()> onArrow;

    QRect arrowRect() const
    {
        // The style computes the arrow's place from the button's present state and size, so the
        // hit test follows what is drawn.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // A left press on the arrow ends here, so the base class neither opens a menu nor starts a
        // click, and buttonClicked stays silent.
        if (event->button() == Qt::LeftButton && arrowRect().contains(event->position().toPoint())) {
            if (onArrow)
                onArrow();
            return;
        }
        QToolButton::mousePressEvent(event);
    }
};

}  // namespace

ToolBar::ToolBar(QWidget* parent)
    : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
}

int ToolBar::appendButton(const QString& caption, const QIcon& icon)
{
    return appendEntry(caption, icon, false);
}

int ToolBar::appendDropDownButton(const QString& caption, const QIcon& icon)
{
    return appendEntry(caption, icon, true);
}

int ToolBar::appendEntry(const QString& caption, const QIcon& icon, bool dropDown)
{
    // Taken before the append, so it equals the new entry's position: 0 for the first, 2 after two
    // entries.
    const int index = int(m_entries.size());
    QToolButton* button = nullptr;
    if (dropDown) {
        auto* withArrow = new DropDownButton(this);
        withArrow->setPopupMode(QToolButton::MenuButtonPopup);
        withArrow->onArrow = [this, index] { showDropDown(index); };
        button = withArrow;
    } else {
        button = new QToolButton(this);
    }
    button->setObjectName(QStringLiteral("button%1").arg(index));
    button->setText(caption);
    button->setIcon(icon);
    button->setToolButtonStyle(toolButtonStyle());
    button->setIconSize(iconSize());
    button->setAutoRaise(true);
    // A button added as a widget doesn't follow the toolbar's style and icon size by itself; these
    // connections pass on later changes.
    connect(this, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    connect(this, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
    connect(button, &QToolButton::clicked, this, [this, index] { Q_EMIT buttonClicked(index); });
    QAction* action = addWidget(button);
    m_entries.append({action, button});
    return index;
}

int ToolBar::appendSeparator()
{
    const int index = int(m_entries.size());
    m_entries.append({addSeparator(), nullptr});
    return index;
}

bool ToolBar::isSeparator(int index) const
{
    // A null button is what marks a separator.
    return index >= 0 && index < m_entries.size() && !m_entries.at(index).button;
}

QToolButton* ToolBar::button(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).button : nullptr;
}

QAction* ToolBar::entryAction(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).action : nullptr;
}

void ToolBar::setEntryVisible(int index, bool visible)
{
    // Visibility goes through the action, because hiding the widget itself has no lasting effect
    // in a toolbar.
    if (QAction* action = entryAction(index))
        action->setVisible(visible);
}

void ToolBar::showDropDown(int index)
{
    QToolButton* b = button(index);
    if (!b || b->popupMode() != QToolButton::MenuButtonPopup)
        return;
    // For a button 24 high this is its local point (0, 24), turned into screen coordinates.
    Q_EMIT dropDownClicked(index, b->mapToGlobal(QPoint(0, b->height())));
}

QRect ToolBar::dropDownArrowRect(int index) const
{
    auto* b = dynamic_cast<DropDownButton*>(button(index));
    return b ? b->arrowRect() : QRect();
}

}  // namespace ui
