// An organisation's first year with the program, driven headless through the
// real windows in the order an operator works on a fresh data folder laid
// out by the data-folder tool; then the program ends and starts again on the
// same folder, and every table holds exactly what was written.

#include "accounts/changepasswordwindow.h"
#include "accounts/loginwindow.h"
#include "app/mainwindow.h"
#include "data/tabledatabase.h"
#include "payroll/addwageitemwindow.h"
#include "payroll/buildwagetablewindow.h"
#include "payroll/editformulawindow.h"
#include "payroll/employeepayschemewindow.h"
#include "payroll/incometaxwindow.h"
#include "payroll/payschemewindow.h"
#include "payroll/wagemanagementwindow.h"
#include "personnel/adjustdepartmentwindow.h"
#include "personnel/autoupdatewindow.h"
#include "personnel/employeeinfowindow.h"
#include "personnel/infosettingswindow.h"
#include "personnel/personaltemplatewindow.h"
#include "personnel/personnelfilewindow.h"
#include "personnel/selectdepartmentwindow.h"
#include "state/globals.h"
#include "tests/ui/uitest.h"
#include "ui/advancedgrid.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/datepicker.h"
#include "ui/editbox.h"
#include "ui/listbox.h"
#include "ui/picturebox.h"
#include "ui/programend.h"
#include "ui/reportlist.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <optional>

namespace {

using Command = MainWindow::Command;
using ui::MessageAnswer;

// Literals reach Qt as UTF-8, so the Chinese window texts, table names and field names here
// compare equal to what the program shows and stores.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Used three times: the account is created with it, the session changes over to it, and the
// restart logs in with it.
const QString kSecondAccount = u("会计王芳");
const QString kSecondPassword = u("wf-2026");

// Every record of a table as text, field by field; photos by their hash.
QStringList tableContents(TableDatabase& db, const QString& path)
{
    // Row 0 holds the field names; later rows begin with the record id, so they have one cell more
    // than row 0. Callers drop row 0 and cell 0 when they compare plain values.
    QStringList rows;
    if (!db.open(path)) {
        // A table that can't be opened gives one row with the reason, so a caller comparing
        // contents shows that reason. The result therefore has at least one row, which the
        // removeFirst() calls of the callers rely on.
        rows.append(u("does not open: ") + db.lastError());
        return rows;
    }
    QStringList names;
    // Fields are numbered from 1 up to and including fieldCount().
    for (int i = 1; i <= db.fieldCount(); ++i)
        names.append(db.fieldName(i));
    rows.append(names.join(u("|")));
    // An empty table makes first() false, leaving just the heading row.
    for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1)) {
        QStringList cells{QString::number(db.recordId())};
        for (const QString& name : names) {
            const FieldValue value = db.read(name);
            // The value is a variant, and the branches turn its type into text. Doubles get 17
            // significant digits, enough that two different doubles never give the same text:
            // 450.5 stays "450.5", while 0.1 becomes "0.10000000000000001". A type with no branch
            // is written as "-".
            const auto& data = value.data();
            if (const auto* text = std::get_if<QString>(&data))
                cells.append(*text);
            else if (const auto* integer = std::get_if<qint64>(&data))
                cells.append(QString::number(*integer));
            else if (const auto* number = std::get_if<double>(&data))
                cells.append(QString::number(*number, 'g', 17));
            else if (const auto* flag = std::get_if<bool>(&data))
                cells.append(*flag ? u("真") : u("假"));
            else if (const auto* bytes = std::get_if<QByteArray>(&data))
                cells.append(QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha1).toHex()));
            else
                cells.append(u("-"));
        }
        // Cells are joined without escaping. The section() and split() calls further down count
        // cells by "|", so the data typed in this test must not contain that character.
        rows.append(cells.join(u("|")));
    }
    // The table is not closed here; the cursor stays where the loop ended. A caller that reads
    // records afterwards must position it again with first().
    return rows;
}

// Gives the index of the first item whose whole text equals the name. A miss is recorded as a test
// failure and gives -1, because a function with a return value can't use the ASSERT macros.
int treeItemNamed(const ui::TreeView* tree, const QString& name)
{
    for (int i = 0; i < tree->count(); ++i)
        if (tree->itemText(i) == name)
            return i;
    ADD_FAILURE() << "no tree item " << name.toStdString();
    return -1;
}

// Compares the whole text, so looking for month "1" doesn't stop at "10" or "11". A miss is
// recorded as a failure and gives -1.
int comboItemNamed(const ui::ComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text)
            return i;
    ADD_FAILURE() << "no list item " << text.toStdString();
    return -1;
}

// The wage sheet's cells, one line per row, "|" between cells.
QStringList sheet(const WageManagementWindow& w)
{
    // Grid row 0 holds the headings, so line n of the result is grid row n. Column 0 is left out,
    // which puts grid column c at cell c - 1 of a line.
    QStringList lines;
    for (int r = 0; r < w.表格1->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < w.表格1->columnCount(); ++c)
            cells.append(w.表格1->cellText(r, c));
        lines.append(cells.join(u'|'));
    }
    return lines;
}

