#include "personnel/employeeinfowindow.h"
#include "personnel/selectdepartmentwindow.h"

#include "data/conversions.h"
#include "tests/personnel/employeefixture.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/datepicker.h"
#include "ui/editbox.h"
#include "ui/listbox.h"
#include "ui/picturebox.h"

#include <QLineEdit>
#include <QToolButton>
#include <QTemporaryFile>

#include <cstdlib>

namespace {

const QString kTaken = QStringLiteral("员工编号已被使用，员工编号必须是唯一的且不为空的数据。");
const QString kEmpty = QStringLiteral("使用了空员工编号，员工编号必须是唯一的且不为空的数据。");
const QString kDeleteQuestion = QStringLiteral("是否要彻底删除这条记录？");

class EmployeeEditorTest : public EmployeeTest {
protected:
    void SetUp() override
    {
        EmployeeTest::SetUp();
        addDepartments({{u("总部"), u("001")}, {u("销售部"), u("001001")}});
        bachelor = addCategory(u("学历"), u("本科"));
        master = addCategory(u("学历"), u("硕士"));
        beijing = addCategory(u("籍贯"), u("北京"));
        manager = addCategory(u("职务"), u("经理"));
        icbc = addCategory(u("银行名称"), u("工商银行"));
    }

    // Three employees; the second has a photo and every category.
    void addThree()
    {
        addEmployees({{.number = u("E1"), .name = u("张三"), .departmentCode = u("001"), .male = true, .age = 30},
                      {.number = u("E2"), .name = u("李四"), .departmentCode = u("001001"), .male = false,
                       .age = 41.0, .married = true, .photo = pictureBytes(Qt::red), .telephone = u("123"),
                       .remarks = u("两行\n备注"), .education = double(master), .nativePlace = double(beijing),
                       .duty = double(manager), .bank = double(icbc), .birth = 30000.5, .yearsHere = 7},
                      {.number = u("E3"), .name = u("王五")}});
    }

    int bachelor = 0, master = 0, beijing = 0, manager = 0, icbc = 0;
};

// --- Opening and showing -----------------------------------------------------

TEST_F(EmployeeEditorTest, ModifyModeShowsTheEmployeeWithDepartmentAndCategoryTexts)
{
    addThree();
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        EXPECT_EQ(w.编号编辑框->text(), u("E2"));
        EXPECT_EQ(w.姓名编辑框->text(), u("李四"));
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
        EXPECT_EQ(gEmployeeDepartmentCode, u("001001"));
        EXPECT_EQ(gEducationEntryId, master);
        w.关闭按钮->click();
    });
    EXPECT_FALSE(ui::isLoaded<EmployeeInfoWindow>());
}

TEST_F(EmployeeEditorTest, UnknownNumberShowsTheFirstEmployee)
{
    addThree();
    for (const QString& id : {u("E9"), QString(), u("E2 "), u(" E2")}) {
        SCOPED_TRACE(id.toStdString());
        openEditor(2, id, [](EmployeeInfoWindow& w) {
            EXPECT_EQ(w.姓名编辑框->text(), u("张三"));
            w.关闭按钮->click();
        });
        EXPECT_EQ(gEmployeeId, u("E1"));
    }
}

// Numbers that a pasted condition text would misread each find exactly their own record.
TEST_F(EmployeeEditorTest, NumbersWithBlanksQuotesAndOperatorsFindTheirOwnRecord)
{
    const QStringList traps = {u("A1 "), u(" A1"), u("O'Neil"), u("A1 and 员工姓名=甲"), u("<A2"), u("A1=A1"),
                               u(">="), u("A1;x")};
    QList<EmployeeRow> rows = {{.number = u("A1"), .name = u("甲")}, {.number = u("A2"), .name = u("乙")}};
    for (const QString& trap : traps)
        rows.append({.number = trap, .name = u("陷阱") + trap});
    addEmployees(rows);

    for (const QString& trap : traps) {
        SCOPED_TRACE(trap.toStdString());
        openEditor(2, trap, [&](EmployeeInfoWindow& w) {
            EXPECT_EQ(w.姓名编辑框->text(), u("陷阱") + trap);
            w.姓名编辑框->setText(u("改") + trap);
            w.保存按钮->click();
            w.关闭按钮->click();
        });
        EXPECT_EQ(storedOne(trap, u("员工姓名")), u("改") + trap);
    }
    // The plain numbers kept their records; nothing was added.
    EXPECT_EQ(storedOne(u("A1"), u("员工姓名")), u("甲"));
    EXPECT_EQ(storedOne(u("A2"), u("员工姓名")), u("乙"));
    EXPECT_EQ(storedNumbers().size(), rows.size());
}

