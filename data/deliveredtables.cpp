/*
 * Describes the tables as plain data and creates those whose files are absent.
 * createDeliveredTables walks the layouts in order; right after making the account table it opens
 * it, appends one row and closes it again. The first failure ends the walk, and tables finished
 * before it stay in the folder.
 */
#include "data/deliveredtables.h"

#include "data/conversions.h"
#include "data/credentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

FieldDescription text(const char* name, int size)
{
    return {QString::fromUtf8(name), FieldKind::Text, size};
}

// Passes size 0: in these layouts only text fields carry a length.
FieldDescription field(const char* name, FieldKind kind)
{
    return {QString::fromUtf8(name), kind, 0};
}

// Used both in the layout and in the comparison that decides which table gets the first account,
// so the two cannot drift apart.
const QString kAccountFile = QStringLiteral("登入账号.edb");

} // namespace

std::vector<TableLayout> deliveredTableLayouts()
{
    // The hash of a password or answer needs up to 127 characters.
    const int hashSize = 128;
    // createDeliveredTables fills the account row by position, so a change to the order or number
    // of the account fields needs the same change in its append.
    return {
        {kAccountFile,
         {text("管理员", 20), text("密码", hashSize), text("密码提示", 40), text("密码提示答案", hashSize),
          field("注册时间", FieldKind::DateTime), field("管理员级别", FieldKind::Int),
          field("登录次数", FieldKind::Int), field("上次登录时间", FieldKind::DateTime)}},
        // The first three fields are what the wage sheet's first columns show.
        {QStringLiteral("员工信息.edb"),
         {text("部门编码", 30), text("员工姓名", 20), text("员工编号", 20), field("性别", FieldKind::Bool),
          field("年龄", FieldKind::Int), text("联系地址", 100), text("邮政编码", 10), text("电话", 30),
          text("电子邮件", 50), text("身份证号码", 18), field("婚否", FieldKind::Bool), text("银行号码", 30),
          field("像片", FieldKind::Bytes), text("备注", 255), field("学历", FieldKind::Int),
          field("籍贯", FieldKind::Int), field("职务", FieldKind::Int), field("银行名称", FieldKind::Int),
          field("出生日期", FieldKind::DateTime), field("本单位工作时间", FieldKind::DateTime),
          field("参加工作时间", FieldKind::DateTime), field("本单位工作工龄", FieldKind::Int),
          field("工作工龄", FieldKind::Int), field("套帐编号", FieldKind::Int)}},
        {QStringLiteral("部门信息.edb"), {text("部门名称", 50), text("部门编码", 30)}},
        {QStringLiteral("员工信息类别.edb"), {text("类别名称", 20), text("字段名称", 50)}},
        {QStringLiteral("套帐名称.edb"), {field("套帐编号", FieldKind::Int), text("套帐名称", 50)}},
        {QStringLiteral("套帐项目列表.edb"),
         {field("套帐编号", FieldKind::Int), field("项目编号", FieldKind::Int), text("项目名称", 50),
          field("项目初始值", FieldKind::Double), text("项目公式", 255), text("显示公式", 255)}},
        {QStringLiteral("查询条件表.edb"), {text("条件名称", 50), text("条件内容", 255)}},
    };
}

bool createDeliveredTables(const QString& dataFolder, const QString& initialAccountName,
                           const QString& initialAccountPassword, TableDatabase& database,
                           QStringList* created, QString* error)
{
    // Its result is false in each case, so a failing step can set the message and leave in one
    // statement.
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!QDir().mkpath(dataFolder))
        return fail(QStringLiteral("无法创建数据文件夹：") + dataFolder);

    for (const TableLayout& layout : deliveredTableLayouts()) {
        const QString path = QDir(dataFolder).filePath(layout.fileName);
        // Skipping also passes over the account row below: only a newly made account table
        // receives it.
        if (QFileInfo::exists(path))
            continue;
        if (!database.create(path, layout.fields))
            return fail(database.lastError());
        if (layout.fileName == kAccountFile) {
            const QString hash = hashSecret(initialAccountPassword);
            if (hash.isEmpty())
                return fail(QStringLiteral("无法保存初始密码"));
            // One reading of the clock serves both time fields, so a new account's registration
            // and last login are equal.
            const DateTime now = currentDateTime();
            // The values follow the layout: name, hash, empty hint and answer, registration time,
            // level 1, login count 0, last login. append runs only when open has succeeded.
            const bool ok = database.open(path)
                && database.append({FieldValue::text(initialAccountName), FieldValue::text(hash),
                                    FieldValue::text(QString()), FieldValue::text(QString()),
                                    FieldValue::dateTime(now), FieldValue::integer(1),
                                    FieldValue::integer(0), FieldValue::dateTime(now)});
            // Taken before close, so that the message is that of the failed open or append.
            const QString openError = database.lastError();
            database.close(path);
            if (!ok) {
                // Leave no account file without its top administrator behind.
                QFile::remove(path);
                return fail(openError);
            }
        }
        if (created)
            created->append(layout.fileName);
    }
    return true;
}
