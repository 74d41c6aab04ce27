// A scripted session of the program for the crash rounds (bench/crashround.h).
//
//   velmora-crashsession <program folder> <report file> work <seed>
//   velmora-crashsession <program folder> <report file> login
//
// Both modes start as the program does: the main window is loaded, which runs
// the real login window (answered with the initial account) over the data
// folder of the program folder. "login" then ends the program and prints
// "logged in". "work" goes on as an operator would, saving new employees and
// building months until it is killed.
//
// After every action the session commits, as the program does whenever it
// waits for the operator, and only then appends one line to the report file
// and syncs it, so the report never claims more than the tables hold:
//   L <login count>                 a login
//   E <employee number> <name>      an employee saved
//   W <year> <month> <records>      a month built for a department subtree
// The working directory must be the program folder: the wage build writes its
// work tables d.edb and e.edb there.

#include "accounts/loginwindow.h"
#include "app/mainwindow.h"
#include "data/localdataaccess.h"
#include "data/recordlookup.h"
#include "payroll/formula.h"
#include "state/globals.h"
#include "ui/combobox.h"
#include "ui/controls.h"
#include "ui/editbox.h"
#include "ui/programend.h"
#include "ui/testsession.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

[[noreturn]] void die(const QString& why)
{
    std::fprintf(stderr, "velmora-crashsession: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    _exit(3);
}

class Report {
public:
    explicit Report(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0)
            die(u("cannot open the report file ") + path);
    }
    ~Report() { ::close(m_fd); }

    void line(const QString& text)
    {
        const QByteArray bytes = text.toUtf8() + '\n';
        if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(m_fd) != 0)
            die(u("cannot write the report file"));
    }

private:
    int m_fd = -1;
};

// What the program does whenever it waits for the operator.
void waitForOperator()
{
    if (!TableDatabase::instance().commit())
        die(u("commit failed: ") + TableDatabase::instance().lastError());
}

QString departmentTable()
{
    return gRunDirectory + u("数据库/部门信息.edb");
}
QString categoryTable()
{
    return gRunDirectory + u("数据库/员工信息类别.edb");
}

// The department codes and top-level names of the data folder.
struct Departments {
    QStringList codes;
    QStringList topNames;
};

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
        die(u("the saved employee is not found again: ") + number);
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

// Builds a month for the department subtree of that name as the build-wage
// window's 增加 does (overwriting without asking); gives the records written.
int buildMonth(const QString& departmentName, const QString& year, const QString& month)
{
    openAllTables();
    DataAccess& access = *gDataAccess;
    TableDatabase& db = TableDatabase::instance();

    QString chosen;
    access.selectTable(departmentTable());
    access.first();
    for (int i = access.recordCount(); i > 0; --i) {
        if (access.readText(u("部门名称")) == departmentName) {
            chosen = access.readText(u("部门编码"));
            break;
        }
        access.skip(1);
    }

    access.selectTable(u("员工信息表"));
    access.first();
    db.copyAccepted(u("d.edb"), [&] { return access.readText(u("部门编码")).startsWith(chosen); },
                    {u("员工编号"), u("套帐编号"), u("部门编码")});
    access.openTable(u("d.edb"), QString(), 0, u("d"));
    access.selectTable(u("d"));
    access.first();
    ScriptComponent script;
    int written = 0;
    for (int i = access.recordCount(); i > 0; --i) {
        const QString number = access.readText(u("员工编号"));
        const int scheme = int(access.readNumber(u("套帐编号")));

        access.selectTable(u("套帐项目列表"));
        access.first();
        db.copyAccepted(u("e.edb"), [&] { return std::abs(access.readNumber(u("套帐编号")) - scheme) <= 1e-7; });
        access.openTable(u("e.edb"), QString(), 0, u("e"));
        access.selectTable(u("e"));
        access.first();
        QStringList names;
        QList<double> amounts;
        for (int j = access.recordCount(); j > 0; --j) {
            names.append(access.readText(u("项目名称")));
            amounts.append(evaluateFormula(nullptr, script, access, access.readText(u("项目公式"))));
            access.skip(1);
        }
        access.closeTable(u("e"));

        access.selectTable(u("工资2005"));
        access.first();
        if (!findRecord(access, {{u("员工编号"), OperatorCode::Equal, number},
                                 {u("年份"), OperatorCode::Equal, year},
                                 {u("月份"), OperatorCode::Equal, month}}))
            access.appendBlankRecord();
        access.writeText(u("员工编号"), number);
        access.writeText(u("年份"), year);
        access.writeText(u("月份"), month);
        access.writeText(u("套帐类型"), QString::number(scheme));
        for (qsizetype k = 0; k < names.size(); ++k)
            access.writeNumber(names.at(k), amounts.at(k));
        ++written;

        access.selectTable(u("d"));
        access.skip(1);
    }
    access.closeTable(u("d"));
    return written;
}

// Counts of what earlier sessions reported, so numbers and months go on from there.
struct Progress {
    int employees = 0;
    int builds = 0;
};

Progress readProgress(const QString& path)
{
    Progress p;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return p;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("E "))
            ++p.employees;
        else if (line.startsWith("W "))
            ++p.builds;
    }
    return p;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool work = args.size() == 5 && args.at(3) == u("work");
    const bool login = args.size() == 4 && args.at(3) == u("login");
    if (!work && !login) {
        std::fprintf(stderr, "usage: velmora-crashsession <program folder> <report file> work <seed> | login\n");
        return 2;
    }
    const QString folder = args.at(1);
    Report report(args.at(2));

    ui::TestSession session([](const QString& message) { die(message); });
    initGlobals();
    session.onModal<LoginWindow>([](LoginWindow& w) {
        w.组合框1->setText(u("Velmora"));
        w.编辑框1->setText(u("888888"));
        w.登入按钮->click();
    });
    MainWindow::Services services;
    services.programFolder = [folder] { return folder; };
    services.openUrl = [](const QUrl&) {};
    if (!ui::loadModeless<MainWindow>(services) || gLoggedIn != 1 || session.programEnded())
        die(u("the login failed"));
    waitForOperator();
    report.line(u("L ") + QString::number(gSessionLoginCount));

    if (login) {
        ui::endProgram();
        std::printf("logged in\n");
        return 0;
    }

    std::mt19937 rng(args.at(4).toUInt());
    Progress progress = readProgress(args.at(2));
    const Departments departments = readDepartments(*gDataAccess);
    if (departments.codes.isEmpty())
        die(u("the data folder holds no department"));
    for (;;) {
        // An action committed just before an earlier kill is in the tables but
        // not in the report: its number or month is passed over.
        const int e = ++progress.employees;
        const QString number = QStringLiteral("KS%1").arg(e, 6, 10, QLatin1Char('0'));
        const QString name = u("崩溃员工") + QString::number(e);
        if (saveEmployee(number, name, departments, rng)) {
            waitForOperator();
            report.line(QStringLiteral("E %1 %2").arg(number, name));
        }
        if (e % 4 == 0) {
            const int b = progress.builds++;
            const QString year = QString::number(2100 + b / 12);
            const QString month = QString::number(b % 12 + 1);
            if (monthBuilt(*gDataAccess, year, month))
                continue;
            const QString department = departments.topNames.at(int(rng() % departments.topNames.size()));
            const int written = buildMonth(department, year, month);
            waitForOperator();
            report.line(QStringLiteral("W %1 %2 %3").arg(year, month).arg(written));
        }
    }
}
