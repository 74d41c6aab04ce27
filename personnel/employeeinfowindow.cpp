/*
 * Shows one employee record at a time in a form, moves through the employee table, and adds,
 * changes or deletes records. Navigation moves the table's current record and then copies its
 * fields into the boxes, while the department code and the four category ids behind the shown
 * names wait in globals for the next save. The id of the shown record ties the boxes to their
 * record, because searches and table changes move the current position. A save first checks
 * number, values and room for new records, then turns category texts into ids, adding entries
 * where needed, and writes the employee last. All tables share one data-access object, so a step
 * must make its own table current before it reads or writes.
 */
#include "personnel/employeeinfowindow.h"

#include "data/conversions.h"
#include "data/localdataaccess.h"
#include "data/recordlookup.h"
#include "data/regularfile.h"
#include "personnel/departmenttree.h"
#include "personnel/selectdepartmentwindow.h"
#include "state/globals.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/datepicker.h"
#include "ui/dialogs.h"
#include "ui/editbox.h"
#include "ui/picturebox.h"
#include "ui/tablechecks.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>


namespace {

const QString kNumber = QStringLiteral("员工编号");
const QString kName = QStringLiteral("员工姓名");
const QString kSex = QStringLiteral("性别");
const QString kAge = QStringLiteral("年龄");
const QString kAddress = QStringLiteral("联系地址");
const QString kPostCode = QStringLiteral("邮政编码");
const QString kTelephone = QStringLiteral("电话");
const QString kEmail = QStringLiteral("电子邮件");
const QString kIdCard = QStringLiteral("身份证号码");
const QString kMarried = QStringLiteral("婚否");
const QString kBankAccount = QStringLiteral("银行号码");
const QString kPhoto = QStringLiteral("像片");
const QString kRemarks = QStringLiteral("备注");
// Names the code field in both the employee table, where it is written, and the department table,
// where it is searched.
const QString kDepartmentCode = QStringLiteral("部门编码");
// This name and those of 籍贯, 职务 and 银行名称 serve twice: as the employee field that holds an entry
// id, and as the text in 类别名称 that marks the entries of that category. Changing one of them breaks
// the link to the stored entries as well as the field access.
const QString kEducation = QStringLiteral("学历");
const QString kNativePlace = QStringLiteral("籍贯");
const QString kDuty = QStringLiteral("职务");
const QString kBankName = QStringLiteral("银行名称");
const QString kBirth = QStringLiteral("出生日期");
const QString kJoined = QStringLiteral("本单位工作时间");
const QString kStarted = QStringLiteral("参加工作时间");
const QString kYearsHere = QStringLiteral("本单位工作工龄");
const QString kYearsWorking = QStringLiteral("工作工龄");
const QString kCategory = QStringLiteral("类别名称");
const QString kEntryText = QStringLiteral("字段名称");
const QString kDepartmentName = QStringLiteral("部门名称");

const QString kEmployeeAlias = QStringLiteral("员工信息表");

// A bigger picture is refused when it is chosen: the photo field is no place for it.
constexpr qint64 kPhotoLimit = 16 * 1024 * 1024;

const QString kTakenNumber = QStringLiteral("员工编号已被使用，员工编号必须是唯一的且不为空的数据。");
const QString kEmptyNumber = QStringLiteral("使用了空员工编号，员工编号必须是唯一的且不为空的数据。");

// The employee table must be current. The search goes on from the current record, so a caller that
// wants the whole table searched calls first() before it.
bool findEmployee(const QString& number)
{
    return findRecord(*gDataAccess, {{kNumber, OperatorCode::Equal, number}});
}

// The find-next-by-routine command of the table database behind the current object.
bool findNextAccepted(const RecordPredicate& accept)
{
    // The search by routine is reached only through LocalDataAccess. With any other kind of
    // object, or none, the cast gives null and the result is false, which callers treat like a
    // search without a match.
    auto* local = dynamic_cast<LocalDataAccess*>(gDataAccess.get());
    return local && local->database().findNext(accept);
}

// Meant for use inside a search routine: it looks at whichever record is current at the moment of
// the call, so its answer changes as the search advances.
bool currentRecordIdIs(qint32 id)
{
    return gDataAccess->recordId() == id;
}

bool writeValue(DataAccess& data, const QString& field, const FieldValue& value)
{
    // The kind decides which alternative is taken out of the variant, so the two must agree;
    // std::get throws on a mismatch. Dates travel as double, and every kind not listed is written
    // as a number.
    const FieldValue::Data& v = value.data();
    switch (value.kind()) {
    case FieldKind::Text: return data.writeText(field, std::get<QString>(v));
    case FieldKind::Bool: return data.writeBool(field, std::get<bool>(v));
    case FieldKind::DateTime: return data.writeDateTime(field, std::get<double>(v));
    case FieldKind::Bytes: return data.writeBytes(field, std::get<QByteArray>(v));
    default: return data.writeNumber(field, std::get<double>(v));
    }
}

// Texts that differ only in blanks at their ends name the same employee or
// category value: the operator cannot tell them apart in a list.
bool sameEndsTrimmed(const QString& stored, const QString& trimmedWanted)
{
    // Only the stored side is trimmed here; the caller trims the wanted text once before the
    // search. A stored "A01 " matches the wanted "A01", but a wanted text passed in as "A01 "
    // could match nothing.
    return stored.trimmed() == trimmedWanted;
}

// With the category table current: the first entry of the category whose
// text is the wanted one becomes current.
bool findCategoryEntry(TableDatabase& db, const QString& category, const QString& trimmedWanted)
{
    // Starting from the first record makes the result independent of earlier searches. Category
    // and text are tested together, since the same text may stand under two categories.
    db.first();
    return db.findNext([&db, &category, &trimmedWanted] {
        return db.readText(kCategory) == category && sameEndsTrimmed(db.readText(kEntryText), trimmedWanted);
    });
}

}  // namespace

