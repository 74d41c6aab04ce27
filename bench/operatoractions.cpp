/*
 * Plays the operator by setting up handlers for the modal windows and then pressing the button or
 * running the command that opens them. A handler has to be registered before that press, so the
 * code reads inside out: the last statement of each window action sets everything in motion. The
 * lookup functions select a table and move its current record on the shared data-access object, so
 * callers cannot count on their own position afterwards. No function here commits.
 */
#include "bench/operatoractions.h"

#include "data/dataaccess.h"
#include "data/recordlookup.h"
#include "app/mainwindow.h"
#include "payroll/buildwagetablewindow.h"
#include "personnel/employeeinfowindow.h"
#include "personnel/personnelfilewindow.h"
#include "personnel/selectdepartmentwindow.h"
#include "payroll/wagemanagementwindow.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/datepicker.h"
#include "ui/listbox.h"
#include "ui/picturebox.h"
#include "ui/toolbar.h"
#include "ui/editbox.h"
#include "ui/testsession.h"
#include "state/globals.h"

#include <QByteArray>
#include <QList>
#include <QToolButton>

#include <algorithm>


namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString departmentTable()
{
    // The folder name is appended without a separator, so gRunDirectory has to end in one.
    return gRunDirectory + u("数据库/部门信息.edb");
}

}  // namespace

Departments readDepartments(DataAccess& access)
{
    Departments d;
    openAllTables();
    access.selectTable(departmentTable());
    access.first();
    for (int i = access.recordCount(); i > 0; --i) {
        const QString code = access.readText(u("部门编码"));
        d.codes.append(code);
        // A code has three digits per level, so length 3 marks a top department: "001" is one,
        // "001002" lies below it. Only top names are kept, while the codes of all levels are.
        if (code.size() == 3)
            d.topNames.append(access.readText(u("部门名称")));
        access.skip(1);
    }
    return d;
}

bool employeeExists(DataAccess& access, const QString& number)
{
    openAllTables();
    access.selectTable(u("员工信息表"));
    // Starts the search at the first record, wherever an earlier action left the table.
    access.first();
    return findRecord(access, {{u("员工编号"), OperatorCode::Equal, number}});
}

void addEmployeesThroughWindows(ui::TestSession& session, PersonnelFileWindow& personnel,
                                const QList<NewEmployee>& employees, std::mt19937& rng,
                                const std::function<void(int)>& beforeSave, const std::function<void(int)>& saved)
{
    // The handler captures the parameters by reference and runs during the click at the end of
    // this function, while they are still alive.
    session.onModal<EmployeeInfoWindow>([&](EmployeeInfoWindow& w) {
        for (int i = 0; i < employees.size(); ++i) {
            const NewEmployee& e = employees.at(i);
            // The editor opens ready for a new employee, so pressing 新增 is needed only from the
            // second one on.
            if (i > 0)
                w.新增按钮->click();
            // Between 2048 and 8191 random bytes: they give the field a realistic size but do not
            // form a picture.
            QByteArray photo(2048 + int(rng() % 6144), '\0');
            for (char& c : photo)
                c = char(rng());
            w.编号编辑框->setText(e.number);
            w.姓名编辑框->setText(e.name);
            w.性别组合框->chooseItem(int(rng() % 2));
            w.婚否组合框->chooseItem(int(rng() % 2));
            w.年龄编辑框->setText(QString::number(20 + rng() % 40));
            w.地址编辑框->setText(u("南京市鼓楼区中山路") + QString::number(rng() % 500) + u("号"));
            // The random part runs from 10000000 to 99999998 and so keeps eight digits, making
            // eleven with the prefix.
            w.电话编辑框->setText(u("139") + QString::number(10000000 + rng() % 89999999));
            w.邮编编辑框->setText(u("210000"));
            w.电邮编辑框->setText(e.number + u("@mail.velmora.example"));
            w.身份证号编辑框->setText(u("32010219800101") + QString::number(1000 + rng() % 9000));
            w.银行号编辑框->setText(u("6222") + QString::number(rng()));
            w.备注编辑框->setText(u("录入测试"));
            // Every third one brings a category value nobody used before.
            w.学历组合框->setText(rng() % 3 == 0 ? u("学历") + e.number : u("本科"));
            w.籍贯组合框->setText(u("江苏"));
            w.职务组合框->setText(u("科员"));
            w.银行名组合框->setText(u("中国银行"));
            w.像片图片框->setPicture(photo);
            w.出生日期日期框->setValue(29000 + rng() % 8000);
            // Dates are set as day numbers. This one is at least 37000 and the start of working
            // life below at most 36999, so nobody joins the unit before starting to work.
            w.本单位工作时间日期框->setValue(37000 + rng() % 2000);
            w.参加工作时间日期框->setValue(36000 + rng() % 1000);
            w.本单位工作工龄编辑框->setText(QString::number(rng() % 10));
            w.工作工龄编辑框->setText(QString::number(rng() % 20));
            // Registered before the press that opens the department window. std::max keeps the
            // modulo from dividing by zero when the list is empty; the index is then 0.
            session.onModal<SelectDepartmentWindow>([&](SelectDepartmentWindow& d) {
                d.部门列表框->setSelectedIndex(int(rng() % std::max(1, d.部门列表框->count())));
                d.确定按钮->click();
            });
            w.选择部门图形按钮->click();
            // Either callback may be empty; the crash session passes no beforeSave.
            if (beforeSave)
                beforeSave(i);
            w.保存按钮->click();
            // Runs once the press of 保存 has returned and the editor is still open, which lets the
            // caller commit and report each employee separately.
            if (saved)
                saved(i);
        }
        w.关闭按钮->click();
    });
    personnel.工具条1->button(0)->click();
}

