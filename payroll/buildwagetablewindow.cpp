/*
 * Builds the wage records of a department for one month and runs the dialog that starts the build.
 * The window only collects texts; addDepartmentWages reads them and moves between the employee,
 * item and wage tables through the shared gDataAccess, where one table is current at a time, so
 * each step selects its table before reading or writing. copySchemeItems and evaluateScheme turn a
 * scheme into amounts, and writeWageRecord stores them in the record the main loop has found or
 * appended. The two filter methods get their criteria from members, which must be set before a
 * copy starts.
 */
#include "payroll/buildwagetablewindow.h"

#include "data/conversions.h"
#include "data/localdataaccess.h"
#include "data/recordlookup.h"
#include "data/tableopener.h"
#include "payroll/payrollfields.h"
#include "payroll/wagemanagementwindow.h"
#include "personnel/departmenttree.h"
#include "state/globals.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/treeview.h"

#include <QDate>
#include <QLabel>

#include <cmath>

namespace {

using namespace payrollfields;

// The work tables, under bare names in the working directory.
const QString kEmployeesFile = QStringLiteral("d.edb");
const QString kEmployeesAlias = QStringLiteral("d");
const QString kItemsFile = QStringLiteral("e.edb");
const QString kItemsAlias = QStringLiteral("e");

// Numbers come from the tables and boxes as doubles, so differences up to this size count as
// equal.
constexpr double kTolerance = 1e-7;

void showFailure(const QString& text)
{
    ui::messageBox(text);
}

}  // namespace

BuildWageTableWindow::BuildWageTableWindow()
{
    setWindowTitle(QStringLiteral("建工资表"));
    setDesignGeometry(50, 50, 285, 246);

    auto label = [&](const QString& name, const QString& text, int left, int top, int width, int height) {
        QLabel* l = create<QLabel>(name, left, top, width, height);
        l->setText(text);
        return l;
    };
    标签1 = label(QStringLiteral("标签1"), QStringLiteral("部门"), 16, 16, 56, 20);
    编辑框1 = create<ui::EditBox>(QStringLiteral("编辑框1"), 64, 16, 120, 20);
    选择按钮 = create<ui::Button>(QStringLiteral("选择按钮"), 192, 16, 48, 20);
    选择按钮->setText(QStringLiteral("选择"));
    标签2 = label(QStringLiteral("标签2"), QStringLiteral("日期"), 16, 48, 56, 20);
    编辑框2 = create<ui::EditBox>(QStringLiteral("编辑框2"), 104, 72, 72, 20);
    // Lies over the right end of the year box: the box spans 104 to 176, the spinner 160 to 176.
    // The month spinner sits on its box the same way, at 216 to 232.
    调节器1 = create<ui::Spinner>(QStringLiteral("调节器1"), 160, 72, 16, 20);
    标签3 = label(QStringLiteral("标签3"), QStringLiteral("年"), 178, 72, 16, 20);
    编辑框3 = create<ui::EditBox>(QStringLiteral("编辑框3"), 193, 72, 39, 20);
    调节器2 = create<ui::Spinner>(QStringLiteral("调节器2"), 216, 72, 16, 20);
    标签4 = label(QStringLiteral("标签4"), QStringLiteral("月"), 233, 72, 16, 20);
    取消 = create<ui::Button>(QStringLiteral("取消"), 176, 128, 88, 32);
    取消->setText(QStringLiteral("取消"));
    增加工资按钮 = create<ui::Button>(QStringLiteral("增加工资按钮"), 96, 184, 80, 26);
    增加工资按钮->setText(QStringLiteral("增加"));
    取消按钮 = create<ui::Button>(QStringLiteral("取消按钮"), 184, 184, 80, 26);
    取消按钮->setText(QStringLiteral("取消"));
    // While unfolded it reaches from 44 down to 176 and covers the year and month row and the
    // button 取消, but stops above the button row at 184.
    显示部门树型框 = create<ui::TreeView>(QStringLiteral("显示部门树型框"), 64, 44, 200, 132);
    显示部门树型框->hide();

    connect(选择按钮, &ui::Button::clicked, this, &BuildWageTableWindow::onChooseClicked);
    connect(显示部门树型框, &ui::TreeView::itemActivated, this, &BuildWageTableWindow::onDepartmentActivated);
    connect(显示部门树型框, &ui::TreeView::lostFocus, this, &BuildWageTableWindow::onDepartmentTreeLostFocus);
    connect(this, &ui::Window::leftMousePressed, this, &BuildWageTableWindow::onMousePressed);
    connect(调节器1, &ui::Spinner::pressed, this, &BuildWageTableWindow::onYearSpinnerClicked);
    connect(调节器2, &ui::Spinner::pressed, this, &BuildWageTableWindow::onMonthSpinnerClicked);
    connect(增加工资按钮, &ui::Button::clicked, this, &BuildWageTableWindow::onAddClicked);
    connect(取消按钮, &ui::Button::clicked, this, &BuildWageTableWindow::onCancelButtonClicked);
    connect(取消, &ui::Button::clicked, this, &BuildWageTableWindow::onCancelClicked);
}