// Each label is made after its box because label() takes its place and height from the box's
// geometry. The slots are connected last, once all the controls they use exist.
EmployeeInfoWindow::EmployeeInfoWindow()
{
    setWindowTitle(QStringLiteral("员工信息"));
    setDesignSize(592, 469);

    编号编辑框 = create<ui::EditBox>(QStringLiteral("编号编辑框"), 72, 9, 82, 18);
    label(QStringLiteral("员工编号："), 编号编辑框);
    姓名编辑框 = create<ui::EditBox>(QStringLiteral("姓名编辑框"), 200, 9, 82, 18);
    label(QStringLiteral("姓名："), 姓名编辑框);
    部门编辑框 = create<ui::EditBox>(QStringLiteral("部门编辑框"), 328, 9, 144, 18);
    // The name is display only. A save writes gEmployeeDepartmentCode, so a name typed here would
    // never reach the record.
    部门编辑框->setReadOnly(true);
    label(QStringLiteral("部门："), 部门编辑框);
    选择部门图形按钮 = create<QToolButton>(QStringLiteral("选择部门图形按钮"), 480, 10, 17, 13);
    选择部门图形按钮->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    选择部门图形按钮->setIconSize(QSize(9, 9));
    选择部门图形按钮->setToolTip(QStringLiteral("选择部门"));
    关闭按钮 = create<ui::Button>(QStringLiteral("关闭按钮"), 512, 8, 56, 23);
    关闭按钮->setText(QStringLiteral("关闭"));

    分组框1 = create<QGroupBox>(QStringLiteral("分组框1"), 5, 37, 576, 387);
    QWidget* group = 分组框1;
    性别组合框 = create<ui::ComboBox>(QStringLiteral("性别组合框"), 49, 18, 99, 20, group);
    // The order of the items carries the stored meaning: index 0 (男) is true in the field and
    // index 1 (女) false. showFields and employeeValues both count on it.
    性别组合框->appendItem(QStringLiteral("男"));
    性别组合框->appendItem(QStringLiteral("女"));
    label(QStringLiteral("性别："), 性别组合框, group);
    婚否组合框 = create<ui::ComboBox>(QStringLiteral("婚否组合框"), 211, 18, 85, 20, group);
    // Here index 0 (未婚) stands for false and index 1 (已婚) for true, the opposite of the sex box.
    // Reordering the items would swap the meaning of stored records.
    婚否组合框->appendItem(QStringLiteral("未婚"));
    婚否组合框->appendItem(QStringLiteral("已婚"));
    label(QStringLiteral("婚姻状况："), 婚否组合框, group);
    籍贯组合框 = create<ui::ComboBox>(QStringLiteral("籍贯组合框"), 337, 18, 130, 20, group);
    label(QStringLiteral("籍贯："), 籍贯组合框, group);
    年龄编辑框 = create<ui::EditBox>(QStringLiteral("年龄编辑框"), 49, 43, 99, 20, group);
    label(QStringLiteral("年龄："), 年龄编辑框, group);
    身份证号编辑框 = create<ui::EditBox>(QStringLiteral("身份证号编辑框"), 211, 42, 256, 20, group);
    身份证号编辑框->setByteLimit(18);
    label(QStringLiteral("身份证号："), 身份证号编辑框, group);
    银行名组合框 = create<ui::ComboBox>(QStringLiteral("银行名组合框"), 49, 68, 99, 20, group);
    {
        // "银行名称" and its "：" are two labels, in the narrow room left of
        // the box: the name in a smaller font where needed, the colon's dots
        // (the ink of the full-width glyph) right after it. Neither covers
        // the other.
        auto* name = new QLabel(QStringLiteral("银行名称"), group);
        auto* colon = new QLabel(QStringLiteral("："), group);
        const int left = 2;                       // clear of the group box's frame
        const int right = 银行名组合框->x() - 2;  // where the other labels end
        const QRect dots = colon->fontMetrics().tightBoundingRect(colon->text());
        auto nameWidth = [name] { return name->fontMetrics().horizontalAdvance(name->text()); };
        QFont font = name->font();
        // Shrinks the name half a point at a time until name, gap and dots fit, or the font is
        // down to 7 points. With the box at x 49, right is 47; a name 48 wide with dots 3 wide
        // would end at 2 + 48 + 1 + 3 = 54, so the loop goes on. A font sized in pixels reports -1
        // points and is left as it is.
        while (left + nameWidth() + 1 + dots.width() > right && font.pointSizeF() > 7) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
            name->setFont(font);
        }
        // The room is shared out from the right: the dots get their ink width, one pixel stays
        // free, and the name ends there, right-aligned.
        const int nameRight = right - dots.width() - 1;
        const int top = 银行名组合框->y();
        const int height = 银行名组合框->height();
        name->setGeometry(left, top, nameRight - left, height);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label is shifted left by the blank part of the glyph, so that the ink, not the glyph
        // cell, starts one pixel after the name. If the ink begins 2 pixels into the cell, the
        // label starts at nameRight - 1 and the dots appear at nameRight + 1.
        colon->setGeometry(nameRight + 1 - dots.left(), top, dots.right() + 2, height);
        colon->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    银行号编辑框 = create<ui::EditBox>(QStringLiteral("银行号编辑框"), 212, 67, 255, 20, group);
    label(QStringLiteral("银行帐号："), 银行号编辑框, group);
    地址编辑框 = create<ui::EditBox>(QStringLiteral("地址编辑框"), 49, 93, 242, 20, group);
    label(QStringLiteral("地址："), 地址编辑框, group);
    电话编辑框 = create<ui::EditBox>(QStringLiteral("电话编辑框"), 337, 93, 130, 20, group);
    label(QStringLiteral("电话："), 电话编辑框, group);
    邮编编辑框 = create<ui::EditBox>(QStringLiteral("邮编编辑框"), 49, 118, 99, 20, group);
    label(QStringLiteral("邮编："), 邮编编辑框, group);
    电邮编辑框 = create<ui::EditBox>(QStringLiteral("电邮编辑框"), 211, 119, 256, 20, group);
    label(QStringLiteral("电子邮件："), 电邮编辑框, group);
    学历组合框 = create<ui::ComboBox>(QStringLiteral("学历组合框"), 49, 147, 99, 20, group);
    label(QStringLiteral("学历："), 学历组合框, group);
    职务组合框 = create<ui::ComboBox>(QStringLiteral("职务组合框"), 211, 147, 130, 20, group);
    label(QStringLiteral("职务："), 职务组合框, group);
    // These four accept free text because a save looks the text up among the category entries and
    // adds an entry when it finds none. The sex and marital boxes are saved by index and so keep
    // to their two items.
    for (ui::ComboBox* box : {籍贯组合框, 银行名组合框, 学历组合框, 职务组合框})
        box->setTextEditable(true);
    像片图片框 = create<ui::PictureBox>(QStringLiteral("像片图片框"), 471, 16, 97, 123, group);
    像片图片框->setScaled(true);
    像片图片框->setFrameShape(QFrame::StyledPanel);
    像片图片框->setToolTip(QStringLiteral("双击选择像片"));
    出生日期日期框 = create<ui::DatePicker>(QStringLiteral("出生日期日期框"), 107, 173, 112, 24, group);
    label(QStringLiteral("出生日期："), 出生日期日期框, group);
    本单位工作时间日期框 = create<ui::DatePicker>(QStringLiteral("本单位工作时间日期框"), 107, 205, 112, 24, group);
    label(QStringLiteral("本单位工作时间："), 本单位工作时间日期框, group);
    本单位工作工龄编辑框 = create<ui::EditBox>(QStringLiteral("本单位工作工龄编辑框"), 344, 206, 80, 20, group);
    本单位工作工龄编辑框->setInput(ui::EditBox::Input::WholeNumber);
    label(QStringLiteral("本单位工作工龄："), 本单位工作工龄编辑框, group);
    参加工作时间日期框 = create<ui::DatePicker>(QStringLiteral("参加工作时间日期框"), 107, 236, 112, 24, group);
    label(QStringLiteral("参加工作时间："), 参加工作时间日期框, group);
    工作工龄编辑框 = create<ui::EditBox>(QStringLiteral("工作工龄编辑框"), 344, 236, 80, 20, group);
    工作工龄编辑框->setInput(ui::EditBox::Input::WholeNumber);
    label(QStringLiteral("工作工龄："), 工作工龄编辑框, group);
    备注编辑框 = create<ui::EditBox>(QStringLiteral("备注编辑框"), 49, 275, 520, 64, group);
    备注编辑框->setMultiLine(true);
    备注编辑框->textEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The label is as tall as its box, so centring would put the text halfway down the remarks; it
    // is moved to the top beside the first line.
    label(QStringLiteral("备注："), 备注编辑框, group)->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // A new employee's dates start at today, not at the day-number origin.
    const DateTime today = toDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    for (ui::DatePicker* picker : {出生日期日期框, 本单位工作时间日期框, 参加工作时间日期框})
        picker->setValue(today);

    auto button = [this, group](const QString& name, const QString& text, int left) {
        ui::Button* made = create<ui::Button>(name, left, 353, 64, 24, group);
        made->setText(text);
        return made;
    };
    到最前按钮 = button(QStringLiteral("到最前按钮"), QStringLiteral("到最前"), 48);
    上一个按钮 = button(QStringLiteral("上一个按钮"), QStringLiteral("上一个"), 123);
    下一个按钮 = button(QStringLiteral("下一个按钮"), QStringLiteral("下一个"), 198);
    到最后按钮 = button(QStringLiteral("到最后按钮"), QStringLiteral("到最后"), 273);
    新增按钮 = button(QStringLiteral("新增按钮"), QStringLiteral("新增"), 348);
    保存按钮 = button(QStringLiteral("保存按钮"), QStringLiteral("保存"), 423);
    删除按钮 = button(QStringLiteral("删除按钮"), QStringLiteral("删除"), 501);

    connect(到最前按钮, &ui::Button::clicked, this, &EmployeeInfoWindow::onFirstClicked);
    connect(上一个按钮, &ui::Button::clicked, this, &EmployeeInfoWindow::onPreviousClicked);
    connect(下一个按钮, &ui::Button::clicked, this, &EmployeeInfoWindow::onNextClicked);
    connect(到最后按钮, &ui::Button::clicked, this, &EmployeeInfoWindow::onLastClicked);
    connect(新增按钮, &ui::Button::clicked, this, &EmployeeInfoWindow::onNewClicked);
    connect(保存按钮, &ui::Button::clicked, this, &EmployeeInfoWindow::onSaveClicked);
    connect(删除按钮, &ui::Button::clicked, this, &EmployeeInfoWindow::onDeleteClicked);
    connect(像片图片框, &ui::PictureBox::doubleClicked, this, &EmployeeInfoWindow::onPhotoDoubleClicked);
    connect(选择部门图形按钮, &QToolButton::clicked, this, &EmployeeInfoWindow::onSelectDepartmentClicked);
    connect(关闭按钮, &ui::Button::clicked, this, &EmployeeInfoWindow::onCloseClicked);
}

