/*
 * Edits the entries of one category at a time in a list box and writes them to the category's
 * table when they are applied. Loading puts each matching record's number beside its text, both in
 * the list and in gCategoryRecordNumbers; edits then change the list alone, and applyChanges
 * compares the two to decide what to rewrite, remove or append. The enabled state of 应用按钮 doubles
 * as the flag for unsaved changes. Both lists of numbers hold until records are purged, so every
 * apply ends with a fresh load.
 */
#include "personnel/infosettingswindow.h"

#include "data/conversions.h"
#include "data/dataaccess.h"
#include "data/recordlookup.h"
#include "state/globals.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/listbox.h"

#include <QEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>

#include <chrono>

namespace {

// The parameters of one category, or nothing when the opener gave fewer.
struct Category {
    QString tablePath;
    // A condition of the form field=value; applyChanges splits it at the first equals sign to get
    // the key field and the value that new records receive.
    QString filter;
    QString entryField;
};

// Categories count from 1, as fillCategories numbers them: category 1 reads index 0, while 0 gives
// index -1 and is refused. All three global lists must reach the index; on false, out is left
// untouched.
bool categoryOf(int category, Category& out)
{
    const qsizetype i = category - 1;
    if (i < 0 || i >= gCategoryTablePaths.size() || i >= gCategoryFilters.size() || i >= gCategoryEntryFields.size())
        return false;
    out = {gCategoryTablePaths.at(i), gCategoryFilters.at(i), gCategoryEntryFields.at(i)};
    return true;
}

}  // namespace

qint64 drawRemovalMarker()
{
    // The monotonic clock counts from the system's start, in 64 bits: never negative.
    const qint64 upTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The upper bound of bounded() is exclusive, so the added 1 includes the up time itself and
    // keeps the range from being empty at 0. An up time of 5000 ms yields a number from 0 to 5000.
    return QRandomGenerator::global()->bounded(qint64(0), qMax<qint64>(upTime, 0) + 1);
}

// An empty drawMarker selects drawRemovalMarker; passing another source lets the caller control
// the numbers that chooseRemovalMarker tries.
InfoSettingsWindow::InfoSettingsWindow(DataAccess& dataAccess, MarkerSource drawMarker)
    : m_dataAccess(dataAccess)
    , m_drawMarker(drawMarker ? std::move(drawMarker) : MarkerSource(&drawRemovalMarker))
{
    setWindowTitle(QStringLiteral("信息设置"));
    setDesignSize(346, 294);

    类别组合框 = create<ui::ComboBox>(QStringLiteral("类别组合框"), 16, 16, 312, 20);
    项目编辑框 = create<ui::EditBox>(QStringLiteral("项目编辑框"), 14, 48, 314, 20);
    项目编辑框->setReadOnly(true);
    名称列表框 = create<ui::ListBox>(QStringLiteral("名称列表框"), 14, 72, 314, 144);
    添加按钮 = create<ui::Button>(QStringLiteral("添加按钮"), 16, 224, 56, 26);
    添加按钮->setText(QStringLiteral("添加"));
    删除按钮 = create<ui::Button>(QStringLiteral("删除按钮"), 80, 224, 56, 26);
    删除按钮->setText(QStringLiteral("删除"));
    确定按钮 = create<ui::Button>(QStringLiteral("确定按钮"), 144, 224, 56, 26);
    确定按钮->setText(QStringLiteral("确定"));
    取消按钮 = create<ui::Button>(QStringLiteral("取消按钮"), 208, 224, 56, 26);
    取消按钮->setText(QStringLiteral("取消"));
    应用按钮 = create<ui::Button>(QStringLiteral("应用按钮"), 272, 224, 56, 26);
    应用按钮->setText(QStringLiteral("应用"));
    // Starts disabled because nothing has been changed yet; onCategorySelected reads this state to
    // decide whether to ask about saving.
    应用按钮->setEnabled(false);

    connect(类别组合框, &ui::ComboBox::itemChosen, this, &InfoSettingsWindow::onCategorySelected);
    connect(名称列表框, &ui::ListBox::itemSelected, this, &InfoSettingsWindow::onEntrySelected);
    connect(项目编辑框, &ui::EditBox::textChanged, this, &InfoSettingsWindow::onItemTextChanged);
    // Typed characters and the loss of focus reach the box's own editor.
    m_itemEditor = 项目编辑框->lineEdit();
    m_itemEditor->installEventFilter(this);
    connect(添加按钮, &ui::Button::clicked, this, &InfoSettingsWindow::onAddClicked);
    connect(删除按钮, &ui::Button::clicked, this, &InfoSettingsWindow::onDeleteClicked);
    connect(应用按钮, &ui::Button::clicked, this, &InfoSettingsWindow::onApplyClicked);
    connect(确定按钮, &ui::Button::clicked, this, &InfoSettingsWindow::onOkClicked);
    connect(取消按钮, &ui::Button::clicked, this, &InfoSettingsWindow::onCancelClicked);
}

