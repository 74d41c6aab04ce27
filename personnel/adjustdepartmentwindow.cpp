#include "personnel/adjustdepartmentwindow.h"

#include "state/globals.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/treeview.h"

#include <QLabel>

#include <algorithm>

AdjustDepartmentWindow::AdjustDepartmentWindow(DataAccess& dataAccess)
    : m_dataAccess(dataAccess)
{
    setWindowTitle(QStringLiteral("调整部门"));
    setDesignSize(344, 412);

    标签1 = create<QLabel>(QStringLiteral("标签1"), 16, 8, 216, 20);
    标签1->setText(QStringLiteral("部门名称："));
    部门名称编辑框 = create<ui::EditBox>(QStringLiteral("部门名称编辑框"), 16, 32, 216, 20);
    标签2 = create<QLabel>(QStringLiteral("标签2"), 16, 64, 216, 20);
    标签2->setText(QStringLiteral("请选择一个上级部门："));
    部门结构树型框 = create<ui::TreeView>(QStringLiteral("部门结构树型框"), 16, 88, 216, 248);
    // Lies beyond the window's right edge: the operator never sees the codes.
    部门编码树型框 = create<ui::TreeView>(QStringLiteral("部门编码树型框"), 344, 88, 216, 248);

    auto button = [this](const QString& name, const QString& caption, int top) {
        ui::Button* b = create<ui::Button>(name, 244, top, 80, 28);
        b->setText(caption);
        return b;
    };
    加顶项目按钮 = button(QStringLiteral("加顶项目按钮"), QStringLiteral("加顶项目"), 32);
    添加按钮 = button(QStringLiteral("添加按钮"), QStringLiteral("添加"), 86);
    删除按钮 = button(QStringLiteral("删除按钮"), QStringLiteral("删除"), 123);
    修改按钮 = button(QStringLiteral("修改按钮"), QStringLiteral("修改"), 160);
    上移按钮 = button(QStringLiteral("上移按钮"), QStringLiteral("上移"), 197);
    下移按钮 = button(QStringLiteral("下移按钮"), QStringLiteral("下移"), 234);
    确定按钮 = button(QStringLiteral("确定按钮"), QStringLiteral("确定"), 271);
    取消按钮 = button(QStringLiteral("取消按钮"), QStringLiteral("取消"), 312);

    标签3 = create<QLabel>(QStringLiteral("标签3"), 16, 352, 296, 24);
    标签3->setText(QStringLiteral("只有按确定按钮，修改后的内容才能应用到程序中"));

    connect(部门结构树型框, &ui::TreeView::selectionChanged, this, &AdjustDepartmentWindow::onTreeSelected);
    connect(部门名称编辑框, &ui::EditBox::textChanged, this, &AdjustDepartmentWindow::onNameChanged);
    connect(添加按钮, &ui::Button::clicked, this, &AdjustDepartmentWindow::onAddClicked);
    connect(加顶项目按钮, &ui::Button::clicked, this, &AdjustDepartmentWindow::onAddTopClicked);
    connect(修改按钮, &ui::Button::clicked, this, &AdjustDepartmentWindow::onModifyClicked);
    connect(删除按钮, &ui::Button::clicked, this, &AdjustDepartmentWindow::onDeleteClicked);
    connect(上移按钮, &ui::Button::clicked, this, &AdjustDepartmentWindow::onMoveUpClicked);
    connect(下移按钮, &ui::Button::clicked, this, &AdjustDepartmentWindow::onMoveDownClicked);
    connect(确定按钮, &ui::Button::clicked, this, &AdjustDepartmentWindow::onOkClicked);
    connect(取消按钮, &ui::Button::clicked, this, &AdjustDepartmentWindow::onCancelClicked);
}

void AdjustDepartmentWindow::onCreated()
{
    loadDepartmentTree(m_dataAccess, 部门结构树型框, departmentTablePath(), 部门编码树型框, true,
                       gAdjustDepartmentCodes, true);
    onTreeSelected();
    // 添加 follows the name box from the start: nothing to add under a name yet.
    onNameChanged();
}

