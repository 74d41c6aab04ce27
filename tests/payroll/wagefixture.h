#pragma once

// The fixture of the wage window tests: the delivered tables with
// departments, employees, pay schemes and their items, a wage table with the
// columns a test names, and a working directory of its own for the work
// tables ("c.edb", "a.edb", ...).

#include "payroll/wagemanagementwindow.h"
#include "payrollfixture.h"
#include "ui/advancedgrid.h"
#include "ui/combobox.h"
#include "ui/treeview.h"

#include <QFile>
#include <QTableWidget>

#include <functional>

struct StaffRow {
    QString number;
    QString name;
    QString code;
};

struct WageRow {
    QString number;
    QString year;
    QString month;
    QString scheme;
    QList<double> amounts;  // one per item column, in column order
};

class WageWindowTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        m_previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_work.path()));
    }

    void TearDown() override
    {
        PayrollTest::TearDown();
        QDir::setCurrent(m_previousDirectory);
    }

    static QString wagePath() { return gRunDirectory + QStringLiteral("数据库/工资2005.edb"); }
    static QString departmentPath() { return gRunDirectory + QStringLiteral("数据库/部门信息.edb"); }
    QString workFile(const char* name) const { return m_work.filePath(QString::fromUtf8(name)); }

    static void addDepartments(const std::vector<std::pair<QString, QString>>& nameAndCode)
    {
        ASSERT_TRUE(db().select(departmentPath()));
        for (const auto& [name, code] : nameAndCode)
            ASSERT_TRUE(db().append({FieldValue::text(name), FieldValue::text(code)}));
    }

    static void addStaff(const std::vector<StaffRow>& rows)
    {
        ASSERT_TRUE(db().select(employeePath()));
        for (const StaffRow& row : rows) {
            ASSERT_TRUE(db().appendBlank());
            ASSERT_TRUE(db().writeText(QStringLiteral("员工编号"), row.number));
            ASSERT_TRUE(db().writeText(QStringLiteral("员工姓名"), row.name));
            ASSERT_TRUE(db().writeText(QStringLiteral("部门编码"), row.code));
        }
    }

    // Departments 总部 001 (财务部 001001, 销售部 001002) and 分公司 002 (财务部
    // 002001); YG1 and YG4 in the first 财务部, YG2 in 销售部, YG3 in the
    // second; pay schemes 1 工资A and 2 工资B.
    static void addOrganisation()
    {
        addDepartments({{QStringLiteral("总部"), QStringLiteral("001")},
                        {QStringLiteral("财务部"), QStringLiteral("001001")},
                        {QStringLiteral("销售部"), QStringLiteral("001002")},
                        {QStringLiteral("分公司"), QStringLiteral("002")},
                        {QStringLiteral("财务部"), QStringLiteral("002001")}});
        addStaff({{QStringLiteral("YG1"), QStringLiteral("张三"), QStringLiteral("001001")},
                  {QStringLiteral("YG2"), QStringLiteral("李四"), QStringLiteral("001002")},
                  {QStringLiteral("YG3"), QStringLiteral("王五"), QStringLiteral("002001")},
                  {QStringLiteral("YG4"), QStringLiteral("赵六"), QStringLiteral("001001")}});
        addSchemes({{1, QStringLiteral("工资A")}, {2, QStringLiteral("工资B")}});
    }

    // A wage table with the four keys and these item columns (double unless
    // a kind is given), opened under its alias as the table opener would.
    void makeWageTable(const QStringList& columns, const QList<FieldKind>& kinds = {})
    {
        std::vector<FieldDescription> fields{{QStringLiteral("员工编号"), FieldKind::Text, 20},
                                             {QStringLiteral("年份"), FieldKind::Text, 4},
                                             {QStringLiteral("月份"), FieldKind::Text, 2},
                                             {QStringLiteral("套帐类型"), FieldKind::Text, 2}};
        for (int i = 0; i < columns.size(); ++i)
            fields.push_back({columns.at(i), i < kinds.size() ? kinds.at(i) : FieldKind::Double, 2});
        m_wageColumns = columns;
        ASSERT_TRUE(db().create(wagePath(), fields)) << db().lastError().toStdString();
        ASSERT_TRUE(db().open(wagePath(), QStringLiteral("工资2005")));
    }

    void addWages(const std::vector<WageRow>& rows) const
    {
        ASSERT_TRUE(db().select(wagePath()));
        for (const WageRow& row : rows) {
            ASSERT_TRUE(db().appendBlank());
            ASSERT_TRUE(db().writeText(QStringLiteral("员工编号"), row.number));
            ASSERT_TRUE(db().writeText(QStringLiteral("年份"), row.year));
            ASSERT_TRUE(db().writeText(QStringLiteral("月份"), row.month));
            ASSERT_TRUE(db().writeText(QStringLiteral("套帐类型"), row.scheme));
            for (int i = 0; i < row.amounts.size(); ++i)
                ASSERT_TRUE(db().writeNumber(m_wageColumns.at(i), row.amounts.at(i)));
        }
    }

    // Every wage record as "number/year/month/scheme: amounts" in record order.
    QStringList wageRecords() const
    {
        EXPECT_TRUE(db().select(wagePath()));
        return wageRecordsOf(db());
    }
    // The same of the current table of another database (a copy of the file).
    QStringList wageRecordsOf(TableDatabase& wages) const
    {
        QStringList records;
        for (bool on = wages.first(); on && !wages.isAfterLast(); on = wages.skip()) {
            QStringList amounts;
            for (const QString& column : m_wageColumns)
                amounts.append(QString::number(wages.readNumber(column)));
            records.append(wages.readText(QStringLiteral("员工编号")) + u'/' + wages.readText(QStringLiteral("年份"))
                           + u'/' + wages.readText(QStringLiteral("月份")) + u'/'
                           + wages.readText(QStringLiteral("套帐类型")) + QStringLiteral(": ")
                           + amounts.join(u' '));
        }
        return records;
    }

    void openWindow(std::function<void(WageManagementWindow&)> script)
    {
        session.onModal<WageManagementWindow>(
            [script = std::move(script)](WageManagementWindow& w) {
                script(w);
                w.destroyWindow();
            });
        ui::loadModal<WageManagementWindow>();
    }

    // The sheet's cells as texts, one line per row, "|" between cells.
    static QStringList sheet(const WageManagementWindow& w)
    {
        QStringList lines;
        for (int r = 0; r < w.表格1->rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < w.表格1->columnCount(); ++c)
                cells.append(w.表格1->cellText(r, c));
            lines.append(cells.join(u'|'));
        }
        return lines;
    }

    static QStringList comboItems(const ui::ComboBox* box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }

    static int treeItemNamed(const ui::TreeView* tree, const QString& name)
    {
        for (int i = 0; i < tree->count(); ++i) {
            if (tree->itemText(i) == name)
                return i;
        }
        return -1;
    }

    // What the operator's typing leaves in a cell.
    static void type(WageManagementWindow& w, int row, int column, const QString& text)
    {
        QTableWidgetItem* item = w.表格1->view()->item(row - 1, column - 1);
        ASSERT_NE(item, nullptr);
        item->setText(text);
    }

    QTemporaryDir m_work;
    QString m_previousDirectory;
    QStringList m_wageColumns;
};