void InfoSettingsWindow::onCreated()
{
    // The categories must be in the box before index 0 can be selected and loaded.
    fillCategories();
    类别组合框->setCurrentIndex(0);
    onCategorySelected();  // 应用 is disabled: no question
}

// Watches the item editor without consuming anything: each event still goes on to the base class,
// so typing works as usual.
bool InfoSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_itemEditor && m_itemEditor) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Keys that produce no text, such as the arrows or Shift, do not count as input.
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
                onItemCharInput();
            break;
        case QEvent::InputMethod:
            // Text composed with an input method arrives here rather than as key presses; a
            // preedit that commits nothing is ignored.
            if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
                onItemCharInput();
            break;
        case QEvent::FocusOut:
            onItemLostFocus();
            break;
        default:
            break;
        }
    }
    return ui::Window::eventFilter(watched, event);
}

void InfoSettingsWindow::fillCategories()
{
    for (qsizetype i = 0; i < gCategoryFilters.size(); ++i) {
        const QString& filter = gCategoryFilters.at(i);
        const qsizetype equals = filter.indexOf(QLatin1Char('='));
        // Shows the part after the first equals sign: "kind=bank" is listed as "bank". A filter
        // without one gives an empty caption but keeps its number, so later categories stay
        // aligned with the global lists.
        const QString value = equals < 0 ? QString() : filter.mid(equals + 1).trimmed();
        类别组合框->appendItem(value, int(i + 1));
    }
}

void InfoSettingsWindow::onCategorySelected()
{
    if (应用按钮->isEnabled()) {
        const ui::MessageAnswer answer =
            ui::messageBox(QStringLiteral("您已经对数据库做出了更改，是否要保存这些更改？"), ui::MessageIcon::Information,
                           ui::MessageButtons::YesNo, QStringLiteral("是否保存"));
        if (answer == ui::MessageAnswer::Yes)
            applyChanges();  // into the shown category, the one selected before the switch
        else
            应用按钮->setEnabled(false);
    }
    // The list is emptied before the box is cleared. With an entry still selected, clearing the
    // box would pass through onItemTextChanged and blank that entry.
    loadEntries();
    项目编辑框->setText(QString());
    项目编辑框->setReadOnly(true);
}

void InfoSettingsWindow::loadEntries()
{
    gCategoryRecordNumbers.clear();
    名称列表框->removeAll();
    // Remembers which category the list belongs to. The combo box has already moved on when
    // onCategorySelected runs, so applyChanges must use this value and not the current selection.
    m_shownCategory = 类别组合框->selectedValue();
    Category category;
    if (!categoryOf(m_shownCategory, category))
        return;

    m_dataAccess.openTable(category.tablePath);
    // Never search another table that happens to be current.
    if (!m_dataAccess.selectTable(category.tablePath))
        return;
    m_dataAccess.first();
    while (m_dataAccess.find(category.filter)) {
        const int r = m_dataAccess.recordNumber();
        gCategoryRecordNumbers.append(r);
        名称列表框->addItem(m_dataAccess.readText(category.entryField), r);
        // Steps past the match, otherwise the next find would meet the same record again; a failed
        // step ends the search.
        if (!m_dataAccess.skip(1))
            break;
    }
    m_dataAccess.closeTable(category.tablePath);
}

void InfoSettingsWindow::onEntrySelected()
{
    const int index = 名称列表框->selectedIndex();
    项目编辑框->setText(名称列表框->itemText(index));
    // The box accepts text only while an entry is selected to receive it.
    项目编辑框->setReadOnly(index < 0);
}

void InfoSettingsWindow::onItemCharInput()
{
    if (!项目编辑框->isReadOnly())
        应用按钮->setEnabled(true);
}

// Carries each edit of the box straight into the selected list entry; the table stays unchanged
// until applyChanges.
void InfoSettingsWindow::onItemTextChanged(const QString& text)
{
    const int index = 名称列表框->selectedIndex();
    if (index < 0 || 名称列表框->itemText(index) == text)
        return;  // showing an item's own text changes nothing
    名称列表框->setItemText(index, text);
    // Typed, pasted or set by the program: the list has changed.
    应用按钮->setEnabled(true);
}

void InfoSettingsWindow::onItemLostFocus()
{
    // Editing ends with the focus; onEntrySelected opens the box again for a selected entry.
    项目编辑框->setReadOnly(true);
}

