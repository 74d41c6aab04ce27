/*
 * Drives the department editor through its own controls against a table on disk. A test typically
 * stores records, gives edit() a script that runs inside the modal window and closes it, and then
 * compares the stored table. The window keeps two trees in step, one of names and one of codes;
 * shape() folds the pair into a list of strings, and shapeOf() makes the same strings from
 * records, so window and table can be compared directly. FailingDataAccess sits between window and
 * table to make a save fail or end the process part way, and the old departments have to survive
 * that.
 */
#include "personnel/adjustdepartmentwindow.h"

#include "tests/committedcopy.h"
#include "tests/personnel/departmentfixture.h"
#include "ui/controls.h"
#include "ui/editbox.h"

#include <QHash>

#include <cstdlib>
#include <functional>

namespace {

using Editor = AdjustDepartmentWindow;
using Step = std::function<void(Editor&)>;

// Three levels: 总部 and 研发部 with subtrees of different sizes.
const QList<DepartmentRecord> kTree = {
    {QStringLiteral("总部"), QStringLiteral("001")},        {QStringLiteral("办公室"), QStringLiteral("001001")},
    {QStringLiteral("文书组"), QStringLiteral("001001001")}, {QStringLiteral("档案组"), QStringLiteral("001001002")},
    {QStringLiteral("财务室"), QStringLiteral("001002")},    {QStringLiteral("销售部"), QStringLiteral("002")},
    {QStringLiteral("生产部"), QStringLiteral("003")},      {QStringLiteral("一车间"), QStringLiteral("003001")},
    {QStringLiteral("研发部"), QStringLiteral("004")},      {QStringLiteral("软件组"), QStringLiteral("004001")},
    {QStringLiteral("硬件组"), QStringLiteral("004002")},    {QStringLiteral("测试班"), QStringLiteral("004002001")},
};

// Returns the first exact match, which is enough because the names in kTree are distinct. A miss
// is recorded as a failure and gives -1, the same value that currentItem() has when nothing is
// selected.
int itemOf(const Editor& w, const QString& name)
{
    for (int i = 0; i < w.部门结构树型框->count(); ++i) {
        if (w.部门结构树型框->itemText(i) == name)
            return i;
    }
    ADD_FAILURE() << "no department " << name.toStdString();
    return -1;
}

// Sets the selection in the name tree alone. The window itself has to bring the code tree, the
// name box and the buttons along, and that is what several tests check.
void choose(Editor& w, const QString& name)
{
    w.部门结构树型框->setCurrentItem(itemOf(w, name));
}

void typeName(Editor& w, const QString& name)
{
    w.部门名称编辑框->setText(name);
}

// Both trees item for item as "name=code/depth"; fails when their shapes differ.
QStringList shape(const Editor& w)
{
    const ui::TreeView& names = *w.部门结构树型框;
    const ui::TreeView& codes = *w.部门编码树型框;
    EXPECT_EQ(codes.count(), names.count());
    QStringList items;
    for (int i = 0; i < names.count(); ++i) {
        // Items are numbered in pre-order, so equal parents at every index mean that both trees
        // have the same structure.
        EXPECT_EQ(codes.parentItem(i), names.parentItem(i)) << i;
        items << QStringLiteral("%1=%2/%3").arg(names.itemText(i), codes.itemText(i)).arg(names.depth(i));
    }
    return items;
}

// The records of a tree in pre-order as shape() shows them.
QStringList shapeOf(const QList<DepartmentRecord>& records)
{
    // The last part comes from the code here but from the real depth in shape(). The two agree
    // only while the departments hang under the parents their codes name, so a tree with an orphan
    // at the top level is compared with another shape() and not with this.
    QStringList items;
    for (const DepartmentRecord& r : records)
        items << QStringLiteral("%1=%2/%3").arg(r.name, r.code).arg(departmentLevel(r.code));
    return items;
}

// kTree's departments in another order (names only), as shape() shows them.
QStringList reordered(const QStringList& names)
{
    // Names are turned back into the codes they have in kTree, so a comparison with the result
    // also proves that no code changed on the way. A name that is not in kTree gets an empty code
    // and makes the comparison fail.
    QHash<QString, QString> codeOf;
    for (const DepartmentRecord& r : kTree)
        codeOf.insert(r.name, r.code);
    QList<DepartmentRecord> records;
    for (const QString& name : names)
        records.append({name, codeOf.value(name)});
    return shapeOf(records);
}

QStringList namesOf(const QList<DepartmentRecord>& records)
{
    QStringList names;
    for (const DepartmentRecord& r : records)
        names << r.name;
    return names;
}

// Splits at single blanks, so department names in these lists must not contain any, and a literal
// continued on the next line needs its blank at the end.
QStringList split(const char* names)
{
    return QString::fromUtf8(names).split(QLatin1Char(' '));
}

// The exit status by which EXPECT_EXIT tells the intended kill from another end of the child
// process.
constexpr int kKilled = 9;

// Fails a record write once, after a number of successful ones.
class FailingDataAccess : public LocalDataAccess {
public:
    using LocalDataAccess::LocalDataAccess;
    // Number of calls that still succeed. The value is compared with 0 and then lowered at each
    // call: 0 fails the first call, 5 lets five through and fails the sixth. A start at -1 only
    // moves further away from 0, so it means no failure. After the one failure the counter is
    // below 0 as well, and later calls go through.
    int appendsBeforeFailure = -1;
    int writesBeforeFailure = -1;
    // The process ends at once, as in a crash: right after the removal, or
    // in place of an append.
    bool killAfterRemoval = false;
    // Counts like the two counters above, but the call that meets 0 ends the process.
    int appendsBeforeKill = -1;

