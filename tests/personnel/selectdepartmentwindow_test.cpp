#include "personnel/selectdepartmentwindow.h"

#include "tests/personnel/departmentfixture.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/listbox.h"

#include <functional>

// Stands in for the employee editor: its department box, and the code its
// next save would write in gEmployeeDepartmentCode.
class StandInEmployeeEditor : public ui::Window {
    Q_OBJECT

public:
    StandInEmployeeEditor()
    {
        部门编辑框 = create<ui::EditBox>(QStringLiteral("部门编辑框"), 10, 10, 200, 20);
        部门编辑框->setText(QStringLiteral("原部门"));
    }
    // Blocks until the window closes, so the modal handler has to be registered before this call
    // and the results can be checked right after it.
    void chooseDepartment() { ui::loadModal<SelectDepartmentWindow>(*gDataAccess, 部门编辑框); }

    ui::EditBox* 部门编辑框;
};

namespace {

// 销售部 stands at positions 1 and 3 on purpose. Looking a code up by name would give 001001 for
// both; only the list position leads to 002001 for the second.
const QList<DepartmentRecord> kDepartments = {
    {QStringLiteral("总部"), QStringLiteral("001")},
    {QStringLiteral("销售部"), QStringLiteral("001001")},
    {QStringLiteral("分部"), QStringLiteral("002")},
    {QStringLiteral("销售部"), QStringLiteral("002001")},
};

QStringList codesOfDepartments()
{
    QStringList codes;
    for (const DepartmentRecord& r : kDepartments)
        codes << r.code;
    return codes;
}

}  // namespace

class SelectDepartmentWindowTest : public DepartmentTest {
protected:
    void SetUp() override
    {
        DepartmentTest::SetUp();
        makeDepartments(kDepartments);
        // As the table opener leaves it: open under its alias, another table current.
        ASSERT_TRUE(db.open(departmentTablePath(), kDepartmentTableAlias));
        // This table has the same fields as the department table, so a window that read the
        // current table instead of the aliased one would run without an error and list 员工表的.
        const QString other = gRunDirectory + QStringLiteral("数据库/员工.edb");
        ASSERT_TRUE(db.create(other, departmentFields()));
        ASSERT_TRUE(db.open(other));
        ASSERT_TRUE(db.append({FieldValue::text(QStringLiteral("员工表的")), FieldValue::text(QStringLiteral("009"))}));
        gEmployeeDepartmentCode = QStringLiteral("原码");
        editor = ui::loadModeless<StandInEmployeeEditor>();
        ASSERT_NE(editor, nullptr);
    }

    QStringList listed(const SelectDepartmentWindow& w)
    {
        QStringList texts;
        for (int i = 0; i < w.部门列表框->count(); ++i)
            texts << w.部门列表框->itemText(i);
        return texts;
    }

    // Stays null if an assertion in SetUp fails before the load; GoogleTest then skips the test
    // body, so the tests use it without checking.
    StandInEmployeeEditor* editor = nullptr;
};

TEST_F(SelectDepartmentWindowTest, AChoiceSetsTheBoxAndTheCodeByListPosition)
{
    struct Case {
        const char* name;
        int item;
        std::function<void(SelectDepartmentWindow&)> confirm;
        QString box;
        QString code;
    };
    const std::vector<Case> cases = {
        {"确定 on the second of two equal names", 3, [](SelectDepartmentWindow& w) { w.确定按钮->click(); },
         QStringLiteral("销售部"), QStringLiteral("002001")},
        {"double click on the first of them", 1,
         [](SelectDepartmentWindow& w) { Q_EMIT w.部门列表框->doubleClicked(); }, QStringLiteral("销售部"),
         QStringLiteral("001001")},
        {"a top-level department", 0, [](SelectDepartmentWindow& w) { w.确定按钮->click(); },
         QStringLiteral("总部"), QStringLiteral("001")},
    };
    // The cases share one editor and nothing is reset between them. Their codes differ (002001,
    // 001001, 001), so a case that wrote nothing would still show the code of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in the handler, because a window that never opened would skip the expectations in
        // there without failing any of them.
        bool ran = false;
        session.onModal<SelectDepartmentWindow>([&](SelectDepartmentWindow& w) {
            ran = true;
            EXPECT_EQ(w.windowTitle(), QStringLiteral("选择所在部门"));
            EXPECT_EQ(listed(w), (QStringList{QStringLiteral("总部"), QStringLiteral("销售部"), QStringLiteral("分部"),
                                              QStringLiteral("销售部")}));
            // The codes run parallel to the list: item 3 is paired with the code at index 3, here
            // 002001.
            EXPECT_EQ(gSelectableDepartmentCodes, codesOfDepartments());
            w.部门列表框->chooseItem(c.item);
            c.confirm(w);
            EXPECT_TRUE(w.isDestroyed());
        });
        editor->chooseDepartment();
        EXPECT_TRUE(ran);
        EXPECT_EQ(editor->部门编辑框->text(), c.box);
        EXPECT_EQ(gEmployeeDepartmentCode, c.code);
        // The codes are there only while the window is open; leftovers would shift the positions
        // at the next opening.
        EXPECT_TRUE(gSelectableDepartmentCodes.isEmpty());
    }
    // Only the editor's box and code changed: the table is as it was.
    EXPECT_EQ(storedDepartments(), kDepartments);
}