void InfoSettingsWindow::onAddClicked()
{
    // The value 0 stands for "no record yet"; applyChanges appends a record for each such entry.
    const int index = 名称列表框->addItem(QString(), 0);
    名称列表框->setSelectedIndex(index);
    onEntrySelected();
    项目编辑框->setFocus();
    应用按钮->setEnabled(true);
}

void InfoSettingsWindow::onDeleteClicked()
{
    const int index = 名称列表框->selectedIndex();
    if (index >= 0) {
        名称列表框->removeItem(index);
        const int remaining = 名称列表框->count();
        // Selects the entry that moved into the gap, or the new last one. Removing index 2 of
        // three leaves two, so index 1 is selected; removing the sole entry gives -1, and
        // onEntrySelected then locks the box.
        名称列表框->setSelectedIndex(index < remaining ? index : remaining - 1);
        onEntrySelected();
    }
    应用按钮->setEnabled(true);
}

// Finds a value that no record holds in keyField. Uniqueness matters because applyChanges deletes
// every record carrying the marker, so a value already in use would take unrelated records with
// it.
QString InfoSettingsWindow::chooseRemovalMarker(const QString& keyField)
{
    // Every candidate is checked against the whole table, from the first record.
    for (;;) {
        const QString marker = QString::number(m_drawMarker());
        m_dataAccess.first();
        if (!findRecord(m_dataAccess, {{keyField, OperatorCode::Equal, marker}}))
            return marker;
    }
}

// Writes the list back in three steps: rewrite or mark the loaded records, purge the marked ones,
// append the new ones. If records 4, 7 and 9 were loaded, 7 was removed from the list and one
// entry added, then 4 and 9 get their list texts, the key field of 7 gets the marker, the purge
// deletes it, and the added entry becomes a new record.
void InfoSettingsWindow::applyChanges()
{
    应用按钮->setEnabled(false);
    Category category;
    if (categoryOf(m_shownCategory, category)) {
        m_dataAccess.openTable(category.tablePath);
        // Without the category table current nothing is written: another table must not take the edits.
        if (m_dataAccess.selectTable(category.tablePath)) {
            m_dataAccess.first();
            const qsizetype equals = category.filter.indexOf(QLatin1Char('='));
            const QString key = equals < 0 ? category.filter : category.filter.left(equals);
            const QString value = equals < 0 ? QString() : category.filter.mid(equals + 1);
            const QString marker = chooseRemovalMarker(key);

            QHash<int, QString> keptTexts;
            for (int i = 0; i < 名称列表框->count(); ++i) {
                // Entries with value 0 have no record to rewrite and are left for the append loop.
                if (const int r = 名称列表框->itemValue(i); r != 0)
                    keptTexts.insert(r, 名称列表框->itemText(i));
            }
            // Rewrite and mark by record number while the numbers still hold.
            for (const qint32 r : std::as_const(gCategoryRecordNumbers)) {
                if (!m_dataAccess.goToRecord(r))
                    continue;
                const auto kept = keptTexts.constFind(r);
                if (kept != keptTexts.cend())
                    m_dataAccess.writeText(category.entryField, *kept);
                else
                    m_dataAccess.writeText(key, marker);
            }
            // A purge makes the record before the removed one current, so every
            // remaining marked entry still lies ahead of the next find.
            m_dataAccess.first();
            while (findRecord(m_dataAccess, {{key, OperatorCode::Equal, marker}})) {
                // Stops on a failed delete, since the search would keep finding the same record.
                if (!m_dataAccess.deleteRecord())
                    break;
            }
            for (int i = 0; i < 名称列表框->count(); ++i) {
                if (名称列表框->itemValue(i) != 0)
                    continue;
                if (!m_dataAccess.appendBlankRecord())
                    break;  // the writes would land on another entry
                m_dataAccess.writeText(category.entryField, 名称列表框->itemText(i));
                // Writing the key value makes the new record match the category's filter, so the
                // next load finds it.
                m_dataAccess.writeText(key, value);
            }
            // The close commits every step above in one transaction.
            m_dataAccess.closeTable(category.tablePath);
        }
    }
    // Fetches the numbers valid after the purge and gives added entries their real ones; with the
    // old list, a second apply would append those entries again.
    loadEntries();
    项目编辑框->setText(QString());
    项目编辑框->setReadOnly(true);
}

void InfoSettingsWindow::onApplyClicked()
{
    applyChanges();
}

void InfoSettingsWindow::onOkClicked()
{
    applyChanges();
    destroyWindow();
}

void InfoSettingsWindow::onCancelClicked()
{
    // Edits not yet applied exist only in the list, so closing drops them without a question.
    destroyWindow();
}