// Places the text so that it ends 2 pixels left of the control, whatever its length, and lends it
// the control's height so both line up. For a control at x 72 and a text 60 pixels wide, the width
// is 62, the left edge 8 and the right end 70. The container must be the control's own parent, as
// the position is taken from the control; without one, the window's client area is used.
QLabel* EmployeeInfoWindow::label(const QString& text, const QWidget* control, QWidget* container)
{
    auto* made = new QLabel(text, container ? container : client());
    const int width = made->fontMetrics().horizontalAdvance(text) + 2;
    made->setGeometry(control->x() - width - 2, control->y(), width, control->height());
    made->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return made;
}

// The parts are simply joined, so gRunDirectory must end with its separator.
QString EmployeeInfoWindow::employeeTablePath()
{
    return gRunDirectory + QStringLiteral("数据库/员工信息.edb");
}

QString EmployeeInfoWindow::categoryTablePath()
{
    return gRunDirectory + QStringLiteral("数据库/员工信息类别.edb");
}

bool EmployeeInfoWindow::selectEmployeeTable()
{
    return ui::makeTableCurrent(*gDataAccess, employeeTablePath(), kEmployeeAlias);
}

bool EmployeeInfoWindow::selectCategoryTable()
{
    return ui::makeTableCurrent(*gDataAccess, categoryTablePath(), QString());
}

