#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A grid template: a sheet of rows and columns whose cells hold a text or a
// picture, may span several rows and columns and may have a frame. The
// personal template window fills one with an employee's fields.
//
// Rows and columns count from 1. The file is UTF-8 text, one statement a
// line; blank lines and lines starting with "#" are ignored:
//
//   VELMORA-GRID 1                      first line, the format and its version
//   size <rows> <columns>               once, before any cell
//   column <c> <width>                  width in pixels (default 64)
//   row <r> <height>                    height in pixels (default 24)
//   cell <r> <c> [attributes] : <text>  the cell's template text after " : "
//
// Cell attributes, any order: span=<rows>x<columns> (default 1x1),
// align=left|center|right (default left), bold, points=<n> (font size, 0 =
// the grid's own), noborder (no frame around the cell), picture (the cell
// shows a picture when it is given one, else its text). In the text, "\n"
// is a line break and "\\" a backslash.
//
// Reading is forgiving where that loses nothing: a statement it does not
// know and a cell outside the size are left out, a span is cut at the
// sheet's edge. A file without the first line or the size is no template.
//
// Where declarations meet, the earlier span wins and every place belongs to
// exactly one cell:
//   - a cell declared at a place an earlier span covers is left out, and so
//     is one declared again at the span's own top-left place;
//   - a later span stops short of an earlier span (rows or columns cut off
//     at the first place it would take from it);
//   - a cell of one place gives way: declared again, the later declaration
//     replaces it; covered by a later span, it is gone with its text.
enum class GridAlign { Left, Center, Right };

struct GridCell {
    QString text;
    int rowSpan = 1;
    int columnSpan = 1;
    GridAlign align = GridAlign::Left;
    bool bold = false;
    int points = 0;
    bool border = true;
    bool picture = false;
    QByteArray pictureBytes;  // set at run time only, never stored in the file
};

class GridTemplate {
public:
    static constexpr int kDefaultColumnWidth = 64;
    static constexpr int kDefaultRowHeight = 24;
    // A template is a few kilobytes; load reads no larger file.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    // Replaces the template by the text's; on a text that is no template the
    // template is empty (0 x 0) afterwards, false and error say why.
    bool parse(const QString& text, QString* error = nullptr);
    // Reads the file only when it is a regular file of at most kMaxFileBytes;
    // anything else (missing, a folder, a FIFO, a device, too large) leaves the
    // template empty, like a text that is no template. Never waits on the file.
    bool load(const QString& path, QString* error = nullptr);
    QString toText() const;
    void clear();

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    int columnWidth(int column) const;
    int rowHeight(int row) const;
    int totalWidth() const;
    int totalHeight() const;

    // The cell whose span covers (row, column): itself for a cell of its own,
    // the spanning cell otherwise; nullptr outside the sheet.
    const GridCell* cellAt(int row, int column) const;
    // The top-left place of the cell covering (row, column); false outside the sheet.
    bool anchorOf(int row, int column, int* anchorRow, int* anchorColumn) const;
    // Whether (row, column) starts a cell (is not covered by another's span).
    bool isAnchor(int row, int column) const;

    // Both write into the cell covering (row, column); outside the sheet nothing.
    void setCellText(int row, int column, const QString& text);
    void setCellPicture(int row, int column, const QByteArray& bytes);

private:
    int index(int row, int column) const { return (row - 1) * m_columns + (column - 1); }
    bool inside(int row, int column) const
    {
        return row >= 1 && row <= m_rows && column >= 1 && column <= m_columns;
    }

    int m_rows = 0;
    int m_columns = 0;
    QList<int> m_widths;
    QList<int> m_heights;
    QList<GridCell> m_cells;   // row by row, one per place
    QList<int> m_anchor;       // per place: index of the covering cell
};

// The delivered personal template: its value cells are where the personnel
// list's print command puts an employee's fields, with their labels beside.
QString deliveredGridTemplateText();
// The template's file name in the data folder.
QString gridTemplateFileName();
// Writes the delivered template into dataFolder when the file is missing;
// an existing file is never touched. created gets the file name when made.
bool createDeliveredGridTemplate(const QString& dataFolder, QStringList* created = nullptr,
                                 QString* error = nullptr);