TEST_F(EmployeeEditorTest, AddModeShowsEmptyBoxesAndFilledLists)
{
    addThree();
    openEditor(1, QString(), [](EmployeeInfoWindow& w) {
        for (ui::EditBox* box : {w.编号编辑框, w.姓名编辑框, w.部门编辑框, w.年龄编辑框, w.电话编辑框, w.备注编辑框})
            EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
        EXPECT_EQ(w.性别组合框->currentIndex(), -1);
        EXPECT_EQ(w.婚否组合框->currentIndex(), -1);
        EXPECT_EQ(w.学历组合框->text(), QString());
        EXPECT_EQ(w.学历组合框->count(), 2);
        EXPECT_FALSE(w.像片图片框->hasImage());
        EXPECT_EQ(gNewEmployeePending, 1);
        EXPECT_EQ(gEmployeeId, QString());
        w.关闭按钮->click();
    });
}

TEST_F(EmployeeEditorTest, MissingDepartmentAndCategoryEntriesShowEmptyTexts)
{
    const int removed = addCategory(u("学历"), u("已删"));
    const int twinOne = addCategory(u("职务"), u("主管"));
    const int twinTwo = addCategory(u("职务"), u("主管"));
    // Remove one entry the way the category editor does: the id names nothing afterwards.
    ASSERT_TRUE(db.open(categoryPath()));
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
        EXPECT_EQ(gEmployeeDepartmentCode, u("009"));
        EXPECT_EQ(w.学历组合框->text(), QString());
        EXPECT_EQ(w.籍贯组合框->text(), QString());  // id 0
        EXPECT_EQ(w.职务组合框->text(), u("主管"));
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
        EXPECT_EQ(gEmployeeId, QString());
        w.关闭按钮->click();
    });
}