void BuildWageTableWindow::onCreated()
{
    DataAccess& access = *gDataAccess;
    access.selectTable(kEmployeeAlias);
    // The build finds the code again by the department's name.
    QStringList unused;
    loadDepartmentTree(显示部门树型框, departmentTablePath(), nullptr, false, unused, false);
    // The first tree entry is the preset choice. The build reads only this box, not the tree's
    // selection.
    编辑框1->setText(显示部门树型框->itemText(0));
    const QDate today = QDate::currentDate();
    // Year and month are plain numbers without padding, so March gives "3". The same texts later
    // serve as search keys and are written into the wage record.
    编辑框2->setText(QString::number(today.year()));
    编辑框3->setText(QString::number(today.month()));
}

// --- The drop-down tree ---------------------------------------------------------

void BuildWageTableWindow::onChooseClicked()
{
    显示部门树型框->show();
    显示部门树型框->raise();
    // With the focus inside, a click anywhere else folds it up again.
    显示部门树型框->setFocus();
}

void BuildWageTableWindow::onDepartmentActivated()
{
    编辑框1->setText(显示部门树型框->itemText(显示部门树型框->currentItem()));
    显示部门树型框->hide();
}

void BuildWageTableWindow::onDepartmentTreeLostFocus()
{
    显示部门树型框->hide();
}

void BuildWageTableWindow::onMousePressed()
{
    显示部门树型框->hide();
}

// --- Year and month -------------------------------------------------------------

void BuildWageTableWindow::onYearSpinnerClicked(int direction)
{
    // A step down from 1900 gives 1899, which is more than the tolerance below the bound, and is
    // set back to 1900.
    double year = textToNumber(编辑框2->text());
    if (direction == 1) {
        year += 1;  // no upper bound
    } else {
        year -= 1;
        if (1900 - year > kTolerance)
            year = 1900;
    }
    编辑框2->setText(numberToText(year));
}

void BuildWageTableWindow::onMonthSpinnerClicked(int direction)
{
    // Within 1 to 12; the month does not wrap into another year.
    double month = textToNumber(编辑框3->text());
    // A step up from 12 gives 13 and is set back to 12; a step down from 1 gives 0 and is set back
    // to 1.
    if (direction == 1) {
        month += 1;
        if (month - 12 > kTolerance)
            month = 12;
    } else {
        month -= 1;
        if (1 - month > kTolerance)
            month = 1;
    }
    编辑框3->setText(numberToText(month));
}

// --- Closing --------------------------------------------------------------------

void BuildWageTableWindow::onCancelButtonClicked()
{
    // Closes without refreshing the wage window's lists, unlike onCancelClicked, which serves the
    // other cancel button and the end of a finished build.
    destroyWindow();
}

