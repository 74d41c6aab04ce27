/*
 * Shows rows of text with a hidden integer each and reports the current row, activations and menu
 * requests. ReportList checks the indexes and passes changes to ReportModel, which announces
 * visible ones to the view through Qt's begin/end calls or change signals. The selection lives in
 * the view's selection model, not in the rows. Its signals, and the removals here, lead to
 * checkCurrentRow, which compares the row with m_lastCurrentRow and raises currentRowChanged when
 * the number differs.
 */
#include "ui/reportlist.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace ui {

// The cells behind the list: one text list and one hidden value per row. A
// row may hold fewer texts than there are columns; the missing cells are "".
class ReportModel : public QAbstractTableModel {
public:
    struct Row {
        QStringList cells;
        int value = 0;
    };

    QStringList headings;
    QList<Row> rows;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // Cells of a table have no children, so a valid parent has no rows; columnCount follows
        // the same rule.
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        // value() gives an empty string past the end of a short row, where at() would be out of
        // range.
        return rows.at(index.row()).cells.value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headings.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    // Rows keep at most one text per column.
    QStringList fitted(const QStringList& cells) const
    {
        // With three columns, five texts lose the last two, while two texts stay two.
        return cells.size() > headings.size() ? cells.mid(0, headings.size()) : cells;
    }

    void insertColumnAt(int index, const QString& heading)
    {
        beginInsertColumns(QModelIndex(), index, index);
        headings.insert(index, heading);
        for (Row& row : rows) {
            // Inserting at 1 into a row of two cells adds a blank and moves the second text to
            // column 2. At 2 or beyond nothing has to move, as the missing cell reads as ""
            // anyway.
            if (row.cells.size() > index)
                row.cells.insert(index, QString());
        }
        endInsertColumns();
    }
    void removeColumnAt(int index)
    {
        beginRemoveColumns(QModelIndex(), index, index);
        headings.removeAt(index);
        for (Row& row : rows) {
            // The text goes with its column. This keeps rows no longer than the headings, so a
            // column added later cannot bring old text back.
            if (row.cells.size() > index)
                row.cells.removeAt(index);
        }
        endRemoveColumns();
    }
    void setHeading(int index, const QString& heading)
    {
        headings[index] = heading;
        Q_EMIT headerDataChanged(Qt::Horizontal, index, index);
    }
    void appendRows(QList<Row> added)
    {
        // Without rows to add, the range below would end before it starts, which beginInsertRows
        // does not accept.
        if (added.isEmpty())
            return;
        const int first = int(rows.size());
        // Both ends are inclusive: three rows added to five are announced as 5 to 7.
        beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
        if (rows.isEmpty())
            rows = std::move(added);
        else
            rows.append(added);
        endInsertRows();
    }
    void removeRowsAt(int first, int count)
    {
        if (count <= 0)
            return;
        beginRemoveRows(QModelIndex(), first, first + count - 1);
        rows.remove(first, count);
        endRemoveRows();
    }
    void setText(int row, int column, const QString& text)
    {
        QStringList& cells = rows[row].cells;
        // Fills the gap with blanks: setting column 3 of a one-cell row makes it four cells long.
        // The caller has checked row and column.
        while (cells.size() <= column)
            cells.append(QString());
        cells[column] = text;
        const QModelIndex at = index(row, column);
        Q_EMIT dataChanged(at, at, {Qt::DisplayRole});
    }
};

namespace {

// The table inside: a press on no row clears the selection, double clicks
// and Enter are reported whether or not they hit a row.
class ReportTable : public QTableView {
public:
    using QTableView::QTableView;

    std::function<void()> onDoubleClick;
    std::function<void()> onEnter;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Mouse events of a scroll area carry viewport coordinates, which is what indexAt expects.
        if (!indexAt(event->position().toPoint()).isValid()) {
            clearSelection();
            setCurrentIndex(QModelIndex());
        }
        QTableView::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        QTableView::mouseDoubleClickEvent(event);
        if (onDoubleClick)
            onDoubleClick();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and the keypad's Enter are separate keys in Qt. With a handler set they stop here
        // and do not reach the table's own key handling.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

}  // namespace

ReportList::ReportList(QWidget* parent)
    : QWidget(parent)
{
    auto* table = new ReportTable(this);
    m_view = table;
    m_model = new ReportModel();
    // setModel takes no ownership; this parent frees the model together with the list.
    m_model->setParent(this);
    m_view->setModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    // Tab moves on to the next control instead of the next cell.
    m_view->setTabKeyNavigation(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    // One text line plus 6 pixels: a font 16 high gives rows of 22. The font is measured here
    // once, so a later font change does not alter the height.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setStretchLastSection(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    // Double clicks take two ways: this callback reports them anywhere on the table, while the
    // view's own signal below needs a cell and becomes rowActivated. On a row, rowActivated goes
    // out first, because the base class handler runs before the callback.
    table->onDoubleClick = [this] { Q_EMIT doubleClicked(); };
    table->onEnter = [this] {
        const int row = currentRow();
        if (row >= 0)
            Q_EMIT rowActivated(row);
    };
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT rowActivated(index.row());
    });
    // The requested position is in viewport coordinates, so it is mapped through the viewport;
    // mapping through the view would be off by the height of the header.
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { Q_EMIT contextMenuRequested(m_view->viewport()->mapToGlobal(pos)); });
    // Both signals are needed because currentRow depends on the selection and on the current
    // index, and either can change alone. setModel created this selection model, so the
    // connections must come after it, and another setModel call would leave them behind.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ReportList::checkCurrentRow);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, &ReportList::checkCurrentRow);
}

