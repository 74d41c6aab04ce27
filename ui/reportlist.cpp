#include "ui/reportlist.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace ui {

namespace {

// The table inside: a press on no row clears the selection, double clicks
// and Enter are reported whether or not they hit a row.
class ReportTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    std::function<void()> onDoubleClick;
    std::function<void()> onEnter;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!indexAt(event->position().toPoint()).isValid()) {
            clearSelection();
            setCurrentIndex(QModelIndex());
        }
        QTableWidget::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTableWidget::mouseDoubleClickEvent(event);
        if (onDoubleClick)
            onDoubleClick();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            event->accept();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

QTableWidgetItem* cellItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

}  // namespace

ReportList::ReportList(QWidget* parent)
    : QWidget(parent)
{
    auto* table = new ReportTable(this);
    m_view = table;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setTabKeyNavigation(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    table->onDoubleClick = [this] { Q_EMIT doubleClicked(); };
    table->onEnter = [this] {
        const int row = currentRow();
        if (row >= 0)
            Q_EMIT rowActivated(row);
    };
    connect(m_view, &QTableWidget::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT rowActivated(index.row());
    });
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Q_EMIT contextMenuRequested(m_view->viewport()->mapToGlobal(pos)); });
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ReportList::checkCurrentRow);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ReportList::checkCurrentRow);
}

ReportList::~ReportList()
{
    qDeleteAll(m_spareCells);
}

QTableWidgetItem* ReportList::spareCell(const QString& text)
{
    if (m_spareCells.isEmpty())
        return cellItem(text);
    QTableWidgetItem* item = m_spareCells.takeLast();
    item->setText(text);
    return item;
}

int ReportList::columnCount() const
{
    return m_view->columnCount();
}

int ReportList::addColumn(const QString& heading, int width)
{
    return insertColumn(m_view->columnCount(), heading, width);
}

int ReportList::insertColumn(int index, const QString& heading, int width)
{
    index = std::clamp(index, 0, m_view->columnCount());
    m_view->insertColumn(index);
    m_view->setHorizontalHeaderItem(index, new QTableWidgetItem(heading));
    m_view->setColumnWidth(index, width);
    return index;
}

void ReportList::removeColumn(int index)
{
    if (index >= 0 && index < m_view->columnCount())
        m_view->removeColumn(index);
    checkCurrentRow();
}

void ReportList::removeAllColumns()
{
    m_view->setColumnCount(0);
    checkCurrentRow();
}

QString ReportList::columnHeading(int index) const
{
    const QTableWidgetItem* item = m_view->horizontalHeaderItem(index);
    return item ? item->text() : QString();
}

void ReportList::setColumnHeading(int index, const QString& heading)
{
    if (index >= 0 && index < m_view->columnCount())
        m_view->setHorizontalHeaderItem(index, new QTableWidgetItem(heading));
}

int ReportList::columnWidth(int index) const
{
    return index >= 0 && index < m_view->columnCount() ? m_view->columnWidth(index) : 0;
}

void ReportList::setColumnWidth(int index, int width)
{
    if (index >= 0 && index < m_view->columnCount())
        m_view->setColumnWidth(index, width);
}

int ReportList::rowCount() const
{
    return m_view->rowCount();
}

int ReportList::addRow(const QString& firstCell, int value)
{
    const int row = m_view->rowCount();
    m_view->insertRow(row);
    // The hidden value lives with the row's (hidden) heading, so it moves with the row.
    auto* heading = new QTableWidgetItem();
    heading->setData(Qt::UserRole, value);
    m_view->setVerticalHeaderItem(row, heading);
    if (m_view->columnCount() > 0)
        m_view->setItem(row, 0, cellItem(firstCell));
    return row;
}

void ReportList::appendRows(const QList<QStringList>& rows)
{
    if (rows.isEmpty())
        return;
    const int first = m_view->rowCount();
    const int columns = m_view->columnCount();
    m_view->setRowCount(first + int(rows.size()));
    {
        // A change signal per cell costs more than the cells themselves;
        // the view only needs one repaint afterwards.
        const QSignalBlocker blocker(m_view->model());
        for (int r = 0; r < int(rows.size()); ++r) {
            const QStringList& cells = rows.at(r);
            const int count = std::min(columns, int(cells.size()));
            for (int c = 0; c < count; ++c)
                m_view->setItem(first + r, c, spareCell(cells.at(c)));
        }
    }
    m_view->viewport()->update();
}

