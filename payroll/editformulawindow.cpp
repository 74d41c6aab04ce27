/*
 * Builds a wage item's formula as text and turns it into its stored form. Opening resets the
 * global editing lists, lays out the keypad and loads the scheme's item names. Key and list clicks
 * then go through appendToken, while "←" goes through backspace, which redraws the box from the
 * remembered pieces. Saving puts the display text into the item editor's box and the stored text
 * into gPendingFormula; no table is written here, as the item editor does that on its own save.
 */
#include "payroll/editformulawindow.h"

#include "data/dataaccess.h"
#include "data/recordlookup.h"
#include "payroll/addwageitemwindow.h"
#include "payroll/itemrecords.h"
#include "state/globals.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/listbox.h"
#include "ui/tablechecks.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

DataAccess& tables() { return *gDataAccess; }

// Rows and columns count from 1. The caption is also the text put into the formula, except for
// "←", which onKeypadClicked treats as a command.
struct Key {
    int row;
    int column;
    const char16_t* caption;
};

// The keypad in creation order; "←" and "0" are two cells wide.
constexpr Key kKeys[] = {
    {1, 1, u"("}, {1, 2, u")"}, {1, 3, u"←"},
    {2, 1, u"7"}, {2, 2, u"8"}, {2, 3, u"9"}, {2, 4, u"+"},
    {3, 1, u"4"}, {3, 2, u"5"}, {3, 3, u"6"}, {3, 4, u"-"},
    {4, 1, u"1"}, {4, 2, u"2"}, {4, 3, u"3"}, {4, 4, u"*"},
    {5, 1, u"0"}, {5, 3, u"."}, {5, 4, u"/"},
};
constexpr int kKeySize = 40;
constexpr int kKeyStep = 42;

}  // namespace

EditFormulaWindow::EditFormulaWindow(AddWageItemWindow* itemEditor) : m_itemEditor(itemEditor)
{
    setWindowTitle(QStringLiteral("编辑公式"));
    setDesignSize(378, 458);
    当前编辑工资标签 = create<QLabel>(QStringLiteral("当前编辑工资标签"), 10, 8, 350, 24);
    当前编辑工资标签->setText(QStringLiteral("当前编辑的工资项目："));
    公式编辑框 = create<ui::EditBox>(QStringLiteral("公式编辑框"), 9, 32, 351, 128);
    公式编辑框->setMultiLine(true);
    标签1 = create<QLabel>(QStringLiteral("标签1"), 9, 161, 175, 23);
    标签1->setText(QStringLiteral("可用于编辑的工资项目："));
    列表框1 = create<ui::ListBox>(QStringLiteral("列表框1"), 9, 184, 175, 191);
    标签3 = create<QLabel>(QStringLiteral("标签3"), 186, 161, 174, 215);
    标签3->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    按钮1 = create<ui::Button>(QStringLiteral("按钮1"), 184, 104, 64, 40);
    按钮1->setText(QStringLiteral("用于复制组件按钮"));
    按钮1->setVisible(false);
    标签4 = create<QLabel>(QStringLiteral("标签4"), 9, 377, 351, 37);
    标签4->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    保存公式按钮 = create<ui::Button>(QStringLiteral("保存公式按钮"), 40, 380, 80, 32);
    保存公式按钮->setText(QStringLiteral("保存公式"));
    清空按钮 = create<ui::Button>(QStringLiteral("清空按钮"), 145, 380, 80, 32);
    清空按钮->setText(QStringLiteral("清空"));
    取消按钮 = create<ui::Button>(QStringLiteral("取消按钮"), 251, 380, 80, 32);
    取消按钮->setText(QStringLiteral("取消"));

    // Every keypad copy raises the template's click.
    connect(按钮1, &ui::Button::clicked, this, &EditFormulaWindow::onKeypadClicked);
    connect(列表框1, &ui::ListBox::itemSelected, this, &EditFormulaWindow::onItemChosen);
    connect(保存公式按钮, &ui::Button::clicked, this, &EditFormulaWindow::onSaveClicked);
    connect(清空按钮, &ui::Button::clicked, this, &EditFormulaWindow::onClearClicked);
    connect(取消按钮, &ui::Button::clicked, this, &EditFormulaWindow::onCancelClicked);
}