// An employee of the organisation as the operator types it in.
struct Staff {
    // The fields are filled by position in organisation(), so their order here must match the
    // order of the values there.
    QString number;
    QString name;
    QString department;  // the department's name
    // Three digits for each level, the parent's code first: 001001001 is 会计科 (001) in 财务部 (001) in
    // 总公司 (001). These must agree with the codes that buildDepartments() expects.
    QString code;        // its code
    QString birth;       // yyyy-MM-dd
    // Also decides the post: addEmployees() types 经理 for 管理人员 and 会计 for the others.
    QString scheme;      // the pay scheme given to the employee
};

// The order of this list matters. addEmployees() and updateAges() compare the nth record of the
// employee table with the nth entry here, and the expected results in assignSchemes() and
// runWages() are written out for exactly these five.
const QList<Staff>& organisation()
{
    static const QList<Staff> staff{
        {u("E001"), u("张伟"), u("会计科"), u("001001001"), u("1980-03-15"), u("管理人员")},
        {u("E002"), u("李娜"), u("销售部"), u("001002"), u("1990-07-01"), u("管理人员")},
        {u("E003"), u("王强"), u("生产部"), u("002001"), u("1985-12-31"), u("工人")},
        // A number that begins with another employee's is another employee's.
        {u("E0031"), u("王强强"), u("生产部"), u("002001"), u("1999-02-28"), u("工人")},
        {u("E004"), u("赵敏"), u("财务部"), u("001001"), u("1975-05-20"), u("工人")},
    };
    return staff;
}