// --- Selection --------------------------------------------------------------

void AdjustDepartmentWindow::onTreeSelected()
{
    const int c = 部门结构树型框->currentItem();
    部门编码树型框->setCurrentItem(c);
    if (c >= 0)
        部门名称编辑框->setText(部门结构树型框->itemText(c));
    updateSiblings();
}

void AdjustDepartmentWindow::updateSiblings()
{
    const int c = 部门结构树型框->currentItem();
    int previous = -2;
    int next = -2;
    if (c >= 0) {
        const int p = 部门结构树型框->parentItem(c);
        const int count = 部门结构树型框->count();
        for (int i = c + 1; i < count; ++i) {
            if (部门结构树型框->parentItem(i) == p) {
                next = i;
                break;
            }
        }
        for (int i = c - 1; i >= 0; --i) {
            if (部门结构树型框->parentItem(i) == p) {
                previous = i;
                break;
            }
        }
    }
    gPreviousSiblingIndex = previous;
    gNextSiblingIndex = next;
    下移按钮->setEnabled(next != -2);
    上移按钮->setEnabled(previous != -2);
}

void AdjustDepartmentWindow::onNameChanged()
{
    添加按钮->setEnabled(!部门名称编辑框->text().isEmpty());
}

AdjustDepartmentWindow::Descendants AdjustDepartmentWindow::descendantCount(int a) const
{
    const ui::TreeView* tree = 部门结构树型框;
    const int count = tree->count();
    if (a < 0 || a >= count)
        return {};
    const int p = tree->parentItem(a);
    Descendants result;
    for (int i = a + 1; i < count; ++i) {
        if (tree->parentItem(i) == p) {
            result.nextSibling = i;
            break;
        }
    }
    if (result.nextSibling != -2) {
        result.count = result.nextSibling - a - 1;
        return result;
    }
    // The last of its siblings: its subtree ends at the first item no deeper than it.
    if (a + 1 >= count || tree->parentItem(a + 1) != a)
        return result;
    const int d = tree->depth(a);
    int end = a + 1;
    while (end < count && tree->depth(end) > d)
        ++end;
    result.count = end - a - 1;
    return result;
}

// --- Adding, renaming, deleting -------------------------------------------------

void AdjustDepartmentWindow::addDepartment(int parent)
{
    const QString parentCode = parent >= 0 ? 部门编码树型框->itemText(parent) : QString();
    // Level 10 takes no child, also when an orphan shown higher up holds a code that long.
    if (parent >= 0
        && (部门结构树型框->depth(parent) >= kDepartmentMaxLevel
            || parentCode.size() + kDepartmentCodeStep > kDepartmentCodeStep * kDepartmentMaxLevel))
        return;

    QList<int> used;
    const qsizetype childLength = parentCode.size() + kDepartmentCodeStep;
    const int first = parent + 1;
    const int last = parent >= 0 ? parent + descendantCount(parent).count : 部门编码树型框->count() - 1;
    for (int i = first; i <= last; ++i) {
        const QString code = 部门编码树型框->itemText(i);
        if (code.size() == childLength)
            used.append(departmentNumber(code));
    }
    const int number = smallestFreeDepartmentNumber(used);
    if (number == 0)
        return;  // all 999 numbers taken

    部门结构树型框->addItem(parent, 部门名称编辑框->text());
    部门编码树型框->addItem(parent, childDepartmentCode(parentCode, number));
    if (parent >= 0)
        部门结构树型框->expandItem(parent);
    // The new item may be the current department's next sibling, or stand
    // before it: the sibling numbers follow.
    updateSiblings();
}

void AdjustDepartmentWindow::onAddClicked()
{
    const int c = 部门结构树型框->currentItem();
    if (c < 0)
        return;
    addDepartment(c);
}

void AdjustDepartmentWindow::onAddTopClicked()
{
    addDepartment(-1);
}

void AdjustDepartmentWindow::onModifyClicked()
{
    const int c = 部门结构树型框->currentItem();
    if (c < 0)
        return;
    部门结构树型框->setItemText(c, 部门名称编辑框->text());
}

