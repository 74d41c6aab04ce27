#pragma once

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class QTableView;

namespace ui {

class ReportModel;

// A report-style list view: columns with headings and widths, made and
// removed at run time, and rows of cell texts that each carry a hidden
// integer value.
//
// The current row is the selected row (with several selected: the focused
// one if it is selected, else the first selected); -1 when no row is
// selected. currentRowChanged is raised on every change of it, by the
// operator or by the program (setCurrentRow, removing rows), -1 included.
// A press on no row clears the selection, as the operator expects.
// The texts live in plain string lists behind a table view, with no object
// per cell, so lists of thousands of rows fill and empty quickly.
class ReportList : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultColumnWidth = 80;

    explicit ReportList(QWidget* parent = nullptr);
    ~ReportList() override;

    // --- Columns (0-based).
    int columnCount() const;
    // Adds a column after the last; gives its index.
    int addColumn(const QString& heading, int width = kDefaultColumnWidth);
    int insertColumn(int index, const QString& heading, int width = kDefaultColumnWidth);
    void removeColumn(int index);
    void removeAllColumns();
    QString columnHeading(int index) const;
    void setColumnHeading(int index, const QString& heading);
    int columnWidth(int index) const;
    void setColumnWidth(int index, int width);

    // --- Rows (0-based).
    int rowCount() const;
    // Adds a row after the last with its first cell and hidden value; gives its index.
    int addRow(const QString& firstCell = QString(), int value = 0);
    // Adds a row after the last for each entry, its cells from the texts
    // (extra texts left out), hidden values 0, in one change.
    void appendRows(const QList<QStringList>& rows);
    void removeRow(int row);
    void removeAllRows();
    QString cellText(int row, int column) const;  // "" outside the list
    void setCellText(int row, int column, const QString& text);  // outside the list: nothing
    int rowValue(int row) const;  // 0 for no row
    void setRowValue(int row, int value);

    // --- Selection.
    void setMultiSelection(bool several);
    bool isMultiSelection() const;
    int currentRow() const;
    // Selects this row alone and makes it current; -1 clears the selection.
    void setCurrentRow(int row);
    // The hidden value of the current row; 0 when no row is selected.
    int selectedValue() const;
    // Every selected row, in ascending order.
    QList<int> selectedRows() const;
    void selectRows(const QList<int>& rows);

    QTableView* view() const { return m_view; }

Q_SIGNALS:
    void currentRowChanged(int row);
    // A double click on a row, or Enter on the current row.
    void rowActivated(int row);
    // Any double click, also one on no row (the press has cleared the selection then).
    void doubleClicked();
    // Right mouse button or the menu key; the position is on the screen.
    void contextMenuRequested(QPoint globalPos);

private:
    void checkCurrentRow();

    QTableView* m_view;
    ReportModel* m_model;
    int m_lastCurrentRow = -1;
};

}  // namespace ui
