#include "bench/operatoractions.h"

#include "data/dataaccess.h"
#include "data/recordlookup.h"
#include "app/mainwindow.h"
#include "payroll/buildwagetablewindow.h"
#include "payroll/wagemanagementwindow.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/testsession.h"
#include "state/globals.h"

#include <QByteArray>
#include <QList>


namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString departmentTable()
{
    return gRunDirectory + u("数据库/部门信息.edb");
}
QString categoryTable()
{
    return gRunDirectory + u("数据库/员工信息类别.edb");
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
        if (code.size() == 3)
            d.topNames.append(access.readText(u("部门名称")));
        access.skip(1);
    }
    return d;
}

namespace {

// The category entry of a kind and value, added when the table lacks it, as
// the employee editor's save resolves what the operator typed.
int categoryId(DataAccess& access, const QString& kind, const QString& value)
{
    access.selectTable(categoryTable());
    access.first();
    if (findRecord(access, {{u("类别名称"), OperatorCode::Equal, kind}, {u("字段名称"), OperatorCode::Equal, value}}))
        return access.recordId();
    access.appendBlankRecord();
    access.writeText(u("字段名称"), value);
    access.writeText(u("类别名称"), kind);
    return access.recordId();
}

}  // namespace

// Saves a new employee as the employee editor's 保存 does in add mode; false
// when the number is taken already.
bool saveEmployee(const QString& number, const QString& name, const Departments& departments, std::mt19937& rng)
{
    replaceCurrentDataAccess();
    openAllTables();
    DataAccess& access = *gDataAccess;
    access.selectTable(u("员工信息表"));
    access.first();
    const QList<ConditionPart> byNumber{{u("员工编号"), OperatorCode::Equal, number}};
    if (findRecord(access, byNumber))
        return false;
    access.appendBlankRecord();
    access.writeText(u("员工编号"), number);

    // Every third one brings a category value nobody used before.
    const bool fresh = rng() % 3 == 0;
    const int education = categoryId(access, u("学历"), fresh ? u("学历") + number : u("本科"));
    const int nativePlace = categoryId(access, u("籍贯"), u("江苏"));
    const int duty = categoryId(access, u("职务"), u("科员"));
    const int bank = categoryId(access, u("银行名称"), u("中国银行"));

    access.selectTable(u("员工信息表"));
    access.first();
    if (!findRecord(access, byNumber))
        return false;
    QByteArray photo(2048 + int(rng() % 6144), '\0');
    for (char& c : photo)
        c = char(rng());
    access.writeText(u("员工姓名"), name);
    access.writeBool(u("性别"), rng() % 2);
    access.writeNumber(u("年龄"), 20 + rng() % 40);
    access.writeText(u("联系地址"), u("南京市鼓楼区中山路") + QString::number(rng() % 500) + u("号"));
    access.writeText(u("电话"), u("139") + QString::number(10000000 + rng() % 89999999));
    access.writeText(u("邮政编码"), u("210000"));
    access.writeText(u("电子邮件"), number + u("@mail.velmora.example"));
    access.writeText(u("身份证号码"), u("32010219800101") + QString::number(1000 + rng() % 9000));
    access.writeBool(u("婚否"), rng() % 2);
    access.writeText(u("银行号码"), u("6222") + QString::number(rng()));
    access.writeBytes(u("像片"), photo);
    access.writeText(u("备注"), u("崩溃测试"));
    access.writeText(u("部门编码"), departments.codes.at(int(rng() % departments.codes.size())));
    access.writeNumber(u("学历"), education);
    access.writeNumber(u("籍贯"), nativePlace);
    access.writeNumber(u("职务"), duty);
    access.writeNumber(u("银行名称"), bank);
    access.writeDateTime(u("出生日期"), 29000 + rng() % 8000);
    access.writeDateTime(u("本单位工作时间"), 37000 + rng() % 2000);
    access.writeDateTime(u("参加工作时间"), 36000 + rng() % 1000);
    access.writeNumber(u("本单位工作工龄"), rng() % 10);
    access.writeNumber(u("工作工龄"), rng() % 20);
    return true;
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
        session.onModal<BuildWageTableWindow>([&](BuildWageTableWindow& build) {
            build.编辑框1->setText(departmentName);
            build.编辑框2->setText(year);
            build.编辑框3->setText(month);
            session.answerMessage(ui::MessageAnswer::Yes);
            if (overwrite)
                session.answerMessage(ui::MessageAnswer::Yes);
            session.answerMessage(ui::MessageAnswer::No);
            const qsizetype before = session.messages().size();
            build.增加工资按钮->click();
            if (session.messages().size() > before)
                closing = session.messages().back().text;
            if (!build.isDestroyed())
                build.destroyWindow();
        });
        wages.onBuildWagesSelected();
        wages.destroyWindow();
    });
    main.runCommand(MainWindow::Command::WageManagement);
    return closing;
}
