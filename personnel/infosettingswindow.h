#pragma once

#include "ui/window.h"

#include <QString>

#include <functional>

class DataAccess;

namespace ui {
class Button;
class ComboBox;
class EditBox;
class ListBox;
}  // namespace ui

// The modal category editor "信息设置": the selectable values of the four
// employee categories (学历, 职务, 籍贯, 银行名称) that the employee editor
// offers in its combo boxes. The opener sets gCategoryTablePaths,
// gCategoryFilters and gCategoryEntryFields (one element per category) just
// before loading it. The operator edits the shown category's values in the
// list and writes them back with 应用 or 确定, or by agreeing to save when
// switching to another category; 取消 and the close box drop them.
//
// The list's items carry the record numbers of the entries at the last load
// (0 for an item added since); gCategoryRecordNumbers holds the loaded ones
// in list order. Employees keep an entry's record id, so a save rewrites
// every listed entry in place and never re-creates a kept one.
//
// State:
//   shown category   the category the list belongs to, set by every load;
//                    a save writes into it, whatever the combo box shows
//   应用 enabled     the list holds changes that are not saved
//   项目编辑框       read-only until an item is selected, and again when it
//                    loses the focus; its text goes into the selected item
//                    as it changes, and a change that alters the item's text
//                    (typed, pasted or set by the program) is a pending change
//
// A save is one commit of the category table: the table is closed (and so
// committed) only once every step has run, so an interrupted save leaves the
// stored entries as they were.
class InfoSettingsWindow : public ui::Window {
    Q_OBJECT

public:
    // Gives a candidate key value for the entries a save removes.
    using MarkerSource = std::function<qint64()>;

    explicit InfoSettingsWindow(DataAccess& dataAccess, MarkerSource drawMarker = {});

    void fillCategories();
    void loadEntries();
    void applyChanges();

    // The category (1 to the number of filters) the list belongs to; 0 before the first load.
    int shownCategory() const { return m_shownCategory; }

    ui::ComboBox* 类别组合框 = nullptr;
    ui::EditBox* 项目编辑框 = nullptr;
    ui::ListBox* 名称列表框 = nullptr;
    ui::Button* 添加按钮 = nullptr;
    ui::Button* 删除按钮 = nullptr;
    ui::Button* 确定按钮 = nullptr;
    ui::Button* 取消按钮 = nullptr;
    ui::Button* 应用按钮 = nullptr;

protected:
    void onCreated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCategorySelected();
    void onEntrySelected();
    void onItemTextChanged(const QString& text);
    void onItemCharInput();
    void onItemLostFocus();
    void onAddClicked();
    void onDeleteClicked();
    void onApplyClicked();
    void onOkClicked();
    void onCancelClicked();

    // Picks a key value that no record of the current table carries.
    QString chooseRemovalMarker(const QString& keyField);

    DataAccess& m_dataAccess;
    // The one-line editor inside 项目编辑框; events reach the filter before it exists.
    QObject* m_itemEditor = nullptr;
    MarkerSource m_drawMarker;
    int m_shownCategory = 0;
};

// A random whole number from 0 to the system's up-time in milliseconds.
qint64 drawRemovalMarker();
