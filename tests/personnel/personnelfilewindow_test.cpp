/*
 * Drives the personnel list window against a small, known set of departments and employees, by its
 * tree, toolbar, menu and direct handler calls. SetUp stores the records and fills the gPersonnel
 * globals, open() loads the window, and a test then compares what the list shows with what the
 * table holds. Message answers and handlers for modal windows go to the session before the action
 * that needs them, since that action runs through to its end in one call. The employee table is
 * expected to be closed between actions, which lets tests swap its file and check that the next
 * action notices.
 */
#include "personnel/personnelfilewindow.h"

#include "personnel/employeeinfowindow.h"
#include "personnel/personaltemplatewindow.h"
#include "personnel/selectdepartmentwindow.h"
#include "tests/personnel/employeefixture.h"
#include "tests/rawsql.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/listbox.h"
#include "ui/reportlist.h"
#include "ui/templategrid.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace {

// Given to the session before a delete together with the answer to pick; a No has to leave both
// the table and the list as they were.
const QString kDeleteQuestion = QStringLiteral("是否要彻底删除这条记录？");

// The records are chosen so that a wrong match shows: department codes nest by prefix, one
// employee has no code, one has a code that no department carries, and one department is named
// like the tree's show-all item.
class PersonnelFileTest : public EmployeeTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the departments and employees below are added on
        // top of what it sets up.
        EmployeeTest::SetUp();
        // 001 is the parent of 001001, and that of 001001001. 003 bears the same text as the
        // tree's closing item, so a search by text alone cannot tell the two apart.
        addDepartments({{u("总部"), u("001")},
                        {u("销售部"), u("001001")},
                        {u("一组"), u("001001001")},
                        {u("分部"), u("002")},
                        {u("显示全部"), u("003")}});
        // E5 (no code) and E6 (code 009, no such department) can be reached only through the full
        // list. E3 to E7 are given no age, which the filter 年龄=0 relies on.
        addEmployees({{.number = u("E1"), .name = u("张三"), .departmentCode = u("001"), .age = 30},
                      {.number = u("E2"), .name = u("李四"), .departmentCode = u("001001"), .age = 41},
                      {.number = u("E3"), .name = u("王五"), .departmentCode = u("001001001")},
                      {.number = u("E4"), .name = u("赵六"), .departmentCode = u("002")},
                      {.number = u("E5"), .name = u("无部门"), .departmentCode = QString()},
                      {.number = u("E6"), .name = u("撤销的"), .departmentCode = u("009")},
                      {.number = u("E7"), .name = u("叫显示全部的"), .departmentCode = u("003")}});
        // As the main window hands them over.
        gPersonnelTablePath = employeePath();
        // Matches nobody on purpose: if the opening did not clear this filter, the list would come
        // up empty and the first test would fail.
        gPersonnelFilter = u("员工姓名=ABC");
        // The order fixes the column indexes used below: 0 number, 1 name, 2 department code, 3
        // age.
        gPersonnelColumnFields = {u("员工编号"), u("员工姓名"), u("部门编码"), u("年龄")};
        gPersonnelColumnCaptions = gPersonnelColumnFields;
    }

    // The window takes its table path and columns from the globals, so they must be set before
    // this call. ASSERT macros need a function returning void, so this one only records a failure
    // and callers check for null themselves.
    PersonnelFileWindow* open()
    {
        PersonnelFileWindow* w = ui::loadModeless<PersonnelFileWindow>();
        EXPECT_NE(w, nullptr);
        return w;
    }

    // Gives the cells from top to bottom, so one comparison with a string list checks the count,
    // the order and the text together. A list without rows gives an empty result.
    static QStringList column(const PersonnelFileWindow& w, int c)
    {
        QStringList cells;
        for (int r = 0; r < w.超级列表框1->rowCount(); ++r)
            cells << w.超级列表框1->cellText(r, c);
        return cells;
    }
    // Returns the first item at or after from with exactly this text, or -1. For "显示全部" that is
    // the department 003, not the closing item, which tests reach as count() - 1.
    static int treeItem(const PersonnelFileWindow& w, const QString& text, int from = 0)
    {
        for (int i = from; i < w.部门树型框->count(); ++i) {
            if (w.部门树型框->itemText(i) == text)
                return i;
        }
        return -1;
    }
    // Relies on the number standing in column 0. The comparison is exact, so "E1" and "E1 " are
    // different rows; a number that is not listed gives -1.
    static int listRow(const PersonnelFileWindow& w, const QString& number)
    {
        return int(column(w, 0).indexOf(number));
    }

    // In the order of insertion, which the list and storedNumbers() are both expected to keep.
    const QStringList allNumbers = {u("E1"), u("E2"), u("E3"), u("E4"), u("E5"), u("E6"), u("E7")};
};