void EmployeeInfoWindow::onCreated()
{
    replaceCurrentDataAccess();
    openAllTables();
    // Without any one of its tables the editor would show or write another
    // table's records: it closes after telling which one failed.
    if (!selectEmployeeTable() || !ui::makeTableCurrent(*gDataAccess, departmentTablePath(), kDepartmentTableAlias)
        || !selectCategoryTable()) {
        destroyWindow();
        return;
    }
    // The lists are needed in both modes, so they are filled before the mode is looked at. This
    // leaves the category table current, which is why the employee table is selected again below.
    fillCategoryLists();
    // Mode 1 opens the form empty for a new employee. The return is needed: onNewClicked has just
    // set gNewEmployeePending to 1, and the reset below would undo it.
    if (gEmployeeFormMode == 1) {
        onNewClicked();
        return;
    }
    // A 新增 left unsaved by an earlier opening must not turn a renumbering
    // of the employee shown now into an added copy.
    gNewEmployeePending = 0;
    if (!selectEmployeeTable())
        return;
    gDataAccess->first();
    findEmployee(gEmployeeId);  // a miss leaves the first record current
    showRecord();
}

// Closing is never held back and nothing is asked, so edits in the boxes that were not saved are
// dropped.
bool EmployeeInfoWindow::onCanClose()
{
    return true;
}

void EmployeeInfoWindow::onCloseClicked()
{
    destroyWindow();
}

void EmployeeInfoWindow::fillCategoryLists()
{
    if (!selectCategoryTable())
        return;
    const std::pair<ui::ComboBox*, QString> lists[] = {
        {学历组合框, kEducation}, {籍贯组合框, kNativePlace}, {银行名组合框, kBankName}, {职务组合框, kDuty}};
    for (const auto& [box, category] : lists) {
        // Each category is searched from the top again, because the search for the one before
        // ended further down and entries of different categories may be mixed in the table.
        gDataAccess->first();
        while (findRecord(*gDataAccess, {{kCategory, OperatorCode::Equal, category}})) {
            box->appendItem(gDataAccess->readText(kEntryText));
            // The search includes the current record, so without this step it would find the same
            // entry forever. With entries 学历, 籍贯, 学历, the first pass takes record 1, moves to 2,
            // finds 3, steps past the end and stops.
            if (!gDataAccess->skip(1) || gDataAccess->isAfterLast())
                break;
        }
    }
}

// Needs the wanted employee record to be current. showFields must come first, since it loads the
// department code and the category ids that the other two look up. Afterwards the employee table
// is no longer the current one, so callers must select it again before using it.
void EmployeeInfoWindow::showRecord()
{
    showFields();
    showDepartmentName();
    showCategoryTexts();
}

