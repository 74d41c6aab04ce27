/*
 * Shows a sheet of rows, columns and spanning cells as white paper in a scroll area, and paints
 * the same sheet onto other painters. Edits go into m_source; refresh() copies that into m_shown,
 * which the canvas reads by reference at each repaint, so an edit stays invisible until then. All
 * painting ends in the four-argument paintGridTemplate, which fits the sheet into the target and
 * draws the cells that reach into the exposed rectangle.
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
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // The target has exactly the sheet's size, so the scale comes out as 1 and a large sheet
        // is scrolled, not shrunk.
        paintGridTemplate(painter, m_grid, QRectF(kMargin, kMargin, m_grid.totalWidth(), m_grid.totalHeight()),
                          event->rect());
    }

public:
    static constexpr int kMargin = 8;

private:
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
    m_canvas->resize(m_shown.totalWidth() + margin, m_shown.totalHeight() + margin);
    // A resize to the same size repaints nothing, so changed texts need this explicit request.
    m_canvas->update();
}

void paintGridTemplate(QPainter& painter, const GridTemplate& grid, const QRectF& target)
{
    paintGridTemplate(painter, grid, target, target);
}

void paintGridTemplate(QPainter& painter, const GridTemplate& grid, const QRectF& target, const QRectF& exposed)
{
    const double width = grid.totalWidth();
    const double height = grid.totalHeight();
    // An empty sheet would divide by zero in the scale, and an empty target would give a scale of
    // 0, which the area then divides by.
    if (width <= 0 || height <= 0 || target.width() <= 0 || target.height() <= 0)
        return;
    // The 1.0 keeps a small sheet from being enlarged. A sheet of 400 by 200 in a target of 200 by
    // 200 gets min(1, 0.5, 1) = 0.5.
    const double scale = std::min({1.0, target.width() / width, target.height() / height});
    // The exposed rectangle in the sheet's own pixels, a little wider for the
    // frames drawn on a cell's edges.
    const QRectF area = QRectF((exposed.left() - target.left()) / scale, (exposed.top() - target.top()) / scale,
                               exposed.width() / scale, exposed.height() / scale)
                            .adjusted(-2 / scale, -2 / scale, 2 / scale, 2 / scale)
                            .intersected(QRectF(0, 0, width, height));
    if (area.isEmpty())
        return;

    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // left[c - 1] and left[c] are the edges of column c, counted from 1: widths 50, 50, 50 give 0,
    // 50, 100, 150. The list top does the same for the rows.
    QList<double> left{0};
    for (int c = 1; c <= grid.columnCount(); ++c)
        left.append(left.last() + grid.columnWidth(c));
    QList<double> top{0};
    for (int r = 1; r <= grid.rowCount(); ++r)
        top.append(top.last() + grid.rowHeight(r));
    // The rows and columns that reach into the area: a sheet can be far
    // larger than what is shown of it.
    auto firstReaching = [](const QList<double>& edges, double from) {
        // Finds the first far edge beyond from; its index is the column or row number. With the
        // edges 0, 50, 100, 150 and from = 60 that is 100 at index 2, so column 2.
        return int(std::upper_bound(edges.begin() + 1, edges.end(), from) - edges.begin());
    };
    auto lastReaching = [](const QList<double>& edges, double to) {
        // The index of the first near edge at or past to is the number of the last column before
        // it: to = 100 gives index 2, so column 3, which only begins there, stays out.
        return int(std::lower_bound(edges.begin(), edges.end() - 1, to) - edges.begin());
    };
    const int firstColumn = firstReaching(left, area.left());
    const int lastColumn = std::min(lastReaching(left, area.right()), grid.columnCount());
    const int firstRow = firstReaching(top, area.top());
    const int lastRow = std::min(lastReaching(top, area.bottom()), grid.rowCount());

    // Pixel sizes, so that text scales with the painter as the frames do.
    QFont baseFont = painter.font();
    baseFont.setPixelSize(kTextPixels);
    const QPen framePen(QColor(0x30, 0x30, 0x30), 1);
    // The sheet is paper, whatever the background around it.
    painter.fillRect(area, Qt::white);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            // Each cell once, at the first of its places inside the area: a
            // span may start above or left of it.
            int anchorRow = 0;
            int anchorColumn = 0;
            grid.anchorOf(r, c, &anchorRow, &anchorColumn);
            // A cell over columns 1 to 3 with firstColumn 2 is drawn at c = 2 and passed over at c
            // = 3.
            if (r != std::max(anchorRow, firstRow) || c != std::max(anchorColumn, firstColumn))
                continue;
            const GridCell& cell = *grid.cellAt(r, c);
            const double x = left.at(anchorColumn - 1);
            const double y = top.at(anchorRow - 1);
            // A span runs from the near edge of its first column to the far edge of its last:
            // anchor 2 with span 2 goes from left[1] to left[3]. Spans must end inside the grid,
            // or the index leaves the list.
            const QRectF box(x, y, left.at(anchorColumn - 1 + cell.columnSpan) - x,
                             top.at(anchorRow - 1 + cell.rowSpan) - y);
            if (box.isEmpty())
                continue;
            bool drewPicture = false;
            if (cell.picture && !cell.pictureBytes.isEmpty()) {
                const QImage image = QImage::fromData(cell.pictureBytes);
                if (!image.isNull()) {
                    const QRectF room = box.adjusted(3, 3, -3, -3);
                    QSizeF size = image.size();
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
                // Whole-number arithmetic: 12 points give 16 pixels, 10 give 13.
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
            // Drawn last, so that neither picture nor text covers the frame.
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
