/*
 * Creates the wage table on demand and supplies the distinct-value scan it needs. The layout grows
 * in parallel lists: four text keys come first, then one number column for each distinct item name
 * scanned from the item table. The finished lists go to the table creation only after a check for
 * clashing names. Each refusal or failure shows its message, ends the program and returns at once,
 * so no later step runs on a half-prepared state.
 */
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

}  // namespace

void ensureWageTable(const QString& wageTablePath, const QString& itemTablePath)
{
    if (QFileInfo::exists(wageTablePath))
        return;
    if (ui::messageBox(QStringLiteral("工资数据库不存在，是否要创建？"), ui::MessageIcon::Information,
                       ui::MessageButtons::YesNo)
        != ui::MessageAnswer::Yes) {
        endWithMessage(QStringLiteral("没有可操作的数据库，系统将退出！"), ui::MessageIcon::Information);
        return;
    }

    QStringList names{QStringLiteral("员工编号"), QStringLiteral("年份"), QStringLiteral("月份"),
                      QStringLiteral("套帐类型")};
    // Kinds must stay in step with names, position by position; sizes covers just the four text
    // keys.
    QList<FieldKind> kinds(4, FieldKind::Text);
    const QList<int> sizes{20, 4, 2, 2};

    if (!QFileInfo::exists(itemTablePath)) {
        endWithMessage(QStringLiteral("套帐项目数据库不存在！"), ui::MessageIcon::None);
        return;
    }
    DataAccess& access = *gDataAccess;
    if (!access.openTable(itemTablePath, QString(), 0, QStringLiteral("套帐项目列表"))) {
        endWithMessage(QStringLiteral("打开套帐项目数据库失败！"), ui::MessageIcon::None);
        return;
    }
    // The scan below reads whichever table is current, so the item table has to be selected first.
    access.selectTable(itemTablePath);

    QStringList itemNames;
    collectDistinctValues(itemTablePath, access.fieldName(3), itemNames, access);
    // The name met last stands first.
    for (const QString& name : std::as_const(itemNames))
        names.insert(4, name);
    // Items A, B, C give the four keys followed by C, B, A, matched by four Text and three Double
    // kinds.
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