// Also called by addDepartmentWages when the operator declines to add more. The refresh depends on
// the wage window being loaded; this window closes either way.
void BuildWageTableWindow::onCancelClicked()
{
    // The wage grid is not queried again; its scheme box stays as it is.
    if (auto* wages = ui::loadedWindow<WageManagementWindow>()) {
        wages->组合框1->clear();
        wages->fillYearList();
        wages->fillMonthList();
    }
    destroyWindow();
}

// --- The build ------------------------------------------------------------------

void BuildWageTableWindow::onAddClicked()
{
    addDepartmentWages();
}

// Filter for the copy into "d.edb": it judges the current employee record, so the employee table
// must be selected and m_chosenCode settled before the copy begins.
bool BuildWageTableWindow::isInChosenDepartment()
{
    return isInDepartmentSubtree(gDataAccess->readText(kCodeField), m_chosenCode);
}

// Filter for the copy into "e.edb", run on the current item record. With m_schemeNumber 3, a
// stored 3 passes and a 4 does not.
bool BuildWageTableWindow::isEmployeeSchemeItem()
{
    return std::fabs(gDataAccess->readNumber(kSchemeNumberField) - m_schemeNumber) <= kTolerance;
}

// Leaves the scheme's source table, not the copy, as the current table, so a caller has to select
// its own table again afterwards.
bool BuildWageTableWindow::copySchemeItems(DataAccess& access, TableDatabase& database, qint32 scheme)
{
    if (!access.selectTable(kItemAlias)) {
        showFailure(QStringLiteral("置套帐项目表失败！"));
        return false;
    }
    access.first();
    // Must precede the copy, because isEmployeeSchemeItem compares each record with this member.
    m_schemeNumber = scheme;
    if (!database.copyAccepted(kItemsFile, [this] { return isEmployeeSchemeItem(); })) {
        showFailure(QStringLiteral("复制记录e.edb失败！"));
        return false;
    }
    // Recorded only after a successful copy, so settleItemFile can tell whose items the file
    // really holds.
    m_schemeInItemFile = scheme;
    m_itemFileWritten = true;
    return true;
}

// Fills names and amounts in parallel: entry i of both belongs to the same item. A scheme without
// items succeeds with empty lists, and after a failure the lists are still as they were passed in.
// Once "e" has been opened it is closed on every way out, so the next scheme's copy does not meet
// it open.
bool BuildWageTableWindow::evaluateScheme(DataAccess& access, TableDatabase& database, qint32 scheme,
                                          SchemeAmounts& out)
{
    if (!copySchemeItems(access, database, scheme))
        return false;
    if (!access.openTable(kItemsFile, QString(), 0, kItemsAlias)) {
        showFailure(QStringLiteral("打开e.edb失败！"));
        return false;
    }
    if (!access.selectTable(kItemsAlias)) {
        showFailure(QStringLiteral("置当前表 e失败！"));
        access.closeTable(kItemsAlias);
        return false;
    }
    // "e" is current while the formulas are evaluated: references resolve
    // among this scheme's items only.
    access.first();
    // The loop runs by this count and moves one record per round, so the evaluation has to leave
    // "e" current and on the same record.
    const int count = access.recordCount();
    for (int i = 0; i < count; ++i) {
        out.names.append(access.readText(kItemNameField));
        out.amounts.append(double(evaluateFormula(this, 脚本组件1, access, access.readText(kFormulaField))));
        access.skip(1);
    }
    access.closeTable(kItemsAlias);
    return true;
}

