/*
 * Paints a grid template, either on a canvas inside a scroll area or into a rectangle of a given
 * painter. Edits collect in m_source; refresh() copies them to m_shown, sizes the canvas to the
 * sheet plus margins and asks for a repaint. The canvas reads m_shown by reference and draws
 * through paintGridTemplate(), the one place that lays out cells. Rows and columns count from 1,
 * while the lists of cell edges count from 0.
 */
#include "ui/templategrid.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace ui {

namespace {

class TemplateCanvas : public QWidget {
public:
    TemplateCanvas(const GridTemplate& grid, QWidget* parent)
        : QWidget(parent), m_grid(grid)
    {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The target is exactly the sheet's size, so the scale is 1 here and a large sheet scrolls
        // instead of shrinking.
        paintGridTemplate(painter, m_grid, QRectF(kMargin, kMargin, m_grid.totalWidth(), m_grid.totalHeight()));
    }

public:
    static constexpr int kMargin = 8;

private:
    // Refers to the m_shown of the owning TemplateGrid, so assigning to that object is enough to
    // change what gets painted.
    const GridTemplate& m_grid;
};

constexpr int kTextPixels = 13;

Qt::Alignment alignmentOf(GridAlign align)
{
    switch (align) {
    case GridAlign::Center: return Qt::AlignHCenter;
    case GridAlign::Right: return Qt::AlignRight;
    case GridAlign::Left: break;
    }
    return Qt::AlignLeft;
}

}  // namespace

TemplateGrid::TemplateGrid(QWidget* parent)
    : QScrollArea(parent)
{
    m_canvas = new TemplateCanvas(m_shown, this);
    m_canvas->resize(0, 0);
    setWidget(m_canvas);
    // The canvas must keep the size refresh() gives it; a resizable widget would be stretched to
    // the viewport.
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Dark);
}

bool TemplateGrid::loadTemplate(const QString& path)
{
    return m_source.load(path);
}

void TemplateGrid::setCellText(int row, int column, const QString& text)
{
    m_source.setCellText(row, column, text);
}

void TemplateGrid::setCellPicture(int row, int column, const QByteArray& bytes)
{
    m_source.setCellPicture(row, column, bytes);
}

void TemplateGrid::refresh()
{
    m_shown = m_source;
    const int margin = 2 * TemplateCanvas::kMargin;
    // The margin counts on both sides: a sheet of 300 by 200 needs a canvas of 316 by 216.
    m_canvas->resize(m_shown.totalWidth() + margin, m_shown.totalHeight() + margin);
    // Needed when the new sheet is as large as the old one, as a resize to the same size repaints
    // nothing.
    m_canvas->update();
}

void paintGridTemplate(QPainter& painter, const GridTemplate& grid, const QRectF& target)
{
    const double width = grid.totalWidth();
    const double height = grid.totalHeight();
    // Also keeps the divisions below from dividing by zero.
    if (width <= 0 || height <= 0 || target.width() <= 0 || target.height() <= 0)
        return;
    // A sheet of 800 by 400 in a target of 400 by 300 gives min(1, 0.5, 0.75) = 0.5; the 1.0
    // prevents enlarging.
    const double scale = std::min({1.0, target.width() / width, target.height() / height});

    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Running edges, one more than there are columns: widths 50 and 80 give 0, 50, 130, so column
    // c lies between entries c - 1 and c.
    QList<double> left{0};
    for (int c = 1; c <= grid.columnCount(); ++c)
        left.append(left.last() + grid.columnWidth(c));
    QList<double> top{0};
    for (int r = 1; r <= grid.rowCount(); ++r)
        top.append(top.last() + grid.rowHeight(r));

    // Pixel sizes, so that text scales with the painter as the frames do.
    QFont baseFont = painter.font();
    baseFont.setPixelSize(kTextPixels);
    const QPen framePen(QColor(0x30, 0x30, 0x30), 1);
    // The sheet is paper, whatever the background around it.
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    for (int r = 1; r <= grid.rowCount(); ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            if (!grid.isAnchor(r, c))
                continue;
            const GridCell& cell = *grid.cellAt(r, c);
            // A cell in column 2 spanning 2 columns runs from left[1] to left[3]. Spans must end
            // inside the grid, or at() is out of range.
            const QRectF box(left.at(c - 1), top.at(r - 1), left.at(c - 1 + cell.columnSpan) - left.at(c - 1),
                             top.at(r - 1 + cell.rowSpan) - top.at(r - 1));
            if (box.isEmpty())
                continue;
            bool drewPicture = false;
            // Bytes that do not decode leave drewPicture false, so the cell falls back to its
            // text.
            if (cell.picture && !cell.pictureBytes.isEmpty()) {
                const QImage image = QImage::fromData(cell.pictureBytes);
                if (!image.isNull()) {
                    const QRectF room = box.adjusted(3, 3, -3, -3);
                    QSizeF size = image.size();
                    // A picture of 200 by 200 in a room of 100 by 50 becomes 50 by 50.
                    size.scale(room.size(), Qt::KeepAspectRatio);
                    const QRectF place(room.center().x() - size.width() / 2, room.center().y() - size.height() / 2,
                                       size.width(), size.height());
                    painter.drawImage(place, image);
                    drewPicture = true;
                }
            }
            if (!drewPicture && !cell.text.isEmpty()) {
                QFont font = baseFont;
                font.setBold(cell.bold);
                // Points to pixels at 96 per inch: 12 points give 16 pixels. With 0 points the
                // default size stays.
                if (cell.points > 0)
                    font.setPixelSize(cell.points * 4 / 3);
                painter.setFont(font);
                painter.setPen(cell.picture ? QColor(0x90, 0x90, 0x90) : QColor(Qt::black));
                // A short text sits in the middle of a single-line cell, any other from the top.
                const bool oneLine = cell.rowSpan == 1 && !cell.text.contains(QLatin1Char('\n')) && box.height() <= 40;
                const Qt::Alignment vertical = oneLine ? Qt::AlignVCenter : Qt::AlignTop;
                painter.drawText(box.adjusted(5, 3, -5, -3),
                                 int(alignmentOf(cell.align) | vertical | Qt::TextWordWrap), cell.text);
            }
            // Drawn last, so the frame lies over the picture and text; without a brush it leaves
            // them visible.
            if (cell.border) {
                painter.setPen(framePen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(box);
            }
        }
    }
    painter.restore();
}

}  // namespace ui