    // The records are really removed before the process ends, so the kill falls between the
    // removal and the first new record. _Exit runs no destructors and no exit handlers, so nothing
    // gets the chance to tidy up.
    bool removeAllRecords() override
    {
        const bool removed = LocalDataAccess::removeAllRecords();
        if (killAfterRemoval)
            std::_Exit(kKilled);
        return removed;
    }
    // The kill is tested first, and neither a kill nor a failure leaves a blank record behind for
    // that call.
    bool appendBlankRecord() override
    {
        if (appendsBeforeKill-- == 0)
            std::_Exit(kKilled);
        return appendsBeforeFailure-- == 0 ? false : LocalDataAccess::appendBlankRecord();
    }
    bool writeText(const QString& field, const QString& text) override
    {
        return writesBeforeFailure-- == 0 ? false : LocalDataAccess::writeText(field, text);
    }
};

}  // namespace

class AdjustDepartmentWindowTest : public DepartmentTest {
protected:
    // Opens the editor modally; the script drives it and must close it.
    void edit(const Step& script, DataAccess* access = nullptr)
    {
        // If the window never came up, the checks inside the script would be skipped and the test
        // would pass. Capturing by reference works because loadModal() returns only after the
        // window was closed.
        bool ran = false;
        session.onModal<Editor>([&](Editor& w) {
            ran = true;
            script(w);
        });
        ui::loadModal<Editor>(access ? *access : *gDataAccess);
        EXPECT_TRUE(ran);
    }