ReportList::~ReportList() = default;

int ReportList::columnCount() const
{
    return int(m_model->headings.size());
}

int ReportList::addColumn(const QString& heading, int width)
{
    return insertColumn(columnCount(), heading, width);
}

int ReportList::insertColumn(int index, const QString& heading, int width)
{
    // With three columns, -1 becomes 0 and 9 becomes 3, which appends. Callers learn the real
    // place from the return value.
    index = std::clamp(index, 0, columnCount());
    m_model->insertColumnAt(index, heading);
    // The width can be set only now, when the header has a section for the new column.
    m_view->setColumnWidth(index, width);
    return index;
}

void ReportList::removeColumn(int index)
{
    if (index >= 0 && index < columnCount())
        m_model->removeColumnAt(index);
    checkCurrentRow();
}

void ReportList::removeAllColumns()
{
    // Working from the right means no remaining cell has to shift. The rows stay and keep their
    // values, but with no column 0 left to be selected, currentRow gives -1.
    while (columnCount() > 0)
        m_model->removeColumnAt(columnCount() - 1);
    checkCurrentRow();
}

QString ReportList::columnHeading(int index) const
{
    return m_model->headings.value(index);
}

void ReportList::setColumnHeading(int index, const QString& heading)
{
    if (index >= 0 && index < columnCount())
        m_model->setHeading(index, heading);
}

int ReportList::columnWidth(int index) const
{
    return index >= 0 && index < columnCount() ? m_view->columnWidth(index) : 0;
}

void ReportList::setColumnWidth(int index, int width)
{
    if (index >= 0 && index < columnCount())
        m_view->setColumnWidth(index, width);
}

int ReportList::rowCount() const
{
    return int(m_model->rows.size());
}

int ReportList::addRow(const QString& firstCell, int value)
{
    ReportModel::Row row;
    // Without columns the text is dropped, as a row may not be longer than the headings; the row
    // and its value are still added.
    if (columnCount() > 0)
        row.cells.append(firstCell);
    row.value = value;
    m_model->appendRows({row});
    return rowCount() - 1;
}

void ReportList::appendRows(const QList<QStringList>& rows)
{
    QList<ReportModel::Row> added;
    added.reserve(rows.size());
    for (const QStringList& cells : rows)
        added.append({m_model->fitted(cells), 0});
    // All rows go in as one insertion, so the view is notified once however many there are.
    m_model->appendRows(std::move(added));
}

void ReportList::removeRow(int row)
{
    if (row >= 0 && row < rowCount())
        m_model->removeRowsAt(row, 1);
    // Removing a row above the current one shifts it without a selection signal: with row 2
    // current, removing row 0 makes it row 1, and just this call reports that.
    checkCurrentRow();
}

void ReportList::removeAllRows()
{
    m_model->removeRowsAt(0, rowCount());
    checkCurrentRow();
}

QString ReportList::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QString();
    return m_model->rows.at(row).cells.value(column);
}

void ReportList::setCellText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    m_model->setText(row, column, text);
}

int ReportList::rowValue(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return m_model->rows.at(row).value;
}

void ReportList::setRowValue(int row, int value)
{
    if (row < 0 || row >= rowCount())
        return;
    // The value is not displayed, so the view needs no change signal.
    m_model->rows[row].value = value;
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
    // The current index counts just while its row is selected. With rows 1 and 4 selected, a
    // Ctrl+click that deselects 4 leaves it current, and the result is then 1, the topmost
    // selected row.
    if (current.isValid() && selection->isSelected(m_view->model()->index(current.row(), 0)))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst();
}

void ReportList::setCurrentRow(int row)
{
    // An index out of range, not just -1, clears the selection.
    if (row < 0 || row >= rowCount()) {
        m_view->clearSelection();
        m_view->setCurrentIndex(QModelIndex());
    } else {
        const QModelIndex index = m_view->model()->index(row, 0);
        // Replaces the whole selection with this row in one step, also when several rows may be
        // selected.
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

// Scans the rows from the top, so the result is ascending whatever the order of selection, and the
// cost grows with the number of rows.
QList<int> ReportList::selectedRows() const
{
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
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
        if (row >= 0 && row < rowCount()) {
            const QModelIndex index = m_view->model()->index(row, 0);
            // One cell per row is enough, since the Rows flag below widens it to the full row.
            selection.select(index, index);
        }
    }
    m_view->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The first row given becomes the current one, and NoUpdate leaves the selection just made as
    // it is. For rows 4 and 1, currentRow then gives 4, although 1 is higher up.
    if (!rows.isEmpty() && rows.constFirst() >= 0 && rows.constFirst() < rowCount())
        m_view->selectionModel()->setCurrentIndex(m_view->model()->index(rows.constFirst(), 0),
                                                  QItemSelectionModel::NoUpdate);
    checkCurrentRow();
}

void ReportList::checkCurrentRow()
{
    const int row = currentRow();
    if (row == m_lastCurrentRow)
        return;
    // Stored before the signal, so a handler that changes the row and ends up here again is
    // compared with the new number, not the old one.
    m_lastCurrentRow = row;
    Q_EMIT currentRowChanged(row);
}

}  // namespace ui