// Holds one temporary data folder and at most one running session. The steps build on each other
// and must run in the order of the test body: assignSchemes() needs the schemes of
// definePaySchemes(), runWages() needs the schemes assigned to the employees, and
// printPersonalTemplate() needs the window that addEmployees() left open.
class OperatorYearTest : public ::testing::Test {
protected:
    // A failed ASSERT in here keeps the test body from running, but TearDown() still runs,
    // possibly with no session started.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SETTINGS_FILE), folder.filePath(u("velmora.ini"))));
        QProcess tool;
        tool.start(QStringLiteral(VELMORA_DATA_TOOL), {folder.path()});
        // False when the tool doesn't start or isn't done within 30 seconds, so the exit code
        // below is read from a finished process.
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // The wage windows write their work tables into the working directory.
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(folder.path());
    }

    void TearDown() override
    {
        // The same three steps as between the two runs in the test body; here they clean up after
        // the second run, or after a run that stopped early. Resetting an empty optional does
        // nothing.
        session.reset();
        TableDatabase::instance().closeAll();
        releaseGlobals();
        // Done before the fixture is destroyed, so the process has left the temporary folder by
        // the time QTemporaryDir removes it.
        QDir::setCurrent(previousDirectory);
    }

    QString dataPath(const char* file) const { return folder.filePath(u("数据库/") + u(file)); }

    // Starts the program as its entry does, logging in through the real login window.
    MainWindow* start(const QString& name, const QString& password)
    {
        // Must come first, because logInNext() registers its handler with this session. Whatever
        // the session reports through the callback becomes a test failure. A session still held
        // from before is destroyed by emplace().
        session.emplace([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        initGlobals();
        // The login is prepared before the main window is loaded, since the login window is modal
        // and has to be answered while it is open.
        logInNext(name, password);
        MainWindow::Services services;
        // Points the program at the temporary folder instead of the folder of the test executable.
        // The empty openUrl below keeps a web browser from being started.
        services.programFolder = [this] { return folder.path(); };
        services.openUrl = [](const QUrl&) {};
        return ui::loadModeless<MainWindow>(services);
    }

    void logInNext(const QString& name, const QString& password)
    {
        // Name and password are captured by value: the handler runs after this function has
        // returned, when the two references may no longer be valid.
        session->onModal<LoginWindow>([name, password](LoginWindow& w) {
            w.组合框1->setText(name);
            w.编辑框1->setText(password);
            w.登入按钮->click();
        });
    }

    // What the program waits for the operator with: every change in its file.
    static void idle() { ASSERT_TRUE(TableDatabase::instance().commit()); }

    // Keyed by file name in a sorted map, so two snapshots can be compared without depending on
    // the order in which the folder is listed.
    QMap<QString, QStringList> allTables()
    {
        QMap<QString, QStringList> tables;
        const QDir data(folder.filePath(u("数据库")));
        for (const QString& name : data.entryList({u("*.edb")}, QDir::Files))
            tables.insert(name, tableContents(TableDatabase::instance(), data.filePath(name)));
        return tables;
    }

    // The item records of the item table as "scheme|number|name|initial|stored|display".
    QStringList items()
    {
        QStringList rows = tableContents(TableDatabase::instance(), dataPath("套帐项目列表.edb"));
        rows.removeFirst();
        // Drops the record id in cell 0 and keeps the rest: "12|1|4|扣款" becomes "1|4|扣款".
        for (QString& row : rows)
            row = row.section(QLatin1Char('|'), 1);
        return rows;
    }

    // --- The steps -----------------------------------------------------------

    void addSecondAccountAndLogInWithIt(MainWindow& main)
    {
        // Handlers for modal windows are registered before the command that opens the window,
        // because control doesn't come back here until the window is closed. The other steps
        // follow the same pattern.
        session->onModal<ChangePasswordWindow>([](ChangePasswordWindow& w) {
            w.新用户名编辑框->setText(kSecondAccount);
            w.新密码编辑框->setText(kSecondPassword);
            w.密码问题编辑框->setText(u("我的出生地"));
            w.密码答案编辑框->setText(u("苏州"));
            w.添加按钮->click();
            w.取消按钮->click();
        });
        main.runCommand(Command::ChangePassword);
        // The result is still 1 although the window was left through 取消: the earlier 添加 counts.
        EXPECT_EQ(gChangePasswordResult, 1);
        idle();

        // The login window that ReLogin opens is answered with the new account. The session then
        // has level 5, where the first account had level 1, and the main window must be showing
        // again.
        logInNext(kSecondAccount, kSecondPassword);
        main.runCommand(Command::ReLogin);
        EXPECT_EQ(gSessionUserName, kSecondAccount);
        EXPECT_EQ(gSessionLevel, 5);
        EXPECT_TRUE(main.isVisible());
        idle();
    }

    // Adds an item to the scheme selected in the pay-scheme window, with a
    // formula typed into the formula editor when one is given.
    void addItem(PaySchemeWindow& schemes, const QString& name, const QString& initial, const QString& formula)
    {
        // The editor's handler is registered just when a formula is given, matching the click on
        // 按钮3 below. With no formula the item stands for its own value: item 2 is stored as ":g2@"
        // and shown as 基本工资.
        if (!formula.isEmpty())
            session->onModal<EditFormulaWindow>([formula](EditFormulaWindow& f) {
                f.公式编辑框->setText(formula);
                f.保存公式按钮->click();
            });
        session->expectMessage(u("增加成功"));
        // Capturing by reference works here, unlike in logInNext(), because the handler runs
        // inside the click on 增加项目按钮 below, while the parameters still exist.
        session->onModal<AddWageItemWindow>([&](AddWageItemWindow& w) {
            w.项目名称组合框->setText(name);
            w.项目初始值编辑框->setText(initial);
            if (!formula.isEmpty())
                w.按钮3->click();
            w.确定按钮->click();
        });
        schemes.增加项目按钮->click();
        idle();
    }

    // Gives the built-in item 实发工资 of the selected scheme its formula.
    void setNetPay(PaySchemeWindow& schemes, const QString& formula)
    {
        schemes.超级列表框2->setCurrentRow(0);
        // The built-in item must be in row 0, otherwise the formula would go to another item. A
        // failed ASSERT leaves this helper alone; the calling step goes on.
        ASSERT_EQ(schemes.超级列表框2->cellText(0, 1), u("实发工资"));
        // Two windows are nested here: 按钮3 in the item window opens the formula editor, and 确定 is
        // clicked after the editor has saved.
        session->onModal<EditFormulaWindow>([formula](EditFormulaWindow& f) {
            f.公式编辑框->setText(formula);
            f.保存公式按钮->click();
        });
        session->expectMessage(u("编辑成功"));
        session->onModal<AddWageItemWindow>([](AddWageItemWindow& w) {
            w.按钮3->click();
            w.确定按钮->click();
        });
        schemes.编辑工资项目按钮->click();
        idle();
    }

    void definePaySchemes(MainWindow& main)
    {
        main.runCommand(Command::PaySchemeMaintenance);
        auto* schemes = ui::loadedWindow<PaySchemeWindow>();
        ASSERT_NE(schemes, nullptr);

        // The answer is queued before the click that asks for the scheme's name.
        session->answerInput(u("管理人员"));
        schemes->增加套帐按钮->click();
        addItem(*schemes, u("基本工资"), u("3000"), QString());
        addItem(*schemes, u("岗位津贴"), u("800"), QString());
        addItem(*schemes, u("扣款"), u("120"), QString());
        // Set after the other items exist, since the stored form refers to them by number:
        // 基本工资+岗位津贴-扣款 becomes ":g2@+:g3@-:g4@". The built-in 实发工资 has number 1, as it comes with
        // the scheme.
        setNetPay(*schemes, u("基本工资+岗位津贴-扣款"));

        session->answerInput(u("工人"));
        schemes->增加套帐按钮->click();
        addItem(*schemes, u("基本工资"), u("2000"), QString());
        // The fraction is kept in the item table, but the wage records checked in runWages() show
        // 450.
        addItem(*schemes, u("加班费"), u("450.5"), QString());
        setNetPay(*schemes, u("(基本工资+加班费)*0.9"));
        schemes->destroyWindow();

        // Item numbers run on over both schemes; the stored formulas refer to them.
        EXPECT_EQ(items(), (QStringList{
                               u("1|1|实发工资|0|:g2@+:g3@-:g4@|基本工资+岗位津贴-扣款"),
                               u("1|2|基本工资|3000|:g2@|基本工资"),
                               u("1|3|岗位津贴|800|:g3@|岗位津贴"),
                               u("1|4|扣款|120|:g4@|扣款"),
                               u("2|5|实发工资|0|(:g6@+:g7@)*0.9|(基本工资+加班费)*0.9"),
                               u("2|6|基本工资|2000|:g6@|基本工资"),
                               u("2|7|加班费|450.5|:g7@|加班费"),
                           }));
    }

    // Three levels, then 销售部 moved up before 财务部; codes stay as given.
    void buildDepartments(MainWindow& main)
    {
        session->onModal<AdjustDepartmentWindow>([](AdjustDepartmentWindow& w) {
            // An empty parent adds a top item. Otherwise the parent is selected first, because 添加
            // puts the new department under the selected one.
            auto add = [&w](const QString& parent, const QString& name) {
                if (parent.isEmpty()) {
                    w.部门名称编辑框->setText(name);
                    w.加顶项目按钮->click();
                } else {
                    w.部门结构树型框->setCurrentItem(treeItemNamed(w.部门结构树型框, parent));
                    w.部门名称编辑框->setText(name);
                    w.添加按钮->click();
                }
            };
            add(QString(), u("总公司"));
            add(u("总公司"), u("财务部"));
            add(u("总公司"), u("销售部"));
            add(u("财务部"), u("会计科"));
            add(QString(), u("分公司"));
            add(u("分公司"), u("生产部"));
            // Siblings got their codes in the order they were added, 财务部 001001 and 销售部 001002.
            // Moving 销售部 up changes the order of the records, and 会计科 still follows its parent
            // 财务部.
            w.部门结构树型框->setCurrentItem(treeItemNamed(w.部门结构树型框, u("销售部")));
            w.上移按钮->click();
            w.确定按钮->click();
        });
        main.runCommand(Command::AdjustDepartment);
        idle();
        QStringList rows = tableContents(TableDatabase::instance(), dataPath("部门信息.edb"));
        rows.removeFirst();
        for (QString& row : rows)
            row = row.section(QLatin1Char('|'), 1);
        EXPECT_EQ(rows, (QStringList{u("总公司|001"), u("销售部|001002"), u("财务部|001001"), u("会计科|001001001"),
                                     u("分公司|002"), u("生产部|002001")}));
    }

    // The category values the employees are given, one category after another.
    void addCategoryValues(MainWindow& main)
    {
        session->onModal<InfoSettingsWindow>([](InfoSettingsWindow& w) {
            // The outer order is that of 类别组合框: 学历, 职务, 籍贯, 银行名称.
            const QList<QStringList> values{{u("本科"), u("硕士")}, {u("会计"), u("经理")}, {u("江苏"), u("浙江")},
                                            {u("中国银行")}};
            for (int category = 0; category < values.size(); ++category) {
                // Category 0 is not chosen, as the window is expected to open on it.
                if (category > 0)
                    w.类别组合框->chooseItem(category);
                for (const QString& value : values[category]) {
                    // 添加 comes before the typing: the click starts a new entry and the text then
                    // goes into it.
                    w.添加按钮->click();
                    w.项目编辑框->setText(value);
                }
                // Applied once for each category, before the next one is chosen.
                w.应用按钮->click();
            }
            w.确定按钮->click();
        });
        main.runCommand(Command::InfoSettings);
        idle();
        QStringList rows = tableContents(TableDatabase::instance(), dataPath("员工信息类别.edb"));
        rows.removeFirst();
        for (QString& row : rows)
            row = row.section(QLatin1Char('|'), 1);
        EXPECT_EQ(rows, (QStringList{u("学历|本科"), u("学历|硕士"), u("职务|会计"), u("职务|经理"), u("籍贯|江苏"),
                                     u("籍贯|浙江"), u("银行名称|中国银行")}));
    }

    // Every employee of the organisation through the personnel file's 添加:
    // the editor stays open for the next one, the photo comes from a file and
    // the department from the department choice window.
    void addEmployees(MainWindow& main)
    {
        main.runCommand(Command::PersonnelFile);
        // Kept in the fixture because the window stays open and printPersonalTemplate() uses it
        // later.
        personnel = ui::loadedWindow<PersonnelFileWindow>();
        ASSERT_NE(personnel, nullptr);
        for (const Staff& staff : organisation()) {
            // The hash gives a plain file name for each employee; it is needed just while the test
            // runs.
            const QString photo = folder.filePath(u("照片") + QString::number(qHash(staff.number)) + u(".png"));
            QFile file(photo);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(photoOf(staff));
            file.close();
            // Five file answers and five department choices are queued before the editor opens.
            // They are used up one pair per employee, so this loop and the one in the editor must
            // go through organisation() in the same order.
            session->answerOpenFile(photo);
            session->onModal<SelectDepartmentWindow>([staff](SelectDepartmentWindow& w) {
                int index = -1;
                for (int i = 0; i < w.部门列表框->count(); ++i)
                    if (w.部门列表框->itemText(i) == staff.department)
                        index = i;
                ASSERT_GE(index, 0) << staff.department.toStdString();
                w.部门列表框->setSelectedIndex(index);
                w.确定按钮->click();
            });
        }
        session->onModal<EmployeeInfoWindow>([](EmployeeInfoWindow& w) {
            bool first = true;
            for (const Staff& staff : organisation()) {
                // The editor opens ready for the first employee; 新增 is needed from the second one
                // on.
                if (!first)
                    w.新增按钮->click();
                first = false;
                w.编号编辑框->setText(staff.number);
                w.姓名编辑框->setText(staff.name);
                w.性别组合框->chooseItem(staff.name == u("李娜") || staff.name == u("赵敏") ? 1 : 0);
                // The date box takes days counted from 1899-12-30. 1980-03-15 is day 29295.
                w.出生日期日期框->setValue(QDate(1899, 12, 30).daysTo(QDate::fromString(staff.birth, Qt::ISODate)));
                w.学历组合框->setText(u("本科"));
                w.职务组合框->setText(staff.scheme == u("管理人员") ? u("经理") : u("会计"));
                w.籍贯组合框->setText(u("江苏"));
                w.银行名组合框->setText(u("中国银行"));
                // The signal is emitted directly in place of a double click; the picture file then
                // comes from the queued answer.
                Q_EMIT w.像片图片框->doubleClicked();
                w.选择部门图形按钮->click();
                // The editor shows the department by name, while the record checked below holds
                // its code.
                EXPECT_EQ(w.部门编辑框->text(), staff.department);
                w.保存按钮->click();
            }
            w.关闭按钮->click();
        });
        // Opens the editor, so the handler above has to be registered by now.
        personnel->工具条1->button(0)->click();
        idle();

        // The list shows every employee again; each record holds what was typed,
        // its category values as the ids of their entries.
        EXPECT_EQ(personnel->超级列表框1->rowCount(), organisation().size());
        // A category row "3|籍贯|江苏" gives the key "3" and the value "籍贯|江苏". With the category
        // inside the value, an id that points into the wrong category fails the comparison too.
        QHash<QString, QString> entries;  // id -> "category|value"
        const QStringList categories = tableContents(TableDatabase::instance(), dataPath("员工信息类别.edb"));
        for (const QString& row : categories.mid(1))
            entries.insert(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1));
        QStringList stored;
        TableDatabase& db = TableDatabase::instance();
        ASSERT_TRUE(db.open(dataPath("员工信息.edb")));
        for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1)) {
            QStringList cells{db.readText(u("员工编号")), db.readText(u("员工姓名")), db.readText(u("部门编码"))};
            // An id without an entry gives an empty string, which then differs from the expected
            // row.
            for (const char* category : {"学历", "职务", "籍贯", "银行名称"})
                cells.append(entries.value(QString::number(db.readNumber(u(category)))));
            stored.append(cells.join(u("|")));
            // The record was just appended to stored, so size() - 1 is its index. photoOf() draws
            // the picture again, and the bytes must be identical to those in the table.
            EXPECT_EQ(db.readBytes(u("像片")), photoOf(organisation().at(stored.size() - 1)));
        }
        db.close(dataPath("员工信息.edb"));
        QStringList expected;
        for (const Staff& staff : organisation())
            expected.append(QStringList{staff.number, staff.name, staff.code, u("学历|本科"),
                                        staff.scheme == u("管理人员") ? u("职务|经理") : u("职务|会计"), u("籍贯|江苏"),
                                        u("银行名称|中国银行")}
                                .join(u("|")));
        EXPECT_EQ(stored, expected);
    }

    // Ages from the dates of birth, counted to today.
    void updateAges(MainWindow& main)
    {
        session->onModal<AutoUpdateWindow>([](AutoUpdateWindow& w) {
            w.更新年龄按钮->click();
            w.destroyWindow();
        });
        main.runCommand(Command::AutoUpdate);
        idle();
        const QDate today = QDate::currentDate();
        TableDatabase& db = TableDatabase::instance();
        ASSERT_TRUE(db.open(dataPath("员工信息.edb")));
        int n = 0;
        for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1), ++n) {
            const QDate birth = QDate::fromString(organisation().at(n).birth, Qt::ISODate);
            int years = today.year() - birth.year();
            // One year less while this year's birthday is still ahead. Born 1990-07-01: on
            // 2026-06-30 the result is 36 - 1 = 35, on 2026-07-01 it is 36.
            if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
                --years;
            EXPECT_EQ(int(db.readNumber(u("年龄"))), years) << organisation().at(n).number.toStdString();
        }
        // Without this count, a loop that ended too early would pass unnoticed.
        EXPECT_EQ(n, organisation().size());
        db.close(dataPath("员工信息.edb"));
    }

    // 张伟's personal template printed into a PDF file.
    void printPersonalTemplate()
    {
        ASSERT_NE(personnel, nullptr);
        // The row is looked up by employee number in the column the window names, so the check
        // depends on neither the order of rows nor that of columns. The -1 stays if the number is
        // not found.
        int row = -1;
        for (int r = 0; r < personnel->超级列表框1->rowCount(); ++r)
            if (personnel->超级列表框1->cellText(r, personnel->employeeIdColumn()) == u("E001"))
                row = r;
        ASSERT_GE(row, 0);
        personnel->超级列表框1->setCurrentRow(row);
        personnel->onPrintSelected();
        auto* sheet = ui::loadedWindow<PersonalTemplateWindow>();
        ASSERT_NE(sheet, nullptr);
        const QString pdf = folder.filePath(u("张伟.pdf"));
        {
            // The printer lives in a block of its own, so it is destroyed and the PDF finished
            // before the file is read back.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            sheet->printTemplate(&printer);
        }
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        // trimmed() removes the line break that may follow the end marker.
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
        EXPECT_GT(bytes.size(), 2000);
        sheet->destroyWindow();
    }

    // A small picture of its own for every employee.
    static QByteArray photoOf(const Staff& staff)
    {
        QImage image(48, 64, QImage::Format_RGB32);
        // The remainder is taken before the conversion to int, so the hue stays within 0 to 359,
        // the range fromHsv() accepts.
        image.fill(QColor::fromHsv(int(qHash(staff.number) % 360), 80, 230));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Each employee gets the scheme of the organisation list, department by department.
    void assignSchemes(MainWindow& main)
    {
        main.runCommand(Command::EmployeePayScheme);
        auto* w = ui::loadedWindow<EmployeePaySchemeWindow>();
        ASSERT_NE(w, nullptr);
        // Choosing a top department must list the employees of its sub-departments as well, since
        // nobody belongs directly to 总公司 or 分公司.
        for (const QString& top : {u("总公司"), u("分公司")}) {
            w->部门树型框->setCurrentItem(treeItemNamed(w->部门树型框, top));
            for (const QString& scheme : {u("管理人员"), u("工人")}) {
                QList<int> rows;
                // Grid column 1 holds the employee number. It is compared as a whole, so E003
                // doesn't match E0031.
                for (int r = 0; r < w->超级列表框1->rowCount(); ++r)
                    for (const Staff& staff : organisation())
                        if (staff.number == w->超级列表框1->cellText(r, 1) && staff.scheme == scheme)
                            rows.append(r);
                // 总公司 has both schemes: E001 and E002 are 管理人员, E004 is 工人. 分公司 has just E003 and
                // E0031, both 工人, so the pass for 管理人员 finds no rows there.
                if (rows.isEmpty())
                    continue;
                w->超级列表框1->selectRows(rows);
                int index = -1;
                for (int i = 0; i < w->列表框1->count(); ++i)
                    if (w->列表框1->itemText(i) == scheme)
                        index = i;
                ASSERT_GE(index, 0) << scheme.toStdString();
                w->列表框1->chooseItem(index);
                // The double click on the scheme gives it to the selected rows; column 3 must show
                // its name at once.
                Q_EMIT w->列表框1->doubleClicked();
                for (int r : rows)
                    EXPECT_EQ(w->超级列表框1->cellText(r, 3), scheme);
            }
        }
        w->destroyWindow();
        idle();
        TableDatabase& db = TableDatabase::instance();
        ASSERT_TRUE(db.select(dataPath("员工信息.edb")));
        QStringList schemes;
        for (bool on = db.first(); on && !db.isAfterLast(); on = db.skip(1))
            schemes.append(db.readText(u("员工编号")) + u("=") + QString::number(db.readNumber(u("套帐编号"))));
        // The records hold the scheme's number, in the order of creation: 管理人员 is 1 and 工人 is 2.
        EXPECT_EQ(schemes, (QStringList{u("E001=1"), u("E002=1"), u("E003=2"), u("E0031=2"), u("E004=2")}));
    }

    // The wage records as "number|year|month|scheme|amounts in field order".
    QStringList wages()
    {
        QStringList rows = tableContents(TableDatabase::instance(), dataPath("工资2005.edb"));
        // Row 0 is kept, so the comparison covers the field order as well. It has no record id to
        // cut off, hence the start at 1.
        for (qsizetype i = 1; i < rows.size(); ++i)
            rows[i] = rows[i].section(QLatin1Char('|'), 1);
        return rows;
    }

    // The wage table made on the first 工资管理, two builds in it, then a
    // query, a change and a delete in the wage sheet.
    void runWages(MainWindow& main)
    {
        // Both messages belong to the first opening, while no wage table exists. Their texts are
        // compared as written, including the space at the end of the second.
        session->expectMessage(u("工资数据库不存在，是否要创建？"), MessageAnswer::Yes);
        session->expectMessage(u("已经成功创建工资数据库！ "));
        session->onModal<WageManagementWindow>([this](WageManagementWindow& w) {
            // 管理人员 get 3000 + 800 - 120 = 3680, 工人 (2000 + 450) * 0.9 = 2205; items outside an
            // employee's scheme are 0. The first build covers 总公司 with E001, E002 and E004; the
            // second adds E003 and E0031, which is why E004 stands before them.
            buildMonths(w);
            EXPECT_EQ(wages(), (QStringList{
                                   u("员工编号|年份|月份|套帐类型|加班费|扣款|岗位津贴|基本工资|实发工资"),
                                   u("E001|2026|1|1|0|120|800|3000|3680"),
                                   u("E002|2026|1|1|0|120|800|3000|3680"),
                                   u("E004|2026|1|2|450|0|0|2000|2205"),
                                   u("E003|2026|1|2|450|0|0|2000|2205"),
                                   u("E0031|2026|1|2|450|0|0|2000|2205"),
                               }));
            queryChangeAndDelete(w);
            w.destroyWindow();
        });
        main.runCommand(Command::WageManagement);
        idle();
        EXPECT_EQ(wages(), (QStringList{
                               u("员工编号|年份|月份|套帐类型|加班费|扣款|岗位津贴|基本工资|实发工资"),
                               u("E001|2026|1|1|0|120|1000|3000|3880"),
                               u("E004|2026|1|2|450|0|0|2000|2205"),
                               u("E003|2026|1|2|450|0|0|2000|2205"),
                               u("E0031|2026|1|2|450|0|0|2000|2205"),
                           }));
    }

    // January for 总公司 and its sub-departments, then for everyone, with
    // the overwrite question answered once.
    void buildMonths(WageManagementWindow& wages)
    {
        // The messages are listed in the order they appear over two passes. The question about
        // overwriting comes in the second, where the records of 总公司 already exist.
        session->expectMessage(u("确定要添加该部门的工资吗？"), MessageAnswer::Yes);
        session->expectMessage(u("已成功添加总公司部门2026年1月份的工资，是否要继续添加？"), MessageAnswer::Yes);
        session->expectMessage(u("确定要添加该部门的工资吗？"), MessageAnswer::Yes);
        session->expectMessage(u("你要添加的工资项目已经存在，真的要覆盖原来的记录吗？"), MessageAnswer::Yes);
        session->expectMessage(u("已成功添加全体员工部门2026年1月份的工资，是否要继续添加？"), MessageAnswer::No);
        session->onModal<BuildWageTableWindow>([](BuildWageTableWindow& w) {
            // The fields are filled in again for the second pass, which starts after the Yes to
            // adding more.
            for (const QString& department : {u("总公司"), u("全体员工")}) {
                w.编辑框1->setText(department);
                w.编辑框2->setText(u("2026"));
                w.编辑框3->setText(u("1"));
                w.增加工资按钮->click();
            }
            // Answering No to the last question closes the window, so the handler has no close
            // button to click.
            EXPECT_TRUE(w.isDestroyed());
        });
        wages.onBuildWagesSelected();
        idle();
    }

    void queryChangeAndDelete(WageManagementWindow& w)
    {
        w.组合框1->chooseItem(comboItemNamed(w.组合框1, u("2026")));
        w.组合框3->chooseItem(comboItemNamed(w.组合框3, u("1")));
        // With this scheme chosen, E004 is not listed although it belongs to 总公司, and the sheet
        // has columns just for the items of 管理人员.
        w.组合框2->chooseItem(comboItemNamed(w.组合框2, u("管理人员")));
        w.部门树型框->setCurrentItem(treeItemNamed(w.部门树型框, u("总公司")));
        w.查工资->click();
        const QString headings = u("员工编号|员工姓名|部门编码|实发工资|基本工资|岗位津贴|扣款");
        EXPECT_EQ(sheet(w), (QStringList{headings, u("E001|张伟|001001001|3680|3000|800|120"),
                                         u("E002|李娜|001002|3680|3000|800|120")}));

        // 张伟's allowance raised; the change works out 实发工资 again.
        w.表格1->setCellNumber(1, 6, ui::AdvancedGrid::kEditCell, 1000);
        session->expectMessage(u("已成功修改记录！"));
        // Works on the changed cell in row 1, column 6, which is 岗位津贴. The new 实发工资 is 3000 + 1000
        // - 120 = 3880.
        w.onModifyWagesSelected();
        EXPECT_EQ(sheet(w), (QStringList{headings, u("E001|张伟|001001001|3880|3000|1000|120"),
                                         u("E002|李娜|001002|3680|3000|800|120")}));
        idle();

        // Row 2 is 李娜, as row 0 holds the headings. The row under the cursor is the one deleted,
        // and the question must name her.
        w.表格1->setCursor(2, 1);
        session->expectMessage(u("真的要删除『李娜』在2026年1月的工资记录吗？"), MessageAnswer::Yes);
        session->expectMessage(u("已经成功删除『李娜』在2026年1月的工资记录！"));
        w.onDeleteWagesSelected();
        EXPECT_EQ(sheet(w), (QStringList{headings, u("E001|张伟|001001001|3880|3000|1000|120")}));
        idle();
    }

    void workOutTax(MainWindow& main)
    {
        session->onModal<IncomeTaxWindow>([](IncomeTaxWindow& w) {
            // 张伟's pay after the change: 2680 taxable, 500 at 5 %, 1500 at 10 %, 680 at 15 %.
            w.工资编辑框->setText(u("3880"));
            // 25 + 150 + 102 = 277. The tax appears as soon as the pay is set, with no button
            // clicked.
            EXPECT_EQ(w.所得税编辑框->text(), u("277"));
            w.destroyWindow();
        });
        main.runCommand(Command::IncomeTax);
    }

    // Declared first, so it is destroyed last and the folder outlives the other members.
    QTemporaryDir folder;
    QString previousDirectory;
    // Not owned. Set by addEmployees() and of use just until the first run ends.
    PersonnelFileWindow* personnel = nullptr;
    // Optional because one test needs two sessions in turn, each covering one run of the program.
    std::optional<ui::TestSession> session;
};