void EmployeeInfoWindow::showFields()
{
    DataAccess& data = *gDataAccess;
    // Remembers which record the boxes belong to. Save and delete find the record again by this
    // id, as neither the current position nor the number typed in the box is a reliable link. 0
    // stands for no record.
    m_shownRecordId = data.recordId();
    编号编辑框->setText(data.readText(kNumber));
    姓名编辑框->setText(data.readText(kName));
    性别组合框->setCurrentIndex(data.readBool(kSex) ? 0 : 1);
    年龄编辑框->setText(numberToText(data.readNumber(kAge)));
    地址编辑框->setText(data.readText(kAddress));
    邮编编辑框->setText(data.readText(kPostCode));
    电话编辑框->setText(data.readText(kTelephone));
    电邮编辑框->setText(data.readText(kEmail));
    身份证号编辑框->setText(data.readText(kIdCard));
    婚否组合框->setCurrentIndex(data.readBool(kMarried) ? 1 : 0);
    银行号编辑框->setText(data.readText(kBankAccount));
    像片图片框->setPicture(data.readBytes(kPhoto));
    备注编辑框->setText(data.readText(kRemarks));
    出生日期日期框->setValue(data.readDateTime(kBirth));
    本单位工作时间日期框->setValue(data.readDateTime(kJoined));
    参加工作时间日期框->setValue(data.readDateTime(kStarted));
    本单位工作工龄编辑框->setText(numberToText(data.readNumber(kYearsHere)));
    工作工龄编辑框->setText(numberToText(data.readNumber(kYearsWorking)));
    // The boxes show only names, so the code and ids behind them are kept here. gEmployeeId keeps
    // the number as stored, and the save compares the number box with it to tell a renumbering
    // from a plain change.
    gEmployeeDepartmentCode = data.readText(kDepartmentCode);
    gEmployeeId = data.readText(kNumber);
    gEducationEntryId = truncatedOrZero(data.readNumber(kEducation));
    gNativePlaceEntryId = truncatedOrZero(data.readNumber(kNativePlace));
    gDutyEntryId = truncatedOrZero(data.readNumber(kDuty));
    gBankEntryId = truncatedOrZero(data.readNumber(kBankName));
}

void EmployeeInfoWindow::showDepartmentName()
{
    if (!ui::makeTableCurrent(*gDataAccess, departmentTablePath(), kDepartmentTableAlias)) {
        // Only the box is emptied, here as well as on a miss below. gEmployeeDepartmentCode stays,
        // so saving the employee writes the same code back even when its name could not be shown.
        部门编辑框->setText(QString());
        return;
    }
    gDataAccess->first();
    // An empty code names no department, whatever the department table holds.
    const bool found = !gEmployeeDepartmentCode.isEmpty()
        && findRecord(*gDataAccess, {{kDepartmentCode, OperatorCode::Equal, gEmployeeDepartmentCode}});
    部门编辑框->setText(found ? gDataAccess->readText(kDepartmentName) : QString());
}

// Like its three siblings, it takes no arguments and no object, so that showCategoryTexts can keep
// it in a table of plain function pointers. The wanted id therefore comes from a global, read anew
// at each test.
bool EmployeeInfoWindow::isEducationEntry()
{
    return currentRecordIdIs(gEducationEntryId);
}

bool EmployeeInfoWindow::isNativePlaceEntry()
{
    return currentRecordIdIs(gNativePlaceEntryId);
}

bool EmployeeInfoWindow::isDutyEntry()
{
    return currentRecordIdIs(gDutyEntryId);
}

bool EmployeeInfoWindow::isBankEntry()
{
    return currentRecordIdIs(gBankEntryId);
}

void EmployeeInfoWindow::showCategoryTexts()
{
    if (!selectCategoryTable())
        return;
    const std::pair<ui::ComboBox*, bool (*)()> lookups[] = {{学历组合框, &EmployeeInfoWindow::isEducationEntry},
                                                            {籍贯组合框, &EmployeeInfoWindow::isNativePlaceEntry},
                                                            {职务组合框, &EmployeeInfoWindow::isDutyEntry},
                                                            {银行名组合框, &EmployeeInfoWindow::isBankEntry}};
    for (const auto& [box, accepts] : lookups) {
        gDataAccess->first();
        // An id without an entry must empty the box. A text left from the employee before would be
        // turned into an id by the next save and stored with this employee.
        box->setText(findNextAccepted(accepts) ? gDataAccess->readText(kEntryText) : QString());
    }
}

void EmployeeInfoWindow::onFirstClicked()
{
    if (!selectEmployeeTable())
        return;
    gDataAccess->goToRecord(1);
    showRecord();
}

void EmployeeInfoWindow::onPreviousClicked()
{
    if (!selectEmployeeTable())
        return;
    // The step starts from the table's current record. From the first record it lands before the
    // start and is taken back, so the button then shows the first record again; 下一个 does the same
    // at the other end.
    gDataAccess->skip(-1);
    if (gDataAccess->isBeforeFirst())
        gDataAccess->skip(1);
    showRecord();
}

void EmployeeInfoWindow::onNextClicked()
{
    if (!selectEmployeeTable())
        return;
    gDataAccess->skip(1);
    if (gDataAccess->isAfterLast())
        gDataAccess->skip(-1);
    showRecord();
}

void EmployeeInfoWindow::onLastClicked()
{
    if (!selectEmployeeTable())
        return;
    // Record numbers start at 1, so the count is also the number of the last record.
    gDataAccess->goToRecord(gDataAccess->recordCount());
    showRecord();
}