    // The table is closed in db before the raw file is read. A file that cannot be opened gives an
    // empty array, so a missing file and an empty one look the same to the callers.
    QByteArray fileBytes()
    {
        db.close(departmentTablePath());
        QFile file(departmentTablePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(AdjustDepartmentWindowTest, OpensWithTheTreeAndNothingCurrent)
{
    makeDepartments(kTree);
    edit([](Editor& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("调整部门"));
        EXPECT_EQ(shape(w), shapeOf(kTree));
        EXPECT_EQ(gAdjustDepartmentCodes.size(), kTree.size());
        EXPECT_TRUE(w.部门结构树型框->isItemExpanded(0));
        // With nothing selected there is no parent for 添加 and nothing to move, so only the button
        // for a new top-level department is enabled.
        EXPECT_EQ(w.部门结构树型框->currentItem(), -1);
        EXPECT_FALSE(w.上移按钮->isEnabled());
        EXPECT_FALSE(w.下移按钮->isEnabled());
        EXPECT_FALSE(w.添加按钮->isEnabled());
        EXPECT_TRUE(w.加顶项目按钮->isEnabled());
        // The code tree lies outside the window.
        EXPECT_GE(w.部门编码树型框->geometry().left(), w.clientWidth());
        w.取消按钮->click();
    });
}

TEST_F(AdjustDepartmentWindowTest, SelectionShowsTheNameAndEnablesTheMovesByNeighbours)
{
    makeDepartments(kTree);
    struct Case {
        const char* name;
        // Both numbers are item positions in pre-order, and -2 stands for no such sibling. 财务室 is
        // item 4: its previous sibling is 办公室 at 1, not 档案组 right above it at 3, and 销售部 at 5 is
        // no sibling because it lies one level higher.
        int previous;
        int next;
    };
    const std::vector<Case> cases = {
        {"总部", -2, 5},  {"办公室", -2, 4}, {"财务室", 1, -2}, {"文书组", -2, 3},
        {"销售部", 0, 6}, {"研发部", 6, -2}, {"一车间", -2, -2},
    };
    edit([&](Editor& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            choose(w, QString::fromUtf8(c.name));
            EXPECT_EQ(w.部门编码树型框->currentItem(), w.部门结构树型框->currentItem());
            EXPECT_EQ(w.部门名称编辑框->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(gPreviousSiblingIndex, c.previous);
            EXPECT_EQ(gNextSiblingIndex, c.next);
            EXPECT_EQ(w.上移按钮->isEnabled(), c.previous != -2);
            EXPECT_EQ(w.下移按钮->isEnabled(), c.next != -2);
            EXPECT_TRUE(w.添加按钮->isEnabled());
        }
        // 添加 follows the name box.
        typeName(w, QString());
        EXPECT_FALSE(w.添加按钮->isEnabled());
        typeName(w, QStringLiteral("新"));
        EXPECT_TRUE(w.添加按钮->isEnabled());
        w.取消按钮->click();
    });
}

TEST_F(AdjustDepartmentWindowTest, DescendantCountStopsAtTheLastItem)
{
    makeDepartments(kTree);
    struct Case {
        int item;
        int count;
        int next;
    };
    // Where there is a next sibling it stands at item + count + 1: 总部 at 0 with four descendants
    // gives 5, 生产部 at 6 with one gives 8. Item 10 has its last descendant at the end of the list,
    // where the count must stop. Item 4 is followed by a department of a higher level, so it has
    // no next sibling. Positions outside the tree, 12 and -1, give 0 and -2.
    const std::vector<Case> cases = {
        {0, 4, 5}, {1, 2, 4}, {3, 0, -2}, {4, 0, -2}, {5, 0, 6}, {6, 1, 8}, {8, 3, -2}, {10, 1, -2},
        {11, 0, -2}, {12, 0, -2}, {-1, 0, -2},
    };
    edit([&](Editor& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.item);
            const Editor::Descendants d = w.descendantCount(c.item);
            EXPECT_EQ(d.count, c.count);
            EXPECT_EQ(d.nextSibling, c.next);
        }
        w.取消按钮->click();
    });
}

