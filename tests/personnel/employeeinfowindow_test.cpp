/*
 * Drives the employee editor the way a user does: each test puts rows into the table files, opens
 * the window modally with a script that sets boxes and clicks buttons, then checks the globals and
 * reads the stored records back. The window exists only while its script runs, so answers for
 * message boxes, file dialogs and the department window are queued before the editor opens. Mode 2
 * opens an existing employee and mode 1 starts a new one. The globals for the shown number, the
 * pending new record and the chosen entries outlive a window, and several tests depend on that.
 * Refused actions are checked by comparing whole tables or raw files, so a partial write shows
 * too.
 */
#include "personnel/employeeinfowindow.h"
#include "personnel/selectdepartmentwindow.h"

#include "data/conversions.h"
#include "tests/committedcopy.h"
#include "tests/personnel/employeefixture.h"
#include "tests/rawsql.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/datepicker.h"
#include "ui/editbox.h"
#include "ui/listbox.h"
#include "ui/picturebox.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTemporaryFile>

#include <cstdlib>

#include <sys/stat.h>

namespace {

// The two number messages and the delete question as the tests expect them from the editor, kept
// here because several tests use them; rewording one in the editor means changing it here as well.
const QString kTaken = QStringLiteral("员工编号已被使用，员工编号必须是唯一的且不为空的数据。");
const QString kEmpty = QStringLiteral("使用了空员工编号，员工编号必须是唯一的且不为空的数据。");
const QString kDeleteQuestion = QStringLiteral("是否要彻底删除这条记录？");

// Adds to the empty delivered tables two departments and five category entries, but no employees.
// Tests that need employees call addThree or write their own rows, and those that call neither run
// on an empty employee table.
class EmployeeEditorTest : public EmployeeTest {
protected:
    void SetUp() override
    {
        // Has to come first: it sets the run directory, creates the tables and sets up the
        // data-access objects, and the calls below open those tables.
        EmployeeTest::SetUp();
        addDepartments({{u("总部"), u("001")}, {u("销售部"), u("001001")}});
        // The ids are kept because an employee record refers to a category entry by record id, not
        // by its text. The order counts too: 本科 before 硕士 puts 硕士 at index 1 of the 学历 list, which
        // the first test checks.
        bachelor = addCategory(u("学历"), u("本科"));
        master = addCategory(u("学历"), u("硕士"));
        beijing = addCategory(u("籍贯"), u("北京"));
        manager = addCategory(u("职务"), u("经理"));
        icbc = addCategory(u("银行名称"), u("工商银行"));
    }

    // Three employees; the second has a photo and every category.
    void addThree()
    {
        // E1 has a department but no category, E2 fills nearly every field of the row, and E3
        // keeps the blank record's values apart from number and name. Moving between them
        // therefore shows whether a box is really emptied or still holds the previous employee's
        // value. The designated names must follow the order of the members in EmployeeRow.
        addEmployees({{.number = u("E1"), .name = u("张三"), .departmentCode = u("001"), .male = true, .age = 30},
                      {.number = u("E2"), .name = u("李四"), .departmentCode = u("001001"), .male = false,
                       .age = 41.0, .married = true, .photo = pictureBytes(Qt::red), .telephone = u("123"),
                       .remarks = u("两行\n备注"), .education = double(master), .nativePlace = double(beijing),
                       .duty = double(manager), .bank = double(icbc), .birth = 30000.5, .yearsHere = 7},
                      {.number = u("E3"), .name = u("王五")}});
    }

    // The program's commit at every wait, of the table database the editor works on here.
    void commitAtEveryWait()
    {
        // Used by the test on used-up ids. A message box is a wait, so with this routine set,
        // anything the editor wrote before showing a refusal is committed and becomes visible in
        // onDisk().
        ui::setCommitRoutine([this] { db.commit(); });
    }

    // The files of both tables and their logs, as they are on disk.
    static QList<QByteArray> onDisk()
    {
        // Raw bytes are compared rather than records, so that a changed next id counts as a write
        // even when no record differs.
        return tableFilesOnDisk({employeePath(), categoryPath()});
    }

    // Record ids given out in SetUp. Tests compare with these and not with fixed numbers; a
    // category field of 0 stands for no entry.
    int bachelor = 0, master = 0, beijing = 0, manager = 0, icbc = 0;
};

// --- Opening and showing -----------------------------------------------------

TEST_F(EmployeeEditorTest, ModifyModeShowsTheEmployeeWithDepartmentAndCategoryTexts)
{
    addThree();
    // The script runs inside this call, while the window is modal; the call returns once the
    // window is closed. Checks on the stored tables after it therefore see what the whole session
    // left behind.
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        EXPECT_EQ(w.编号编辑框->text(), u("E2"));
        EXPECT_EQ(w.姓名编辑框->text(), u("李四"));
        // The two lists run in opposite directions: index 0 is true for 性别 but false for 婚否. E2 is
        // not male and is married, so both boxes stand at index 1.
        EXPECT_EQ(w.性别组合框->currentIndex(), 1);
        EXPECT_EQ(w.婚否组合框->currentIndex(), 1);
        EXPECT_EQ(w.年龄编辑框->text(), u("41"));
        EXPECT_EQ(w.电话编辑框->text(), u("123"));
        EXPECT_EQ(w.备注编辑框->text(), u("两行\n备注"));
        EXPECT_EQ(w.本单位工作工龄编辑框->text(), u("7"));
        EXPECT_EQ(w.出生日期日期框->value(), 30000.5);
        EXPECT_TRUE(w.像片图片框->hasImage());
        EXPECT_EQ(w.部门编辑框->text(), u("销售部"));
        EXPECT_EQ(w.学历组合框->text(), u("硕士"));
        EXPECT_EQ(w.籍贯组合框->text(), u("北京"));
        EXPECT_EQ(w.职务组合框->text(), u("经理"));
        EXPECT_EQ(w.银行名组合框->text(), u("工商银行"));
        // Each category list holds its own entries in table order.
        EXPECT_EQ(w.学历组合框->count(), 2);
        EXPECT_EQ(w.学历组合框->itemText(1), u("硕士"));
        EXPECT_EQ(w.银行名组合框->count(), 1);
        EXPECT_EQ(gEmployeeId, u("E2"));
        // The box shows the department's name while the global carries its code; the code is what
        // a save writes.
        EXPECT_EQ(gEmployeeDepartmentCode, u("001001"));
        EXPECT_EQ(gEducationEntryId, master);
        w.关闭按钮->click();
    });
    EXPECT_FALSE(ui::isLoaded<EmployeeInfoWindow>());
}