// The show-all item is the last one and has no parent, so it is told from the department of the
// same name by its place.
TEST_F(PersonnelFileTest, OpeningSelectsShowAllAndListsEveryEmployee)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("人事档案"));
    const int last = w->部门树型框->count() - 1;
    EXPECT_EQ(w->部门树型框->itemText(last), u("显示全部"));
    EXPECT_EQ(w->部门树型框->parentItem(last), -1);
    EXPECT_EQ(w->部门树型框->currentItem(), last);
    EXPECT_EQ(gPersonnelFilter, QString());
    EXPECT_EQ(column(*w, 0), allNumbers);
    EXPECT_EQ(w->超级列表框1->columnHeading(1), u("员工姓名"));
    EXPECT_EQ(w->超级列表框1->columnWidth(1), 80);
    // A number field through the number-to-text conversion, a text field as it is.
    EXPECT_EQ(w->超级列表框1->cellText(1, 3), u("41"));
    EXPECT_EQ(w->超级列表框1->cellText(1, 1), u("李四"));
    // The employee table is open only while the list is filled.
    EXPECT_FALSE(db.isOpen(employeePath()));
}

// With an empty department and false as second argument, gPersonnelFilter alone decides which
// employees are listed.
TEST_F(PersonnelFileTest, AFillNotByDepartmentTakesEveryMatchOfTheFilter)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    const std::pair<const char*, QStringList> cases[] = {
        {"员工姓名=王五", {u("E3")}},
        {"年龄=0", {u("E3"), u("E4"), u("E5"), u("E6"), u("E7")}},
        {"员工姓名=ABC", {}},
        {"", allNumbers},
    };
    // The same window is refilled for each case, so rows left over from the case before would show
    // up as a mismatch.
    for (const auto& [filter, numbers] : cases) {
        gPersonnelFilter = u(filter);
        w->loadList(QString(), false);
        EXPECT_EQ(column(*w, 0), numbers) << filter;
    }
}

// A department takes each employee whose code starts with its own: 001 takes 001, 001001 and
// 001001001 but not 002, while 001001 leaves out E1, whose code is shorter.
TEST_F(PersonnelFileTest, ADepartmentListsItsOwnEmployeesAndThoseBelowIt)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    const std::pair<const char*, QStringList> cases[] = {
        {"总部", {u("E1"), u("E2"), u("E3")}},
        {"销售部", {u("E2"), u("E3")}},
        {"一组", {u("E3")}},
        {"分部", {u("E4")}},
    };
    for (const auto& [name, numbers] : cases) {
        // Changing the current item is enough to refill the list; no load is called here.
        w->部门树型框->setCurrentItem(treeItem(*w, u(name)));
        EXPECT_EQ(column(*w, 0), numbers) << name;
    }
    // A department that is itself named "显示全部" lists everyone, as the item does.
    w->部门树型框->setCurrentItem(treeItem(*w, u("显示全部")));
    EXPECT_EQ(column(*w, 0), allNumbers);
    // Narrows the list to E4 first. Without this step the list would already hold everyone, and
    // the move to the last item would prove nothing.
    w->部门树型框->setCurrentItem(treeItem(*w, u("分部")));
    w->部门树型框->setCurrentItem(w->部门树型框->count() - 1);
    EXPECT_EQ(column(*w, 0), allNumbers);
    EXPECT_FALSE(db.isOpen(employeePath()));
}