// Only empties the form; no record is appended until the save, so leaving the window now adds
// nothing to the table.
void EmployeeInfoWindow::onNewClicked()
{
    for (ui::ComboBox* box : {籍贯组合框, 学历组合框, 银行名组合框, 职务组合框})
        box->setText(QString());
    for (ui::EditBox* box : {部门编辑框, 编号编辑框, 姓名编辑框, 地址编辑框, 备注编辑框})
        box->setText(QString());
    性别组合框->setText(QString());
    婚否组合框->setText(QString());
    for (ui::EditBox* box : {身份证号编辑框, 银行号编辑框, 电话编辑框, 电邮编辑框, 邮编编辑框, 年龄编辑框})
        box->setText(QString());
    像片图片框->setPicture(QByteArray());
    m_shownRecordId = 0;
    gNewEmployeePending = 1;
    // With no old number, any number the save accepts counts as changed. That makes the save test
    // it for uniqueness and, with the pending flag set, append a record.
    gEmployeeId.clear();
    // The new employee is saved with what the boxes show: no department and
    // no category of the employee shown before.
    gEmployeeDepartmentCode.clear();
    gEducationEntryId = 0;
    gNativePlaceEntryId = 0;
    gDutyEntryId = 0;
    gBankEntryId = 0;
}

void EmployeeInfoWindow::onPhotoDoubleClicked()
{
    const std::optional<QString> path =
        ui::openFileDialog(QStringLiteral("打开文件"),
                           QStringLiteral("所有文件(*.*)|*.*|位图(*.bmp)|*.bmp|JPGE(*.jpg)|*.jpg"));
    if (!path)
        return;
    QByteArray bytes;
    QString reason;
    QString refusal;
    // Read only from a regular file: a FIFO or a link to a device would stall
    // the program or feed it without end. Anything else keeps the old photo.
    switch (readRegularFile(*path, kPhotoLimit, bytes, reason)) {
    case RegularFileRead::Read: break;
    case RegularFileRead::TooLarge: refusal = QStringLiteral("像片文件不能大于16MB，像片没有改变。"); break;
    case RegularFileRead::NotRegular: refusal = QStringLiteral("像片只能从普通文件读取，像片没有改变。"); break;
    case RegularFileRead::Failed: refusal = QStringLiteral("像片文件无法读取，像片没有改变。"); break;
    }
    if (!refusal.isEmpty()) {
        ui::messageBox(refusal, ui::MessageIcon::Exclamation, ui::MessageButtons::Ok, QStringLiteral("提示"), reason);
        return;
    }
    // Only the box changes. The bytes reach the record when a save collects them from the box
    // through employeeValues.
    像片图片框->setPicture(bytes);
}

void EmployeeInfoWindow::onSelectDepartmentClicked()
{
    ui::loadModal<SelectDepartmentWindow>(*gDataAccess, 部门编辑框);
}

// The employee table must be current. On success the shown record is current and can be written or
// deleted. On failure the position has moved as well, so the caller must not touch the current
// record. Id 0 fails without a search.
bool EmployeeInfoWindow::findShownEmployee()
{
    gDataAccess->first();
    const int id = m_shownRecordId;
    return id != 0 && findNextAccepted([id] { return currentRecordIdIs(id); });
}

// Scans from the first record with blanks at both ends ignored, so "A01 " counts as taken when
// "A01" is stored. The scan moves the current record; the save therefore looks for the shown
// employee again afterwards.
bool EmployeeInfoWindow::numberTaken(const QString& number)
{
    TableDatabase& db = tableDatabaseOf(*gDataAccess);
    const QString wanted = number.trimmed();
    db.first();
    return db.findNext([&db, &wanted] { return sameEndsTrimmed(db.readText(kNumber), wanted); });
}

void EmployeeInfoWindow::onDeleteClicked()
{
    if (!selectEmployeeTable())
        return;
    // In the new-record state (or on an empty table) the boxes show no record: nothing to delete.
    if (m_shownRecordId == 0)
        return;
    if (ui::messageBox(QStringLiteral("是否要彻底删除这条记录？"), ui::MessageIcon::Question,
                       ui::MessageButtons::YesNo, QStringLiteral("提示"))
        != ui::MessageAnswer::Yes)
        return;
    // The question waited for the operator, so the table is selected again and the record looked
    // up by its id instead of relying on the position from before.
    if (!selectEmployeeTable())
        return;
    // If the record is gone by now, nothing is deleted. In both cases the boxes are then filled
    // from the record that is current.
    if (findShownEmployee())
        gDataAccess->deleteRecord();
    showRecord();
}

void EmployeeInfoWindow::refuseNumber(const QString& message)
{
    ui::messageBox(message, ui::MessageIcon::Stop, ui::MessageButtons::Ok, QStringLiteral("错误"));
    // The refused number stays in the box, selected, so typing replaces it at once.
    编号编辑框->setFocus();
    编号编辑框->selectAll();
}