// Expects the wage table to be current and standing on the record to fill. The four key fields are
// written first, then the amounts, and the first write that fails ends both loops and is named in
// the message. If two items share a name, the later amount replaces the earlier one in their
// common column.
bool BuildWageTableWindow::writeWageRecord(TableDatabase& database, const QString& employee, qint32 scheme,
                                           const SchemeAmounts& items, bool appended)
{
    // The record as it was, to put back when a write fails half-way.
    QStringList fields{kNumberField, kYearField, kMonthField, kSchemeTypeField};
    QList<FieldValue> before;
    if (!appended) {
        // The old values are collected in the order of the field list, so both lists share one
        // index when they are put back. The check for names already listed keeps a repeated item
        // name from being saved twice.
        for (const QString& field : std::as_const(fields))
            before.append(database.read(field));
        for (const QString& name : items.names) {
            if (database.fieldIndex(name) > 0 && !fields.contains(name)) {
                fields.append(name);
                before.append(database.read(name));
            }
        }
    }

    QString failed;
    // Same order as the first four entries of the field list; the loop below pairs them by index.
    const QString keys[] = {employee, 编辑框2->text(), 编辑框3->text(), QString::number(scheme)};
    for (int k = 0; k < 4 && failed.isEmpty(); ++k) {
        if (!database.writeText(fields[k], keys[k]))
            failed = fields[k];
    }
    for (qsizetype i = 0; i < items.names.size() && failed.isEmpty(); ++i) {
        // An item whose name has no column gets no stored amount; that is no failure.
        const QString& name = items.names[i];
        if (database.fieldIndex(name) > 0 && !database.writeNumber(name, items.amounts[i]))
            failed = name;
    }
    if (failed.isEmpty())
        return true;

    // An appended record has no earlier contents to return to, so it is removed instead of
    // restored.
    if (appended) {
        database.markDeleted();
        database.purge();
    } else {
        for (qsizetype f = 0; f < fields.size(); ++f)
            database.write(fields[f], before[f]);
    }
    showFailure(QStringLiteral("写入员工%1的工资记录（%2）失败，建工资已停止！").arg(employee, failed));
    return false;
}