void AdjustDepartmentWindow::deleteInBoth(int item)
{
    部门编码树型框->deleteItem(item);
    部门结构树型框->deleteItem(item);
}

void AdjustDepartmentWindow::onDeleteClicked()
{
    const int c = 部门结构树型框->currentItem();
    if (c < 0)
        return;
    // The item the tree makes current next comes as a new selection.
    deleteInBoth(c);
    if (部门结构树型框->currentItem() < 0)
        onTreeSelected();
    else
        updateSiblings();
}

// --- Moving --------------------------------------------------------------------

void AdjustDepartmentWindow::onMoveUpClicked()
{
    const int c = 部门结构树型框->currentItem();
    if (c < 0 || gPreviousSiblingIndex == -2)
        return;
    swapWithSibling(c, gPreviousSiblingIndex);
}

void AdjustDepartmentWindow::onMoveDownClicked()
{
    const int c = 部门结构树型框->currentItem();
    if (c < 0 || gNextSiblingIndex == -2)
        return;
    swapWithSibling(c, gNextSiblingIndex);
}

int AdjustDepartmentWindow::findParentItem(const QString& code, int start) const
{
    if (start < 0)
        return -2;
    const QString parentCode = parentDepartmentCode(code);
    const int count = 部门编码树型框->count();
    for (int k = start; k < count; ++k) {
        if (部门编码树型框->itemText(k) == parentCode)
            return k;
    }
    return -2;
}

void AdjustDepartmentWindow::copyUnder(int item, int start, int root)
{
    const QString code = 部门编码树型框->itemText(item);
    const QString name = 部门结构树型框->itemText(item);
    int parent = findParentItem(code, start);
    // Every descendant's parent code stands in the moved subtree; should it
    // not, the copy stays in the subtree, so the old copies are still the
    // items the deletions count on.
    if (parent < 0)
        parent = root;
    部门结构树型框->addItem(parent, name);
    部门编码树型框->addItem(parent, code);
}

QList<bool> AdjustDepartmentWindow::expandedStates(int item, int count) const
{
    QList<bool> states;
    for (int i = item; i <= item + count; ++i)
        states.append(部门结构树型框->isItemExpanded(i));
    return states;
}

void AdjustDepartmentWindow::restoreExpandedStates(int item, const QList<bool>& states)
{
    for (qsizetype i = 0; i < states.size(); ++i) {
        if (states[i])
            部门结构树型框->expandItem(item + int(i));
        else
            部门结构树型框->collapseItem(item + int(i));
    }
}

void AdjustDepartmentWindow::swapWithSibling(int a, int b)
{
    const int count = 部门结构树型框->count();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b
        || 部门结构树型框->parentItem(a) != 部门结构树型框->parentItem(b))
        return;
    const int upper = std::min(a, b);
    const int lower = std::max(a, b);
    const int upperCount = descendantCount(upper).count;
    const int lowerCount = descendantCount(lower).count;
    if (lower != upper + upperCount + 1)
        return;  // not neighbours
    // Each department, and each of its descendants, stays as open as it was.
    const QList<bool> upperOpen = expandedStates(upper, upperCount);
    const QList<bool> lowerOpen = expandedStates(lower, lowerCount);

    // Texts first (codes, then names): each item now shows the other department.
    for (ui::TreeView* tree : {部门编码树型框, 部门结构树型框}) {
        const QString text = tree->itemText(a);
        tree->setItemText(a, tree->itemText(b));
        tree->setItemText(b, text);
    }
    // Then the subtrees follow their departments; the counts are those from before.
    if (upperCount > 0 && lowerCount > 0)
        swapBothSubtrees(upper, lower);
    else if (lowerCount > 0)
        rehangLowerSubtree(upper, lower);
    else if (upperCount > 0)
        rehangUpperSubtree(upper, lower);

    restoreExpandedStates(upper, lowerOpen);
    restoreExpandedStates(upper + lowerCount + 1, upperOpen);

    // The moved department at its new place: where its previous sibling was
    // (上移), or after the next sibling's subtree (下移).
    const int moved = a < b ? a + 1 + lowerCount : b;
    部门结构树型框->setCurrentItem(moved);
    updateSiblings();
}

