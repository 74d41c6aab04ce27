#include "payroll/wagetable.h"

#include "data/conversions.h"
#include "data/localdataaccess.h"
#include "state/globals.h"
#include "ui/dialogs.h"
#include "ui/programend.h"

#include <QFileInfo>
#include <QSet>

namespace {

void endWithMessage(const QString& text, ui::MessageIcon icon)
{
    ui::messageBox(text, icon);
    ui::endProgram();
}

// Every field must be reachable by its name: a repeated name (an item named
// like a key field) would make reads and writes of it land on the first field.
bool namesAreDistinct(const QStringList& names)
{
    QSet<QString> seen;
    for (const QString& name : names) {
        if (seen.contains(name))
            return false;
        seen.insert(name);
    }
    return true;
}

const QString kWageAlias = QStringLiteral("工资2005");
const QString kItemAlias = QStringLiteral("套帐项目列表");
// Every item column is described with the last size the creation passes.
constexpr int kItemColumnSize = 2;

// The distinct item names in item-table order; false when the item table
// does not open. The item table is current afterwards.
bool collectItemNames(DataAccess& access, const QString& itemTablePath, QStringList& itemNames)
{
    if (!access.openTable(itemTablePath, QString(), 0, kItemAlias))
        return false;
    access.selectTable(itemTablePath);
    collectDistinctValues(itemTablePath, access.fieldName(3), itemNames, access);
    return true;
}

// A wage table made before some item existed gets a number column for each
// item name it lacks, the name met last first as at the creation. A name
// that a field holds already keeps that field: a key field is never doubled
// by an item of its name, whose amounts the build refuses as before. What
// cannot be opened is left to the wage window, which tells it.
void addMissingItemColumns(const QString& wageTablePath, const QString& itemTablePath)
{
    DataAccess& access = *gDataAccess;
    QStringList itemNames;
    if (!QFileInfo::exists(itemTablePath) || !collectItemNames(access, itemTablePath, itemNames))
        return;
    if (!access.openTable(wageTablePath, QString(), 0, kWageAlias) || !access.selectTable(wageTablePath))
        return;
    TableDatabase& database = tableDatabaseOf(access);
    QStringList failed;
    QString reason;
    for (auto name = itemNames.crbegin(); name != itemNames.crend(); ++name) {
        if (database.fieldIndex(*name) > 0)
            continue;
        if (!database.addField({*name, FieldKind::Double, kItemColumnSize})) {
            failed.append(*name);
            reason = database.lastError();
        }
    }
    if (!failed.isEmpty())
        ui::messageBox(QStringLiteral("工资数据库中没能添加下列工资项目，它们的金额不会保存：")
                           + failed.join(QStringLiteral("、")),
                       ui::MessageIcon::Exclamation, ui::MessageButtons::Ok, QString(), reason);
}

}  // namespace

void ensureWageTable(const QString& wageTablePath, const QString& itemTablePath)
{
    if (QFileInfo::exists(wageTablePath)) {
        addMissingItemColumns(wageTablePath, itemTablePath);
        return;
    }
    if (ui::messageBox(QStringLiteral("工资数据库不存在，是否要创建？"), ui::MessageIcon::Information,
                       ui::MessageButtons::YesNo)
        != ui::MessageAnswer::Yes) {
        endWithMessage(QStringLiteral("没有可操作的数据库，系统将退出！"), ui::MessageIcon::Information);
        return;
    }

    QStringList names{QStringLiteral("员工编号"), QStringLiteral("年份"), QStringLiteral("月份"),
                      QStringLiteral("套帐类型")};
    QList<FieldKind> kinds(4, FieldKind::Text);
    const QList<int> sizes{20, 4, 2, kItemColumnSize};

    if (!QFileInfo::exists(itemTablePath)) {
        endWithMessage(QStringLiteral("套帐项目数据库不存在！"), ui::MessageIcon::None);
        return;
    }
    DataAccess& access = *gDataAccess;
    QStringList itemNames;
    if (!collectItemNames(access, itemTablePath, itemNames)) {
        endWithMessage(QStringLiteral("打开套帐项目数据库失败！"), ui::MessageIcon::None);
        return;
    }
    // The name met last stands first.
    for (const QString& name : std::as_const(itemNames))
        names.insert(4, name);
    kinds.append(QList<FieldKind>(itemNames.size(), FieldKind::Double));

    if (!namesAreDistinct(names) || !access.createTable(wageTablePath, names, kinds, sizes)) {
        endWithMessage(QStringLiteral("创建工资数据库失败！"), ui::MessageIcon::Exclamation);
        return;
    }
    ui::messageBox(QStringLiteral("已经成功创建工资数据库！ "), ui::MessageIcon::Information);
}

void collectDistinctValues(const QString& tablePath, const QString& fieldName, QStringList& values,
                           DataAccess& dataAccess)
{
    dataAccess.openTable(tablePath);
    // The table may already be open at a later record, and the count-driven loop must start at the
    // first.
    dataAccess.first();
    const int count = dataAccess.recordCount();
    const int code = dataAccess.fieldTypeCode(0, fieldName);
    QStringList collected;
    QSet<QString> seen;  // the same test as comparing with every value so far
    for (int i = 0; i < count; ++i) {
        // A type code that no branch handles leaves this empty, so the whole field yields one
        // empty value.
        QString text;
        if (isNumberTypeCode(code))
            text = numberToText(dataAccess.readNumber(fieldName));
        else if (code == 7)
            text = dateTimeToText(dataAccess.readDateTime(fieldName));
        else if (code == 8 || code == 200 || code == 202 || code == 203)
            text = dataAccess.readText(fieldName);
        else if (code == 11)
            text = boolToText(dataAccess.readBool(fieldName));
        if (!seen.contains(text)) {
            seen.insert(text);
            collected.append(text);
        }
        dataAccess.skip(1);
    }
    // Replaces the caller's list; a table without records leaves it empty.
    values = collected;
}