// True when some wage record holds the year and month already.
bool monthBuilt(DataAccess& access, const QString& year, const QString& month)
{
    access.selectTable(u("工资2005"));
    access.first();
    return findRecord(access, {{u("年份"), OperatorCode::Equal, year}, {u("月份"), OperatorCode::Equal, month}});
}

int monthRecords(DataAccess& access, const QString& year, const QString& month)
{
    openAllTables();
    access.selectTable(u("工资2005"));
    access.first();
    int count = 0;
    // Walks the whole wage table and compares year and month as text, so "1" does not match "01".
    for (int n = access.recordCount(); n > 0; --n, access.skip(1))
        if (access.readText(u("年份")) == year && access.readText(u("月份")) == month)
            ++count;
    return count;
}

QString buildMonthThroughWindows(ui::TestSession& session, MainWindow& main, const QString& departmentName,
                                 const QString& year, const QString& month, bool overwrite)
{
    QString closing;
    session.onModal<WageManagementWindow>([&](WageManagementWindow& wages) {
        // The inner handler is registered while the wage window is open, ahead of the call that
        // brings up the build window.
        session.onModal<BuildWageTableWindow>([&](BuildWageTableWindow& build) {
            build.编辑框1->setText(departmentName);
            build.编辑框2->setText(year);
            build.编辑框3->setText(month);
            // The answers are queued in the order the boxes are expected: the question, the
            // overwrite question if there is one, then the closing question. Setting overwrite for
            // a month not yet built would queue an answer for a box that does not come.
            session.answerMessage(ui::MessageAnswer::Yes);
            if (overwrite)
                session.answerMessage(ui::MessageAnswer::Yes);
            session.answerMessage(ui::MessageAnswer::No);
            // The session keeps the messages of earlier builds. Without this count, a build that
            // shows no box would return the text of the previous one.
            const qsizetype before = session.messages().size();
            build.增加工资按钮->click();
            if (session.messages().size() > before)
                closing = session.messages().back().text;
            // The build window may have closed itself during the press, so it is destroyed only if
            // it still exists.
            if (!build.isDestroyed())
                build.destroyWindow();
        });
        wages.onBuildWagesSelected();
        wages.destroyWindow();
    });
    main.runCommand(MainWindow::Command::WageManagement);
    return closing;
}