void EmployeeInfoWindow::onSaveClicked()
{
    const QString number = 编号编辑框->text();
    // Blanks at the ends do not count, as no condition and no uniqueness test counts them.
    if (number.trimmed().isEmpty()) {
        refuseNumber(kEmptyNumber);
        return;
    }
    // Both tables a save writes, and every value, before anything is written.
    if (!selectCategoryTable() || !selectEmployeeTable() || !checkValues(number) || !selectEmployeeTable())
        return;
    gDataAccess->first();
    // Shown employee A01: typing A01 again gives false, and the record is rewritten without a
    // uniqueness test. Typing A07 gives true, and the same record gets the new number. After 新增
    // the old number is empty, so the result is true and a record is appended.
    const bool renumbering = number != gEmployeeId;
    if (renumbering && numberTaken(number)) {
        refuseNumber(kTakenNumber);
        return;
    }
    // A new employee; also when the boxes belong to no stored record (an
    // empty table, the shown employee gone): never into the record that
    // happens to be current. Else the shown record stays current.
    const bool newRecord = renumbering && (gNewEmployeePending == 1 || !findShownEmployee());
    // Every box is a wait for the operator, and every wait commits: a save
    // that cannot append all it needs is refused before it writes anything.
    if (!canAppendAll(newRecord) || !selectEmployeeTable())
        return;
    // Taken before the first change, so that a failed save can put the form's state back exactly.
    const int shownBefore = m_shownRecordId;
    const qint32 pendingBefore = gNewEmployeePending;
    const QString numberBefore = gEmployeeId;
    QString storedBefore;
    if (newRecord) {
        if (!gDataAccess->appendBlankRecord()) {
            refuseAppend(tableDatabaseOf(*gDataAccess).lastError());
            return;
        }
        // From here on the boxes belong to the appended record; storeFields finds it by this id,
        // just as it finds an existing one.
        gNewEmployeePending = 0;
        m_shownRecordId = gDataAccess->recordId();
    } else if (renumbering) {
        // Reads the record that findShownEmployee made current. canAppendAll moves only within the
        // category table, and no step added in between may move the employee table's position, or
        // the number below goes into another record.
        storedBefore = gDataAccess->readText(kNumber);
    }
    if (renumbering) {
        // The number is written here because employeeValues leaves it out; it needs the uniqueness
        // test and its own way back.
        gDataAccess->writeText(kNumber, number);
        gEmployeeId = number;
    }
    QString refusal;
    if (saveRecord(refusal))
        return;
    // Should a write fail all the same, what the save wrote is taken back
    // before the operator is told: none of it has reached its file yet.
    if (renumbering && selectEmployeeTable() && findShownEmployee()) {
        if (newRecord)
            gDataAccess->deleteRecord();
        else
            gDataAccess->writeText(kNumber, storedBefore);
    }
    // With the old id, flag and number in place, the boxes mean the same as before the attempt,
    // and pressing 保存 again takes the same path. This is done even when the record itself could
    // not be found above.
    m_shownRecordId = shownBefore;
    gNewEmployeePending = pendingBefore;
    gEmployeeId = numberBefore;
    // The reason is filled in only when a category entry could not be appended; after other
    // failures no box appears here.
    if (!refusal.isEmpty())
        refuseAppend(refusal);
}

// Expects the employee table to be current and, once the first test is passed, leaves the category
// table current, so the caller selects the employee table again.
bool EmployeeInfoWindow::canAppendAll(bool newEmployee)
{
    TableDatabase& db = tableDatabaseOf(*gDataAccess);
    // The employee table is current.
    if (newEmployee && !db.canAppend()) {
        refuseAppend(db.lastError());
        return false;
    }
    if (!selectCategoryTable())
        return false;
    // Counts the entries the save will have to add, with the same trimming and search as
    // resolveCategoryIds, so the two must change together. If 学历 is already listed, 籍贯 and 银行名称
    // are new and 职务 is blank, the count is 2.
    int entries = 0;
    for (const CategoryBox& row : categoryBoxes()) {
        const QString wanted = row.box->text().trimmed();
        if (!wanted.isEmpty() && !findCategoryEntry(db, row.category, wanted))
            ++entries;
    }
    if (!db.canAppend(entries)) {
        refuseAppend(db.lastError());
        return false;
    }
    return true;
}

// The message says that nothing was saved, so it may be called only before the first write or
// after the writes have been undone.
void EmployeeInfoWindow::refuseAppend(const QString& reason)
{
    ui::messageBox(QStringLiteral("没能添加记录，没有保存任何内容。"), ui::MessageIcon::Stop, ui::MessageButtons::Ok,
                   QStringLiteral("错误"), reason);
}

// The row holds the address of the id global, so resolveCategoryIds can set and restore all four
// in one loop. The order here is also the order in which new entries are appended.
QList<EmployeeInfoWindow::CategoryBox> EmployeeInfoWindow::categoryBoxes() const
{
    return {{学历组合框, kEducation, &gEducationEntryId},
            {籍贯组合框, kNativePlace, &gNativePlaceEntryId},
            {银行名组合框, kBankName, &gBankEntryId},
            {职务组合框, kDuty, &gDutyEntryId}};
}