// Opening compares the number exactly, blanks included, so "E2 " and " E2" do not find E2 and fall
// back to the first record. This is stricter than the check on saving, where blanks at the ends
// are ignored.
TEST_F(EmployeeEditorTest, UnknownNumberShowsTheFirstEmployee)
{
    addThree();
    for (const QString& id : {u("E9"), QString(), u("E2 "), u(" E2")}) {
        SCOPED_TRACE(id.toStdString());
        openEditor(2, id, [](EmployeeInfoWindow& w) {
            EXPECT_EQ(w.姓名编辑框->text(), u("张三"));
            w.关闭按钮->click();
        });
        // Opening replaces the requested number by that of the record really shown; otherwise a
        // later save would work with a number that is not on the screen.
        EXPECT_EQ(gEmployeeId, u("E1"));
    }
}

// Numbers that a pasted condition text would misread each find exactly their own record.
TEST_F(EmployeeEditorTest, NumbersWithBlanksQuotesAndOperatorsFindTheirOwnRecord)
{
    // Read as a condition, "A1 and 员工姓名=甲" would pick the plain A1 record, whose name is 甲, and
    // "<A2" would match A1 by comparison. Taken as plain values, each matches one record only.
    const QStringList traps = {u("A1 "), u(" A1"), u("O'Neil"), u("A1 and 员工姓名=甲"), u("<A2"), u("A1=A1"),
                               u(">="), u("A1;x")};
    // A1 comes first in the table on purpose: a lookup that finds nothing shows the first record,
    // so a missed trap shows 甲 instead of its own name and the test fails.
    QList<EmployeeRow> rows = {{.number = u("A1"), .name = u("甲")}, {.number = u("A2"), .name = u("乙")}};
    for (const QString& trap : traps)
        rows.append({.number = trap, .name = u("陷阱") + trap});
    addEmployees(rows);

    for (const QString& trap : traps) {
        SCOPED_TRACE(trap.toStdString());
        openEditor(2, trap, [&](EmployeeInfoWindow& w) {
            EXPECT_EQ(w.姓名编辑框->text(), u("陷阱") + trap);
            // Only the name changes. The number box stays as loaded, so the save goes in place and
            // "A1 " is accepted although "A1" is stored too; as a newly typed number it would be
            // refused as taken.
            w.姓名编辑框->setText(u("改") + trap);
            w.保存按钮->click();
            w.关闭按钮->click();
        });
        EXPECT_EQ(storedOne(trap, u("员工姓名")), u("改") + trap);
    }
    // The plain numbers kept their records; nothing was added.
    EXPECT_EQ(storedOne(u("A1"), u("员工姓名")), u("甲"));
    EXPECT_EQ(storedOne(u("A2"), u("员工姓名")), u("乙"));
    // Two plain rows and eight traps make ten records; an eleventh would mean that a save appended
    // instead of updating.
    EXPECT_EQ(storedNumbers().size(), rows.size());
}

TEST_F(EmployeeEditorTest, AddModeShowsEmptyBoxesAndFilledLists)
{
    addThree();
    openEditor(1, QString(), [](EmployeeInfoWindow& w) {
        for (ui::EditBox* box : {w.编号编辑框, w.姓名编辑框, w.部门编辑框, w.年龄编辑框, w.电话编辑框, w.备注编辑框})
            EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
        // An index of -1 means nothing is chosen. Such a box is saved as false, as the test of a
        // new employee shows.
        EXPECT_EQ(w.性别组合框->currentIndex(), -1);
        EXPECT_EQ(w.婚否组合框->currentIndex(), -1);
        EXPECT_EQ(w.学历组合框->text(), QString());
        EXPECT_EQ(w.学历组合框->count(), 2);
        EXPECT_FALSE(w.像片图片框->hasImage());
        // The pending flag stays at 1 until a save or an opening in mode 2 ends it; closing the
        // window does not.
        EXPECT_EQ(gNewEmployeePending, 1);
        EXPECT_EQ(gEmployeeId, QString());
        w.关闭按钮->click();
    });
}

TEST_F(EmployeeEditorTest, MissingDepartmentAndCategoryEntriesShowEmptyTexts)
{
    const int removed = addCategory(u("学历"), u("已删"));
    // Two entries with the same text and different ids. Only the id tells them apart, so the
    // editor must keep the id it loaded and not look the text up again, which could return the
    // first twin for an employee who has the second.
    const int twinOne = addCategory(u("职务"), u("主管"));
    const int twinTwo = addCategory(u("职务"), u("主管"));
    // Remove one entry the way the category editor does: the id names nothing afterwards.
    ASSERT_TRUE(db.open(categoryPath()));
    // Walks to the record by its id, removes it for good and stops there, so the id stored in E1
    // below leads to no entry.
    for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1)) {
        if (int(db.recordId()) == removed) {
            db.markDeleted();
            db.purge();
            break;
        }
    }
    db.close(categoryPath());
    addEmployees({{.number = u("E1"), .departmentCode = u("009"), .education = double(removed),
                   .duty = double(twinTwo)},
                  {.number = u("E2"), .departmentCode = QString(), .duty = double(twinOne)}});

    openEditor(2, u("E1"), [&](EmployeeInfoWindow& w) {
        EXPECT_EQ(w.部门编辑框->text(), QString());
        // No department has the code 009, so the box is empty, but the global keeps the code.
        // Without that, a save that touched nothing would wipe the employee's department.
        EXPECT_EQ(gEmployeeDepartmentCode, u("009"));
        EXPECT_EQ(w.学历组合框->text(), QString());
        EXPECT_EQ(w.籍贯组合框->text(), QString());  // id 0
        EXPECT_EQ(w.职务组合框->text(), u("主管"));
        // E1 was stored with the second twin; the shown text 主管 would be the same for either, so
        // only this id proves that the right entry was taken.
        EXPECT_EQ(gDutyEntryId, twinTwo);
        EXPECT_EQ(w.职务组合框->count(), 3);  // 经理 and both 主管
        w.下一个按钮->click();
        EXPECT_EQ(w.部门编辑框->text(), QString());
        w.上一个按钮->click();
        w.保存按钮->click();  // the unchanged number saves in place
        w.关闭按钮->click();
    });
    // The removed department's code is written back unchanged.
    EXPECT_EQ(storedOne(u("E1"), u("部门编码")), u("009"));
}

// --- Moving --------------------------------------------------------------------

TEST_F(EmployeeEditorTest, MovesStopAtBothEnds)
{
    addThree();
    openEditor(2, u("E1"), [](EmployeeInfoWindow& w) {
        // The steps build on each other, so their order matters: each expected number follows from
        // the one before. The first click tries to go before E1 and the fourth to go past E3; both
        // must stay on the record shown.
        const std::pair<ui::Button*, const char*> steps[] = {
            {w.上一个按钮, "E1"}, {w.下一个按钮, "E2"}, {w.下一个按钮, "E3"}, {w.下一个按钮, "E3"},
            {w.到最前按钮, "E1"}, {w.到最后按钮, "E3"}, {w.上一个按钮, "E2"}};
        for (const auto& [button, number] : steps) {
            button->click();
            EXPECT_EQ(w.编号编辑框->text(), u(number)) << button->objectName().toStdString();
            EXPECT_EQ(gEmployeeId, u(number));
        }
        w.关闭按钮->click();
    });
}

