#include "ui/advancedgrid.h"

#include "data/conversions.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;

void store(QTableWidgetItem* item, const AdvancedGrid::CellValue& value)
{
    item->setData(kKindRole, int(value.kind));
    item->setData(kNumberRole, value.number);
    item->setText(value.text);
    const Qt::Alignment side = value.kind == AdvancedGrid::CellKind::Number ? Qt::AlignRight : Qt::AlignLeft;
    item->setTextAlignment(side | Qt::AlignVCenter);
}

AdvancedGrid::CellValue load(const QTableWidgetItem* item)
{
    if (!item)
        return {};
    AdvancedGrid::CellValue value;
    value.kind = AdvancedGrid::CellKind(item->data(kKindRole).toInt());
    value.text = item->text();
    value.number = item->data(kNumberRole).toDouble();
    if (value.kind == AdvancedGrid::CellKind::Empty && !value.text.isEmpty())
        value.kind = AdvancedGrid::CellKind::Text;
    return value;
}

}  // namespace

AdvancedGrid::CellValue AdvancedGrid::CellValue::ofNumber(double number)
{
    return {CellKind::Number, numberToText(number), number};
}

AdvancedGrid::AdvancedGrid(QWidget* parent)
    : QWidget(parent)
    , m_view(new QTableWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->setCornerButtonEnabled(false);
    // No cursor cell until the operator or the program sets one (Qt would take
    // the first cell when the grid gets the focus).
    m_view->setCurrentIndex(QModelIndex());

    // What the operator types reads back as text (the program's writes block this).
    connect(m_view, &QTableWidget::itemChanged, this, [](QTableWidgetItem* item) {
        const QSignalBlocker blocker(item->tableWidget());
        item->setData(kKindRole, int(item->text().isEmpty() ? CellKind::Empty : CellKind::Text));
        item->setData(kNumberRole, 0.0);
    });
    updateHeadings();
}

void AdvancedGrid::clear()
{
    m_view->clear();
    m_view->setRowCount(0);
    m_view->setColumnCount(0);
    m_view->setCurrentIndex(QModelIndex());
    m_rows = 0;
    m_columns = 0;
    m_corner = {};
    updateHeadings();
}

void AdvancedGrid::setRowCount(int rows)
{
    rows = qMax(0, rows);
    const int before = m_view->rowCount();
    m_view->setRowCount(qMax(0, rows - 1));
    // Rows without a heading item would show Qt's own numbers.
    for (int r = before; r < m_view->rowCount(); ++r)
        m_view->setVerticalHeaderItem(r, new QTableWidgetItem());
    m_rows = rows;
    updateHeadings();
}

void AdvancedGrid::setColumnCount(int columns)
{
    columns = qMax(0, columns);
    const int before = m_view->columnCount();
    m_view->setColumnCount(qMax(0, columns - 1));
    for (int c = before; c < m_view->columnCount(); ++c)
        m_view->setHorizontalHeaderItem(c, new QTableWidgetItem());
    m_columns = columns;
    updateHeadings();
}

int AdvancedGrid::insertColumn(int index, const QString& heading)
{
    if (m_columns == 0)
        m_columns = 1;  // the heading column comes first
    index = qBound(1, index, m_columns);
    m_view->insertColumn(index - 1);
    auto* item = new QTableWidgetItem();
    store(item, CellValue::ofText(heading));
    m_view->setHorizontalHeaderItem(index - 1, item);
    ++m_columns;
    updateHeadings();
    return index;
}

int AdvancedGrid::appendRow(const QString& heading)
{
    if (m_rows == 0)
        m_rows = 1;  // the heading row comes first
    const int viewRow = m_view->rowCount();
    m_view->insertRow(viewRow);
    auto* item = new QTableWidgetItem();
    store(item, CellValue::ofText(heading));
    m_view->setVerticalHeaderItem(viewRow, item);
    ++m_rows;
    updateHeadings();
    return m_rows - 1;
}

QTableWidgetItem* AdvancedGrid::itemFor(int row, int column, bool create)
{
    if (row <= 0 || column <= 0)
        return nullptr;
    QTableWidgetItem* item = m_view->item(row - 1, column - 1);
    if (!item && create) {
        item = new QTableWidgetItem();
        m_view->setItem(row - 1, column - 1, item);
    }
    return item;
}

const QTableWidgetItem* AdvancedGrid::itemFor(int row, int column) const
{
    if (row == 0 && column > 0)
        return m_view->horizontalHeaderItem(column - 1);
    if (column == 0 && row > 0)
        return m_view->verticalHeaderItem(row - 1);
    return m_view->item(row - 1, column - 1);
}

void AdvancedGrid::setCell(int row, int column, int cellType, const CellValue& value)
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return;
    const QSignalBlocker blocker(m_view);
    if (row == 0 && column == 0) {
        m_corner = value;
    } else if (row == 0 || column == 0) {
        auto* heading = new QTableWidgetItem();
        store(heading, value);
        if (row == 0)
            m_view->setHorizontalHeaderItem(column - 1, heading);
        else
            m_view->setVerticalHeaderItem(row - 1, heading);
    } else {
        // A new cell is filled before it joins the table: each change of an
        // item in the table is a round through the model and the view.
        QTableWidgetItem* item = itemFor(row, column, false);
        const bool fresh = !item;
        if (fresh)
            item = new QTableWidgetItem();
        store(item, value);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (cellType == kEditCell)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (fresh)
            m_view->setItem(row - 1, column - 1, item);
    }
    // The model's change signals repaint a cell or a heading; the corner is not shown.
}

void AdvancedGrid::setCellText(int row, int column, int cellType, const QString& text)
{
    setCell(row, column, cellType, CellValue::ofText(text));
}

void AdvancedGrid::setCellNumber(int row, int column, int cellType, double number)
{
    setCell(row, column, cellType, CellValue::ofNumber(number));
}

AdvancedGrid::CellValue AdvancedGrid::cell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows || column >= m_columns)
        return {};
    if (row == 0 && column == 0)
        return m_corner;
    return load(itemFor(row, column));
}

int AdvancedGrid::cursorRow() const
{
    const int row = m_view->currentRow();
    return row >= 0 ? row + 1 : 0;
}

void AdvancedGrid::setCursor(int row, int column)
{
    if (row >= 1 && row < m_rows && column >= 1 && column < m_columns)
        m_view->setCurrentCell(row - 1, column - 1);
    else
        m_view->setCurrentIndex(QModelIndex());
}

void AdvancedGrid::updateHeadings()
{
    m_view->horizontalHeader()->setVisible(m_rows >= 1);
    m_view->verticalHeader()->setVisible(m_columns >= 1);
}

}  // namespace ui
