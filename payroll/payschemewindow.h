#pragma once

#include "ui/window.h"

#include <QString>

class QLabel;
class QMenu;

namespace ui {
class Button;
class ReportList;
class Splitter;
}  // namespace ui

// The pay-scheme window "工资套帐维护": the schemes of the scheme table on
// the left, the wage items of the selected scheme on the right. Schemes are
// added (each with its built-in item "实发工资") and deleted here; items are
// added and edited in the wage item editor, which reads this window's
// selections when it opens, and deleted here.
//
// Rows carry hidden values: 超级列表框1 the scheme's 套帐编号, 超级列表框2 the
// item's record number in the item table. The item list always shows the
// items of the scheme selected in 超级列表框1 (none when no scheme is
// selected) and keeps its selected position across a refill.
// Every change is written at once; the window keeps nothing to save.
//
// The window may be open twice, and other windows change the same tables:
// before the operator's delete or edit goes by a row, the record must still
// hold the row's scheme (number and name) or item (scheme and 项目编号);
// otherwise nothing changes, the window says the list is out of date and
// reloads it. Every action first makes sure of each table it needs; a table
// that cannot be opened is named with the engine's reason, and nothing is
// written into any table.
class PaySchemeWindow : public ui::Window {
    Q_OBJECT

public:
    PaySchemeWindow();

    QLabel* 标签2;
    QLabel* 标签1;
    ui::Button* 增加套帐按钮;
    ui::Button* 删除套帐按钮;
    ui::Button* 增加项目按钮;
    ui::Button* 编辑工资项目按钮;
    ui::Button* 删除工资项目按钮;
    ui::ReportList* 超级列表框1;
    ui::Splitter* 分隔条1;
    ui::ReportList* 超级列表框2;
    QMenu* 套帐菜单;
    QMenu* 项目菜单;

    void reloadSchemeList(int row);
    void reloadItemList();
    void addScheme();
    // The scheme is named by the first of these that is given (not 0, not empty).
    bool deleteScheme(qint32 schemeNumber, int recordNumber, const QString& schemeName);
    // The item is named by its 项目编号, else its record number, else its name.
    bool deleteWageItem(qint32 itemNumber, int recordNumber, const QString& itemName);
    // mode: 1 add, 2 edit.
    void openWageItemWindow(int mode);

protected:
    void onCreated() override;

private:
    void onSchemeRowChanged();
    void onSchemeListDoubleClicked();
    void onSchemeListRightClicked();
    void onItemRowActivated();
    void onItemListDoubleClicked();
    void onItemListRightClicked();
    void onAddSchemeClicked();
    void onDeleteSchemeClicked();
    void onAddItemClicked();
    void onEditItemClicked();
    void onDeleteItemClicked();
    void onSplitterDragged(int previousPosition, int newPosition);

    // With the table of the row current: whether the record the row names
    // still holds what the list showed.
    bool schemeRowHolds(int row);
    bool itemRowHolds(int row);
    void reloadOutOfDateLists();

    // What the item list was filled with: the scheme and each row's 项目编号.
    qint32 m_listedScheme = 0;
    QList<qint32> m_listedItemNumbers;
};