TEST_F(EmployeeEditorTest, MovesOnAnEmptyTableShowNothing)
{
    openEditor(2, u("E1"), [](EmployeeInfoWindow& w) {
        for (ui::Button* button : {w.到最前按钮, w.上一个按钮, w.下一个按钮, w.到最后按钮}) {
            button->click();
            EXPECT_EQ(w.编号编辑框->text(), QString());
        }
        // The editor was opened asking for E1, but with no record to show the global must end up
        // empty and not keep the requested number.
        EXPECT_EQ(gEmployeeId, QString());
        w.关闭按钮->click();
    });
}

TEST_F(EmployeeEditorTest, SteppingToBytesThatAreNoPictureShowsNoPicture)
{
    // P2 holds bytes that cannot be decoded and P3 none at all. Both show no image, but they must
    // stay distinct: the box still hands back P2's bytes, so a save would not lose them.
    addEmployees({{.number = u("P1"), .photo = pictureBytes(Qt::blue)},
                  {.number = u("P2"), .photo = QByteArray("not a picture at all")},
                  {.number = u("P3")}});
    openEditor(2, u("P1"), [](EmployeeInfoWindow& w) {
        EXPECT_TRUE(w.像片图片框->hasImage());
        w.下一个按钮->click();
        EXPECT_FALSE(w.像片图片框->hasImage());
        EXPECT_EQ(w.像片图片框->picture(), QByteArray("not a picture at all"));
        // Goes back to P1 first so that a real image is showing before the jump to P3; this proves
        // that an empty photo clears the old picture.
        w.到最前按钮->click();
        w.到最后按钮->click();
        EXPECT_FALSE(w.像片图片框->hasImage());
        EXPECT_TRUE(w.像片图片框->picture().isEmpty());
        w.关闭按钮->click();
    });
}

// --- Saving --------------------------------------------------------------------

TEST_F(EmployeeEditorTest, NumberChecksRefuseWithTheirMessagesAndWriteNothing)
{
    addThree();
    // A number stored with a blank behind it, so the comparison has to trim the stored side as
    // well as the typed one: typing "E4" must count as taken.
    addEmployees({{.number = u("E4 "), .name = u("带空格")}});
    struct Case {
        const char* name;
        bool newRecord;
        const char* number;
        QString message;
    };
    // Every case starts with E2 shown. After 新增 no record is the shown one any more, so typing
    // "E2" is refused like any other number in use. The last case, " E2", is not the loaded number
    // and so counts as a renumbering, and then it collides with E2 itself.
    const Case cases[] = {
        {"empty", false, "", kEmpty},
        {"empty after 新增", true, "", kEmpty},
        // Blanks alone are empty once their ends are trimmed.
        {"blanks renumbering the shown one", false, "   ", kEmpty},
        {"blanks after 新增", true, "   ", kEmpty},
        {"a tab and a full-width blank renumbering the shown one", false, "\t\u3000", kEmpty},
        {"after 新增, a tab and a full-width blank", true, "\t\u3000", kEmpty},
        {"another's", false, "E3", kTaken},
        {"after 新增, the one shown before", true, "E2", kTaken},
        {"after 新增, another's", true, "E1", kTaken},
        // Numbers that differ only in blanks at their ends cannot be told apart.
        {"another's with a blank behind", false, "E3 ", kTaken},
        {"after 新增, another's with a tab in front", true, "\tE1", kTaken},
        {"after 新增, one stored with a blank behind", true, "E4", kTaken},
        {"the shown one's with a blank in front", false, " E2", kTaken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.expectMessage(c.message);
        openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
            if (c.newRecord)
                w.新增按钮->click();
            w.编号编辑框->setText(u(c.number));
            w.姓名编辑框->setText(u("不该写入"));
            w.保存按钮->click();
            // After a refusal the text stays as typed, blanks included, and is wholly selected, so
            // the next keystroke replaces it.
            EXPECT_EQ(w.编号编辑框->lineEdit()->selectedText(), u(c.number));
            w.关闭按钮->click();
        });
        // Messages add up over the whole test, so the expected count is the case's index plus one:
        // 1 after the first case, 13 after the last. It is an assertion because last() below needs
        // a non-empty list.
        ASSERT_EQ(session.messages().size(), 1 + (&c - cases));
        EXPECT_EQ(session.messages().last().title, u("错误"));
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Stop);
        EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E2"), u("E3"), u("E4 ")}));
        EXPECT_EQ(storedOne(u("E2"), u("员工姓名")), u("李四"));
    }
}