TEST_F(AdjustDepartmentWindowTest, NewDepartmentsTakeTheSmallestFreeNumber)
{
    QList<DepartmentRecord> chain;  // ten levels, one department each
    for (int level = 1; level <= 10; ++level)
        chain.append({QStringLiteral("第%1级").arg(level), QStringLiteral("001").repeated(level)});
    // One top-level department with 999 children, and further top-level ones up to 999. A level
    // has three digits in the code, so no number is free either below 满 or at the top.
    QList<DepartmentRecord> full = {{QStringLiteral("满"), QStringLiteral("001")}};
    for (int n = 1; n <= 999; ++n)
        full.append({QStringLiteral("子%1").arg(n), childDepartmentCode(QStringLiteral("001"), n)});
    // Starts at 2 because 满 already holds 001.
    for (int n = 2; n <= 999; ++n)
        full.append({QStringLiteral("顶%1").arg(n), childDepartmentCode(QString(), n)});

    auto add = [](const char* under) {
        return [under](Editor& w) {
            choose(w, QString::fromUtf8(under));
            typeName(w, QStringLiteral("新部门"));
            w.添加按钮->click();
        };
    };
    auto addTop = [](Editor& w) {
        typeName(w, QStringLiteral("新部门"));
        w.加顶项目按钮->click();
    };
    struct Case {
        const char* name;
        QList<DepartmentRecord> records;
        std::vector<Step> steps;
        QStringList added;  // the new codes in tree order
    };
    // The expected codes follow the tree and not the steps, and a new department goes behind its
    // last sibling even when its code is smaller. In the second case 甲 is served first and gets
    // 001001, the free number before 001002. It still stands after 一 and its children, so
    // 001002002 is listed before it.
    const std::vector<Case> cases = {
        {"a gap among the children, then after the last",
         {{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("一"), QStringLiteral("001001")},
          {QStringLiteral("二"), QStringLiteral("001002")}, {QStringLiteral("四"), QStringLiteral("001004")}},
         {add("甲"), add("甲")},
         {QStringLiteral("001003"), QStringLiteral("001005")}},
        {"grandchildren are not siblings",
         {{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("一"), QStringLiteral("001002")},
          {QStringLiteral("孙"), QStringLiteral("001002001")}},
         {add("甲"), add("一")},
         {QStringLiteral("001002002"), QStringLiteral("001001")}},
        {"a deleted code is given again",
         {{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("乙"), QStringLiteral("002")},
          {QStringLiteral("丙"), QStringLiteral("003")}},
         {[](Editor& w) {
              choose(w, QStringLiteral("乙"));
              w.删除按钮->click();
          },
          addTop},
         {QStringLiteral("002")}},
        {"level 10 takes no child, level 9 does", chain, {add("第10级"), add("第9级")},
         {QStringLiteral("001").repeated(9) + QStringLiteral("002")}},
        {"999 siblings leave no number", full, {add("满"), addTop}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeDepartments(c.records);
        edit([&](Editor& w) {
            for (const Step& step : c.steps)
                step(w);
            QStringList added;
            for (int i = 0; i < w.部门编码树型框->count(); ++i) {
                if (w.部门结构树型框->itemText(i) != QStringLiteral("新部门"))
                    continue;
                const QString code = w.部门编码树型框->itemText(i);
                added << code;
                // Under its parent, which shows it.
                const int parent = w.部门结构树型框->parentItem(i);
                // A top-level department has parent -1 and an empty parent code, so both sides are
                // expected to be empty there.
                EXPECT_EQ(w.部门编码树型框->itemText(parent), parentDepartmentCode(code));
                EXPECT_TRUE(parent < 0 || w.部门结构树型框->isItemExpanded(parent));
            }
            EXPECT_EQ(added, c.added);
            // Called for the checks inside it, that both trees still match; the list is not
            // needed.
            shape(w);
            w.取消按钮->click();
        });
    }
}

TEST_F(AdjustDepartmentWindowTest, AddingKeepsTheCurrentDepartmentAndItsNeighbours)
{
    makeDepartments(kTree);
    edit([](Editor& w) {
        choose(w, QStringLiteral("总部"));
        typeName(w, QStringLiteral("人事室"));
        w.添加按钮->click();
        EXPECT_EQ(w.部门结构树型框->currentItem(), 0);
        EXPECT_EQ(w.部门名称编辑框->text(), QStringLiteral("人事室"));
        // The next sibling moved one further down; 下移 goes past it, not into the new child.
        EXPECT_EQ(gNextSiblingIndex, itemOf(w, QStringLiteral("销售部")));
        // 人事室 took position 5 behind 财务室, which pushed 销售部 from 5 to 6. With the old index the
        // move would aim at the new child. After the move 销售部 is at 0, 总部 at 1, and its subtree
        // ends with 人事室 at 6.
        w.下移按钮->click();
        EXPECT_EQ(w.部门结构树型框->itemText(0), QStringLiteral("销售部"));
        EXPECT_EQ(w.部门结构树型框->currentItem(), 1);
        EXPECT_EQ(w.部门结构树型框->itemText(6), QStringLiteral("人事室"));
        EXPECT_EQ(w.部门编码树型框->itemText(6), QStringLiteral("001003"));
        EXPECT_EQ(w.部门结构树型框->parentItem(6), 1);

        // The last top-level department gets a next sibling from 加顶项目.
        choose(w, QStringLiteral("研发部"));
        EXPECT_FALSE(w.下移按钮->isEnabled());
        typeName(w, QStringLiteral("后勤部"));
        w.加顶项目按钮->click();
        // No new selection was made since 加顶项目, so the window has to recompute the neighbours of
        // the current department by itself after adding.
        EXPECT_TRUE(w.下移按钮->isEnabled());
        EXPECT_EQ(w.部门编码树型框->itemText(w.部门结构树型框->count() - 1), QStringLiteral("005"));
        w.取消按钮->click();
    });
}

TEST_F(AdjustDepartmentWindowTest, MovesTakeTheSubtreesAlongAndKeepEveryCode)
{
    struct Case {
        const char* name;
        const char* department;
        bool up;
        const char* order;  // names in tree order afterwards
        bool upEnabled;
        bool downEnabled;
    };
    // The two flags belong to the moved department at its new place: 销售部 moved to the top has
    // nothing above it any more, so 上移 goes off. Codes stay with their departments, so afterwards
    // 002 stands before 001, and tree order is no longer code order.
    const std::vector<Case> cases = {
        {"only the upper sibling has descendants", "销售部", true,
         "销售部 总部 办公室 文书组 档案组 财务室 生产部 一车间 研发部 软件组 硬件组 测试班", false, true},
        {"the upper one has four, down", "总部", false,
         "销售部 总部 办公室 文书组 档案组 财务室 生产部 一车间 研发部 软件组 硬件组 测试班", true, true},
        {"only the lower sibling has descendants", "销售部", false,
         "总部 办公室 文书组 档案组 财务室 生产部 一车间 销售部 研发部 软件组 硬件组 测试班", true, true},
        {"both have descendants, down", "生产部", false,
         "总部 办公室 文书组 档案组 财务室 销售部 研发部 软件组 硬件组 测试班 生产部 一车间", true, false},
        {"both have descendants, up", "研发部", true,
         "总部 办公室 文书组 档案组 财务室 销售部 研发部 软件组 硬件组 测试班 生产部 一车间", true, true},
        {"a child with children past its sibling", "办公室", false,
         "总部 财务室 办公室 文书组 档案组 销售部 生产部 一车间 研发部 软件组 硬件组 测试班", true, false},
        {"two leaves", "档案组", true,
         "总部 办公室 档案组 文书组 财务室 销售部 生产部 一车间 研发部 软件组 硬件组 测试班", false, true},
        {"a child with a child past a leaf, up", "硬件组", true,
         "总部 办公室 文书组 档案组 财务室 销售部 生产部 一车间 研发部 硬件组 测试班 软件组", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeDepartments(kTree);
        // Declared outside the script, because it is compared with the table and with a second
        // window after the first one is gone.
        QStringList shown;
        edit([&](Editor& w) {
            const QString moved = QString::fromUtf8(c.department);
            // 总部 is open from the load; two more at other depths.
            for (const QString& name : split("办公室 硬件组"))
                w.部门结构树型框->expandItem(itemOf(w, name));
            choose(w, moved);
            // Lists the open departments by name and sorted, since a move changes positions but
            // must not open or close anything. Items without children are left out, as being
            // expanded shows nothing for them.
            auto openOnes = [&w] {
                QStringList open;
                for (int i = 0; i < w.部门结构树型框->count(); ++i) {
                    if (w.部门结构树型框->childCount(i) > 0 && w.部门结构树型框->isItemExpanded(i))
                        open << w.部门结构树型框->itemText(i);
                }
                open.sort();
                return open;
            };
            const QStringList open = openOnes();
            (c.up ? w.上移按钮 : w.下移按钮)->click();
            shown = shape(w);
            EXPECT_EQ(openOnes(), open);
            EXPECT_EQ(shown, reordered(split(c.order)));
            EXPECT_EQ(w.部门结构树型框->itemText(w.部门结构树型框->currentItem()), moved);
            EXPECT_EQ(w.部门编码树型框->currentItem(), w.部门结构树型框->currentItem());
            EXPECT_EQ(w.上移按钮->isEnabled(), c.upEnabled);
            EXPECT_EQ(w.下移按钮->isEnabled(), c.downEnabled);
            w.确定按钮->click();
        });
        // Saved in tree order; the next opening shows the same tree.
        EXPECT_EQ(shapeOf(storedDepartments()), shown);
        edit([&](Editor& w) {
            EXPECT_EQ(shape(w), shown);
            w.取消按钮->click();
        });
    }
}

TEST_F(AdjustDepartmentWindowTest, AMoveAndItsReverseGiveTheTreeBack)
{
    makeDepartments(kTree);
    edit([](Editor& w) {
        for (const char* name : {"总部", "办公室", "生产部", "研发部", "文书组"}) {
            SCOPED_TRACE(name);
            choose(w, QString::fromUtf8(name));
            // Moves down where that is possible and up otherwise; 研发部, the last at the top level,
            // is the one that goes up. The second click works without a new choice, as the moved
            // department stays current and its buttons are updated.
            const bool down = w.下移按钮->isEnabled();
            (down ? w.下移按钮 : w.上移按钮)->click();
            // Makes sure that the first click did move something, for otherwise two clicks without
            // effect would pass as a move and its reverse.
            EXPECT_NE(shape(w), shapeOf(kTree));
            (down ? w.上移按钮 : w.下移按钮)->click();
            EXPECT_EQ(shape(w), shapeOf(kTree));
        }
        w.取消按钮->click();
    });
}

TEST_F(AdjustDepartmentWindowTest, DeleteTakesTheWholeSubtreeFromBothTreesAndTheTable)
{
    makeDepartments(kTree);
    edit([](Editor& w) {
        // Removes the first item with its four descendants, which shifts the position of the
        // remaining ones. If the code tree lost a different number of items, shape() would report
        // it.
        choose(w, QStringLiteral("总部"));
        w.删除按钮->click();
        EXPECT_EQ(shape(w), reordered(split("销售部 生产部 一车间 研发部 软件组 硬件组 测试班")));
        // The item the tree made current is handled as a selection.
        const int c = w.部门结构树型框->currentItem();
        ASSERT_GE(c, 0);
        EXPECT_EQ(w.部门名称编辑框->text(), w.部门结构树型框->itemText(c));
        EXPECT_EQ(w.部门编码树型框->currentItem(), c);
        // 硬件组 lies inside a subtree and has the child 测试班, which must go with it while its sibling
        // 软件组 stays.
        choose(w, QStringLiteral("硬件组"));
        w.删除按钮->click();
        EXPECT_EQ(shape(w), reordered(split("销售部 生产部 一车间 研发部 软件组")));
        w.确定按钮->click();
    });
    EXPECT_EQ(namesOf(storedDepartments()), split("销售部 生产部 一车间 研发部 软件组"));
}

TEST_F(AdjustDepartmentWindowTest, WithoutACurrentDepartmentOnlyAddTopWorks)
{
    struct Case {
        const char* name;
        QList<DepartmentRecord> records;
        Step prepare;
    };
    const std::vector<Case> cases = {
        {"right after opening", kTree, [](Editor&) {}},
        {"after the last department was deleted",
         {{QStringLiteral("甲"), QStringLiteral("001")}, {QStringLiteral("甲一"), QStringLiteral("001001")}},
         [](Editor& w) {
             choose(w, QStringLiteral("甲"));
             w.删除按钮->click();
             EXPECT_EQ(w.部门结构树型框->count(), 0);
         }},
        {"an empty table", {}, [](Editor&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeDepartments(c.records);
        edit([&](Editor& w) {
            c.prepare(w);
            const QStringList before = shape(w);
            // The name box is filled so that a missing name cannot be what stops the clicks; the
            // lack of a current department has to do it.
            typeName(w, QStringLiteral("新部门"));
            for (ui::Button* button : {w.添加按钮, w.修改按钮, w.删除按钮, w.上移按钮, w.下移按钮})
                button->click();
            EXPECT_EQ(shape(w), before);
            EXPECT_FALSE(w.上移按钮->isEnabled());
            EXPECT_FALSE(w.下移按钮->isEnabled());
            w.加顶项目按钮->click();
            // The new department is the last item, also in an empty tree, where the count goes
            // from 0 to 1.
            EXPECT_EQ(w.部门结构树型框->count(), before.size() + 1);
            EXPECT_EQ(w.部门结构树型框->itemText(w.部门结构树型框->count() - 1), QStringLiteral("新部门"));
            w.取消按钮->click();
        });
    }
}

TEST_F(AdjustDepartmentWindowTest, CancelLeavesTheFileAsItWas)
{
    makeDepartments(kTree);
    const QByteArray before = fileBytes();
    using Close = std::function<void(Editor&)>;
    // Both ways out without saving: the cancel button and closing the window. The edits before
    // them include a rename, a new department, a move and a deletion, so each kind of change has
    // to be dropped.
    for (const Close& close : {Close([](Editor& w) { w.取消按钮->click(); }), Close([](Editor& w) { w.close(); })}) {
        edit([&](Editor& w) {
            choose(w, QStringLiteral("总部"));
            typeName(w, QStringLiteral("总公司"));
            w.修改按钮->click();
            w.添加按钮->click();
            choose(w, QStringLiteral("研发部"));
            w.上移按钮->click();
            choose(w, QStringLiteral("销售部"));
            w.删除按钮->click();
            close(w);
            EXPECT_TRUE(w.isDestroyed());
        });
        EXPECT_EQ(storedDepartments(), kTree);
        // The raw bytes are compared besides the records, because a rewrite could store the same
        // records and still change the file.
        EXPECT_EQ(fileBytes(), before);
    }
}

TEST_F(AdjustDepartmentWindowTest, OkRewritesTheTableInTreeOrderAndReopeningShowsTheSameTree)
{
    // With a record no tree shows, and an orphan shown at the top level.
    QList<DepartmentRecord> records = kTree;
    // The code 0011 is not made of groups of three digits, so the record fits nowhere in a tree.
    // It must not get lost in a save, and it comes out after the shown departments although it was
    // fourth in the table. 009001 names a parent 009 that does not exist, which is why it appears
    // at the top level.
    records.insert(3, {QStringLiteral("坏码"), QStringLiteral("0011")});
    records.append({QStringLiteral("孤儿"), QStringLiteral("009001")});
    makeDepartments(records);
    QStringList shown;
    edit([&](Editor& w) {
        choose(w, QStringLiteral("总部"));
        typeName(w, QStringLiteral("总公司"));
        w.修改按钮->click();
        EXPECT_EQ(w.部门编码树型框->itemText(0), QStringLiteral("001"));
        choose(w, QStringLiteral("生产部"));
        typeName(w, QStringLiteral("二车间"));
        w.添加按钮->click();
        choose(w, QStringLiteral("研发部"));
        w.上移按钮->click();
        shown = shape(w);
        w.确定按钮->click();
        EXPECT_TRUE(w.isDestroyed());
    });
    const QList<DepartmentRecord> stored = storedDepartments();
    EXPECT_EQ(namesOf(stored), split("总公司 办公室 文书组 档案组 财务室 销售部 研发部 软件组 硬件组 测试班 "
                                     "生产部 一车间 二车间 孤儿 坏码"));
    EXPECT_EQ(stored.last(), (DepartmentRecord{QStringLiteral("坏码"), QStringLiteral("0011")}));
    // Position 12 follows from the move of 研发部 with its three descendants ahead of 生产部: ten
    // departments, then 生产部, 一车间 and the new one. Its code is 003002 because 一车间 holds 003001.
    EXPECT_EQ(stored.at(12), (DepartmentRecord{QStringLiteral("二车间"), QStringLiteral("003002")}));
    edit([&](Editor& w) {
        EXPECT_EQ(shape(w), shown);
        w.取消按钮->click();
    });
}

TEST_F(AdjustDepartmentWindowTest, SaveEmptiesNoOtherTable)
{
    const QString employees = gRunDirectory + QStringLiteral("数据库/员工信息.edb");
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"no department table", [] {}},
        {"a damaged department table",
         [] {
             QFile file(departmentTablePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a table file at all");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(departmentTablePath());
        c.prepare();
        // Empty when there is no department file. The comparison at the end then expects that the
        // refused save has written nothing there.
        const QByteArray departmentFile = fileBytes();
        db.close(employees);
        QFile::remove(employees);
        // The other table gets the same fields as the department table. A save that went to the
        // current table by mistake would therefore meet no missing field, and would show only in
        // the record 张三 and the count.
        ASSERT_TRUE(db.create(employees, departmentFields()));
        ASSERT_TRUE(db.open(employees));
        ASSERT_TRUE(db.append({FieldValue::text(QStringLiteral("张三")), FieldValue::text(QStringLiteral("001"))}));
        edit([&](Editor& w) {
            EXPECT_EQ(w.部门结构树型框->count(), 0);
            typeName(w, QStringLiteral("新部门"));
            w.加顶项目按钮->click();
            ASSERT_TRUE(db.select(employees));  // the other table is current when saving
            session.expectMessage(QStringLiteral("部门信息没有保存，部门信息表保持原样。"));
            w.确定按钮->click();
            // The edits are still there to save again or drop.
            EXPECT_FALSE(w.isDestroyed());
            EXPECT_EQ(w.部门结构树型框->count(), 1);
            w.取消按钮->click();
        });
        ASSERT_TRUE(db.select(employees));
        EXPECT_EQ(db.recordCount(), 1);
        EXPECT_EQ(fileBytes(), departmentFile);
    }
}

TEST_F(AdjustDepartmentWindowTest, ASaveFailingPartWayLeavesTheOldDepartmentsWhole)
{
    struct Case {
        const char* name;
        int appendsBefore;
        int writesBefore;
    };
    // Deleting 研发部 takes four of the twelve departments, so the save writes eight records with two
    // texts each, the name before the code. Six successful writes cover three departments, and the
    // seventh is the name of the fourth. The last code is write 16, so 2 * 8 - 1 = 15 writes go
    // before it.
    const std::vector<Case> cases = {
        {"the first append", 0, -1},
        {"an append in the middle", 5, -1},
        {"a name", -1, 6},
        {"the last code", -1, 2 * (int(kTree.size()) - 4) - 1},
    };
    // The failure box commits, as the program's wait does: the old records
    // are back in the file before it, for a kill there.
    ui::setCommitRoutine([this] { db.commit(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeDepartments(kTree);
        FailingDataAccess access(db);
        edit(
            [&](Editor& w) {
                choose(w, QStringLiteral("研发部"));
                w.删除按钮->click();
                // The counters are set right before 确定, so that they count the calls of the save
                // and nothing that came earlier.
                access.appendsBeforeFailure = c.appendsBefore;
                access.writesBeforeFailure = c.writesBefore;
                session.expectMessage(QStringLiteral("部门信息没有保存，部门信息表保持原样。"));
                w.确定按钮->click();
                // Looks at what the file itself holds while the window is still open, which is
                // what a program started again at this moment would find, and not at what db has
                // in memory.
                CommittedCopy file(departmentTablePath());
                LocalDataAccess inFile(file.database());
                EXPECT_EQ(readDepartmentRecords(inFile), kTree);
                EXPECT_FALSE(w.isDestroyed());
                w.取消按钮->click();
            },
            &access);
        EXPECT_EQ(storedDepartments(), kTree);
    }
}

TEST_F(AdjustDepartmentWindowTest, ASaveKilledPartWayLeavesTheOldDepartmentsWhole)
{
    // In this style the child is forked at EXPECT_EXIT and carries on from the state of this
    // process, so it saves over the very table that was made just before.
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* name;
        bool afterRemoval;
        int appendsBefore;
    };
    // Four appends go through and the fifth call ends the process, so four of the eight new
    // records were begun when it happens.
    const std::vector<Case> cases = {
        {"right after the removal", true, -1},
        {"half-way through the new records", false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeDepartments(kTree);
        // Runs only in the child process, so its window, its counters and its edits never reach
        // this one. Should the save come to its end without the kill, the exit status is missing
        // and the check fails.
        auto save = [&] {
            FailingDataAccess access(db);
            access.killAfterRemoval = c.afterRemoval;
            access.appendsBeforeKill = c.appendsBefore;
            edit(
                [](Editor& w) {
                    choose(w, QStringLiteral("研发部"));
                    w.删除按钮->click();
                    w.确定按钮->click();
                },
                &access);
        };
        EXPECT_EXIT(save(), testing::ExitedWithCode(kKilled), "");
        // Read after the child is gone: the stored table must give the twelve old departments,
        // neither an empty table nor a part of the new list.
        EXPECT_EQ(storedDepartments(), kTree);
    }
}
