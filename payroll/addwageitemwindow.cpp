/*
 * Adds one wage item to a pay scheme or edits a stored one through the shared item table. On
 * opening, the opener's selections and the requested mode go into globals, the edited record is
 * loaded and then the name box is filled. The formula button opens EditFormulaWindow, which hands
 * back the display text in 项目公式编辑框 and the stored text in gPendingFormula. Saving writes both
 * together with the name and the initial value; once a write has been tried, the window closes
 * either way.
 */
#include "payroll/addwageitemwindow.h"

#include "data/conversions.h"
#include "data/dataaccess.h"
#include "data/localdataaccess.h"
#include "data/tabledatabase.h"
#include "payroll/editformulawindow.h"
#include "payroll/itemrecords.h"
#include "payroll/payrollfields.h"
#include "payroll/payschemewindow.h"
#include "state/globals.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/reportlist.h"
#include "ui/tablechecks.h"

#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

using namespace payrollfields;

const QString kStoredFormulaField = QStringLiteral("项目公式");
const QString kDisplayFormulaField = QStringLiteral("显示公式");

DataAccess& tables() { return *gDataAccess; }

// On false the callers stop, because the shared DataAccess may still stand on another table and a
// read or write would land there.
bool makeItemTableCurrent()
{
    return ui::makeTableCurrent(tables(), gRunDirectory + QStringLiteral("数据库/套帐项目列表.edb"), kItemAlias);
}

// The wage table's key fields: an item of one of these names would have no
// column of its own there, and no wage window could work with the scheme.
bool isRefusedName(const QString& name)
{
    static const QStringList keys{kNumberField, kYearField, kMonthField, kSchemeTypeField};
    if (!keys.contains(name))
        return false;
    ui::messageBox(QStringLiteral("“%1”是工资表的关键字段名，不能用作工资项目名称").arg(name));
    return true;
}

}  // namespace

AddWageItemWindow::AddWageItemWindow(PaySchemeWindow* opener) : m_opener(opener)
{
    setDesignSize(270, 226);
    标签1 = create<QLabel>(QStringLiteral("标签1"), 8, 6, 96, 14);
    标签1->setText(QStringLiteral("可选工资项目："));
    项目名称组合框 = create<ui::ComboBox>(QStringLiteral("项目名称组合框"), 8, 23, 248, 20);
    // A new item may get a name that no scheme holds yet.
    项目名称组合框->setTextEditable(true);
    标签2 = create<QLabel>(QStringLiteral("标签2"), 8, 46, 80, 14);
    标签2->setText(QStringLiteral("项目初始值："));
    项目初始值编辑框 = create<ui::EditBox>(QStringLiteral("项目初始值编辑框"), 8, 64, 230, 20);
    标签3 = create<QLabel>(QStringLiteral("标签3"), 8, 88, 80, 12);
    标签3->setText(QStringLiteral("项目公式："));
    项目公式编辑框 = create<ui::EditBox>(QStringLiteral("项目公式编辑框"), 8, 104, 184, 48);
    项目公式编辑框->setMultiLine(true);
    // The box takes no typing: its text is set from the record, a chosen name, the formula editor
    // or saveAdded.
    项目公式编辑框->setEnabled(false);
    按钮3 = create<ui::Button>(QStringLiteral("按钮3"), 195, 103, 61, 50);
    按钮3->setText(QStringLiteral("编辑公式"));
    确定按钮 = create<ui::Button>(QStringLiteral("确定按钮"), 37, 160, 72, 24);
    取消按钮 = create<ui::Button>(QStringLiteral("取消按钮"), 149, 160, 72, 24);
    取消按钮->setText(QStringLiteral("取消"));

    connect(项目名称组合框, &ui::ComboBox::itemChosen, this, &AddWageItemWindow::onNameSelected);
    connect(确定按钮, &ui::Button::clicked, this, &AddWageItemWindow::onSaveClicked);
    connect(取消按钮, &ui::Button::clicked, this, &AddWageItemWindow::onCancelClicked);
    connect(按钮3, &ui::Button::clicked, this, &AddWageItemWindow::onEditFormulaClicked);
}

