/*
 * Shows nine progressive tax brackets and a base deduction for editing and works out the tax of a
 * typed wage. The constructor fills the list with the built-in rows; onCreated reads those cells
 * back into the gTax globals, which the calculation uses. After that the current row feeds the
 * three bracket boxes, and a change in one of them passes through editBracket into the cell, the
 * global and the quick deductions. The globals must therefore be filled before the first box
 * change is handled.
 */
#include "payroll/incometaxwindow.h"

#include "data/conversions.h"
#include "state/globals.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/reportlist.h"

#include <QLabel>

#include <cmath>

namespace {

constexpr int kBrackets = 9;
// Slack for amounts formed in double arithmetic: a taxable amount up to 1e-7 above an upper bound
// still belongs to that bracket, so rounding noise does not push it into the next one.
constexpr double kTolerance = 1e-7;

struct BuiltInBracket {
    const char* lower;
    const char* upper;
    const char* rate;
};

// The window's own table; the top bracket has no upper bound.
constexpr BuiltInBracket kBuiltInBrackets[kBrackets] = {
    {"0", "500", "5"},           {"500", "2000", "10"},     {"2000", "5000", "15"},
    {"5000", "20000", "20"},     {"20000", "40000", "25"},  {"40000", "60000", "30"},
    {"60000", "80000", "35"},    {"80000", "100000", "40"}, {"100000", "-", "45"},
};

const char* const kBuiltInBase = "1200";

// Drops the fraction and saturates: 12.9 gives 12, 3000000000 gives 2147483647. The limits are
// tested before the cast because converting a double outside the qint32 range is undefined.
qint32 wholeNumberOf(const QString& text)
{
    const double value = std::trunc(textToNumber(text));
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return qint32(value);
}

}  // namespace

IncomeTaxWindow::IncomeTaxWindow()
{
    setWindowTitle(QStringLiteral("个人所得税"));
    setDesignSize(511, 380);

    选择夹1 = create<ui::TabControl>(QStringLiteral("选择夹1"), 6, 6, 491, 334);
    QWidget* page = 选择夹1->addPage(QStringLiteral("税率表设置"));

    超级列表框1 = create<ui::ReportList>(QStringLiteral("超级列表框1"), 8, 8, 469, 196, page);
    超级列表框1->addColumn(QStringLiteral("级数"), 50);
    超级列表框1->addColumn(QStringLiteral("下限(不含此金额)"), 120);
    超级列表框1->addColumn(QStringLiteral("上限(含此金额)"), 100);
    超级列表框1->addColumn(QStringLiteral("税率(%)"), 80);
    超级列表框1->addColumn(QStringLiteral("速算扣除数(元)"), 100);
    for (int k = 0; k < kBrackets; ++k) {
        const int row = 超级列表框1->addRow(QString::number(k + 1));
        超级列表框1->setCellText(row, 1, QString::fromLatin1(kBuiltInBrackets[k].lower));
        超级列表框1->setCellText(row, 2, QString::fromLatin1(kBuiltInBrackets[k].upper));
        超级列表框1->setCellText(row, 3, QString::fromLatin1(kBuiltInBrackets[k].rate));
    }

    auto caption = [&](const QString& name, const QString& text, int left, int top, int width) {
        QLabel* label = create<QLabel>(name, left, top, width, 22, page);
        label->setText(text);
        return label;
    };
    auto box = [&](const QString& name, int left, int top, int width, ui::EditBox::Input input) {
        ui::EditBox* edit = create<ui::EditBox>(name, left, top, width, 22, page);
        edit->setInput(input);
        return edit;
    };
    using Input = ui::EditBox::Input;

    caption(QStringLiteral("标签1"), QStringLiteral("级数："), 8, 212, 40);
    级数编辑框 = box(QStringLiteral("级数编辑框"), 48, 212, 40, Input::Any);
    级数编辑框->setReadOnly(true);
    caption(QStringLiteral("标签2"), QStringLiteral("下限："), 104, 212, 40);
    下限编辑框 = box(QStringLiteral("下限编辑框"), 144, 212, 80, Input::WholeNumber);
    caption(QStringLiteral("标签3"), QStringLiteral("上限："), 240, 212, 40);
    上限编辑框 = box(QStringLiteral("上限编辑框"), 280, 212, 80, Input::WholeNumber);
    caption(QStringLiteral("标签4"), QStringLiteral("税率："), 376, 212, 40);
    税率编辑框 = box(QStringLiteral("税率编辑框"), 416, 212, 40, Input::WholeNumber);
    caption(QStringLiteral("标签5"), QStringLiteral("%"), 460, 212, 16);

    caption(QStringLiteral("标签6"), QStringLiteral("基数："), 8, 242, 40);
    基数编辑框 = box(QStringLiteral("基数编辑框"), 48, 242, 80, Input::DecimalNumber);
    基数编辑框->setText(QString::fromLatin1(kBuiltInBase));

    caption(QStringLiteral("标签7"), QStringLiteral("请输入工资："), 8, 272, 84);
    工资编辑框 = box(QStringLiteral("工资编辑框"), 92, 272, 100, Input::DecimalNumber);
    caption(QStringLiteral("标签8"), QStringLiteral("元"), 196, 272, 20);
    caption(QStringLiteral("标签9"), QStringLiteral("应缴纳所得税："), 240, 272, 98);
    所得税编辑框 = box(QStringLiteral("所得税编辑框"), 338, 272, 100, Input::Any);
    所得税编辑框->setReadOnly(true);
    caption(QStringLiteral("标签10"), QStringLiteral("元"), 442, 272, 20);

    // Connected after the built-in base is in its box, so building the window runs none of these
    // handlers; onCreated reads the base itself.
    connect(超级列表框1, &ui::ReportList::currentRowChanged, this, &IncomeTaxWindow::onBracketSelected);
    connect(下限编辑框, &ui::EditBox::textChanged, this, &IncomeTaxWindow::onLowerBoundChanged);
    connect(上限编辑框, &ui::EditBox::textChanged, this, &IncomeTaxWindow::onUpperBoundChanged);
    connect(税率编辑框, &ui::EditBox::textChanged, this, &IncomeTaxWindow::onRateChanged);
    connect(基数编辑框, &ui::EditBox::textChanged, this, &IncomeTaxWindow::onBaseChanged);
    connect(工资编辑框, &ui::EditBox::textChanged, this, &IncomeTaxWindow::onWageChanged);
}