// Runs the whole build. Anything that fails before "d" is open simply returns; after that, each
// exit goes through stop, and the exits from the wage-writing part of the loop also go through
// settleItemFile first.
void BuildWageTableWindow::addDepartmentWages()
{
    const QString name = 编辑框1->text();
    DataAccess& access = *gDataAccess;
    TableDatabase& database = tableDatabaseOf(access);
    // Happens before the question, so the tables are opened even when the operator then answers
    // no.
    openAllTables(access, gRunDirectory);
    if (ui::messageBox(QStringLiteral("确定要添加该部门的工资吗？"), ui::MessageIcon::Information,
                       ui::MessageButtons::YesNo)
        != ui::MessageAnswer::Yes)
        return;
    // The window can stay open for several builds, so consent to overwrite and knowledge of the
    // item file must not carry over from the previous one.
    m_overwriteAll = false;
    m_itemFileWritten = false;

    // The first department of that name; none selects every employee.
    m_chosenCode.clear();
    if (access.selectTable(departmentTablePath())) {
        // findRecord searches onward from the current record, so the search has to start at the
        // top to give the first match.
        access.first();
        if (findRecord(access, {{kDepartmentNameField, OperatorCode::Equal, name}}))
            m_chosenCode = access.readText(kDepartmentCodeField);
    }

    if (!access.selectTable(kEmployeeAlias)) {
        showFailure(QStringLiteral("置员工信息表失败！"));
        return;
    }
    access.first();
    // Works on the employee table selected above. Only the three fields the loop and the filter
    // need go into the work table.
    if (!database.copyAccepted(kEmployeesFile, [this] { return isInChosenDepartment(); },
                               {kNumberField, kSchemeNumberField, kCodeField})) {
        showFailure(QStringLiteral("复制记录d.edb失败！"));
        return;
    }
    if (!access.openTable(kEmployeesFile, QString(), 0, kEmployeesAlias)) {
        showFailure(QStringLiteral("打开d.edb失败！"));
        return;
    }

    // The employees' schemes evaluated so far in this build.
    QHash<qint32, SchemeAmounts> evaluated;
    // Means something only once anyEmployee is true, since 0 can also be the number read from an
    // employee record.
    qint32 lastScheme = 0;
    bool anyEmployee = false;
    // The item file must end as the last employee handled leaves it.
    auto settleItemFile = [&] {
        // Needed because a scheme already evaluated is not copied again. With employees on schemes
        // 1, 2 and 1, the third takes its amounts from the hash while the file still holds scheme
        // 2, so scheme 1 is copied once more here.
        if (anyEmployee && (!m_itemFileWritten || m_schemeInItemFile != lastScheme))
            copySchemeItems(access, database, lastScheme);
    };
    auto stop = [&] {
        access.closeTable(kEmployeesAlias);
    };

    if (!access.selectTable(kEmployeesAlias)) {
        showFailure(QStringLiteral("置当前表 d失败！"));
        stop();
        return;
    }
    access.first();
    const int employees = access.recordCount();
    for (int n = 0; n < employees; ++n) {
        const QString employee = access.readText(kNumberField);
        const qint32 scheme = truncatedOrZero(access.readNumber(kSchemeNumberField));

        // The first employee of a scheme pays for its evaluation; later ones reuse the stored
        // amounts.
        auto known = evaluated.constFind(scheme);
        if (known == evaluated.constEnd()) {
            SchemeAmounts items;
            if (!evaluateScheme(access, database, scheme, items)) {
                stop();
                return;
            }
            known = evaluated.insert(scheme, items);
        }
        // Set only after the scheme's amounts are at hand, so settleItemFile looks at employees
        // whose scheme could be evaluated.
        anyEmployee = true;
        lastScheme = scheme;
        const SchemeAmounts& items = known.value();

        // Evaluating a scheme leaves another table current, so the wage table is selected anew for
        // every employee.
        if (!access.selectTable(kWageAlias)) {
            showFailure(QStringLiteral("置当前表 工资2005失败！"));
            settleItemFile();
            stop();
            return;
        }
        access.first();
        const bool found = findRecordIndexed(access, {{kNumberField, OperatorCode::Equal, employee},
                                                      {kYearField, OperatorCode::Equal, 编辑框2->text()},
                                                      {kMonthField, OperatorCode::Equal, 编辑框3->text()}});
        // A new blank record becomes the one writeWageRecord fills; passing !found below tells it
        // whether to remove or restore on failure.
        if (!found) {
            if (!access.appendBlankRecord()) {
                showFailure(QStringLiteral("添加员工%1的工资记录失败，建工资已停止！").arg(employee));
                settleItemFile();
                stop();
                return;
            }
        } else if (!m_overwriteAll) {
            if (ui::messageBox(QStringLiteral("你要添加的工资项目已经存在，真的要覆盖原来的记录吗？"),
                               ui::MessageIcon::Exclamation, ui::MessageButtons::YesNo)
                != ui::MessageAnswer::Yes) {
                // The records written for the employees before this one stay.
                settleItemFile();
                stop();
                return;
            }
            // One yes covers the rest of the build: with three existing records the question
            // appears at the first only.
            m_overwriteAll = true;
        }
        if (!writeWageRecord(database, employee, scheme, items, !found)) {
            settleItemFile();
            stop();
            return;
        }

        // The step to the next employee applies to the current table, so "d" must be selected
        // again first. The loop relies on "d" having kept its position while other tables were in
        // use.
        if (!access.selectTable(kEmployeesAlias)) {
            showFailure(QStringLiteral("置当前表 d失败！"));
            settleItemFile();
            stop();
            return;
        }
        access.skip(1);
    }
    // Comes before the commit, so the item file is settled even if saving the wage table then
    // fails.
    settleItemFile();
    stop();

    // Say it was added only once it is in the file.
    if (!database.commit(kWageAlias)) {
        showFailure(QStringLiteral("保存工资表失败：%1").arg(database.lastError()));
        return;
    }
    const QString question = QStringLiteral("已成功添加") + 编辑框1->text() + QStringLiteral("部门") + 编辑框2->text()
        + QStringLiteral("年") + 编辑框3->text() + QStringLiteral("月份的工资，是否要继续添加？");
    // Yes leaves the window open with its texts for another build; any other answer closes it by
    // way of the list refresh.
    if (ui::messageBox(question, ui::MessageIcon::Information, ui::MessageButtons::YesNo)
        != ui::MessageAnswer::Yes)
        onCancelClicked();
}
