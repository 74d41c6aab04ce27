/*
 * Small controls built on Qt widgets. A copied button forwards its clicks to its original, while a
 * scope object records the copy in a file-wide pointer that eventSource() reads as the handlers
 * run. The spinner and the splitter only report what the operator did, a direction or a new place,
 * and leave acting on it to their handlers. The status bar filters its parent's events to follow
 * its size, and rebuilds its labels when the number of parts changes.
 */
#include "ui/controls.h"

#include <QAbstractScrollArea>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>
#include <QToolButton>

namespace ui {

namespace {

// Turns null by itself if a handler deletes the source widget, so eventSource() gives no dangling
// pointer.
QPointer<QWidget> gEventSource;

// Names the source while the handlers of one event run; nests.
class EventSourceScope {
public:
    explicit EventSourceScope(QWidget* source)
        : m_previous(gEventSource)
    {
        gEventSource = source;
    }
    ~EventSourceScope() { gEventSource = m_previous; }

private:
    // The source of the enclosing event, put back by the destructor so that an outer handler finds
    // its own source again after a nested click.
    QPointer<QWidget> m_previous;
};

}  // namespace

// --- Button --------------------------------------------------------------

Button::Button(QWidget* parent)
    : QPushButton(parent)
{
    // In a dialog a push button is auto-default and Enter could press it; this turns that off.
    setAutoDefault(false);
}

Button* Button::copy(const QString& name) const
{
    auto* twin = new Button(parentWidget());
    twin->setObjectName(name);
    twin->setGeometry(geometry());
    twin->setText(text());
    twin->setIcon(icon());
    twin->setFont(font());
    twin->setEnabled(isEnabled());
    // isVisibleTo gives the template's own shown or hidden state even while the window is not
    // shown yet, when isVisible would be false.
    twin->setVisible(isVisibleTo(parentWidget()));
    // The copy may outlive its template; its clicks then do nothing.
    QPointer<const Button> original(this);
    connect(twin, &QPushButton::clicked, twin, [twin, original](bool checked) {
        if (!original)
            return;
        EventSourceScope scope(twin);
        Q_EMIT const_cast<Button*>(original.data())->clicked(checked);
    });
    return twin;
}

QWidget* eventSource()
{
    return gEventSource;
}

QSize clientSize(const QWidget* control)
{
    if (!control)
        return QSize();
    // Lists, trees and grids: the view itself or the view inside (their focus proxy).
    for (const QWidget* widget : {control, static_cast<const QWidget*>(control->focusProxy())}) {
        // An AdvancedGrid is no scroll area, but its focus proxy is the inner table, so the second
        // pass finds the viewport. A missing proxy is null, which qobject_cast passes through.
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget))
            return area->viewport()->size();
    }
    return control->contentsRect().size();
}

void setFontSize(QWidget* control, int points)
{
    if (!control || points <= 0)
        return;
    QFont font = control->font();
    font.setPointSize(points);
    control->setFont(font);
}

int fontSize(const QWidget* control)
{
    return control ? control->font().pointSize() : 0;
}

// --- Spinner -------------------------------------------------------------

Spinner::Spinner(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
{
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] { Q_EMIT pressed(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Q_EMIT pressed(-1); });
}

void Spinner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The lower arrow takes the odd pixel: a height of 21 gives 10 and 11.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}

// --- Splitter ------------------------------------------------------------

Splitter::Splitter(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

void Splitter::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Chosen on each entry because the orientation follows the current width and height.
    setCursor(isVertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

int Splitter::dragPosition(QPointF globalPos) const
{
    // The bar stays put during a drag, so position() is still the starting place: left 200,
    // pressed at global x 500, now at 460, gives 160.
    const QPointF delta = globalPos - m_pressGlobal;
    return position() + int(isVertical() ? delta.x() : delta.y());
}

void Splitter::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_pressGlobal = event->globalPosition();
    if (parentWidget()) {
        // A child of the bar's parent, so both use the same coordinates; later drags reuse it.
        if (!m_band)
            m_band = new QRubberBand(QRubberBand::Line, parentWidget());
        m_band->setGeometry(geometry());
        m_band->show();
    }
}

void Splitter::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !m_band)
        return;
    const int at = dragPosition(event->globalPosition());
    if (isVertical())
        m_band->setGeometry(at, y(), width(), height());
    else
        m_band->setGeometry(x(), at, width(), height());
}

void Splitter::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    if (m_band)
        m_band->hide();
    // Both places are worked out before the signal, whose handler may move the bar and so change
    // position().
    const int previous = position();
    const int now = dragPosition(event->globalPosition());
    if (now != previous)
        Q_EMIT dragged(previous, now);
}

// --- StatusBar -----------------------------------------------------------

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    if (parent)
        parent->installEventFilter(this);
    setPartCount(1);
}

void StatusBar::setPartCount(int count)
{
    count = qMax(1, count);
    if (count == m_parts.size())
        return;
    // Rebuilt so that only the last part stretches.
    QStringList texts;
    QList<int> widths;
    for (QLabel* label : m_parts) {
        texts.append(label->text());
        // Equal limits mean a width fixed by setPartWidth; -1 marks a part without one.
        widths.append(label->minimumWidth() == label->maximumWidth() ? label->minimumWidth() : -1);
        removeWidget(label);
        delete label;
    }
    m_parts.clear();
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("part%1").arg(i));
        if (i < texts.size())
            label->setText(texts.at(i));
        // The last part gets no fixed width: going from 3 parts to 2 drops the width part 1 had.
        if (i < widths.size() && widths.at(i) >= 0 && i + 1 < count)
            label->setFixedWidth(widths.at(i));
        addWidget(label, i + 1 == count ? 1 : 0);
        label->show();
        m_parts.append(label);
    }
}

int StatusBar::partCount() const
{
    return int(m_parts.size());
}

void StatusBar::setPartWidth(int part, int width)
{
    if (part >= 0 && part < m_parts.size())
        m_parts.at(part)->setFixedWidth(width);
}

void StatusBar::setPartText(int part, const QString& text)
{
    if (part < 0)
        return;
    // Writing part 4 of a bar with 2 parts makes it 5 parts; the new ones between stay blank.
    if (part >= m_parts.size())
        setPartCount(part + 1);
    m_parts.at(part)->setText(text);
}

QString StatusBar::partText(int part) const
{
    return part >= 0 && part < m_parts.size() ? m_parts.at(part)->text() : QString();
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        dock();
    return QStatusBar::eventFilter(watched, event);
}

void StatusBar::dock()
{
    if (QWidget* parent = parentWidget())
        setGeometry(0, parent->height() - height(), parent->width(), height());
}

// --- TabControl ----------------------------------------------------------

TabControl::TabControl(QWidget* parent)
    : QTabWidget(parent)
{
}

QWidget* TabControl::addPage(const QString& caption)
{
    auto* page = new QWidget(this);
    addTab(page, caption);
    return page;
}

}  // namespace ui