void IncomeTaxWindow::onCreated()
{
    gTaxBracketLower = QList<qint32>(kBrackets, 0);
    gTaxBracketUpper = QList<qint32>(kBrackets, 0);
    gTaxBracketRate = QList<qint32>(kBrackets, 0);
    gTaxQuickDeduction = QList<float>(kBrackets, 0.0f);
    for (int r = 0; r < kBrackets; ++r) {
        // The top bracket's "-" loads as 0: it applies through the top test only.
        gTaxBracketLower[r] = wholeNumberOf(超级列表框1->cellText(r, 1));
        gTaxBracketUpper[r] = wholeNumberOf(超级列表框1->cellText(r, 2));
        gTaxBracketRate[r] = wholeNumberOf(超级列表框1->cellText(r, 3));
    }
    gTaxBase = wholeNumberOf(基数编辑框->text());
    recomputeQuickDeductions();
    // Selecting a row has to come after the globals are loaded: onBracketSelected copies them into
    // the boxes, whose handlers write them back.
    超级列表框1->setCurrentRow(0);
    工资编辑框->setFocus();
}

void IncomeTaxWindow::recomputeQuickDeductions()
{
    超级列表框1->setCellText(0, 4, QStringLiteral("0"));
    gTaxQuickDeduction[0] = 0.0f;
    float sum = 0.0f;
    // Each step adds the next lower bound times the rise in rate: 500 * (10% - 5%) = 25 for the
    // second row, then 2000 * (15% - 10%) + 25 = 125 for the third, up to 15375 for the last
    // built-in row. A row builds on the one before, so one edit can move the rows below it and the
    // column is redone from the top.
    for (int k = 0; k + 1 < kBrackets; ++k) {
        // Formed in double, kept in single precision at every step.
        sum = float(double(gTaxBracketLower[k + 1])
                        * (double(gTaxBracketRate[k + 1]) / 100.0 - double(gTaxBracketRate[k]) / 100.0)
                    + double(sum));
        超级列表框1->setCellText(k + 1, 4, numberToText(double(sum)));
        gTaxQuickDeduction[k + 1] = sum;
    }
}

void IncomeTaxWindow::onBracketSelected(int row)
{
    if (row < 0 || row >= kBrackets)
        return;
    级数编辑框->setText(QString::number(row + 1));
    // Each box's handler writes its value back into the row.
    下限编辑框->setText(QString::number(gTaxBracketLower[row]));
    上限编辑框->setText(QString::number(gTaxBracketUpper[row]));
    税率编辑框->setText(QString::number(gTaxBracketRate[row]));
}

void IncomeTaxWindow::editBracket(int column, QList<qint32>& values, const QString& text)
{
    const int row = 超级列表框1->currentRow();
    if (row < 0 || row >= kBrackets)
        return;
    超级列表框1->setCellText(row, column, text);
    // Stored before the recalculation, which reads the lists and not the cells. The cell keeps the
    // text as typed while the list holds its whole part.
    values[row] = wholeNumberOf(text);
    recomputeQuickDeductions();
}

void IncomeTaxWindow::onLowerBoundChanged(const QString& text)
{
    editBracket(1, gTaxBracketLower, text);
}

void IncomeTaxWindow::onUpperBoundChanged(const QString& text)
{
    editBracket(2, gTaxBracketUpper, text);
}

void IncomeTaxWindow::onRateChanged(const QString& text)
{
    editBracket(3, gTaxBracketRate, text);
}

void IncomeTaxWindow::onBaseChanged(const QString& text)
{
    gTaxBase = wholeNumberOf(text);
}

void IncomeTaxWindow::onWageChanged(const QString& text)
{
    // With the built-in table a wage of 3000 leaves 3000 - 1200 = 1800, which is above 500 and not
    // above 2000, so index 1 applies and the tax is 18 * 10 - 25 = 155.
    const double taxable = textToNumber(text) - double(gTaxBase);
    const int top = kBrackets - 1;
    int applying = -1;
    for (int k = 0; k < kBrackets; ++k) {
        if (taxable - gTaxBracketLower[k] > kTolerance && taxable - gTaxBracketUpper[k] <= kTolerance) {
            applying = k;
            break;
        }
        // Needed because the top bracket has no usable upper bound. At exactly 100000 this picks
        // 45% and not 40%, with the same tax: 45000 - 15375 = 40000 - 10375 = 29625.
        if (taxable - gTaxBracketLower[top] >= -kTolerance) {
            applying = top;
            break;
        }
    }
    // A wage at or below the base fits no built-in bracket: 1200 - 1200 = 0 is not above the first
    // lower bound of 0.
    if (applying < 0) {
        所得税编辑框->setText(QStringLiteral("0"));
        return;
    }
    // The rate is applied to the whole taxable amount; the quick deduction takes off what that
    // overcharges in the lower brackets.
    const double tax = (taxable / 100.0) * gTaxBracketRate[applying] - double(gTaxQuickDeduction[applying]);
    所得税编辑框->setText(numberToText(tax));
}