void ReportList::replaceRows(const QList<QStringList>& rows)
{
    // As after removing every row: no selection, no current cell, at the top.
    m_view->clearSelection();
    m_view->setCurrentIndex(QModelIndex());
    checkCurrentRow();
    m_view->scrollToTop();

    const int kept = std::min(m_view->rowCount(), int(rows.size()));
    const int columns = m_view->columnCount();
    {
        const QSignalBlocker blocker(m_view->model());
        for (int r = kept; r < m_view->rowCount(); ++r) {
            for (int c = 0; c < columns; ++c) {
                if (QTableWidgetItem* item = m_view->takeItem(r, c))
                    m_spareCells.append(item);
            }
        }
    }
    m_view->setRowCount(kept);
    {
        const QSignalBlocker blocker(m_view->model());
        for (int r = 0; r < kept; ++r) {
            if (QTableWidgetItem* heading = m_view->verticalHeaderItem(r))
                heading->setData(Qt::UserRole, 0);
            const QStringList& cells = rows.at(r);
            for (int c = 0; c < columns; ++c) {
                const QString text = c < cells.size() ? cells.at(c) : QString();
                if (QTableWidgetItem* item = m_view->item(r, c))
                    item->setText(text);
                else if (c < cells.size())
                    m_view->setItem(r, c, spareCell(text));
            }
        }
    }
    m_view->viewport()->update();
    appendRows(rows.mid(kept));
}

void ReportList::removeRow(int row)
{
    if (row >= 0 && row < m_view->rowCount())
        m_view->removeRow(row);
    checkCurrentRow();
}

void ReportList::removeAllRows()
{
    m_view->setRowCount(0);
    checkCurrentRow();
}

QString ReportList::cellText(int row, int column) const
{
    const QTableWidgetItem* item = m_view->item(row, column);
    return item ? item->text() : QString();
}

void ReportList::setCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_view->rowCount() || column < 0 || column >= m_view->columnCount())
        return;
    if (QTableWidgetItem* item = m_view->item(row, column))
        item->setText(text);
    else
        m_view->setItem(row, column, cellItem(text));
}

int ReportList::rowValue(int row) const
{
    if (row < 0 || row >= m_view->rowCount())
        return 0;
    const QTableWidgetItem* heading = m_view->verticalHeaderItem(row);
    return heading ? heading->data(Qt::UserRole).toInt() : 0;
}

void ReportList::setRowValue(int row, int value)
{
    if (row < 0 || row >= m_view->rowCount())
        return;
    QTableWidgetItem* heading = m_view->verticalHeaderItem(row);
    if (!heading) {
        heading = new QTableWidgetItem();
        m_view->setVerticalHeaderItem(row, heading);
    }
    heading->setData(Qt::UserRole, value);
}

void ReportList::setMultiSelection(bool several)
{
    m_view->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool ReportList::isMultiSelection() const
{
    return m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
}

int ReportList::currentRow() const
{
    const QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isSelected(m_view->model()->index(current.row(), 0)))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst();
}

void ReportList::setCurrentRow(int row)
{
    if (row < 0 || row >= m_view->rowCount()) {
        m_view->clearSelection();
        m_view->setCurrentIndex(QModelIndex());
    } else {
        const QModelIndex index = m_view->model()->index(row, 0);
        m_view->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    }
    checkCurrentRow();
}

int ReportList::selectedValue() const
{
    return rowValue(currentRow());
}

QList<int> ReportList::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_view->rowCount(); ++row) {
        // Column 0 tells: a column added after the selection is not selected.
        if (m_view->selectionModel()->isSelected(m_view->model()->index(row, 0)))
            rows.append(row);
    }
    return rows;
}

void ReportList::selectRows(const QList<int>& rows)
{
    m_view->clearSelection();
    QItemSelection selection;
    for (int row : rows) {
        if (row >= 0 && row < m_view->rowCount()) {
            const QModelIndex index = m_view->model()->index(row, 0);
            selection.select(index, index);
        }
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!rows.isEmpty() && rows.constFirst() >= 0 && rows.constFirst() < m_view->rowCount())
        m_view->selectionModel()->setCurrentIndex(m_view->model()->index(rows.constFirst(), 0),
                                                  QItemSelectionModel::NoUpdate);
    checkCurrentRow();
}

void ReportList::checkCurrentRow()
{
    const int row = currentRow();
    if (row == m_lastCurrentRow)
        return;
    m_lastCurrentRow = row;
    Q_EMIT currentRowChanged(row);
}

}  // namespace ui
