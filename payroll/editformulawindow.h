#pragma once

#include "ui/window.h"

#include <QString>

class QLabel;
class AddWageItemWindow;

namespace ui {
class Button;
class EditBox;
class ListBox;
}  // namespace ui

// The formula editor "编辑公式": the operator builds a wage item's display
// formula from a keypad and from the names of the scheme's items, and saving
// hands the display formula and its stored form (names replaced by their
// references) back to the wage item editor, which writes both.
//
// Editing history, started afresh at each opening:
//   gFormulaTokens       pieces appended since the opening or the last clear
//   gFormulaSavedTokens  the pieces the last clear set aside
//   gFormulaHistory      the box's text at each clear, oldest first
//   gUseSavedTokens      1 once a back-space has reached into the set-aside
//                        pieces: new pieces then extend those
// Back-space takes back the recent pieces, then the set-aside ones piece by
// piece, then the cleared texts, newest first. Text typed by hand is no piece.
class EditFormulaWindow : public ui::Window {
    Q_OBJECT

public:
    // itemEditor: the wage item editor that gives the item's name and formula
    // and takes the saved formula back.
    explicit EditFormulaWindow(AddWageItemWindow* itemEditor = nullptr);

    QLabel* 当前编辑工资标签;
    ui::EditBox* 公式编辑框;
    QLabel* 标签1;
    ui::ListBox* 列表框1;
    QLabel* 标签3;
    ui::Button* 按钮1;
    QLabel* 标签4;
    ui::Button* 保存公式按钮;
    ui::Button* 清空按钮;
    ui::Button* 取消按钮;

    void appendToken(const QString& piece);
    void backspace();

protected:
    void onCreated() override;

private:
    void buildKeypad(int left, int top);
    void loadSchemeItems();
    void onKeypadClicked();
    void onItemChosen(int index);
    void onClearClicked();
    void onSaveClicked();
    void collectItems(QStringList& names, QList<qint32>& numbers) const;
    void onCancelClicked();

    QString itemName() const;

    AddWageItemWindow* m_itemEditor;
};