// The body has two halves. The first runs the steps, takes a snapshot of the tables and ends the
// program; the second starts it again, takes another snapshot and compares the two.
TEST_F(OperatorYearTest, AFirstYearThenARestartOnTheSameFolder)
{
    MainWindow* main = start(u("Velmora"), u("888888"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(gSessionUserName, u("Velmora"));
    EXPECT_EQ(gSessionLevel, 1);
    idle();

    addSecondAccountAndLogInWithIt(*main);
    buildDepartments(*main);
    addCategoryValues(*main);
    addEmployees(*main);
    updateAges(*main);
    definePaySchemes(*main);
    assignSchemes(*main);
    runWages(*main);
    workOutTax(*main);
    printPersonalTemplate();

    // The operator closes the main window: the program ends.
    idle();
    // Taken after the commit and before the program ends, so a change made or lost while closing
    // shows up as a difference.
    const QMap<QString, QStringList> written = allTables();
    main->destroyWindow();
    ASSERT_TRUE(session->programEnded());
    // Session, tables and globals go before the second start, which then has to read the tables
    // from the folder instead of finding them open.
    session.reset();
    TableDatabase::instance().closeAll();
    releaseGlobals();

    // Started again on the same folder; only the login's own count and time change.
    ASSERT_NE(start(kSecondAccount, kSecondPassword), nullptr);
    idle();
    QMap<QString, QStringList> reread = allTables();
    // The same files must exist, no more and no fewer. The loop at the end can then go through the
    // first snapshot alone.
    ASSERT_EQ(reread.keys(), written.keys());
    // A reference into the snapshot: the corrections made below take effect in the final
    // comparison.
    QStringList& accounts = reread[u("登入账号.edb")];
    const QStringList before = written.value(u("登入账号.edb"));
    // The loop below uses the same index in both lists, so their lengths must agree first.
    ASSERT_EQ(accounts.size(), before.size());
    for (qsizetype i = 1; i < accounts.size(); ++i) {
        QStringList now = accounts[i].split(QLatin1Char('|'));
        const QStringList then = before[i].split(QLatin1Char('|'));
        // Cell 0 is the record id and cell 1 the account name. Rows of other accounts are left as
        // they are and must match completely.
        if (now.value(1) == kSecondAccount) {
            EXPECT_EQ(now.value(7).toInt(), then.value(7).toInt() + 1);  // 登录次数
            // Once the count is checked to be one higher, it and the login time are set back to
            // their old values. The remaining cells of this row are then compared like those of
            // the other tables.
            now[7] = then.value(7);
            now[8] = then.value(8);  // 上次登录时间
            accounts[i] = now.join(QLatin1Char('|'));
        }
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        EXPECT_EQ(reread.value(it.key()), it.value()) << it.key().toStdString();
}

}  // namespace