void AddWageItemWindow::onCreated()
{
    // Without the item table there is nothing to show or save.
    if (!makeItemTableCurrent()) {
        destroyWindow();
        return;
    }
    gCurrentSchemeNumber = m_opener ? m_opener->超级列表框1->selectedValue() : 0;
    gItemWindowMode = gRequestedItemMode;
    if (gItemWindowMode == 2) {
        // 超级列表框2 carries record numbers as its values, not item numbers, so the value goes
        // straight into goToRecord.
        gEditedItemRecordNumber = m_opener ? m_opener->超级列表框2->selectedValue() : 0;
        // No item selected names no record: the editor then starts empty and saves nothing.
        m_editedItemFound = tables().goToRecord(gEditedItemRecordNumber);
        if (m_editedItemFound) {
            gPendingFormula = tables().readText(kStoredFormulaField);
            项目公式编辑框->setText(tables().readText(kDisplayFormulaField));
            gEditedItemName = tables().readText(kItemNameField);
            if (gEditedItemName == QStringLiteral("实发工资"))
                项目名称组合框->setEnabled(false);
            项目初始值编辑框->setText(numberToText(tables().readNumber(kInitialValueField)));
        } else {
            gPendingFormula.clear();
            gEditedItemName.clear();
        }
        确定按钮->setText(QStringLiteral("保存"));
        setWindowTitle(QStringLiteral("编辑工资项目窗口"));
    } else {
        gPendingFormula.clear();
        确定按钮->setText(QStringLiteral("增加"));
        setWindowTitle(QStringLiteral("增加工资项目窗口"));
    }
    // Comes last because it needs the mode and gEditedItemName, and because it walks the table
    // away from the edited record, whose fields must have been read by then.
    fillItemNames();
}