// Collects the values as they are at the time of the call. The four ids come from the globals, so
// checkValues sees the ids from before the texts are resolved and storeFields those from after;
// the latter must therefore run second.
QList<EmployeeInfoWindow::FieldWrite> EmployeeInfoWindow::employeeValues() const
{
    return {
        {kName, FieldValue::text(姓名编辑框->text())},
        {kSex, FieldValue::boolean(性别组合框->currentIndex() == 0)},
        {kAge, FieldValue::number(textToNumber(年龄编辑框->text()))},
        {kAddress, FieldValue::text(地址编辑框->text())},
        {kTelephone, FieldValue::text(电话编辑框->text())},
        {kPostCode, FieldValue::text(邮编编辑框->text())},
        {kEmail, FieldValue::text(电邮编辑框->text())},
        {kIdCard, FieldValue::text(身份证号编辑框->text())},
        {kMarried, FieldValue::boolean(婚否组合框->currentIndex() == 1)},
        {kBankAccount, FieldValue::text(银行号编辑框->text())},
        {kPhoto, FieldValue::bytes(像片图片框->picture())},
        {kRemarks, FieldValue::text(备注编辑框->text())},
        {kDepartmentCode, FieldValue::text(gEmployeeDepartmentCode)},
        {kEducation, FieldValue::number(gEducationEntryId)},
        {kNativePlace, FieldValue::number(gNativePlaceEntryId)},
        {kDuty, FieldValue::number(gDutyEntryId)},
        {kBankName, FieldValue::number(gBankEntryId)},
        {kBirth, FieldValue::dateTime(出生日期日期框->value())},
        {kJoined, FieldValue::dateTime(本单位工作时间日期框->value())},
        {kStarted, FieldValue::dateTime(参加工作时间日期框->value())},
        {kYearsHere, FieldValue::number(textToNumber(本单位工作工龄编辑框->text()))},
        {kYearsWorking, FieldValue::number(textToNumber(工作工龄编辑框->text()))},
    };
}

bool EmployeeInfoWindow::checkValues(const QString& number)
{
    TableDatabase& db = tableDatabaseOf(*gDataAccess);
    auto refuse = [&db](const QString& field) {
        ui::messageBox(QStringLiteral("字段“%1”不能保存这个值，没有保存任何内容。").arg(field), ui::MessageIcon::Stop,
                       ui::MessageButtons::Ok, QStringLiteral("错误"), db.lastError());
        return false;
    };
    // The employee table is current. The category ids the save writes are
    // ids of entries, which their fields always hold.
    if (!db.canHold(kNumber, FieldValue::text(number)))
        return refuse(kNumber);
    for (const FieldWrite& write : employeeValues()) {
        if (!db.canHold(write.field, write.value))
            return refuse(write.field);
    }
    if (!selectCategoryTable())
        return false;
    // All four texts are tested, including those that already have an entry. The message names the
    // category, which the operator knows from the form, instead of the common text field.
    for (const CategoryBox& row : categoryBoxes()) {
        if (!db.canHold(kEntryText, FieldValue::text(row.box->text())))
            return refuse(row.category);
    }
    return true;
}

// The order matters: the employee fields store the ids that the first step puts into the globals.
// If that step fails, the second is skipped and no field is written.
bool EmployeeInfoWindow::saveRecord(QString& refusal)
{
    return resolveCategoryIds(refusal) && storeFields();
}

bool EmployeeInfoWindow::resolveCategoryIds(QString& refusal)
{
    if (!selectCategoryTable())
        return false;
    TableDatabase& db = tableDatabaseOf(*gDataAccess);
    QList<std::pair<qint32*, qint32>> idsBefore;
    QList<qint32> added;
    for (const CategoryBox& row : categoryBoxes()) {
        // The old id is noted before the row changes it, also for an emptied box, so the undo
        // below restores rows of every kind.
        idsBefore.append({row.id, *row.id});
        const QString text = row.box->text();
        const QString wanted = text.trimmed();
        // An emptied box (or one of blanks only) means no entry.
        if (wanted.isEmpty()) {
            *row.id = 0;
            continue;
        }
        if (findCategoryEntry(db, row.category, wanted)) {
            *row.id = gDataAccess->recordId();
        } else if (gDataAccess->appendBlankRecord()) {
            // The search ignores blanks at the ends, but a new entry keeps the text as it was
            // typed. Both writes go to the appended record, which is current now.
            gDataAccess->writeText(kEntryText, text);
            gDataAccess->writeText(kCategory, row.category);
            *row.id = gDataAccess->recordId();
            added.append(*row.id);
        } else {
            refusal = db.lastError();
            // The entries appended before it are taken back; none is in the file yet.
            for (const qint32 id : std::as_const(added)) {
                // Each entry is searched from the top by its id, since the deletion before it has
                // moved the position. If 籍贯 was added as entry 41 and the bank name is then
                // refused, entry 41 is deleted and all ids touched so far return to their old
                // values.
                db.first();
                if (db.findNext([&db, id] { return db.recordId() == id; }))
                    gDataAccess->deleteRecord();
            }
            for (const auto& [global, value] : std::as_const(idsBefore))
                *global = value;
            return false;
        }
    }
    // The employee and category tables are two files, committed one by one.
    // New entries reach their file before the employee record that refers
    // to them, so a crash between the two leaves at most an unused entry,
    // never an id that names no entry (and would be handed out again).
    if (!added.isEmpty())
        db.commit(categoryTablePath());
    return true;
}

// Selects and searches again because resolving the categories has left another table current.
// Without a record for the shown id nothing is written, so the values cannot land in some other
// employee's record.
bool EmployeeInfoWindow::storeFields()
{
    if (!selectEmployeeTable() || !findShownEmployee())
        return false;
    DataAccess& data = *gDataAccess;
    for (const FieldWrite& write : employeeValues())
        writeValue(data, write.field, write.value);
    // Read back from the record, so the box shows the telephone number as the field holds it.
    电话编辑框->setText(data.readText(kTelephone));
    return true;
}