// Read from the editor's box at each call, so a name typed but not yet saved counts.
QString EditFormulaWindow::itemName() const
{
    return m_itemEditor ? m_itemEditor->项目名称组合框->text() : QString();
}

void EditFormulaWindow::onCreated()
{
    // The names of the scheme's items come from the item table, and nothing else will do.
    if (!ui::makeTableCurrent(tables(), gRunDirectory + QStringLiteral("数据库/套帐项目列表.edb"),
                          QStringLiteral("套帐项目列表"))) {
        destroyWindow();
        return;
    }
    // These globals outlive the window; left as they were, back-space would bring back pieces of
    // the formula edited before.
    gFormulaTokens.clear();
    gFormulaSavedTokens.clear();
    gFormulaHistory.clear();
    gUseSavedTokens = 0;
    // The keys lie on 标签3 as their frame, 4 in from its corner. Four columns end at 4 + 3 * 42 +
    // 40 = 170 of 174 and five rows at 4 + 4 * 42 + 40 = 212 of 215, so a larger key or step needs
    // a larger label.
    buildKeypad(标签3->x() + 4, 标签3->y() + 4);
    loadSchemeItems();
    当前编辑工资标签->setText(QStringLiteral("当前编辑的工资项目：") + itemName());
    if (gItemWindowMode == 2 && m_itemEditor)
        公式编辑框->setText(m_itemEditor->项目公式编辑框->text());
}

void EditFormulaWindow::buildKeypad(int left, int top)
{
    if (gKeypadButtons.size() < qsizetype(std::size(kKeys)))
        gKeypadButtons.resize(qsizetype(std::size(kKeys)));
    int entry = 0;
    for (const Key& key : kKeys) {
        const QString name = QStringLiteral("按钮1_%1").arg(entry + 1);
        ui::Button* button = 按钮1->copy(name);
        gKeypadButtons[entry] = {QString::fromLatin1(metaObject()->className()), name};
        // A wide key covers two cells and the gap between them, 2 * 40 + 2 = 82, so "." in column
        // 3, starting at 84, stays clear of "0".
        const bool wide = (key.row == 1 && key.column == 3) || (key.row == 5 && key.column == 1);
        button->setGeometry(left + (key.column - 1) * kKeyStep, top + (key.row - 1) * kKeyStep,
                            wide ? 2 * kKeySize + 2 : kKeySize, kKeySize);
        button->setVisible(true);
        button->setText(QString::fromUtf16(key.caption));
        ui::setFontSize(button, 12);
        ++entry;
    }
}

void EditFormulaWindow::loadSchemeItems()
{
    gFormulaSchemeNumber = gCurrentSchemeNumber;
    tables().first();
    const QList<ConditionPart> ofScheme{
        {QStringLiteral("套帐编号"), OperatorCode::Equal, QString::number(gFormulaSchemeNumber)}};
    while (findRecord(tables(), ofScheme)) {
        // The number is held within the int range before the cast, since converting a double
        // outside it is undefined in C++: 7.9 gives 7 and 3000000000 gives 2147483647.
        const double number = std::trunc(tables().readNumber(QStringLiteral("项目编号")));
        列表框1->addItem(tables().readText(QStringLiteral("项目名称")),
                         number >= 2147483647.0 ? 2147483647 : number <= -2147483648.0 ? -2147483647 - 1 : int(number));
        // Without the step past the match, findRecord would stop at the same record again.
        tables().skip(1);
        if (tables().isAfterLast())
            break;
    }
}