// An empty id has two causes, no current row and no number column, and what follows shows how
// modify and delete treat it.
TEST_F(PersonnelFileTest, NoRowOrNoNumberColumnGivesTheEmptyId)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->employeeIdColumn(), 0);
    EXPECT_EQ(w->selectedEmployeeId(), QString());
    w->超级列表框1->setCurrentRow(2);
    EXPECT_EQ(w->selectedEmployeeId(), u("E3"));
    // Only the global changes; the open window still shows its old columns with row 2 current. The
    // id turns empty all the same, because the number column is looked up in the global at each
    // call.
    gPersonnelColumnFields = {u("员工姓名"), u("年龄")};
    EXPECT_EQ(w->employeeIdColumn(), -1);
    EXPECT_EQ(w->selectedEmployeeId(), QString());

    // Modify with the id "": the editor shows the first employee.
    session.onModal<EmployeeInfoWindow>([](EmployeeInfoWindow& e) {
        // Mode 2 is the editor opened to modify; adding opens it with mode 1.
        EXPECT_EQ(gEmployeeFormMode, 2);
        EXPECT_EQ(e.编号编辑框->text(), u("E1"));
        e.关闭按钮->click();
    });
    w->onModifySelected();
    // Delete with the id "": nothing is removed.
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
    // The question still comes and is answered with Yes, so it is the empty id and not the answer
    // that keeps the records.
    w->onDeleteSelected();
    EXPECT_EQ(storedNumbers(), allNumbers);
}

// The added records are near twins of others: a number with a trailing blank, one with a quote and
// an operator, and two with no number at all.
TEST_F(PersonnelFileTest, DeleteRemovesExactlyTheSelectedEmployee)
{
    addEmployees({{.number = u("E1 "), .name = u("带空格")},
                  {.number = u("E1' or 1"), .name = u("带引号")},
                  {.number = QString(), .name = u("无编号一")},
                  {.number = QString(), .name = u("无编号二")}});
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Mirrors the table as it should stand; each confirmed delete below takes one entry out of it.
    QStringList expected = allNumbers + QStringList{u("E1 "), u("E1' or 1"), QString(), QString()};

    w->超级列表框1->setCurrentRow(listRow(*w, u("E1 ")));
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::No);
    w->onDeleteSelected();
    EXPECT_EQ(storedNumbers(), expected);
    EXPECT_EQ(column(*w, 0), expected);
    EXPECT_EQ(session.messages().last().title, u("提示"));

    // Deleting "E1 " has to leave "E1" in place, and the quoted number has to match as plain text,
    // not as part of a condition.
    for (const QString& number : {u("E1 "), u("E1' or 1"), u("E4")}) {
        w->超级列表框1->setCurrentRow(listRow(*w, number));
        session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
        w->onDeleteSelected();
        expected.removeOne(number);
        EXPECT_EQ(storedNumbers(), expected) << number.toStdString();
        EXPECT_EQ(column(*w, 0), expected);
    }
    // A stored employee without a number is deleted too: the row's own one.
    w->超级列表框1->setCurrentRow(int(column(*w, 1).indexOf(u("无编号二"))));
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
    w->onDeleteSelected();
    // Both remaining blanks are equal strings, so this list cannot tell which employee went; the
    // two name checks below do.
    expected.removeLast();
    EXPECT_EQ(storedNumbers(), expected);
    EXPECT_TRUE(column(*w, 1).contains(u("无编号一")));
    EXPECT_FALSE(column(*w, 1).contains(u("无编号二")));
    EXPECT_FALSE(db.isOpen(employeePath()));
}

