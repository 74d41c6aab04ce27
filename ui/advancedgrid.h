#pragma once

#include <QString>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

namespace ui {

// The advanced grid of the wage sheet. Rows and columns are numbered from 0
// and both counts include the headings: row 0 holds the column headings,
// column 0 the row headings; they stay in view while the cells scroll.
//
// Cells hold a value of a kind (empty, text or number). A cell written with
// cell type 1 is an edit cell the operator may type into; what the operator
// types reads back as text. Cells of any other type and the headings are shown only.
class AdvancedGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEditCell = 1;

    enum class CellKind { Empty, Text, Number };
    struct CellValue {
        CellKind kind = CellKind::Empty;
        QString text;       // the text of a text cell, the shown text of a number
        double number = 0;  // the number of a number cell

        static CellValue ofText(const QString& text) { return {CellKind::Text, text, 0}; }
        static CellValue ofNumber(double number);
    };

    explicit AdvancedGrid(QWidget* parent = nullptr);

    // Removes every row and column: both counts become 0.
    void clear();
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    void setRowCount(int rows);
    void setColumnCount(int columns);
    // Inserts a column headed with heading before the column at index
    // (1 .. columnCount; beyond: after the last). Gives its index.
    int insertColumn(int index, const QString& heading);
    // Adds a row headed with heading after the last row; gives its index.
    int appendRow(const QString& heading);

    // Outside the grid: nothing.
    void setCell(int row, int column, int cellType, const CellValue& value);
    void setCellText(int row, int column, int cellType, const QString& text);
    void setCellNumber(int row, int column, int cellType, double number);
    // An empty value outside the grid.
    CellValue cell(int row, int column) const;
    QString cellText(int row, int column) const { return cell(row, column).text; }

    // The row of the cursor cell; 0 when there is none (the headings hold no cursor).
    int cursorRow() const;
    void setCursor(int row, int column);

    QTableWidget* view() const { return m_view; }

private:
    const QTableWidgetItem* itemFor(int row, int column) const;
    void updateHeadings();

    QTableWidget* m_view;
    int m_rows = 0;
    int m_columns = 0;
    CellValue m_corner;
};

}  // namespace ui
