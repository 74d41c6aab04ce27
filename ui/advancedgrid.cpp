#include "ui/advancedgrid.h"

#include "data/conversions.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kKindRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;

// A cell keeps its kind, number and side as members and only its text as
// item data: a full sheet holds tens of thousands of cells, and each role
// stored as data is another allocation and another round through the model.
// The roles still answer, for the view and for anyone reading the item.
class GridItem : public QTableWidgetItem {
public:
    GridItem() : QTableWidgetItem(QTableWidgetItem::UserType) {}

    QTableWidgetItem* clone() const override { return new GridItem(*this); }

    QVariant data(int role) const override
    {
        switch (role) {
        case kKindRole:
            return int(kind);
        case kNumberRole:
            return number;
        case Qt::TextAlignmentRole:
            return int((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        default:
            return QTableWidgetItem::data(role);
        }
    }

    AdvancedGrid::CellKind kind = AdvancedGrid::CellKind::Empty;
    double number = 0;
    bool rightAligned = false;  // kept when the operator types over a number
};

// A new item holding the value; filled before it joins a table.
GridItem* newItem(const AdvancedGrid::CellValue& value)
{
    auto* item = new GridItem();
    item->kind = value.kind;
    item->number = value.number;
    item->rightAligned = value.kind == AdvancedGrid::CellKind::Number;
    item->setText(value.text);
    return item;
}

AdvancedGrid::CellValue load(const QTableWidgetItem* item)
{
    if (!item)
        return {};
    AdvancedGrid::CellValue value;
    value.text = item->text();
    if (const auto* cell = dynamic_cast<const GridItem*>(item)) {
        value.kind = cell->kind;
        value.number = cell->number;
    } else {
        value.kind = AdvancedGrid::CellKind(item->data(kKindRole).toInt());
        value.number = item->data(kNumberRole).toDouble();
    }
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

    // A cell the operator types into while it has no item gets one of ours.
    m_view->setItemPrototype(new GridItem());
    // What the operator types reads back as text (the program's writes block this).
    connect(m_view, &QTableWidget::itemChanged, this, [](QTableWidgetItem* item) {
        const CellKind kind = item->text().isEmpty() ? CellKind::Empty : CellKind::Text;
        if (auto* cell = dynamic_cast<GridItem*>(item)) {
            cell->kind = kind;
            cell->number = 0;
            return;
        }
        const QSignalBlocker blocker(item->tableWidget());
        item->setData(kKindRole, int(kind));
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
        m_view->setVerticalHeaderItem(r, newItem({}));
    m_rows = rows;
    updateHeadings();
}

void AdvancedGrid::setColumnCount(int columns)
{
    columns = qMax(0, columns);
    const int before = m_view->columnCount();
    m_view->setColumnCount(qMax(0, columns - 1));
    for (int c = before; c < m_view->columnCount(); ++c)
        m_view->setHorizontalHeaderItem(c, newItem({}));
    m_columns = columns;
    updateHeadings();
}

int AdvancedGrid::insertColumn(int index, const QString& heading)
{
    if (m_columns == 0)
        m_columns = 1;  // the heading column comes first
    index = qBound(1, index, m_columns);
    m_view->insertColumn(index - 1);
    m_view->setHorizontalHeaderItem(index - 1, newItem(CellValue::ofText(heading)));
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
    m_view->setVerticalHeaderItem(viewRow, newItem(CellValue::ofText(heading)));
    ++m_rows;
    updateHeadings();
    return m_rows - 1;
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
        return;
    }
    // Every write puts in a new item, filled before it joins the table: the
    // model then changes once and repaints the cell or heading itself.
    GridItem* item = newItem(value);
    if (row == 0) {
        m_view->setHorizontalHeaderItem(column - 1, item);
    } else if (column == 0) {
        m_view->setVerticalHeaderItem(row - 1, item);
    } else {
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (cellType == kEditCell)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        m_view->setItem(row - 1, column - 1, item);
    }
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