// Another window (here a second 人事档案 and its editor) renumbers or deletes
// employees while this list still shows them. Modify, delete and print of a
// row whose record no longer carries the row's number act on nobody: they
// say that the list is out of date and refill it.
TEST_F(PersonnelFileTest, AnOutOfDateRowIsNeverActedOnAndTheListIsRefilled)
{
    // The notice expected whenever a row no longer stands for the record it was filled from.
    const QString outOfDate = u("列表内容已过期，已重新载入，请重新选择后再操作。");
    // listRow gives -1 for a number that is not listed; the assertion reports that here, before an
    // action runs without a row.
    auto select = [&](PersonnelFileWindow& w, const QString& number) {
        w.超级列表框1->setCurrentRow(listRow(w, number));
        ASSERT_GE(w.超级列表框1->currentRow(), 0) << number.toStdString();
    };
    // Saves the new number through the real editor and closes it. The handler is registered first,
    // because onModifySelected returns only after the editor is closed.
    auto renumber = [&](PersonnelFileWindow& w, const QString& from, const QString& to) {
        select(w, from);
        session.onModal<EmployeeInfoWindow>([to](EmployeeInfoWindow& e) {
            e.编号编辑框->setText(to);
            e.保存按钮->click();
            e.关闭按钮->click();
        });
        w.onModifySelected();
    };
    auto remove = [&](PersonnelFileWindow& w, const QString& number) {
        select(w, number);
        session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
        w.onDeleteSelected();
    };
    struct Case {
        const char* label;
        std::function<void(PersonnelFileWindow&)> elsewhere;  // in the other window
        const char* row;
        std::function<void(PersonnelFileWindow&)> action;
        bool asks = false;  // the delete question comes first
    };
    // The cases share one table, so each uses employees that the earlier ones left alone. In the
    // second, b's row E4 is 赵六; the other window deletes him and gives E4 to 无部门. A match by
    // number alone would then delete the wrong person.
    const Case cases[] = {
        {"modify of a renumbered employee", [&](PersonnelFileWindow& a) { renumber(a, u("E2"), u("E20")); }, "E2",
         [](PersonnelFileWindow& b) { b.onModifySelected(); }},
        {"delete of a deleted employee whose number another took",
         [&](PersonnelFileWindow& a) {
             remove(a, u("E4"));
             renumber(a, u("E5"), u("E4"));
         },
         "E4", [](PersonnelFileWindow& b) { b.onDeleteSelected(); }, true},
        {"print of a renumbered employee whose number another took",
         [&](PersonnelFileWindow& a) {
             renumber(a, u("E6"), u("E60"));
             renumber(a, u("E7"), u("E6"));
         },
         "E6", [](PersonnelFileWindow& b) { b.onPrintSelected(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both windows load before anything changes, so b keeps the old rows while a makes the
        // change.
        PersonnelFileWindow* b = open();
        PersonnelFileWindow* a = open();
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        c.elsewhere(*a);
        // Taken after the other window's change and before b acts: b's action may alter nothing in
        // the table, and its refilled list has to equal this state.
        const QStringList numbers = storedNumbers();
        const QStringList names = column(*a, 1);
        // The other window's changes may have opened editors already, so the check is that b adds
        // none to this count.
        const int editors = int(session.modalLoads().size());
        select(*b, u(c.row));
        // The delete question comes before the record is checked, so the notice follows even a
        // Yes.
        if (c.asks)
            session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
        session.expectMessage(outOfDate);
        c.action(*b);
        ASSERT_FALSE(session.messages().isEmpty());
        EXPECT_EQ(session.messages().last().title, u("提示"));
        EXPECT_EQ(storedNumbers(), numbers);
        EXPECT_EQ(column(*b, 0), numbers);
        EXPECT_EQ(column(*b, 1), names);
        EXPECT_EQ(session.modalLoads().size(), editors);
        EXPECT_EQ(ui::loadedWindow<PersonalTemplateWindow>(), nullptr);
        ui::destroyWindow(a);
        ui::destroyWindow(b);
    }

    // A row whose employee has only changed otherwise is still its employee.
    PersonnelFileWindow* b = open();
    PersonnelFileWindow* a = open();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Only the name changes here, so b's row still says 张三 while the record says 张三改. The editor
    // opened from b has to show the new name without a notice.
    select(*a, u("E1"));
    session.onModal<EmployeeInfoWindow>([](EmployeeInfoWindow& e) {
        e.姓名编辑框->setText(u("张三改"));
        e.保存按钮->click();
        e.关闭按钮->click();
    });
    a->onModifySelected();
    select(*b, u("E1"));
    session.onModal<EmployeeInfoWindow>([](EmployeeInfoWindow& e) {
        EXPECT_EQ(e.姓名编辑框->text(), u("张三改"));
        e.关闭按钮->click();
    });
    b->onModifySelected();
    // remove() selects the row again, which it must, since the refill after the editor drops the
    // selection.
    remove(*b, u("E1"));
    EXPECT_FALSE(storedNumbers().contains(u("E1")));
}

// The employee table's file goes (missing) or is overwritten (damaged) while
// the list shows it, or its ids pass what a list row carries (32 bits); the
// list closed the table after its fill, so the next action opens the file
// again. The opening, 添加, 删除, 修改, 打印 and a refill each name the file
// once with the engine's reason and write nothing; the actions act on nobody
// and leave the rows as they were.
TEST_F(PersonnelFileTest, AnEmployeeFileThatCannotBeReadIsNamedAndNothingIsActedOn)
{
    const QString path = employeePath();
    // The intact file, kept in memory so that each case can start from the same table.
    QByteArray good;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        good = file.readAll();
    }
    enum class Breakage { Missing, Damaged, IdsPast32Bits };
    // The table has to be closed here; with it open, the next action could go on with the old
    // contents and never meet the broken file.
    auto breakFile = [&](Breakage kind) {
        ASSERT_FALSE(db.isOpen(path));
        if (kind == Breakage::IdsPast32Bits) {
            // 4294967297 is 2^32 + 1, so the next id no longer fits into 32 bits although the file
            // itself stays readable SQL.
            runSql(path, "UPDATE tdb_meta SET value = 4294967297 WHERE name = 'next_id'");
            return;
        }
        ASSERT_TRUE(QFile::remove(path));
        if (kind == Breakage::Damaged) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
        }
    };
    // The result of the removal is ignored, because in the missing case there is nothing to
    // remove.
    auto restore = [&] {
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
    };
    // A file that cannot be opened gives the word "missing". An action that created a new file in
    // its place would therefore change the result and be caught.
    auto fileBytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    };
    struct Case {
        const char* label;
        std::function<void(PersonnelFileWindow&)> action;
        bool asks = false;       // the delete question comes first
        bool keepsRows = true;   // an action, not a refill
        QStringList listedAfter; // by the refill once the file is back
    };
    // Buttons 0, 1, 3 and 5 are add, modify, delete and print; 2 and 4 are separators. Row 1 in
    // the double click is E2, the row selected beforehand.
    const Case cases[] = {
        {"添加", [](PersonnelFileWindow& w) { w.工具条1->button(0)->click(); }, false, true, allNumbers},
        {"删除", [](PersonnelFileWindow& w) { w.工具条1->button(3)->click(); }, true, true, allNumbers},
        {"修改", [](PersonnelFileWindow& w) { w.工具条1->button(1)->click(); }, false, true, allNumbers},
        {"修改 by a double click", [](PersonnelFileWindow& w) { Q_EMIT w.超级列表框1->rowActivated(1); }, false, true,
         allNumbers},
        {"打印", [](PersonnelFileWindow& w) { w.工具条1->button(5)->click(); }, false, true, allNumbers},
        {"a department's refill",
         [&](PersonnelFileWindow& w) { w.部门树型框->setCurrentItem(treeItem(w, u("销售部"))); }, false, false,
         {u("E2"), u("E3")}},
    };
    const std::pair<Breakage, const char*> breakages[] = {
        {Breakage::Missing, "missing"}, {Breakage::Damaged, "damaged"}, {Breakage::IdsPast32Bits, "ids past 32 bits"}};
    for (const auto& [kind, kindLabel] : breakages) {
        {
            SCOPED_TRACE(testing::Message() << kindLabel << " at the opening");
            breakFile(kind);
            const QByteArray broken = fileBytes();
            const QString reason = openFailureReason(path);
            // Messages add up over the whole test, so only those from this index on belong to the
            // case.
            const qsizetype start = session.messages().size();
            session.answerMessage(ui::MessageAnswer::Ok);
            PersonnelFileWindow* w = open();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(openFailuresTold(start, path, reason), 1);
            EXPECT_EQ(session.messages().size(), start + 1);
            EXPECT_EQ(w->超级列表框1->rowCount(), 0);
            // The departments are still loaded and show-all is still selected; only the employee
            // list stays empty.
            EXPECT_EQ(w->部门树型框->currentItem(), w->部门树型框->count() - 1);
            EXPECT_EQ(gPersonnelFilter, QString());
            EXPECT_EQ(fileBytes(), broken);
            restore();
            // Runs the refill for the current tree item, which shows that the window recovers once
            // the file is back, without being opened again.
            w->onDepartmentTreeSelected();
            EXPECT_EQ(column(*w, 0), allNumbers);
            ui::destroyWindow(w);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.label << ", " << kindLabel);
            PersonnelFileWindow* w = open();
            ASSERT_NE(w, nullptr);
            w->超级列表框1->setCurrentRow(listRow(*w, u("E2")));
            const QStringList rows = column(*w, 0);
            breakFile(kind);
            const QByteArray broken = fileBytes();
            const QString reason = openFailureReason(path);
            const qsizetype start = session.messages().size();
            if (c.asks)
                session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
            session.answerMessage(ui::MessageAnswer::Ok);
            c.action(*w);
            EXPECT_EQ(openFailuresTold(start, path, reason), 1);
            // A delete brings two messages, its question and then the failure; the other cases
            // bring the failure alone.
            EXPECT_EQ(session.messages().size(), start + (c.asks ? 2 : 1));
            EXPECT_EQ(fileBytes(), broken);
            // No case here may get as far as an editor, so the list of modal windows stays empty
            // throughout the test.
            EXPECT_TRUE(session.modalLoads().isEmpty());
            EXPECT_EQ(ui::loadedWindow<PersonalTemplateWindow>(), nullptr);
            if (c.keepsRows) {
                EXPECT_EQ(column(*w, 0), rows);
                EXPECT_EQ(w->selectedEmployeeId(), u("E2"));
            }
            restore();
            w->onDepartmentTreeSelected();
            // The department case expects E2 and E3 because the tree stays on 销售部 even though its
            // first refill failed.
            EXPECT_EQ(column(*w, 0), c.listedAfter);
            ui::destroyWindow(w);
        }
    }
}