void AdjustDepartmentWindow::rehangLowerSubtree(int upper, int lower)
{
    const int n = descendantCount(lower).count;
    // The i-th old descendant stands at lower + 2i - 1: each copy went in
    // before it. Searching from upper finds the copies made so far.
    for (int i = 1; i <= n; ++i)
        copyUnder(lower + 2 * i - 1, upper, upper);
    for (int j = 1; j <= n; ++j)
        deleteInBoth(upper + 2 * n + 2 - j);
}

void AdjustDepartmentWindow::rehangUpperSubtree(int upper, int lower)
{
    const int n = descendantCount(upper).count;
    // The old descendants stay put before lower; searching from lower skips them.
    for (int i = 1; i <= n; ++i)
        copyUnder(upper + i, lower, lower);
    for (int j = 1; j <= n; ++j)
        deleteInBoth(upper + n + 1 - j);
}

void AdjustDepartmentWindow::swapBothSubtrees(int upper, int lower)
{
    const int nU = descendantCount(upper).count;
    const int nL = descendantCount(lower).count;
    for (int i = 1; i <= nL; ++i)
        copyUnder(lower + 2 * i - 1, upper, upper);
    for (int j = 1; j <= nL; ++j)
        deleteInBoth(upper + nU + 2 * nL + 2 - j);
    // The lower department now stands at lower + nL; searching from lower
    // passes the copies just made and skips the upper one's old descendants.
    for (int k = 1; k <= nU; ++k)
        copyUnder(upper + k, lower, lower + nL);
    for (int j = 1; j <= nU; ++j)
        deleteInBoth(upper + nU + 1 - j);
}

// --- Saving ----------------------------------------------------------------------

namespace {

bool appendDepartments(DataAccess& access, const QList<DepartmentRecord>& records)
{
    for (const DepartmentRecord& r : records) {
        if (!access.appendBlankRecord() || !access.writeText(kDepartmentNameField, r.name)
            || !access.writeText(kDepartmentCodeField, r.code))
            return false;
    }
    return true;
}

}  // namespace

bool AdjustDepartmentWindow::saveDepartments()
{
    const QString path = departmentTablePath();
    m_dataAccess.openTable(path);
    // Only the department table is ever emptied here.
    if (!m_dataAccess.selectTable(path) || m_dataAccess.fieldTypeCode(0, kDepartmentNameField) == 0
        || m_dataAccess.fieldTypeCode(0, kDepartmentCodeField) == 0)
        return false;

    const QList<DepartmentRecord> old = readDepartmentRecords(m_dataAccess);
    QList<DepartmentRecord> records;
    records.reserve(部门结构树型框->count());
    for (int i = 0; i < 部门结构树型框->count(); ++i)
        records.append({部门结构树型框->itemText(i), 部门编码树型框->itemText(i)});
    // Records no tree shows were never edited here; they stay.
    for (const DepartmentRecord& r : old) {
        if (departmentLevel(r.code) == 0)
            records.append(r);
    }

    // The removal and the new records reach the file together, in the
    // table database's one commit of this operator action; a failure in
    // between puts the old records back before that commit.
    if (!m_dataAccess.removeAllRecords())
        return false;
    if (appendDepartments(m_dataAccess, records))
        return true;
    m_dataAccess.removeAllRecords();
    appendDepartments(m_dataAccess, old);
    return false;
}

void AdjustDepartmentWindow::onOkClicked()
{
    if (!saveDepartments()) {
        // The edits are still in the trees: the operator can try again or cancel.
        ui::messageBox(QStringLiteral("部门信息没有保存，部门信息表保持原样。"), ui::MessageIcon::Exclamation,
                       ui::MessageButtons::Ok, QStringLiteral("调整部门"));
        return;
    }
    destroyWindow();
}

void AdjustDepartmentWindow::onCancelClicked()
{
    destroyWindow();
}
