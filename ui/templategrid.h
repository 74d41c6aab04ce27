#pragma once

#include "data/gridtemplate.h"

#include <QScrollArea>

class QPainter;
class QRectF;

namespace ui {

// The template grid with its data source: a template is loaded from a file
// into the data source, cell texts and pictures are set there, and
// refresh() hands the data source to the grid, which then shows it (with
// scroll bars when it is larger than the control). Until the first refresh
// the grid shows nothing.
class TemplateGrid : public QScrollArea {
    Q_OBJECT

public:
    explicit TemplateGrid(QWidget* parent = nullptr);

    // --- The data source.
    bool loadTemplate(const QString& path);
    void setCellText(int row, int column, const QString& text);
    void setCellPicture(int row, int column, const QByteArray& bytes);
    const GridTemplate& source() const { return m_source; }

    // --- The grid.
    void refresh();
    const GridTemplate& shown() const { return m_shown; }

private:
    GridTemplate m_source;
    GridTemplate m_shown;
    QWidget* m_canvas;
};

// Draws a template into target: at its own size from the top left corner
// of target when that is large enough, else scaled down to fit, keeping the
// proportions. Picture cells with picture bytes that are a picture show the
// picture scaled into the cell, centred; any other picture cell its text.
void paintGridTemplate(QPainter& painter, const GridTemplate& grid, const QRectF& target);
// The same, but only the cells that reach into exposed (in the painter's
// coordinates, as target is): what a repaint needs of a large sheet.
void paintGridTemplate(QPainter& painter, const GridTemplate& grid, const QRectF& target, const QRectF& exposed);

}  // namespace ui
