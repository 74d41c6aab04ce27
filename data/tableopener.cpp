/*
 * Walks a fixed list of seven table files and has the given DataAccess open each in turn, looking
 * at no result, so one that fails does not stop those after it.
 */
#include "data/tableopener.h"

#include "data/dataaccess.h"

#include <QString>

#include <array>

void openAllTables(DataAccess& dataAccess, const QString& runDirectory)
{
    struct Table {
        const char16_t* file;
        const char16_t* alias;  // null: opened without one
    };
    // The order counts: the last table newly opened becomes current.
    static constexpr std::array<Table, 7> tables = {{
        {u"数据库/员工信息.edb", u"员工信息表"},
        {u"数据库/套帐名称.edb", u"套帐名称表"},
        {u"数据库/套帐项目列表.edb", u"套帐项目列表"},
        {u"数据库/查询条件表.edb", u"查询条件表"},
        {u"数据库/工资2005.edb", u"工资2005"},
        {u"数据库/部门信息.edb", u"部门信息"},
        {u"数据库/员工信息类别.edb", nullptr},
    }};
    for (const Table& table : tables) {
        const QString alias = table.alias ? QString::fromUtf16(table.alias) : QString();
        // The two parts are joined as they are, so runDirectory must end with a separator.
        dataAccess.openTable(runDirectory + QString::fromUtf16(table.file), QString(), 0, alias);
    }
}