// Walks the records of all schemes, not just the current one. The name box gets each name once,
// while gItemNumbers takes the number of every record, repeats included, for nextItemNumber to
// work from.
void AddWageItemWindow::fillItemNames()
{
    tables().first();
    const int count = tables().recordCount();
    for (int i = 0; i < count; ++i) {
        gItemNumbers.append(truncatedClamped(tables().readNumber(kItemNumberField)));
        const QString name = tables().readText(kItemNameField);
        if (项目名称组合框->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            项目名称组合框->appendItem(name);
        tables().skip(1);
    }
    if (gItemWindowMode == 2) {
        // The index is kept so that onEditFormulaClicked can put the old entry back when a new
        // name is refused or dropped.
        gEditedItemNameIndex = 项目名称组合框->findText(gEditedItemName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        项目名称组合框->setCurrentIndex(gEditedItemNameIndex);
        项目名称组合框->setText(gEditedItemName);
    } else {
        项目名称组合框->setCurrentIndex(-1);
        项目名称组合框->setText(QString());
    }
}

// In add mode the chosen name becomes the display formula, so the item stands for itself.
// gPendingFormula is not touched; if it is still empty on saving, saveAdded supplies the matching
// reference.
void AddWageItemWindow::onNameSelected(int index)
{
    if (gItemWindowMode == 1)
        项目公式编辑框->setText(项目名称组合框->itemText(index));
}

void AddWageItemWindow::onSaveClicked()
{
    if (gItemWindowMode == 2)
        saveEdited();
    else
        saveAdded();
}

void AddWageItemWindow::saveAdded()
{
    const QString name = 项目名称组合框->text();
    if (name.isEmpty()) {
        ui::messageBox(QStringLiteral("未选择项目名称"));
        return;
    }
    // A table that cannot be read leaves the window as it was, for another try.
    if (isRefusedName(name) || !makeItemTableCurrent())
        return;
    // The formula editor works out a new item's own reference from the same list and function, so
    // this number has to come from them too: if the largest number met is 12, both arrive at 13.
    gNewItemNumber = nextItemNumber(gItemNumbers);
    if (gPendingFormula.isEmpty()) {
        gPendingFormula = itemReference(gNewItemNumber);
        if (项目公式编辑框->text().isEmpty())
            项目公式编辑框->setText(name);
    }
    const bool added = appendRecordWith(tables(), {{kSchemeNumberField, QString::number(gCurrentSchemeNumber)},
                                                 {kItemNumberField, QString::number(gNewItemNumber)},
                                                 {kItemNameField, name},
                                                 {kInitialValueField, 项目初始值编辑框->text()},
                                                 {kStoredFormulaField, gPendingFormula},
                                                 {kDisplayFormulaField, 项目公式编辑框->text()}});
    // A failed append leaves gPendingFormula filled; the next opening that reaches the item table
    // clears or reloads it.
    if (added) {
        ui::messageBox(QStringLiteral("增加成功"));
        gPendingFormula.clear();
    } else {
        ui::messageBox(QStringLiteral("增加失败"));
    }
    destroyWindow();
}

// An item whose record was not reached at opening goes straight to the failure message, with
// nothing written.
void AddWageItemWindow::saveEdited()
{
    if (isRefusedName(项目名称组合框->text()) || !makeItemTableCurrent())
        return;
    const QList<FieldText> values{{kItemNameField, 项目名称组合框->text()},
                                  {kInitialValueField, 项目初始值编辑框->text()},
                                  {kStoredFormulaField, gPendingFormula},
                                  {kDisplayFormulaField, 项目公式编辑框->text()}};
    // The box is a wait for the operator, and every wait commits: by then
    // nothing of an edit that fails may be in the record. So every value is
    // checked before the first is written, and should a write fail all the
    // same, the values written are put back first.
    bool saved = m_editedItemFound && tables().goToRecord(gEditedItemRecordNumber)
        && canWriteFieldTexts(tables(), values);
    if (saved) {
        TableDatabase& database = tableDatabaseOf(tables());
        // Holds the old values in the order of values, so that before[i] belongs to values[i] when
        // they are put back.
        std::vector<FieldValue> before;
        for (const auto& [field, value] : values)
            before.push_back(database.read(field));
        saved = writeFieldTexts(tables(), values);
        // Runs only after a failed write, and restores all the fields because the result does not
        // tell which of them had been written.
        for (qsizetype i = 0; !saved && i < values.size(); ++i)
            database.write(values[i].first, before[std::size_t(i)]);
    }
    ui::messageBox(saved ? QStringLiteral("编辑成功") : QStringLiteral("编辑失败"));
    destroyWindow();
}

void AddWageItemWindow::onCancelClicked()
{
    destroyWindow();
}

// The formula editor takes the item's name from the box and the scheme's names from the table, so
// in edit mode a changed name is settled before it opens: stored, or put back to the loaded one.
void AddWageItemWindow::onEditFormulaClicked()
{
    if (gItemWindowMode == 2 && 项目名称组合框->text() != gEditedItemName) {
        const ui::MessageAnswer answer =
            ui::messageBox(QStringLiteral("你已经改变了项目名称，是否确认你的更改？"), ui::MessageIcon::None,
                           ui::MessageButtons::OkCancel, QStringLiteral("是否确认更改"));
        if (answer == ui::MessageAnswer::Ok && isRefusedName(项目名称组合框->text())) {
            项目名称组合框->setCurrentIndex(gEditedItemNameIndex);
            项目名称组合框->setText(gEditedItemName);
        } else if (answer == ui::MessageAnswer::Ok) {
            // The operator has been told which file failed: the formula editor would only say it again.
            if (!makeItemTableCurrent())
                return;
            // Name and initial value are stored right away, so the list that the formula editor
            // loads already shows the new name. Cancelling this window later does not undo them;
            // the formula waits for saveEdited.
            if (m_editedItemFound && tables().goToRecord(gEditedItemRecordNumber))
                writeFieldTexts(tables(), {{kItemNameField, 项目名称组合框->text()},
                                         {kInitialValueField, 项目初始值编辑框->text()}});
        } else {
            项目名称组合框->setCurrentIndex(gEditedItemNameIndex);
            项目名称组合框->setText(gEditedItemName);
        }
    }
    ui::loadModal<EditFormulaWindow>(this);
}