TEST_F(SelectDepartmentWindowTest, NoSelectionAsksForOneAndStaysOpen)
{
    session.onModal<SelectDepartmentWindow>([&](SelectDepartmentWindow& w) {
        // Announced before the click, since the message comes up while the click is being handled.
        session.expectMessage(QStringLiteral("请选择一个部门"));
        w.确定按钮->click();
        EXPECT_FALSE(w.isDestroyed());
        session.expectMessage(QStringLiteral("请选择一个部门"));
        Q_EMIT w.部门列表框->doubleClicked();
        EXPECT_FALSE(w.isDestroyed());
        // A refused confirm must leave the codes in place, or a choice made afterwards in the same
        // window would find none.
        EXPECT_EQ(gSelectableDepartmentCodes.size(), kDepartments.size());
        w.取消按钮->click();
    });
    editor->chooseDepartment();
    ASSERT_EQ(session.messages().size(), 2);
    EXPECT_EQ(session.messages()[0].title, QStringLiteral("信息"));
    EXPECT_EQ(session.messages()[0].icon, ui::MessageIcon::None);
    EXPECT_EQ(session.messages()[0].buttons, ui::MessageButtons::Ok);
    EXPECT_EQ(editor->部门编辑框->text(), QStringLiteral("原部门"));
    EXPECT_EQ(gEmployeeDepartmentCode, QStringLiteral("原码"));
}

TEST_F(SelectDepartmentWindowTest, CancellingKeepsTheEditorsChoiceAndReopeningListsEachOnce)
{
    using Close = std::function<void(SelectDepartmentWindow&)>;
    for (const Close& close : {Close([](SelectDepartmentWindow& w) { w.取消按钮->click(); }),
                               Close([](SelectDepartmentWindow& w) { w.close(); })}) {
        session.onModal<SelectDepartmentWindow>([&](SelectDepartmentWindow& w) {
            // An item is selected before closing, so the test shows that a selection alone writes
            // nothing without a confirm.
            w.部门列表框->chooseItem(2);
            close(w);
            EXPECT_TRUE(w.isDestroyed());
        });
        editor->chooseDepartment();
        EXPECT_EQ(editor->部门编辑框->text(), QStringLiteral("原部门"));
        EXPECT_EQ(gEmployeeDepartmentCode, QStringLiteral("原码"));
        EXPECT_TRUE(gSelectableDepartmentCodes.isEmpty());
    }
    session.onModal<SelectDepartmentWindow>([&](SelectDepartmentWindow& w) {
        // This is the third opening in the test. Lists that were added to instead of refilled
        // would hold 12 entries by now, not 4.
        EXPECT_EQ(w.部门列表框->count(), kDepartments.size());
        EXPECT_EQ(gSelectableDepartmentCodes.size(), kDepartments.size());
        w.部门列表框->chooseItem(2);
        w.确定按钮->click();
    });
    editor->chooseDepartment();
    EXPECT_EQ(editor->部门编辑框->text(), QStringLiteral("分部"));
    EXPECT_EQ(gEmployeeDepartmentCode, QStringLiteral("002"));
}

TEST_F(SelectDepartmentWindowTest, NoDepartmentsToChooseFrom)
{
    struct Case {
        const char* name;
        // Returns void because ASSERT_TRUE needs that inside a lambda; a failure there leaves only
        // the lambda, and the test goes on.
        std::function<void()> prepare;
    };
    // The order counts: the first case leaves the department table open and empty, and the second
    // closes it.
    const std::vector<Case> cases = {
        {"an empty table", [this] { makeDepartments({}); ASSERT_TRUE(db.open(departmentTablePath())); }},
        // Not the current table's records instead.
        {"a table that is not open", [this] { db.close(departmentTablePath()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        session.onModal<SelectDepartmentWindow>([&](SelectDepartmentWindow& w) {
            EXPECT_EQ(w.部门列表框->count(), 0);
            EXPECT_TRUE(gSelectableDepartmentCodes.isEmpty());
            session.expectMessage(QStringLiteral("请选择一个部门"));
            w.确定按钮->click();
            w.取消按钮->click();
        });
        editor->chooseDepartment();
        EXPECT_EQ(gEmployeeDepartmentCode, QStringLiteral("原码"));
    }
}

#include "selectdepartmentwindow_test.moc"