// Each employee is added to 销售部 (001001) whatever the tree shows, so the list has to follow the
// stored code and not the place where the adding began.
TEST_F(PersonnelFileTest, AnAddedEmployeeIsListedOnlyUnderItsDepartment)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    // The answer for the department picker is registered along with the editor's, because the
    // picker opens from inside the editor when its button is clicked.
    auto addUnderSales = [&](const QString& number) {
        session.onModal<SelectDepartmentWindow>([](SelectDepartmentWindow& s) {
            s.部门列表框->setSelectedIndex(1);  // 销售部
            s.确定按钮->click();
        });
        session.onModal<EmployeeInfoWindow>([number](EmployeeInfoWindow& e) {
            EXPECT_EQ(gEmployeeFormMode, 1);
            EXPECT_EQ(e.编号编辑框->text(), QString());
            e.编号编辑框->setText(number);
            e.选择部门图形按钮->click();
            e.保存按钮->click();
            e.关闭按钮->click();
        });
        w->工具条1->button(0)->click();
    };
    w->部门树型框->setCurrentItem(treeItem(*w, u("分部")));
    addUnderSales(u("N1"));
    // N1 has the code 001001, which is not below 002, so the list still shows E4 alone.
    EXPECT_EQ(column(*w, 0), QStringList{u("E4")});
    w->部门树型框->setCurrentItem(treeItem(*w, u("总部")));
    addUnderSales(u("N2"));
    // N1 appears when the tree moves to 总部, N2 with the refill after its own adding; both codes
    // start with 001.
    EXPECT_EQ(column(*w, 0), (QStringList{u("E1"), u("E2"), u("E3"), u("N1"), u("N2")}));
    EXPECT_EQ(storedOne(u("N1"), u("部门编码")), u("001001"));
}