// Adds one piece to the box and to the list that backspace takes from. With "A+B" loaded and "7"
// pressed, gFormulaTokens holds "A+B" and "7", so one back-space returns to "A+B".
void EditFormulaWindow::appendToken(const QString& piece)
{
    if (gUseSavedTokens == 1) {
        gFormulaSavedTokens.append(piece);
    } else {
        // The text shown before the first piece becomes the first piece.
        if (gFormulaHistory.isEmpty() && gFormulaTokens.isEmpty())
            gFormulaTokens.append(公式编辑框->text());
        gFormulaTokens.append(piece);
    }
    公式编辑框->setText(公式编辑框->text() + piece);
}

// Steps back through three stores in turn. With "A" loaded, "+" pressed and the box then cleared,
// the set-aside pieces are "A" and "+": the first call shows "A", the second an empty box, and the
// third takes "A+" from gFormulaHistory.
void EditFormulaWindow::backspace()
{
    if (!gFormulaTokens.isEmpty())
        gFormulaTokens.removeLast();
    if (!gFormulaTokens.isEmpty()) {
        公式编辑框->setText(gFormulaTokens.join(QString()));
    } else if (!gFormulaSavedTokens.isEmpty()) {
        gUseSavedTokens = 1;
        gFormulaSavedTokens.removeLast();
        公式编辑框->setText(gFormulaSavedTokens.join(QString()));
    } else {
        gUseSavedTokens = 0;
        if (!gFormulaHistory.isEmpty())
            公式编辑框->setText(gFormulaHistory.takeLast());
    }
}

// The slot is connected to the hidden template 按钮1 alone, so the key really pressed has to come
// from ui::eventSource; a source that is no push button is ignored.
void EditFormulaWindow::onKeypadClicked()
{
    const auto* key = qobject_cast<const QPushButton*>(ui::eventSource());
    if (!key)
        return;
    if (key->text() == QStringLiteral("←"))
        backspace();
    else
        appendToken(key->text());
}

// The whole name is one piece, so a single back-space can remove it.
void EditFormulaWindow::onItemChosen(int index)
{
    appendToken(列表框1->itemText(index));
}

void EditFormulaWindow::onClearClicked()
{
    // Text and pieces must be kept before the box and gFormulaTokens are emptied. A second clear
    // replaces the set-aside pieces but adds to the history.
    gFormulaHistory.append(公式编辑框->text());
    gFormulaSavedTokens = gFormulaTokens;
    gFormulaTokens.clear();
    公式编辑框->setText(QString());
}

// Fills two parallel lists, numbers[i] belonging to names[i], from which toStoredFormula takes the
// references.
void EditFormulaWindow::collectItems(QStringList& names, QList<qint32>& numbers) const
{
    for (int i = 0; i < 列表框1->count(); ++i) {
        names.append(列表框1->itemText(i));
        numbers.append(列表框1->itemValue(i));
    }
    // An item being added is not stored yet, but the editor will give it the
    // number after the largest it has met: its own name refers to it too,
    // rather than staying a name that evaluates to nothing.
    const QString name = itemName();
    if (gItemWindowMode == 1 && !name.isEmpty()) {
        names.append(name);
        numbers.append(nextItemNumber(gItemNumbers));
    }
}

void EditFormulaWindow::onSaveClicked()
{
    // An empty formula: the item stands for itself.
    if (公式编辑框->text().isEmpty())
        公式编辑框->setText(itemName());
    QStringList names;
    QList<qint32> numbers;
    collectItems(names, numbers);
    const QString stored = toStoredFormula(公式编辑框->text(), names, numbers);
    if (m_itemEditor)
        m_itemEditor->项目公式编辑框->setText(公式编辑框->text());
    // Set only on saving: 取消 leaves the earlier stored formula and the item editor's text as they
    // were.
    gPendingFormula = stored;
    destroyWindow();
}

void EditFormulaWindow::onCancelClicked()
{
    destroyWindow();
}
