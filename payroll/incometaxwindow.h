#pragma once

#include "ui/window.h"

class QLabel;

namespace ui {
class EditBox;
class ReportList;
class TabControl;
}  // namespace ui

// The modal window "个人所得税": the personal income tax of a wage from nine
// progressive brackets and a base deduction.
//
// The brackets live in two places kept in step: the rows of 超级列表框1 (what
// the operator sees and edits) and gTaxBracketLower/Upper/Rate with
// gTaxQuickDeduction and gTaxBase (what the tax is computed from). Every
// opening loads the built-in rows and base into them; nothing is stored
// anywhere, so closing drops every edit.
//
// The bracket boxes always show the list's current row; their text-changed
// handlers write the box back into that row, also when the window itself
// sets the boxes. While the list has no current row the bracket boxes edit
// nothing. The tax box follows only changes of the wage box: edits of the
// brackets or the base show at the next change of the wage.
class IncomeTaxWindow : public ui::Window {
    Q_OBJECT

public:
    IncomeTaxWindow();

    ui::TabControl* 选择夹1;
    ui::ReportList* 超级列表框1;
    ui::EditBox* 级数编辑框;
    ui::EditBox* 下限编辑框;
    ui::EditBox* 上限编辑框;
    ui::EditBox* 税率编辑框;
    ui::EditBox* 基数编辑框;
    ui::EditBox* 工资编辑框;
    ui::EditBox* 所得税编辑框;

    // Column 4 and gTaxQuickDeduction from the bounds and rates.
    void recomputeQuickDeductions();

protected:
    void onCreated() override;

private:
    void onBracketSelected(int row);
    void onLowerBoundChanged(const QString& text);
    void onUpperBoundChanged(const QString& text);
    void onRateChanged(const QString& text);
    void onBaseChanged(const QString& text);
    void onWageChanged(const QString& text);
    // Writes a bracket box's text into its cell and global; false without a current row.
    void editBracket(int column, QList<qint32>& values, const QString& text);
};