TEST_F(PersonnelFileTest, ToolbarMenuAndPopUpRunTheActions)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->工具条1->entryCount(), 6);
    EXPECT_TRUE(w->工具条1->isSeparator(2));
    EXPECT_TRUE(w->工具条1->isSeparator(4));
    // Separators are written as "-", so one list describes the whole menu and serves again for the
    // pop-up below.
    QStringList menu;
    for (QAction* action : w->编辑菜单->actions())
        menu << (action->isSeparator() ? u("-") : action->text());
    EXPECT_EQ(menu, (QStringList{u("添加"), u("修改"), u("删除"), u("-"), u("打印")}));

    w->超级列表框1->setCurrentRow(1);
    session.onModal<EmployeeInfoWindow>([](EmployeeInfoWindow& e) {
        EXPECT_EQ(gEmployeeFormMode, 2);
        EXPECT_EQ(e.编号编辑框->text(), u("E2"));
        e.关闭按钮->click();
    });
    w->工具条1->button(1)->click();
    // The refill after the editor loses the selection.
    EXPECT_EQ(w->超级列表框1->currentRow(), -1);

    w->超级列表框1->setCurrentRow(2);
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::No);
    w->工具条1->button(3)->click();
    // Answering No left row 2 current, so print takes E3 without a new selection.
    w->工具条1->button(5)->click();
    auto* shown = ui::loadedWindow<PersonalTemplateWindow>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(gTemplateEmployeeId, u("E3"));

    // A right click in the list pops up the menu 编辑; its 删除 asks.
    session.answerPopup(u("删除"));
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::No);
    Q_EMIT w->超级列表框1->contextMenuRequested(QPoint(10, 10));
    ASSERT_EQ(session.popups().size(), 1);
    EXPECT_EQ(session.popups().at(0).items, menu);
    // The template window is modeless and does not count here; the one entry is the editor opened
    // by the modify button.
    EXPECT_EQ(session.modalLoads(), QStringList{u("EmployeeInfoWindow")});
}

