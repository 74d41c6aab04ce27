#pragma once

// The smaller controls. Labels, transparent labels (a QLabel draws no
// background), group boxes and graphic buttons are Qt's QLabel, QGroupBox
// and QToolButton; the rest are here and in treeview.h, reportlist.h,
// listbox.h, combobox.h, editbox.h, datepicker.h, picturebox.h, toolbar.h,
// rollupmenu.h and advancedgrid.h.

#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

class QLabel;
class QRubberBand;
class QToolButton;

namespace ui {

// A push button that can be copied at run time: a copy takes the template's
// parent, place, size, caption, font and visibility, and its clicks raise the
// template's clicked signal, so it runs the template's click handlers.
// eventSource() names the button that was clicked while they run.
class Button : public QPushButton {
    Q_OBJECT

public:
    explicit Button(QWidget* parent = nullptr);

    Button* copy(const QString& name) const;
};

// The control that raised the event being handled (a button or one of its
// run-time copies); nullptr outside such an event.
QWidget* eventSource();

// A control's client size: inside its frame (for a list or a grid, the area
// the rows are shown in).
QSize clientSize(const QWidget* control);

// A control's font size in points.
void setFontSize(QWidget* control, int points);
int fontSize(const QWidget* control);

// A spinner: an up and a down arrow, not bound to any value. Each press
// (repeated while held) raises pressed with the direction: 1 up, -1 down.
class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(QWidget* parent = nullptr);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

Q_SIGNALS:
    void pressed(int direction);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

// A splitter bar at its design place. Taller than wide it is a vertical bar,
// dragged sideways, and its position is its left; otherwise a horizontal bar
// whose position is its top. The bar does not move itself: when a drag ends
// somewhere else, dragged(previous, new) is raised and the handler moves the
// bar and the controls beside it.
class Splitter : public QWidget {
    Q_OBJECT

public:
    explicit Splitter(QWidget* parent = nullptr);

    bool isVertical() const { return height() >= width(); }
    int position() const { return isVertical() ? x() : y(); }

Q_SIGNALS:
    void dragged(int previousPosition, int newPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    int dragPosition(QPointF globalPos) const;

    bool m_dragging = false;
    QPointF m_pressGlobal;
    QRubberBand* m_band = nullptr;
};

// A status bar with text parts. It keeps to the bottom edge of its parent at
// the parent's full width, with its own height.
class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Text parts are numbered from 0; the last one takes the rest of the width.
    void setPartCount(int count);
    int partCount() const;
    void setPartWidth(int part, int width);
    void setPartText(int part, const QString& text);  // a part beyond the count is added
    QString partText(int part) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dock();

    QList<QLabel*> m_parts;
};

// A tab control; each page is a container for controls in page coordinates.
class TabControl : public QTabWidget {
    Q_OBJECT

public:
    explicit TabControl(QWidget* parent = nullptr);

    QWidget* addPage(const QString& caption);
    QWidget* page(int index) const { return widget(index); }
};

}  // namespace ui
