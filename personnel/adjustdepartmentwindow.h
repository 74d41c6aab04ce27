#pragma once

#include "data/dataaccess.h"
#include "personnel/departmenttree.h"
#include "ui/window.h"

#include <QList>

class QLabel;

namespace ui {
class Button;
class EditBox;
class TreeView;
}  // namespace ui

// The modal window "调整部门", the one place where departments are added,
// deleted, reordered and renamed. Every edit changes only the two trees;
// 确定 rewrites the whole department table from them in tree pre-order, 取消
// (or the close box) drops the edits. A new department takes the smallest
// free number among its siblings-to-be; codes never change afterwards, also
// when a department moves among its siblings.
//
// Invariant: 部门结构树型框 (the names, what the operator sees) and
// 部门编码树型框 (the codes, outside the window) always have the same shape,
// and item i of the code tree holds the code of the department whose name
// is item i of the name tree. Every structural change is made to both trees
// at the same item numbers (pre-order numbers, 0 for the first item).
//
// State between events:
//   gPreviousSiblingIndex / gNextSiblingIndex  the item numbers of the
//       current department's previous and next sibling, -2 for none (also
//       while no department is current); kept right after every edit, and
//       上移 / 下移 are enabled exactly while they are not -2.
//   gAdjustDepartmentCodes  the code list of the load; nothing here
//       depends on it.
// While the name tree has no current item, 添加, 修改, 删除, 上移 and 下移
// do nothing; 加顶项目 always works.
class AdjustDepartmentWindow : public ui::Window {
    Q_OBJECT

public:
    explicit AdjustDepartmentWindow(DataAccess& dataAccess);

    QLabel* 标签1;
    ui::EditBox* 部门名称编辑框;
    QLabel* 标签2;
    ui::TreeView* 部门结构树型框;
    ui::TreeView* 部门编码树型框;
    ui::Button* 加顶项目按钮;
    ui::Button* 添加按钮;
    ui::Button* 修改按钮;
    ui::Button* 删除按钮;
    ui::Button* 上移按钮;
    ui::Button* 下移按钮;
    ui::Button* 确定按钮;
    ui::Button* 取消按钮;
    QLabel* 标签3;

    struct Descendants {
        int count = 0;
        int nextSibling = -2;
    };
    // The number of descendants of item a of the name tree and the item
    // number of its next sibling (-2 for none); {0, -2} for no item.
    Descendants descendantCount(int a) const;

    // Rewrites the department table from the trees, in pre-order; the
    // records no tree can show (codes of a wrong length) are kept after
    // them. Nothing is removed unless the department table is current, and
    // a failure part-way puts the old records back, so the table holds
    // either the old departments or the new ones. False when nothing was saved.
    bool saveDepartments();

protected:
    void onCreated() override;

private:
    void onTreeSelected();
    void onNameChanged();
    void onAddClicked();
    void onAddTopClicked();
    void onModifyClicked();
    void onDeleteClicked();
    void onMoveUpClicked();
    void onMoveDownClicked();
    void onOkClicked();
    void onCancelClicked();

    // Steps of the selection that follow the tree's structure: the sibling
    // globals and the move buttons for the current item.
    void updateSiblings();
    // Adds a department with the name under parent (-1: the top level) in
    // both trees, with the smallest free number among the parent's children.
    void addDepartment(int parent);
    void swapWithSibling(int a, int b);
    void rehangLowerSubtree(int upper, int lower);
    void rehangUpperSubtree(int upper, int lower);
    void swapBothSubtrees(int upper, int lower);

    // The first item from start on whose code is the parent code of code;
    // -2 when there is none or start < 0.
    int findParentItem(const QString& code, int start) const;
    // Adds a copy of item (name and code) in both trees under the item that
    // findParentItem(its code, start) gives, root when none.
    void copyUnder(int item, int start, int root);
    // Whether item and each of its count descendants are expanded, in order.
    QList<bool> expandedStates(int item, int count) const;
    void restoreExpandedStates(int item, const QList<bool>& states);
    // Deletes item in the code tree and then in the name tree.
    void deleteInBoth(int item);

    DataAccess& m_dataAccess;
};