TEST_F(PersonnelFileTest, PrintingTwiceReplacesTheTemplateWindow)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->超级列表框1->setCurrentRow(listRow(*w, u("E2")));
    w->onPrintSelected();
    // A QPointer turns null when its object is deleted, so the first window can still be asked
    // about after the second print.
    QPointer<PersonalTemplateWindow> first = ui::loadedWindow<PersonalTemplateWindow>();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(gTemplateEmployeeTablePath, employeePath());
    EXPECT_EQ(gTemplateFilePath, dataFolder() + u("/表格模板.grd"));
    // Fields, rows and columns belong together by index: entry 1, the photo, goes to column 9, and
    // entry 17, the last, to row 22.
    EXPECT_EQ(gTemplateFields.size(), 18);
    EXPECT_EQ(gTemplateFields.at(1), u("像片"));
    EXPECT_EQ(gTemplateRows.at(17), u("22"));
    EXPECT_EQ(gTemplateColumns.at(1), u("9"));

    w->超级列表框1->setCurrentRow(listRow(*w, u("E3")));
    w->onPrintSelected();
    // Either outcome will do: the object is gone, or it is marked as destroyed and merely not
    // deleted yet.
    EXPECT_TRUE(first.isNull() || first->isDestroyed());
    // Counts over the loaded windows, since looking up a single one would not reveal a second.
    int templates = 0;
    for (ui::Window* open : ui::loadedWindows())
        templates += qobject_cast<PersonalTemplateWindow*>(open) ? 1 : 0;
    EXPECT_EQ(templates, 1);
    auto* second = ui::loadedWindow<PersonalTemplateWindow>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->表格1->shown().cellAt(8, 2)->text, u("E3"));
}

TEST_F(PersonnelFileTest, ResizingLaysOutTreeAndList)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    for (const QSize outer : {QSize(900, 700), QSize(707, 491), QSize(1200, 520)}) {
        w->setOuterSize(outer.width(), outer.height());
        // The tree spans x 4 to 164 and the list starts at 168, a gap of 4. With a client width of
        // 800 the list is 630 wide and ends at 798, 2 pixels from the edge.
        const int top = w->工具条1->y() + ui::clientSize(w->工具条1).height() + 4;
        const int height = w->clientHeight() - w->工具条1->height() - 5;
        EXPECT_EQ(w->部门树型框->geometry(), QRect(4, top, 160, height));
        EXPECT_EQ(w->超级列表框1->geometry(), QRect(168, top, w->clientWidth() - 160 - 10, height));
    }
}

TEST_F(PersonnelFileTest, DestroyingTheWindowClosesTheEmployeeTable)
{
    PersonnelFileWindow* w = open();
    ASSERT_NE(w, nullptr);
    // The window closes the table after its fill, so the test opens it again; otherwise the last
    // check would hold even if destroying the window did nothing.
    ASSERT_TRUE(db.open(employeePath()));
    ui::destroyWindow(w);
    EXPECT_FALSE(db.isOpen(employeePath()));
}

}  // namespace
