#pragma once

#include "ui/window.h"

class QLabel;
class PaySchemeWindow;

namespace ui {
class Button;
class ComboBox;
class EditBox;
}  // namespace ui

// The wage item editor: adds an item to the scheme selected in the
// pay-scheme window (gRequestedItemMode 1) or edits the item selected there
// (2): its name, its initial value and, through the formula editor, its
// formula. The opener's selections are read when the window opens.
//
// The formula comes in two forms: what 项目公式编辑框 shows (the display
// formula, saved as it stands) and gPendingFormula (the stored formula,
// loaded from the item, made by the formula editor, or the item's reference
// to itself when an added item got none). Nothing reconciles the two.
// Every value is written into its own field, so a ";" or quote typed into a
// name, an initial value or a formula stays in it; "增加成功" and "编辑成功"
// are shown only when every field was written.
class AddWageItemWindow : public ui::Window {
    Q_OBJECT

public:
    // opener: the pay-scheme window whose selections name the scheme and the item.
    explicit AddWageItemWindow(PaySchemeWindow* opener = nullptr);

    QLabel* 标签1;
    ui::ComboBox* 项目名称组合框;
    QLabel* 标签2;
    ui::EditBox* 项目初始值编辑框;
    QLabel* 标签3;
    ui::EditBox* 项目公式编辑框;
    ui::Button* 按钮3;
    ui::Button* 确定按钮;
    ui::Button* 取消按钮;

protected:
    void onCreated() override;

private:
    void fillItemNames();
    void onNameSelected(int index);
    void onSaveClicked();
    void onCancelClicked();
    void onEditFormulaClicked();

    void saveAdded();
    void saveEdited();

    PaySchemeWindow* m_opener;
    // Whether the edited item's record was reached when the window opened.
    bool m_editedItemFound = false;
};