TEST_F(EmployeeEditorTest, UnchangedNumberSavesInPlace)
{
    addThree();
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        w.姓名编辑框->setText(u("李四改"));
        w.性别组合框->setCurrentIndex(0);
        w.婚否组合框->setCurrentIndex(0);
        w.年龄编辑框->setText(u("52"));
        w.电话编辑框->setText(u("555-1"));
        w.本单位工作工龄编辑框->setText(u("9"));
        w.出生日期日期框->setValue(31000);
        w.保存按钮->click();
        EXPECT_EQ(w.电话编辑框->text(), u("555-1"));
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E2"), u("E3")}));
    const std::pair<const char*, const char*> expected[] = {
        {"员工姓名", "李四改"}, {"性别", "true"}, {"婚否", "false"}, {"年龄", "52"}, {"电话", "555-1"},
        {"本单位工作工龄", "9"}, {"出生日期", "31000"}, {"部门编码", "001001"}, {"备注", "两行\n备注"}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(storedOne(u("E2"), u(field)), u(value)) << field;
    EXPECT_EQ(storedOne(u("E2"), u("学历")), QString::number(master));
    // The photo and the category were not touched in the boxes; a save writes them back from what
    // was loaded, and the photo must come through byte for byte.
    EXPECT_EQ(storedOne(u("E2"), u("像片")), QString::fromLatin1(pictureBytes(Qt::red).toHex()));
}

TEST_F(EmployeeEditorTest, ANewNumberRenumbersTheShownEmployee)
{
    addThree();
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        w.编号编辑框->setText(u("E20"));
        w.姓名编辑框->setText(u("李四二"));
        w.保存按钮->click();
        EXPECT_EQ(gEmployeeId, u("E20"));
        // The next save of the same number updates in place.
        w.姓名编辑框->setText(u("李四三"));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    // E20 stands where E2 stood, between E1 and E3. Renumbering therefore changes the record
    // itself and does not append a new one and delete the old.
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E20"), u("E3")}));
    EXPECT_EQ(storedOne(u("E20"), u("员工姓名")), u("李四三"));
    EXPECT_EQ(storedOne(u("E20"), u("部门编码")), u("001001"));
}

TEST_F(EmployeeEditorTest, NewSavesWhatTheBoxesShow)
{
    addThree();
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        w.新增按钮->click();
        // 新增 has to clear the department code as well as the visible boxes, otherwise the new
        // employee would silently inherit 001001 from E2.
        EXPECT_EQ(gEmployeeDepartmentCode, QString());
        w.编号编辑框->setText(u("N1"));
        w.姓名编辑框->setText(u("新人"));
        w.保存按钮->click();
        // The first save ends the new-record state and makes N1 the shown number. That is why the
        // second save updates N1, and why the number appears only once in the list below.
        EXPECT_EQ(gNewEmployeePending, 0);
        EXPECT_EQ(gEmployeeId, u("N1"));
        w.保存按钮->click();  // now in place
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E2"), u("E3"), u("N1")}));
    // No department, no category and no photo of the employee shown before;
    // booleans false with no selection.
    const std::pair<const char*, const char*> expected[] = {
        {"员工姓名", "新人"}, {"部门编码", ""}, {"学历", "0"}, {"籍贯", "0"}, {"职务", "0"}, {"银行名称", "0"},
        {"性别", "false"}, {"婚否", "false"}, {"像片", ""}, {"年龄", "0"}};
    for (const auto& [field, value] : expected)
        EXPECT_EQ(storedOne(u("N1"), u(field)), u(value)) << field;
    // The employee shown before is unchanged.
    EXPECT_EQ(storedOne(u("E2"), u("员工姓名")), u("李四"));
}

TEST_F(EmployeeEditorTest, NewThenAMoveStillAppendsOnANewNumber)
{
    addThree();
    openEditor(2, u("E1"), [&](EmployeeInfoWindow& w) {
        w.新增按钮->click();
        w.下一个按钮->click();
        EXPECT_EQ(w.编号编辑框->text(), u("E2"));
        // Moving fills the boxes from E2 but does not end the new-record state. A save under a
        // fresh number therefore appends a copy of what is shown, and E2 keeps its number and its
        // record.
        EXPECT_EQ(gNewEmployeePending, 1);
        w.编号编辑框->setText(u("E2b"));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E2"), u("E3"), u("E2b")}));
    EXPECT_EQ(storedOne(u("E2b"), u("员工姓名")), u("李四"));
    EXPECT_EQ(storedOne(u("E2"), u("员工姓名")), u("李四"));
}

TEST_F(EmployeeEditorTest, ModifyOpeningEndsANewRecordStateLeftUnsaved)
{
    addThree();
    openEditor(1, QString(), [](EmployeeInfoWindow& w) { w.关闭按钮->click(); });
    // The flag is global and survives the closed window. If opening in mode 2 did not reset it,
    // saving E30 would append a fourth employee instead of renumbering E3.
    EXPECT_EQ(gNewEmployeePending, 1);
    openEditor(2, u("E3"), [](EmployeeInfoWindow& w) {
        EXPECT_EQ(gNewEmployeePending, 0);
        w.编号编辑框->setText(u("E30"));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E2"), u("E30")}));
}

TEST_F(EmployeeEditorTest, SavingOnAnEmptyTableAddsTheEmployee)
{
    // Mode 2 with no record to show: there is nothing to update, so the save has to append even
    // though 新增 was never clicked.
    openEditor(2, QString(), [](EmployeeInfoWindow& w) {
        w.编号编辑框->setText(u("F1"));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedNumbers(), QStringList{u("F1")});
}

// A typed value is looked up with the blanks at its ends and at the stored
// texts' ends not counted, and only a value not found that way is added (as
// typed); the rest of the text counts as it is.
TEST_F(EmployeeEditorTest, TypedCategoryValuesAreAddedOnceAndFoundWithoutEndBlanks)
{
    addThree();
    // Stored with blanks at both ends, so the lookup must trim the stored text too: typed "上海\t"
    // and stored " 上海 " both come down to 上海.
    const int shanghai = addCategory(u("籍贯"), u(" 上海 "));
    const QStringList before = storedCategories();
    // The box is a pointer to member because the table of cases is built before any window exists;
    // it is applied to the window inside the script.
    struct Case {
        ui::ComboBox* EmployeeInfoWindow::*box;
        const char* typed;
        const char* field;
        int found;  // the entry's id; 0: a new entry
    };
    // Two values are new and two are already stored. The 职务 value would find 经理 if it were read as
    // a condition; as plain text it matches nothing and must become an entry of its own.
    const Case cases[] = {
        {&EmployeeInfoWindow::学历组合框, "博士", "学历", 0},
        {&EmployeeInfoWindow::籍贯组合框, "上海\t", "籍贯", shanghai},
        {&EmployeeInfoWindow::职务组合框, "经理 and 字段名称=经理", "职务", 0},
        {&EmployeeInfoWindow::银行名组合框, " 工商银行 ", "银行名称", icbc},
    };
    openEditor(2, u("E1"), [&](EmployeeInfoWindow& w) {
        for (const Case& c : cases)
            (w.*c.box)->setText(u(c.typed));
        // Saved twice without a change: the second save has to find the entries the first one
        // added, or each would be stored twice.
        w.保存按钮->click();
        w.保存按钮->click();
        // A box of blanks only is an emptied box: no entry.
        w.学历组合框->setText(u("  "));
        w.保存按钮->click();
        EXPECT_EQ(gEducationEntryId, 0);
        // Typing 博士 again after the box was emptied must lead back to the entry added before; the
        // list of stored categories below allows it only once.
        w.学历组合框->setText(u("博士"));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    const QStringList added = {u("学历/博士"), u("职务/经理 and 字段名称=经理")};
    EXPECT_EQ(storedCategories(), before + added);
    for (const Case& c : cases) {
        // Only the ids known beforehand can be compared here. Those of the added entries are
        // checked by opening the employee again and reading the texts they lead to.
        if (c.found != 0) {
            EXPECT_EQ(storedOne(u("E1"), u(c.field)), QString::number(c.found)) << c.typed;
        }
    }
    // The ids saved are those of the added entries, shown again on opening.
    openEditor(2, u("E1"), [](EmployeeInfoWindow& w) {
        EXPECT_EQ(w.学历组合框->text(), u("博士"));
        // The box shows the entry's stored text with its blanks, not what was typed, because only
        // the id was saved.
        EXPECT_EQ(w.籍贯组合框->text(), u(" 上海 "));
        EXPECT_EQ(w.职务组合框->text(), u("经理 and 字段名称=经理"));
        EXPECT_EQ(w.学历组合框->count(), 3);
        w.关闭按钮->click();
    });
}

// The two tables are committed one after the other; a crash right after the
// employee table's commit must not leave the employee with an entry id that
// no entry carries.
TEST_F(EmployeeEditorTest, ANewCategoryEntryIsInItsFileBeforeTheEmployeeRefersToIt)
{
    // The fast style forks and runs the statement directly in the child, which then works on the
    // run folder and rows already prepared here.
    GTEST_FLAG_SET(death_test_style, "fast");
    // An exit code of its own, so that the child ending in some other way is not mistaken for
    // reaching the planned crash.
    constexpr int kKilled = 9;
    addThree();
    const QStringList before = storedCategories();
    auto save = [&] {
        openEditor(2, u("E1"), [&](EmployeeInfoWindow& w) {
            w.学历组合框->setText(u("博士"));
            w.保存按钮->click();
            // Commits the employee table alone, the worst moment for a crash. The new 学历 entry can
            // be in its file only if the save itself has already put it there.
            db.commit(employeePath());
            // Ends the child without running destructors, so nothing more is committed on the way
            // out and the temporary run folder is not deleted while the parent still needs it.
            std::_Exit(kKilled);
        });
    };
    EXPECT_EXIT(save(), testing::ExitedWithCode(kKilled), "");
    // The child wrote the files; the parent closes its own tables so that the checks below read
    // what is on disk now.
    db.closeAll();
    const QString id = storedOne(u("E1"), u("学历"));
    EXPECT_NE(id, QStringLiteral("0"));
    EXPECT_EQ(storedCategories(), before + QStringList{u("学历/博士")});
    bool found = false;
    // Searches by id and not by text: the point is that the number stored in the employee belongs
    // to an existing entry.
    eachRecord(categoryPath(), [&] { found = found || QString::number(db.recordId()) == id; });
    EXPECT_TRUE(found) << id.toStdString();
}

TEST_F(EmployeeEditorTest, AnEmptiedCategoryBoxSavesNoEntry)
{
    addThree();
    openEditor(2, u("E2"), [](EmployeeInfoWindow& w) {
        w.学历组合框->setText(QString());
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedOne(u("E2"), u("学历")), u("0"));
    EXPECT_EQ(storedOne(u("E2"), u("籍贯")), QString::number(beijing));
}

TEST_F(EmployeeEditorTest, TheDepartmentChoiceIsWhatTheSaveWrites)
{
    addThree();
    // Registered before the editor opens, because the department window comes up inside the
    // editor's script. Index 1 is 销售部, the second department written in SetUp.
    session.onModal<SelectDepartmentWindow>([](SelectDepartmentWindow& w) {
        w.部门列表框->setSelectedIndex(1);
        w.确定按钮->click();
    });
    openEditor(2, u("E1"), [](EmployeeInfoWindow& w) {
        w.选择部门图形按钮->click();
        EXPECT_EQ(w.部门编辑框->text(), u("销售部"));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedOne(u("E1"), u("部门编码")), u("001001"));
}

// --- Deleting ------------------------------------------------------------------

TEST_F(EmployeeEditorTest, DeleteAsksAndRemovesOnlyTheShownEmployee)
{
    addThree();
    // The answers are used in this order: the first click on delete is declined and must leave all
    // three employees, the second is confirmed.
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::No);
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        w.删除按钮->click();
        EXPECT_EQ(storedNumbers().size(), 3);
        w.删除按钮->click();
        // Which employee is shown after the deletion is left open; it only must no longer be the
        // deleted one.
        EXPECT_NE(w.编号编辑框->text(), u("E2"));
        w.关闭按钮->click();
    });
    EXPECT_EQ(session.messages().at(0).title, u("提示"));
    EXPECT_EQ(session.messages().at(0).icon, ui::MessageIcon::Question);
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E3")}));
}

TEST_F(EmployeeEditorTest, DeleteInTheNewRecordStateDeletesNothing)
{
    addThree();
    openEditor(2, u("E2"), [](EmployeeInfoWindow& w) {
        w.新增按钮->click();
        w.删除按钮->click();  // no question: the boxes show no record
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E2"), u("E3")}));
}

// --- The photo -----------------------------------------------------------------

TEST_F(EmployeeEditorTest, PhotoFilesAreStoredAsRead)
{
    addThree();
    // The file's bytes are compared with the stored ones, so decoding and encoding the picture
    // again on the way would fail the test.
    const QByteArray green = pictureBytes(Qt::green, "BMP");
    QFile picture(dataFolder() + u("/绿.bmp"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(green);
    picture.close();
    QFile text(dataFolder() + u("/说明.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain words");
    text.close();

    session.answerOpenFile(std::nullopt);               // cancelled: unchanged
    session.answerOpenFile(dataFolder() + u("/没有.jpg"));  // unreadable: unchanged
    session.expectMessage(u("像片文件无法读取，像片没有改变。"));
    session.answerOpenFile(picture.fileName());
    session.answerOpenFile(text.fileName());
    openEditor(2, u("E1"), [&](EmployeeInfoWindow& w) {
        // E1 has no photo, so a red one is set first; without it, "unchanged" could not be told
        // from "empty" after the cancelled and the unreadable choice.
        w.像片图片框->setPicture(pictureBytes(Qt::red));
        const QByteArray before = w.像片图片框->picture();
        Q_EMIT w.像片图片框->doubleClicked();
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_EQ(w.像片图片框->picture(), before);
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_EQ(w.像片图片框->picture(), green);
        EXPECT_TRUE(w.像片图片框->hasImage());
        w.保存按钮->click();
        // Reading the table in the middle of the script does not disturb the editor: eachRecord
        // puts the current record and the current table back afterwards.
        EXPECT_EQ(storedOne(u("E1"), u("像片")), QString::fromLatin1(green.toHex()));
        // A readable file that is no picture is accepted: the box shows no image, yet its bytes
        // replace the green picture and are saved.
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_FALSE(w.像片图片框->hasImage());
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(session.openFiles().at(0).title, u("打开文件"));
    EXPECT_EQ(session.openFiles().at(0).filter, u("所有文件(*.*)|*.*|位图(*.bmp)|*.bmp|JPGE(*.jpg)|*.jpg"));
    EXPECT_EQ(storedOne(u("E1"), u("像片")), QString::fromLatin1(QByteArray("plain words").toHex()));
}

// --- Every box into its own field ------------------------------------------

// Each box's value reaches its own field, for a new employee and for a save
// in place: one distinct value per field, so a value written into another
// field shows in both rows.
TEST_F(EmployeeEditorTest, EveryBoxRoundTripsIntoItsOwnField)
{
    addThree();
    const QByteArray photo = pictureBytes(Qt::darkCyan);
    // One box and its field: set acts on the open window as a user would, and stored is the text
    // that fieldText gives for the value afterwards.
    struct Row {
        const char* field;
        std::function<void(EmployeeInfoWindow&)> set;
        QString stored;
    };
    // Values of the same kind differ between fields, such as 30001, 30002 and 30003 for the three
    // dates and 11 and 12 for the years, so two swapped fields cannot pass. For E2 both booleans
    // change: 性别 from false to true, 婚否 from true to false.
    const QList<Row> rows = {
        {"员工姓名", [](EmployeeInfoWindow& w) { w.姓名编辑框->setText(u("名字")); }, u("名字")},
        {"性别", [](EmployeeInfoWindow& w) { w.性别组合框->chooseItem(0); }, u("true")},
        {"年龄", [](EmployeeInfoWindow& w) { w.年龄编辑框->setText(u("33")); }, u("33")},
        {"联系地址", [](EmployeeInfoWindow& w) { w.地址编辑框->setText(u("地址一")); }, u("地址一")},
        {"邮政编码", [](EmployeeInfoWindow& w) { w.邮编编辑框->setText(u("210001")); }, u("210001")},
        {"电话", [](EmployeeInfoWindow& w) { w.电话编辑框->setText(u("电话二")); }, u("电话二")},
        {"电子邮件", [](EmployeeInfoWindow& w) { w.电邮编辑框->setText(u("a@b.example")); }, u("a@b.example")},
        {"身份证号码", [](EmployeeInfoWindow& w) { w.身份证号编辑框->setText(u("320102")); }, u("320102")},
        {"婚否", [](EmployeeInfoWindow& w) { w.婚否组合框->chooseItem(0); }, u("false")},
        {"银行号码", [](EmployeeInfoWindow& w) { w.银行号编辑框->setText(u("6222")); }, u("6222")},
        {"像片", [&](EmployeeInfoWindow& w) { w.像片图片框->setPicture(photo); }, QString::fromLatin1(photo.toHex())},
        {"备注", [](EmployeeInfoWindow& w) { w.备注编辑框->setText(u("备注三")); }, u("备注三")},
        {"部门编码", [](EmployeeInfoWindow& w) { w.选择部门图形按钮->click(); }, u("001001")},
        {"学历", [](EmployeeInfoWindow& w) { w.学历组合框->setText(u("硕士")); }, QString::number(master)},
        {"籍贯", [](EmployeeInfoWindow& w) { w.籍贯组合框->setText(u("北京")); }, QString::number(beijing)},
        {"职务", [](EmployeeInfoWindow& w) { w.职务组合框->setText(u("经理")); }, QString::number(manager)},
        {"银行名称", [](EmployeeInfoWindow& w) { w.银行名组合框->setText(u("工商银行")); }, QString::number(icbc)},
        {"出生日期", [](EmployeeInfoWindow& w) { w.出生日期日期框->setValue(30001); }, u("30001")},
        {"本单位工作时间", [](EmployeeInfoWindow& w) { w.本单位工作时间日期框->setValue(30002); }, u("30002")},
        {"参加工作时间", [](EmployeeInfoWindow& w) { w.参加工作时间日期框->setValue(30003); }, u("30003")},
        {"本单位工作工龄", [](EmployeeInfoWindow& w) { w.本单位工作工龄编辑框->setText(u("11")); }, u("11")},
        {"工作工龄", [](EmployeeInfoWindow& w) { w.工作工龄编辑框->setText(u("12")); }, u("12")},
    };
    for (const bool newRecord : {true, false}) {
        SCOPED_TRACE(newRecord ? "new record" : "save in place");
        const QString number = newRecord ? u("R1") : u("E2");
        // Queued once per pass, since setting the 部门编码 row clicks the button that opens the
        // department window.
        session.onModal<SelectDepartmentWindow>([](SelectDepartmentWindow& s) {
            s.部门列表框->setSelectedIndex(1);  // 销售部
            s.确定按钮->click();
        });
        openEditor(newRecord ? 1 : 2, newRecord ? QString() : number, [&](EmployeeInfoWindow& w) {
            w.编号编辑框->setText(number);
            for (const Row& row : rows)
                row.set(w);
            w.保存按钮->click();
            w.关闭按钮->click();
        });
        for (const Row& row : rows)
            EXPECT_EQ(storedOne(number, u(row.field)), row.stored) << row.field;
        EXPECT_EQ(storedOne(number, u("员工编号")), number);
    }
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E2"), u("E3"), u("R1")}));
}

// --- Tables that do not open ---------------------------------------------------

// A missing or damaged table of the editor is named with the engine's reason,
// and nothing is written into any table: at the opening (the editor closes)
// and when the table goes while the editor is open (the action stops).
TEST_F(EmployeeEditorTest, ATableThatDoesNotOpenIsNamedAndNothingIsWritten)
{
    addThree();
    const QStringList paths = {employeePath(), categoryPath(), departmentTablePath()};
    // Everything is closed before the copies are taken, so that they are complete files which
    // restore can write back.
    db.closeAll();
    QMap<QString, QByteArray> good;
    for (const QString& path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        good[path] = file.readAll();
    }
    // Puts a table into one of two broken states: gone, or 4096 bytes that are no table. The table
    // is closed first so that the editor's next access has to open the file again.
    auto breakFile = [this](const QString& path, bool damaged) {
        db.close(path);
        if (!damaged) {
            ASSERT_TRUE(QFile::remove(path));
            return;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    };
    auto restore = [&](const QString& path) {
        db.closeAll();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(good[path]);
    };
    // A file that is not there reads as the word "missing", so one comparison covers both states
    // and also notices if the editor created a new table in its place.
    auto fileBytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    };

    // Three tables, two kinds of damage and two moments give twelve rounds. Each ends with
    // restore, so the next one starts from good files.
    for (const QString& path : paths) {
        for (const bool damaged : {false, true}) {
            for (const bool whileOpen : {false, true}) {
                const QString file = QFileInfo(path).fileName();
                SCOPED_TRACE(testing::Message() << file.toStdString() << (damaged ? " damaged" : " missing")
                                                << (whileOpen ? ", while the editor is open" : ", at the opening"));
                QMap<QString, QStringList> before;
                for (const QString& other : paths)
                    before[other] = dump(other);
                if (!whileOpen)
                    breakFile(path, damaged);
                session.expectMessage(u("无法打开表文件“%1”，操作已停止，没有做任何修改。").arg(file));
                // The globals are set directly instead of through openEditor, because at the
                // opening the editor closes before any script could run; a script is queued only
                // for the rounds where the table breaks later.
                gEmployeeFormMode = 2;
                gEmployeeId = u("E2");
                if (whileOpen) {
                    session.onModal<EmployeeInfoWindow>([&](EmployeeInfoWindow& w) {
                        w.新增按钮->click();
                        w.编号编辑框->setText(u("N9"));
                        w.学历组合框->setText(u("新学历"));
                        w.下一个按钮->click();  // from E2, which stays current after 新增
                        breakFile(path, damaged);
                        // Without departments the editor still saves; it shows the next employee.
                        if (path == departmentTablePath()) {
                            w.下一个按钮->click();
                            EXPECT_EQ(w.编号编辑框->text(), u("E3"));
                            EXPECT_EQ(w.部门编辑框->text(), QString());
                        } else {
                            // The move replaced the typed number with E3's, so N9 is entered
                            // again. The new-record state still holds, so this save would append
                            // if the table could be opened.
                            w.编号编辑框->setText(u("N9"));
                            w.保存按钮->click();
                        }
                        w.关闭按钮->click();
                    });
                }
                ui::loadModal<EmployeeInfoWindow>();
                EXPECT_FALSE(ui::isLoaded<EmployeeInfoWindow>());
                // The engine's own reason, as another open of the file gives it.
                TableDatabase probe;
                // A separate database object opens the same broken file; its error text must equal
                // the detail shown to the user, which proves that the engine's reason is passed
                // on.
                EXPECT_FALSE(probe.open(path));
                ASSERT_FALSE(session.messages().isEmpty());
                EXPECT_EQ(session.messages().last().detail, probe.lastError());
                EXPECT_FALSE(probe.lastError().isEmpty());
                // The broken file must stay exactly as it was broken: not repaired, not
                // overwritten and not created anew.
                EXPECT_EQ(fileBytes(path), damaged ? QByteArray(4096, 'x') : QByteArray("missing"));
                for (const QString& other : paths) {
                    if (other != path) {
                        EXPECT_EQ(dump(other), before[other]) << other.toStdString();
                    }
                }
                restore(path);
            }
        }
    }
}

// --- Values a field cannot hold ------------------------------------------------

TEST_F(EmployeeEditorTest, AValueItsFieldCannotHoldIsRefusedAndNothingIsWritten)
{
    addThree();
    struct Case {
        ui::EditBox* EmployeeInfoWindow::*box;
        const char* text;
        const char* field;
    };
    // The middle value is one more than 2147483647, the largest signed 32-bit integer; the other
    // two lie far outside that range on either side.
    const Case cases[] = {
        {&EmployeeInfoWindow::年龄编辑框, "99999999999", "年龄"},
        {&EmployeeInfoWindow::本单位工作工龄编辑框, "2147483648", "本单位工作工龄"},
        {&EmployeeInfoWindow::工作工龄编辑框, "-99999999999", "工作工龄"},
    };
    const QStringList employees = dump(employeePath());
    const QStringList categories = dump(categoryPath());
    for (const Case& c : cases) {
        for (const bool newRecord : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.field << (newRecord ? ", new record" : ", in place"));
            session.expectMessage(u("字段“%1”不能保存这个值，没有保存任何内容。").arg(u(c.field)));
            openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
                if (newRecord) {
                    w.新增按钮->click();
                    w.编号编辑框->setText(u("N1"));
                }
                w.姓名编辑框->setText(u("不该写入"));
                // A new category text goes along with the bad number. The unchanged category table
                // below shows that the refusal comes before any entry is added, not only before
                // the employee is written.
                w.学历组合框->setText(u("新学历"));
                (w.*c.box)->setText(u(c.text));
                w.保存按钮->click();
                w.关闭按钮->click();
            });
            ASSERT_FALSE(session.messages().isEmpty());
            EXPECT_TRUE(session.messages().last().detail.contains(u(c.field)))
                << session.messages().last().detail.toStdString();
            EXPECT_EQ(dump(employeePath()), employees);
            EXPECT_EQ(dump(categoryPath()), categories);
        }
    }
}

// --- Record ids at the end of their range ------------------------------------------

// Ids travel as 32-bit integers: a file with ids past that range is refused
// as it is opened, before a save could write one record's fields into another.
TEST_F(EmployeeEditorTest, AnEmployeeTableWithIdsPast32BitsIsRefusedAndNotWritten)
{
    addThree();
    db.closeAll();
    // 4294967297 is 2 to the power of 32 plus 1; cut down to 32 bits it would be 1 and could name
    // another record. Only the table's next id is raised, so the file must be refused on that
    // alone.
    runSql(employeePath(), "UPDATE tdb_meta SET value = 4294967297 WHERE name = 'next_id'");
    QFile file(employeePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Taken after the change above, so the comparison at the end covers only what the program does
    // to the file.
    const QByteArray before = file.readAll();
    file.close();
    session.expectMessage(u("无法打开表文件“员工信息.edb”，操作已停止，没有做任何修改。"));
    gEmployeeFormMode = 2;
    gEmployeeId = u("E2");
    ui::loadModal<EmployeeInfoWindow>();
    EXPECT_FALSE(ui::isLoaded<EmployeeInfoWindow>());
    ASSERT_FALSE(session.messages().isEmpty());
    EXPECT_TRUE(session.messages().last().detail.contains(u("记录编号超出范围")))
        << session.messages().last().detail.toStdString();
    db.closeAll();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// When a table has handed out its last ids, a save that needs more new
// records there says so and writes nothing, neither the employee nor its
// number nor a category value: not before its box (the box is a wait, and
// every wait commits), not after it. The files stay as they were, byte for
// byte, the tables' next ids too.
TEST_F(EmployeeEditorTest, ASaveThatNeedsARecordWhereTheIdsAreUsedUpSaysSoAndWritesNothing)
{
    addThree();
    commitAtEveryWait();
    enum class Save { New, Renumbering, InPlace };
    // One save that runs out of ids: which table is nearly full, its next id, how the employee is
    // saved and whether one or two new category texts are needed.
    struct Case {
        const char* label;
        bool categoryTable;  // else the employee table
        const char* nextId;
        Save save;
        bool secondText;     // a new 籍贯 after the new 学历
    };
    // The last usable id is 2147483647. A next id of 2147483648 leaves none and 2147483647 leaves
    // one. With two new texts, 新学历 could take that one and 新籍贯 would fail, so the save must know
    // what it needs in both tables before it writes the first record.
    const Case cases[] = {
        {"new employee, no employee id left", false, "2147483648", Save::New, false},
        {"new employee, no category id left", true, "2147483648", Save::New, false},
        {"renumbering, no category id left", true, "2147483648", Save::Renumbering, false},
        {"in place, two new texts and one category id left", true, "2147483647", Save::InPlace, true},
        {"new employee, two new texts and one category id left", true, "2147483647", Save::New, true},
        {"renumbering, two new texts and one category id left", true, "2147483647", Save::Renumbering, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        db.closeAll();
        const QString full = c.categoryTable ? categoryPath() : employeePath();
        runSql(full, (QByteArray("UPDATE tdb_meta SET value = ") + c.nextId + " WHERE name = 'next_id'").constData());
        const QStringList employees = dump(employeePath());
        const QStringList categories = dump(categoryPath());
        QList<QByteArray> before;
        session.expectMessage(u("没能添加记录，没有保存任何内容。"));
        openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
            // Taken once the editor is open, so that only what the clicks and the save do is
            // measured, not the opening.
            before = onDisk();
            if (c.save == Save::New)
                w.新增按钮->click();
            if (c.save != Save::InPlace)
                w.编号编辑框->setText(u("N1"));
            w.姓名编辑框->setText(u("不该写入"));
            w.学历组合框->setText(u("新学历"));
            if (c.secondText)
                w.籍贯组合框->setText(u("新籍贯"));
            w.保存按钮->click();
            // Compared as a plain bool, so a failure does not print whole table files. The box has
            // been shown and its wait has committed by now, so anything written before it would be
            // on disk.
            EXPECT_TRUE(onDisk() == before);
            EXPECT_TRUE(ui::isLoaded<EmployeeInfoWindow>());
            w.关闭按钮->click();
        });
        ASSERT_FALSE(session.messages().isEmpty());
        EXPECT_TRUE(session.messages().last().detail.contains(u("记录编号已经用完")))
            << session.messages().last().detail.toStdString();
        // Nothing is left to be committed later either.
        db.commit();
        EXPECT_TRUE(onDisk() == before);
        EXPECT_EQ(dump(employeePath()), employees);
        EXPECT_EQ(dump(categoryPath()), categories);
        db.closeAll();
        // Gives the table ids to hand out again, so that each case fails only for its own reason.
        runSql(full, "UPDATE tdb_meta SET value = 100 WHERE name = 'next_id'");
    }

    // One id left is enough for one new text beside a stored one.
    db.closeAll();
    // The counterpart to the refusals: 本科 is stored already and needs no id, so the single one
    // left goes to 新籍贯 and the save succeeds. Counting every typed text as a new record would
    // wrongly refuse this.
    runSql(categoryPath(), "UPDATE tdb_meta SET value = 2147483647 WHERE name = 'next_id'");
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        w.学历组合框->setText(u("本科"));
        w.籍贯组合框->setText(u("新籍贯"));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedCategories().last(), u("籍贯/新籍贯"));
    EXPECT_EQ(storedOne(u("E2"), u("学历")), QString::number(bachelor));
}

// --- Employees stored without a number -------------------------------------------

// Only the new-record state has no record to delete or renumber; a stored
// employee whose number is empty is deleted and renumbered as any other,
// and of two such employees the one shown.
TEST_F(EmployeeEditorTest, AStoredEmployeeWithAnEmptyNumberIsDeletedAndRenumbered)
{
    addEmployees({{.number = u("E1"), .name = u("张三")},
                  {.number = QString(), .name = u("甲")},
                  {.number = QString(), .name = u("乙")},
                  {.number = u("E4"), .name = u("赵六")}});
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
    // Opens at E1 and steps twice, since an empty number cannot say which of the two employees is
    // meant. Saving and deleting must then work on the record shown and not on the first one with
    // an empty number.
    openEditor(2, u("E1"), [](EmployeeInfoWindow& w) {
        w.下一个按钮->click();
        w.下一个按钮->click();
        EXPECT_EQ(w.姓名编辑框->text(), u("乙"));
        w.编号编辑框->setText(u("B2"));
        w.保存按钮->click();
        w.上一个按钮->click();
        EXPECT_EQ(w.姓名编辑框->text(), u("甲"));
        w.删除按钮->click();
        w.关闭按钮->click();
    });
    // 乙 became B2 in its old place and 甲 is gone; had the save hit the first empty number instead,
    // B2 would carry the name 甲.
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("B2"), u("E4")}));
    EXPECT_EQ(storedOne(u("B2"), u("员工姓名")), u("乙"));
}

// --- The photo, continued ----------------------------------------------------------

TEST_F(EmployeeEditorTest, APhotoFileOver16MBIsRefusedWhenChosenAndTheOldOneKept)
{
    addThree();
    // 16777216 bytes. The limit itself is still allowed: one byte more is refused and the exact
    // size is taken.
    constexpr qint64 limit = 16 * 1024 * 1024;
    auto sized = [this](const char* name, qint64 size) {
        QFile file(dataFolder() + u("/") + u(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length without writing any content. The file is no picture, which does not
        // matter here because only its size decides.
        EXPECT_TRUE(file.resize(size));
        return file.fileName();
    };
    session.answerOpenFile(sized("大.bmp", limit + 1));
    session.expectMessage(u("像片文件不能大于16MB，像片没有改变。"));
    session.answerOpenFile(sized("刚好.bmp", limit));
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        const QByteArray before = w.像片图片框->picture();
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_EQ(w.像片图片框->picture(), before);
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_EQ(w.像片图片框->picture().size(), limit);
        w.关闭按钮->click();
    });
}

TEST_F(EmployeeEditorTest, APhotoIsReadOnlyFromARegularFileAndAnythingElseKeepsTheOldOne)
{
    addThree();
    const QString fifo = dataFolder() + u("/管道.bmp");
    // Opening a pipe for reading blocks until something writes to it, so an editor that simply
    // opened this path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeros = dataFolder() + u("/零.bmp");
    // The name ends in .bmp but leads to a device that never ends; neither the name nor the link
    // itself tells, only the kind of file behind it.
    ASSERT_TRUE(QFile::link(u("/dev/zero"), zeros));
    const QString folder = dataFolder() + u("/文件夹.bmp");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notRegular = u("像片只能从普通文件读取，像片没有改变。");
    // Each would hang the program or read without end if it were read.
    for (const QString& path : {fifo, zeros, folder}) {
        session.answerOpenFile(path);
        session.expectMessage(notRegular);
    }
    // A link to a real picture is followed: what counts is the file it opens.
    const QString picture = dataFolder() + u("/真像片.png");
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pictureBytes(Qt::blue));
    file.close();
    const QString link = dataFolder() + u("/链接.png");
    ASSERT_TRUE(QFile::link(picture, link));
    session.answerOpenFile(link);
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        w.像片图片框->setPicture(pictureBytes(Qt::red));
        const QByteArray before = w.像片图片框->picture();
        // One double click for each path refused above, in the order they were queued; the fourth
        // click below gets the link to a real picture.
        for (int i = 0; i < 3; ++i) {
            Q_EMIT w.像片图片框->doubleClicked();
            EXPECT_EQ(w.像片图片框->picture(), before);
        }
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_EQ(w.像片图片框->picture(), pictureBytes(Qt::blue));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(storedOne(u("E2"), u("像片")), QString::fromLatin1(pictureBytes(Qt::blue).toHex()));
}

// --- Layout ------------------------------------------------------------------------

TEST_F(EmployeeEditorTest, TheBankNameAndItsColonStandSideBySideLeftOfTheirBox)
{
    openEditor(1, QString(), [](EmployeeInfoWindow& w) {
        QLabel* name = nullptr;
        QLabel* colon = nullptr;
        // The group box may hold several labels with a lone colon, so the right one is recognised
        // by standing at the same height as the bank name box.
        for (QLabel* label : w.分组框1->findChildren<QLabel*>()) {
            if (label->text() == u("银行名称"))
                name = label;
            else if (label->text() == u("：") && label->y() == w.银行名组合框->y())
                colon = label;
        }
        ASSERT_NE(name, nullptr);
        ASSERT_NE(colon, nullptr);
        // Measures the drawn dots and not the label, since a full-width colon has blank space
        // around its dots that the name may reach into without covering anything.
        const QRect dots = colon->fontMetrics().tightBoundingRect(colon->text()).translated(colon->x(), 0);
        const int nameInkRight = name->x() + name->width();
        // Works out where the text starts if it ends at the label's right edge. A label at 10 with
        // width 60 and a text 72 wide would start at 70 - 72 = -2, outside the group box, and fail
        // the next check.
        const int nameInkLeft = nameInkRight - name->fontMetrics().horizontalAdvance(name->text());
        EXPECT_GT(nameInkLeft, 0);                        // clear of the group box's frame
        EXPECT_LT(nameInkRight, dots.left() + 1);         // the name does not cover the colon
        EXPECT_LT(dots.right(), w.银行名组合框->x());      // nor does the box
        EXPECT_EQ(w.备注编辑框->textEdit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        w.关闭按钮->click();
    });
}

}  // namespace