TEST_F(EmployeeEditorTest, SteppingToBytesThatAreNoPictureShowsNoPicture)
{
    addEmployees({{.number = u("P1"), .photo = pictureBytes(Qt::blue)},
                  {.number = u("P2"), .photo = QByteArray("not a picture at all")},
                  {.number = u("P3")}});
    openEditor(2, u("P1"), [](EmployeeInfoWindow& w) {
        EXPECT_TRUE(w.像片图片框->hasImage());
        w.下一个按钮->click();
        EXPECT_FALSE(w.像片图片框->hasImage());
        EXPECT_EQ(w.像片图片框->picture(), QByteArray("not a picture at all"));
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
    struct Case {
        const char* name;
        bool newRecord;
        const char* number;
        QString message;
    };
    const Case cases[] = {
        {"empty", false, "", kEmpty},
        {"empty after 新增", true, "", kEmpty},
        {"another's", false, "E3", kTaken},
        {"after 新增, the one shown before", true, "E2", kTaken},
        {"after 新增, another's", true, "E1", kTaken},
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
            EXPECT_EQ(w.编号编辑框->lineEdit()->selectedText(), u(c.number));
            w.关闭按钮->click();
        });
        ASSERT_EQ(session.messages().size(), 1 + (&c - cases));
        EXPECT_EQ(session.messages().last().title, u("错误"));
        EXPECT_EQ(session.messages().last().icon, ui::MessageIcon::Stop);
        EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E2"), u("E3")}));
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
    EXPECT_EQ(storedNumbers(), (QStringList{u("E1"), u("E20"), u("E3")}));
    EXPECT_EQ(storedOne(u("E20"), u("员工姓名")), u("李四三"));
    EXPECT_EQ(storedOne(u("E20"), u("部门编码")), u("001001"));
}

TEST_F(EmployeeEditorTest, NewSavesWhatTheBoxesShow)
{
    addThree();
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        w.新增按钮->click();
        EXPECT_EQ(gEmployeeDepartmentCode, QString());
        w.编号编辑框->setText(u("N1"));
        w.姓名编辑框->setText(u("新人"));
        w.保存按钮->click();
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
    const int shanghai = addCategory(u("籍贯"), u(" 上海 "));
    const QStringList before = storedCategories();
    struct Case {
        ui::ComboBox* EmployeeInfoWindow::*box;
        const char* typed;
        const char* field;
        int found;  // the entry's id; 0: a new entry
    };
    const Case cases[] = {
        {&EmployeeInfoWindow::学历组合框, "博士", "学历", 0},
        {&EmployeeInfoWindow::籍贯组合框, "上海\t", "籍贯", shanghai},
        {&EmployeeInfoWindow::职务组合框, "经理 and 字段名称=经理", "职务", 0},
        {&EmployeeInfoWindow::银行名组合框, " 工商银行 ", "银行名称", icbc},
    };
    openEditor(2, u("E1"), [&](EmployeeInfoWindow& w) {
        for (const Case& c : cases)
            (w.*c.box)->setText(u(c.typed));
        w.保存按钮->click();
        w.保存按钮->click();
        // A box of blanks only is an emptied box: no entry.
        w.学历组合框->setText(u("  "));
        w.保存按钮->click();
        EXPECT_EQ(gEducationEntryId, 0);
        w.学历组合框->setText(u("博士"));
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    const QStringList added = {u("学历/博士"), u("职务/经理 and 字段名称=经理")};
    EXPECT_EQ(storedCategories(), before + added);
    for (const Case& c : cases) {
        if (c.found != 0)
            EXPECT_EQ(storedOne(u("E1"), u(c.field)), QString::number(c.found)) << c.typed;
    }
    // The ids saved are those of the added entries, shown again on opening.
    openEditor(2, u("E1"), [](EmployeeInfoWindow& w) {
        EXPECT_EQ(w.学历组合框->text(), u("博士"));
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
    GTEST_FLAG_SET(death_test_style, "fast");
    constexpr int kKilled = 9;
    addThree();
    const QStringList before = storedCategories();
    auto save = [&] {
        openEditor(2, u("E1"), [&](EmployeeInfoWindow& w) {
            w.学历组合框->setText(u("博士"));
            w.保存按钮->click();
            db.commit(employeePath());
            std::_Exit(kKilled);
        });
    };
    EXPECT_EXIT(save(), testing::ExitedWithCode(kKilled), "");
    db.closeAll();
    const QString id = storedOne(u("E1"), u("学历"));
    EXPECT_NE(id, QStringLiteral("0"));
    EXPECT_EQ(storedCategories(), before + QStringList{u("学历/博士")});
    bool found = false;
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
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::No);
    session.expectMessage(kDeleteQuestion, ui::MessageAnswer::Yes);
    openEditor(2, u("E2"), [&](EmployeeInfoWindow& w) {
        w.删除按钮->click();
        EXPECT_EQ(storedNumbers().size(), 3);
        w.删除按钮->click();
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
    session.answerOpenFile(picture.fileName());
    session.answerOpenFile(text.fileName());
    openEditor(2, u("E1"), [&](EmployeeInfoWindow& w) {
        w.像片图片框->setPicture(pictureBytes(Qt::red));
        const QByteArray before = w.像片图片框->picture();
        Q_EMIT w.像片图片框->doubleClicked();
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_EQ(w.像片图片框->picture(), before);
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_EQ(w.像片图片框->picture(), green);
        EXPECT_TRUE(w.像片图片框->hasImage());
        w.保存按钮->click();
        EXPECT_EQ(storedOne(u("E1"), u("像片")), QString::fromLatin1(green.toHex()));
        Q_EMIT w.像片图片框->doubleClicked();
        EXPECT_FALSE(w.像片图片框->hasImage());
        w.保存按钮->click();
        w.关闭按钮->click();
    });
    EXPECT_EQ(session.openFiles().at(0).title, u("打开文件"));
    EXPECT_EQ(session.openFiles().at(0).filter, u("所有文件(*.*)|*.*|位图(*.bmp)|*.bmp|JPGE(*.jpg)|*.jpg"));
    EXPECT_EQ(storedOne(u("E1"), u("像片")), QString::fromLatin1(QByteArray("plain words").toHex()));
}

}  // namespace
