// The table database engine.
//
// Storage: each table file is an SQLite 3 database (see tdb_table.cpp for the
// layout). An open table holds all its records in memory, column by column;
// reads never go to SQLite.
//
// Durability rule: every change goes to memory at once and is marked pending;
// commit() writes all pending changes of a table file in one SQLite
// transaction (WAL journal, synchronous=FULL: once commit() has returned the
// changes survive a crash or a power cut). close(), closeAll() and the
// destructor commit first. A failed commit keeps the pending changes for the
// next try and sets lastError(); close() then keeps the table open.
//
// Locking: an exclusive flock on a descriptor of our own plus SQLite's
// exclusive locking mode, both held while the table is open.
//
// Records:
//   - Ids come from a counter in the file, committed with the records.
//   - A deletion mark lives in memory only, until purge(); a mark that was
//     not purged is gone after closing (the record stays).
//   - purge(): a current record that survives stays current (under its new
//     number); when the current record itself was removed, the surviving
//     record before it becomes current (before-first when there is none);
//     before-first and after-last stay so.
//   - removeAll(): no records, position before-first.
//   - first() on an empty table is no error (position after-last); last() on
//     an empty table neither (position before-first); both flags are true.
//
// Values:
//   - A double written to an integer field keeps its whole part, truncated
//     toward zero (3.9 -> 3, -3.9 -> -3); outside the field's range it is
//     refused. NaN is refused everywhere (SQLite cannot store it).
//   - A float field stores the value rounded to single precision.
//   - A text longer than its field size is stored whole: sizes are metadata.
//   - A value longer than the file can store (SQLite's length limit) is
//     refused by the write; a record that grows beyond it fails its commit,
//     and the file keeps what it held. No value is ever stored as NULL.
//
// Bad input (missing or damaged files, unknown fields, positions out of
// range) gives the failing result and a lastError() text; nothing here shows
// a message. A file that does not open is left exactly as it was.
#include "data/tabledatabase.h"

#include "data/tdb_log.h"
#include "data/tdb_table.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <cerrno>
#include <cstdio>

using tdb::Table;

// Relies on the numeric kinds forming one unbroken run from Byte to Double in the enum; any kind
// placed between them would pass as a number in readNumber().
bool isNumberKind(FieldKind kind)
{
    return int(kind) >= int(FieldKind::Byte) && int(kind) <= int(FieldKind::Double);
}

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Byte: return QStringLiteral("字节型");
    case FieldKind::Short: return QStringLiteral("短整数型");
    case FieldKind::Int: return QStringLiteral("整数型");
    case FieldKind::Int64: return QStringLiteral("长整数型");
    case FieldKind::Float: return QStringLiteral("小数型");
    case FieldKind::Double: return QStringLiteral("双精度小数型");
    case FieldKind::Bool: return QStringLiteral("逻辑型");
    case FieldKind::DateTime: return QStringLiteral("日期时间型");
    case FieldKind::SubroutinePointer: return QStringLiteral("子程序指针型");
    case FieldKind::Text: return QStringLiteral("文本型");
    case FieldKind::Bytes: return QStringLiteral("字节集型");
    case FieldKind::Memo: return QStringLiteral("备注型");
    case FieldKind::None: break;
    }
    return QStringLiteral("未知类型");
}

// The cases are positions in the variant behind FieldValue::Data, so reordering its alternatives
// would put wrong words into the error texts.
QString valueName(const FieldValue::Data& data)
{
    switch (data.index()) {
    case 1: return QStringLiteral("整数");
    case 2: return QStringLiteral("数值");
    case 3: return QStringLiteral("逻辑值");
    case 4: return QStringLiteral("文本");
    case 5: return QStringLiteral("字节集");
    default: return QStringLiteral("空值");
    }
}

// Both bounds are set in every case. The result only tells whether the kind is narrower than 64
// bits; convert() ignores it, because the full 64-bit bounds let any qint64 pass.
bool integerRange(FieldKind kind, qint64& low, qint64& high)
{
    switch (kind) {
    case FieldKind::Byte: low = 0; high = 255; return true;
    case FieldKind::Short: low = std::numeric_limits<qint16>::min(); high = std::numeric_limits<qint16>::max(); return true;
    case FieldKind::Int: low = std::numeric_limits<qint32>::min(); high = std::numeric_limits<qint32>::max(); return true;
    default: low = std::numeric_limits<qint64>::min(); high = std::numeric_limits<qint64>::max(); return false;
    }
}

// Bytes of the text in UTF-8, the form the file holds it in.
qint64 utf8Length(QStringView text)
{
    qint64 bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : (u < 0x800 || QChar::isSurrogate(u)) ? 2 : 3;  // a surrogate pair: 4
    }
    return bytes;
}

// Turns a value into the field's storage; false with error when refused.
// lengthLimit: the most bytes the table file stores in one value.
bool convert(const tdb::Field& field, const FieldValue::Data& data, qint64 lengthLimit, FieldValue::Data& out,
             QString& error)
{
    const FieldKind kind = field.kind;
    auto mismatch = [&]() {
        error = QStringLiteral("字段“%1”是%2字段，不能写入%3").arg(field.name, kindName(kind), valueName(data));
        return false;
    };
    auto outOfRange = [&](const QString& number) {
        error = QStringLiteral("数值 %1 超出字段“%2”（%3）的范围").arg(number, field.name, kindName(kind));
        return false;
    };
    switch (tdb::storageOf(kind)) {
    case tdb::Storage::Integer: {
        qint64 low, high;
        integerRange(kind, low, high);
        if (const qint64* v = std::get_if<qint64>(&data)) {
            if (*v < low || *v > high)
                return outOfRange(QString::number(*v));
            out = *v;
            return true;
        }
        const double* d = std::get_if<double>(&data);
        if (!d || kind == FieldKind::SubroutinePointer)
            return mismatch();
        if (!std::isfinite(*d))
            return outOfRange(QString::number(*d));
        // The whole part, truncated toward zero.
        const double whole = std::trunc(*d);
        if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0 || whole < double(low)
            || whole > double(high))
            return outOfRange(QString::number(*d, 'g', 17));
        out = qint64(whole);
        return true;
    }
    case tdb::Storage::Real: {
        double x;
        if (const double* d = std::get_if<double>(&data))
            x = *d;
        else if (const qint64* v = std::get_if<qint64>(&data))
            x = double(*v);
        else
            return mismatch();
        if (std::isnan(x)) {
            error = QStringLiteral("不能把非数（NaN）写入字段“%1”").arg(field.name);
            return false;
        }
        if (kind == FieldKind::Float) {
            if (std::isfinite(x) && std::fabs(x) > double(std::numeric_limits<float>::max()))
                return outOfRange(QString::number(x, 'g', 17));
            x = double(float(x));
        }
        out = x;
        return true;
    }
    case tdb::Storage::Boolean:
        if (!std::holds_alternative<bool>(data))
            return mismatch();
        out = data;
        return true;
    case tdb::Storage::Text:
        if (const QString* s = std::get_if<QString>(&data)) {
            // It goes to SQLite as UTF-16 and is kept as UTF-8: both must fit.
            const qint64 units = s->size();
            if (units * 3 > lengthLimit && (units * 2 > lengthLimit || utf8Length(*s) > lengthLimit)) {
                error = QStringLiteral("文本太长，不能写入字段“%1”（表文件的一个值最多 %2 字节）")
                            .arg(field.name)
                            .arg(lengthLimit);
                return false;
            }
            out = data;
            return true;
        }
        return mismatch();
    case tdb::Storage::Blob:
        if (const QByteArray* bytes = std::get_if<QByteArray>(&data)) {
            if (bytes->size() > lengthLimit) {
                error = QStringLiteral("字节集太大，不能写入字段“%1”（%2 字节，表文件的一个值最多 %3 字节）")
                            .arg(field.name)
                            .arg(bytes->size())
                            .arg(lengthLimit);
                return false;
            }
            out = data;
            return true;
        }
        return mismatch();
    }
    return mismatch();
}

}  // namespace

// The open tables and which of them is current (null: none). Every public
// operation but the plain questions (isOpen, hasCurrentTable, lastError) ends
// in fail() or succeed(), so lastError() belongs to the last operation.
struct TableDatabase::Impl {
    std::vector<std::unique_ptr<Table>> tables;  // in opening order
    Table* current = nullptr;
    QString error;
    quint64 nextSerial = 1;
    int lengthLimit = 0;  // 0: SQLite's own
    QStringList refusedChanges;  // not yet taken by takeRefusedChanges

    // Returns false so that a bool operation can record its error and leave in one statement, and
    // so that it can end an || chain as in canAppend().
    bool fail(const QString& text)
    {
        error = text;
        return false;
    }
    void succeed()
    {
        if (!error.isEmpty())
            error.clear();
    }

    // The comparison is exact, so the argument must already have gone through
    // tdb::cleanAbsolutePath, as the stored paths have.
    Table* byPath(const QString& cleanPath) const
    {
        for (const auto& t : tables) {
            if (t->path() == cleanPath)
                return t.get();
        }
        return nullptr;
    }
    // Aliases are tried before paths, so a table whose alias looks like a file name hides the
    // table at that path. An empty name matches nothing, not even a table opened without an alias.
    Table* byName(const QString& name) const
    {
        if (name.isEmpty())
            return nullptr;
        for (const auto& t : tables) {
            if (!t->alias.isEmpty() && t->alias == name)
                return t.get();
        }
        return byPath(tdb::cleanAbsolutePath(name));
    }
    // Gives tables.size() for a table that is not in the list. That is no valid argument for
    // erase, so close() and reload() call this only with tables that are open.
    std::size_t slotOf(const Table* table) const
    {
        for (std::size_t i = 0; i < tables.size(); ++i) {
            if (tables[i].get() == table)
                return i;
        }
        return tables.size();
    }

    Table* table()
    {
        if (!current)
            fail(QStringLiteral("没有当前表"));
        return current;
    }
    Table* writableTable()
    {
        Table* t = table();
        if (t && t->isReadOnly()) {
            fail(t->readOnlyReason());
            if (!t->refusalReported) {
                t->refusalReported = true;
                refusedChanges.append(t->readOnlyReason());
            }
            return nullptr;
        }
        return t;
    }
    bool canAppend(const Table* t, qint64 count = 1)
    {
        return t->canAppend(count) || fail(QStringLiteral("表的记录编号已经用完，不能再添加记录：%1").arg(shown(t->path())));
    }
    // Row of the current record, -1 (with an error) when there is none.
    int row(const Table* t)
    {
        if (t->position < 1 || t->position > t->recordCount()) {
            fail(QStringLiteral("当前没有记录：位置在第一条记录之前或最后一条记录之后"));
            return -1;
        }
        return t->position - 1;
    }
    int field(Table* t, const QString& name)
    {
        const int index = t->indexOf(name);
        if (index < 0)
            fail(QStringLiteral("当前表没有字段“%1”").arg(name));
        return index;
    }
    // Table, row and field of a read or write; false with an error when one is missing.
    bool locate(const QString& name, Table*& t, int& r, int& f, bool writing)
    {
        t = writing ? writableTable() : table();
        if (!t)
            return false;
        r = row(t);
        if (r < 0)
            return false;
        f = field(t, name);
        return f >= 0;
    }
    // The largest (or smallest) value over every record; 0 when there is none.
    template <typename Better>
    double extreme(const RecordValue& value, Better better)
    {
        if (!value) {
            fail(QStringLiteral("没有给出计算数值的子程序"));
            return 0;
        }
        double best = 0;
        bool any = false;
        if (!eachRecord([&](qint64) {
                const double v = value();
                if (!any || better(v, best))
                    best = v;
                any = true;
            }))
            return 0;
        succeed();
        return best;
    }
    bool kindMismatch(const Table* t, int f, const QString& wanted)
    {
        const tdb::Field& fd = t->field(f);
        return fail(QStringLiteral("字段“%1”是%2字段，不能按%3读取").arg(fd.name, kindName(fd.kind), wanted));
    }

    // The table with this serial made current again after a routine of the
    // caller ran; null when the routine closed or replaced it.
    Table* resume(quint64 serial)
    {
        // Usually the routine left the current table alone and the first test settles it.
        // Otherwise it may have selected another table, and the search by serial brings the right
        // one back. A table reloaded meanwhile has a new serial and counts as gone.
        if (current && current->serial == serial)
            return current;
        for (const auto& t : tables) {
            if (t->serial == serial) {
                current = t.get();
                return current;
            }
        }
        return nullptr;
    }
    // Calls visit(id) with each record of the current table current, then
    // puts the position back.
    template <typename Visit>
    bool eachRecord(Visit visit)
    {
        Table* t = table();
        if (!t)
            return false;
        const quint64 serial = t->serial;
        const int saved = t->position;
        // The record count is read anew in every round because the visiting routine may append or
        // remove records. It may also move the position or select another table; p keeps the
        // place, and resume() brings the table back before the pointer is used again.
        for (int p = 1; p <= t->recordCount(); ++p) {
            t->position = p;
            const qint64 id = t->idAt(p - 1);
            visit(id);
            t = resume(serial);
            if (!t)
                return fail(QStringLiteral("处理记录时当前表被关闭了"));
        }
        // The saved position may no longer exist if the routine removed records: with 8 saved and
        // 5 records left it becomes 6, after-last.
        t->position = std::clamp(saved, 0, t->recordCount() + 1);
        return true;
    }

    bool commitTable(Table* t, QStringList& errors)
    {
        QString text;
        if (t->commit(text))
            return true;
        errors.append(text);
        return false;
    }
    // Replaces an open table by a fresh load of its file, keeping its alias
    // and its place; the table is dropped when its file does not open.
    bool reload(Table* old, int position, QString& text)
    {
        const std::size_t slot = slotOf(old);
        std::unique_ptr<Table> fresh = Table::open(old->path(), text);
        if (!fresh) {
            if (current == old)
                current = nullptr;
            tables.erase(tables.begin() + std::ptrdiff_t(slot));
            return false;
        }
        fresh->limitLength(lengthLimit);
        fresh->alias = old->alias;
        fresh->serial = nextSerial++;
        fresh->position = std::clamp(position, 0, fresh->recordCount() + 1);
        if (current == old)
            current = fresh.get();
        tables[slot] = std::move(fresh);
        return true;
    }
};

TableDatabase::TableDatabase() : d(std::make_unique<Impl>()) {}

// Commits before any table is destroyed, then drops the current pointer before the tables it
// points into.
TableDatabase::~TableDatabase()
{
    commit();
    d->current = nullptr;
    d->tables.clear();
}

// Created at the first call and destroyed at normal program exit, which is when its destructor
// makes the last commit. A program that ends by abort or a kill skips that step.
TableDatabase& TableDatabase::instance()
{
    static TableDatabase database;
    return database;
}

// --- Tables ---------------------------------------------------------------------

bool TableDatabase::open(const QString& path, const QString& alias, const QString& option)
{
    Q_UNUSED(option);  // no open option is known; callers pass none
    if (path.trimmed().isEmpty())
        return d->fail(QStringLiteral("没有指定表文件"));
    const QString clean = tdb::cleanAbsolutePath(path);
    if (Table* t = d->byPath(clean)) {
        d->current = t;
        d->succeed();
        return true;
    }
    if (!alias.isEmpty()) {
        for (const auto& t : d->tables) {
            if (t->alias == alias)
                return d->fail(QStringLiteral("别名“%1”已被另一个打开的表使用：%2").arg(alias, shown(t->path())));
        }
    }
    QString text;
    std::unique_ptr<Table> table = Table::open(clean, text);
    if (!table)
        return d->fail(text);
    table->limitLength(d->lengthLimit);
    table->alias = alias;
    table->serial = d->nextSerial++;
    table->position = 1;
    d->current = table.get();
    d->tables.push_back(std::move(table));
    d->succeed();
    return true;
}

bool TableDatabase::isOpen(const QString& pathOrAlias) const
{
    return d->byName(pathOrAlias) != nullptr;
}

// Each table keeps its own position, so coming back to a table continues at the record where it
// was left. On a failure the former current table stays selected.
bool TableDatabase::select(const QString& pathOrAlias)
{
    Table* t = d->byName(pathOrAlias);
    if (!t)
        return d->fail(QStringLiteral("没有打开名为“%1”的表").arg(pathOrAlias));
    d->current = t;
    d->succeed();
    return true;
}

// Const questions set or clear lastError() too, which works because constness does not reach
// through the pointer to Impl. A caller that wants the error of an earlier operation has to read
// it before asking anything else.
QString TableDatabase::currentAlias() const
{
    const Table* t = d->table();
    if (!t)
        return QString();
    d->succeed();
    return t->alias;
}

QString TableDatabase::currentPath() const
{
    const Table* t = d->table();
    if (!t)
        return QString();
    d->succeed();
    return t->path();
}

bool TableDatabase::hasCurrentTable() const
{
    return d->current != nullptr;
}

// An empty name means the current table. No other table takes its place after closing, so the
// caller must select one before going on.
bool TableDatabase::close(const QString& pathOrAlias)
{
    Table* t = pathOrAlias.isEmpty() ? d->table() : d->byName(pathOrAlias);
    // With an empty name table() has already set the error, and calling fail() here would
    // overwrite it with a message about an unnamed table.
    if (!t)
        return pathOrAlias.isEmpty() ? false : d->fail(QStringLiteral("没有打开名为“%1”的表").arg(pathOrAlias));
    QStringList errors;
    if (!d->commitTable(t, errors))
        return d->fail(errors.join(QStringLiteral("；")));
    if (d->current == t)
        d->current = nullptr;
    d->tables.erase(d->tables.begin() + std::ptrdiff_t(d->slotOf(t)));
    d->succeed();
    return true;
}

void TableDatabase::closeAll()
{
    QStringList errors;
    std::vector<std::unique_ptr<Table>> kept;
    // Tables are committed and closed one by one, and a failure does not stop the rest. A table
    // that could not be committed stays open in its old order, and stays current if it was; the
    // joined errors name what went wrong.
    for (auto& t : d->tables) {
        if (d->commitTable(t.get(), errors)) {
            if (d->current == t.get())
                d->current = nullptr;
            t.reset();
        } else {
            kept.push_back(std::move(t));  // keeps its changes for the next try
        }
    }
    d->tables = std::move(kept);
    if (errors.isEmpty())
        d->succeed();
    else
        d->fail(errors.join(QStringLiteral("；")));
}

// A create never replaces a file: callers check for it first, and an
// existing table of the operator's is left alone whatever happens. A log
// that an earlier file of that name left behind is moved aside first.
bool TableDatabase::create(const QString& path, const std::vector<FieldDescription>& fields)
{
    if (path.trimmed().isEmpty())
        return d->fail(QStringLiteral("没有指定表文件"));
    const QString clean = tdb::cleanAbsolutePath(path);
    std::vector<tdb::Field> descriptions;
    descriptions.reserve(fields.size());
    for (const FieldDescription& f : fields) {
        // Checked by number because a kind may have been cast from an integer; None and codes past
        // Memo are refused before any file is touched.
        if (int(f.kind) < int(FieldKind::Byte) || int(f.kind) > int(FieldKind::Memo))
            return d->fail(QStringLiteral("字段“%1”的类型无效：%2").arg(f.name).arg(int(f.kind)));
        descriptions.push_back(tdb::Field{f.name, f.kind, f.size});
    }
    if (tdb::pathExists(clean))
        return d->fail(QStringLiteral("表文件已存在，没有改动它：%1").arg(shown(clean)));
    QString text;
    // The table is built under a temporary name and gets its real name last, so a failure while
    // writing leaves no half-made table at the target path.
    const QString temporary = tdb::reserveTemporaryFile(clean, text);
    if (temporary.isEmpty())
        return d->fail(text);
    // The || makes the order count: the companion files of the target are moved aside only once
    // the new file has been written completely. Without a source table and rows, the file holds
    // the field layout and no records.
    if (!Table::writeFile(temporary, descriptions, nullptr, {}, {}, text)
        || !tdb::setCompanionsAside(clean, text)) {
        tdb::removeWithCompanions(temporary);
        return d->fail(text);
    }
    int err = 0;
    // The earlier existence test can be overtaken by another program creating the file in the
    // meantime. The rename refuses to replace it, and EEXIST then gives the same message as the
    // early test. A created table is not opened, and the current one does not change.
    if (!tdb::renameNoReplace(temporary, clean, err)) {
        tdb::removeWithCompanions(temporary);
        if (err == EEXIST)
            return d->fail(QStringLiteral("表文件已存在，没有改动它：%1").arg(shown(clean)));
        return d->fail(QStringLiteral("无法创建表文件：%1（%2）").arg(shown(clean), tdb::systemErrorText(err)));
    }
    tdb::syncFolderOf(clean);
    d->succeed();
    return true;
}

bool TableDatabase::addField(const FieldDescription& field)
{
    Table* t = d->writableTable();
    if (!t)
        return false;
    if (int(field.kind) < int(FieldKind::Byte) || int(field.kind) > int(FieldKind::Memo))
        return d->fail(QStringLiteral("字段“%1”的类型无效：%2").arg(field.name).arg(int(field.kind)));
    // A second field of the name could never be reached by it.
    if (t->indexOf(field.name) >= 0)
        return d->fail(QStringLiteral("表中已有字段“%1”，没有添加：%2").arg(field.name, shown(t->path())));
    QString text;
    if (!t->addField(tdb::Field{field.name, field.kind, field.size}, text))
        return d->fail(text);
    d->succeed();
    return true;
}

void TableDatabase::setLengthLimit(int bytes)
{
    d->lengthLimit = std::max(bytes, 0);
    for (const auto& t : d->tables)
        t->limitLength(d->lengthLimit);
}

QStringList TableDatabase::unsavedTables() const
{
    QStringList paths;
    for (const auto& t : d->tables) {
        if (t->hasPendingChanges())
            paths.append(t->path());
    }
    return paths;
}

// Hands the list over and empties it in one step, so each refusal is delivered to one caller only.
QStringList TableDatabase::takeRefusedChanges()
{
    return std::exchange(d->refusedChanges, QStringList());
}

// Tries every open table even after a failure, so one bad file does not hold back the changes of
// the others. True means that all of them were committed; false can still mean that some were.
bool TableDatabase::commit()
{
    QStringList errors;
    for (const auto& t : d->tables)
        d->commitTable(t.get(), errors);
    if (!errors.isEmpty())
        return d->fail(errors.join(QStringLiteral("；")));
    d->succeed();
    return true;
}

bool TableDatabase::commit(const QString& pathOrAlias)
{
    Table* t = d->byName(pathOrAlias);
    if (!t)
        return d->fail(QStringLiteral("没有打开名为“%1”的表").arg(pathOrAlias));
    QStringList errors;
    if (!d->commitTable(t, errors))
        return d->fail(errors.join(QStringLiteral("；")));
    d->succeed();
    return true;
}

// --- Fields of the current table --------------------------------------------------------

int TableDatabase::recordCount() const
{
    const Table* t = d->table();
    if (!t)
        return 0;
    d->succeed();
    return t->recordCount();
}

int TableDatabase::fieldCount() const
{
    const Table* t = d->table();
    if (!t)
        return 0;
    d->succeed();
    return t->fieldCount();
}

// Field numbers count from 1 here and from 0 inside the table. In a table with 4 fields, 1 to 4
// are valid, and 0 or 5 gives an empty name and an error.
QString TableDatabase::fieldName(int index) const
{
    const Table* t = d->table();
    if (!t)
        return QString();
    if (index < 1 || index > t->fieldCount()) {
        d->fail(QStringLiteral("字段序号超出范围：%1（共 %2 个字段）").arg(index).arg(t->fieldCount()));
        return QString();
    }
    d->succeed();
    return t->field(index - 1).name;
}

FieldKind TableDatabase::fieldKind(int index) const
{
    const Table* t = d->table();
    if (!t)
        return FieldKind::None;
    if (index < 1 || index > t->fieldCount()) {
        d->fail(QStringLiteral("字段序号超出范围：%1（共 %2 个字段）").arg(index).arg(t->fieldCount()));
        return FieldKind::None;
    }
    d->succeed();
    return t->field(index - 1).kind;
}

// An unknown field and a missing current table both give FieldKind::None; only lastError() tells
// them apart.
FieldKind TableDatabase::fieldKind(const QString& name) const
{
    Table* t = d->table();
    const int f = t ? d->field(t, name) : -1;
    if (f < 0)
        return FieldKind::None;
    d->succeed();
    return t->field(f).kind;
}

int TableDatabase::fieldSize(const QString& name) const
{
    Table* t = d->table();
    const int f = t ? d->field(t, name) : -1;
    if (f < 0)
        return 0;
    d->succeed();
    return t->field(f).size;
}

// The 1-based number that fieldName() and fieldKind() accept, which leaves 0 free to mean not
// found.
int TableDatabase::fieldIndex(const QString& name) const
{
    Table* t = d->table();
    const int f = t ? d->field(t, name) : -1;
    if (f < 0)
        return 0;
    d->succeed();
    return f + 1;
}

// --- Values of the current record -------------------------------------------------------

FieldValue TableDatabase::read(const QString& name)
{
    Table* t;
    int r, f;
    if (!d->locate(name, t, r, f, false))
        return FieldValue();
    d->succeed();
    return t->value(r, f);
}

// A failure gives 0, which is also an ordinary value, so lastError() has to be asked when the
// difference matters: it is empty after a successful read.
double TableDatabase::readNumber(const QString& name)
{
    Table* t;
    int r, f;
    if (!d->locate(name, t, r, f, false))
        return 0;
    const tdb::Column& c = t->column(f);
    // Goes by kind, not storage: subroutine pointers are stored as integers and date-times as
    // reals, yet both are refused here.
    if (!isNumberKind(c.kind)) {
        d->kindMismatch(t, f, QStringLiteral("数值"));
        return 0;
    }
    d->succeed();
    // A 64-bit integer beyond 2^53 is rounded to the nearest double: 9007199254740993 is returned
    // as 9007199254740992.
    return c.storage == tdb::Storage::Integer ? double(c.integers[std::size_t(r)]) : c.reals[std::size_t(r)];
}

QString TableDatabase::readText(const QString& name)
{
    Table* t;
    int r, f;
    if (!d->locate(name, t, r, f, false))
        return QString();
    const tdb::Column& c = t->column(f);
    // Goes by storage, so text and memo fields are both readable as text. Numbers are not turned
    // into text here; they count as a mismatch.
    if (c.storage != tdb::Storage::Text) {
        d->kindMismatch(t, f, QStringLiteral("文本"));
        return QString();
    }
    d->succeed();
    return c.texts.at(std::size_t(r));
}

bool TableDatabase::readBool(const QString& name)
{
    Table* t;
    int r, f;
    if (!d->locate(name, t, r, f, false))
        return false;
    const tdb::Column& c = t->column(f);
    if (c.storage != tdb::Storage::Boolean) {
        d->kindMismatch(t, f, QStringLiteral("逻辑值"));
        return false;
    }
    d->succeed();
    return c.booleans[std::size_t(r)] != 0;
}

DateTime TableDatabase::readDateTime(const QString& name)
{
    Table* t;
    int r, f;
    if (!d->locate(name, t, r, f, false))
        return 0;
    const tdb::Column& c = t->column(f);
    // The kind is tested because plain real fields share this storage, and their numbers are not
    // dates.
    if (c.kind != FieldKind::DateTime) {
        d->kindMismatch(t, f, QStringLiteral("日期时间"));
        return 0;
    }
    d->succeed();
    return c.reals[std::size_t(r)];
}

QByteArray TableDatabase::readBytes(const QString& name)
{
    Table* t;
    int r, f;
    if (!d->locate(name, t, r, f, false))
        return QByteArray();
    const tdb::Column& c = t->column(f);
    if (c.storage != tdb::Storage::Blob) {
        d->kindMismatch(t, f, QStringLiteral("字节集"));
        return QByteArray();
    }
    d->succeed();
    return c.blobs[std::size_t(r)];
}

bool TableDatabase::write(const QString& name, const FieldValue& value)
{
    Table* t;
    int r, f;
    if (!d->locate(name, t, r, f, true))
        return false;
    FieldValue::Data converted;
    QString text;
    if (!convert(t->field(f), value.data(), t->lengthLimit(), converted, text))
        return d->fail(text);
    t->store(r, f, converted);
    d->succeed();
    return true;
}

bool TableDatabase::canHold(const QString& name, const FieldValue& value)
{
    Table* t = d->table();
    if (!t)
        return false;
    const int f = d->field(t, name);
    if (f < 0)
        return false;
    FieldValue::Data converted;
    QString text;
    if (!convert(t->field(f), value.data(), t->lengthLimit(), converted, text))
        return d->fail(text);
    d->succeed();
    return true;
}

bool TableDatabase::writeNumber(const QString& name, double value)
{
    return write(name, FieldValue::number(value));
}

bool TableDatabase::writeText(const QString& name, const QString& value)
{
    return write(name, FieldValue::text(value));
}

bool TableDatabase::writeBool(const QString& name, bool value)
{
    return write(name, FieldValue::boolean(value));
}

bool TableDatabase::writeDateTime(const QString& name, DateTime value)
{
    return write(name, FieldValue::dateTime(value));
}

bool TableDatabase::writeBytes(const QString& name, const QByteArray& value)
{
    return write(name, FieldValue::bytes(value));
}

// --- Records -----------------------------------------------------------------------------

bool TableDatabase::appendBlank()
{
    Table* t = d->writableTable();
    if (!t || !d->canAppend(t))
        return false;
    t->appendBlank();
    t->position = t->recordCount();
    d->succeed();
    return true;
}

bool TableDatabase::canAppend(int count)
{
    if (count <= 0) {
        d->succeed();
        return true;
    }
    Table* t = d->writableTable();
    if (!t || !d->canAppend(t, count))
        return false;
    d->succeed();
    return true;
}

bool TableDatabase::append(const std::vector<FieldValue>& values)
{
    Table* t = d->writableTable();
    if (!t || !d->canAppend(t))
        return false;
    if (int(values.size()) != t->fieldCount())
        return d->fail(QStringLiteral("值的个数（%1）与字段数（%2）不符，没有添加记录").arg(values.size()).arg(t->fieldCount()));
    std::vector<FieldValue::Data> converted(values.size());
    QString text;
    for (std::size_t f = 0; f < values.size(); ++f) {
        if (!convert(t->field(int(f)), values[f].data(), t->lengthLimit(), converted[f], text))
            return d->fail(text + QStringLiteral("，没有添加记录"));
    }
    t->appendBlank();
    const int r = t->recordCount() - 1;
    for (std::size_t f = 0; f < converted.size(); ++f)
        t->store(r, int(f), converted[f]);
    t->position = r + 1;
    d->succeed();
    return true;
}

// The record stays in place and keeps its number until purge() runs; neither the position nor the
// record count is touched here.
bool TableDatabase::markDeleted()
{
    Table* t = d->writableTable();
    if (!t)
        return false;
    const int r = d->row(t);
    if (r < 0)
        return false;
    t->mark(r);
    d->succeed();
    return true;
}

bool TableDatabase::purge()
{
    Table* t = d->writableTable();
    if (!t)
        return false;
    // The table works out where the position goes while it removes the marked records. For
    // example, at position 5 with records 2 and 5 marked, records 1, 3 and 4 survive before it, so
    // the former record 4 becomes current as number 3.
    t->position = t->purge(t->position);
    d->succeed();
    return true;
}

bool TableDatabase::removeAll()
{
    Table* t = d->writableTable();
    if (!t)
        return false;
    t->removeAll();
    // Any old position would point at records that are gone; 0 is valid with no records.
    t->position = 0;
    d->succeed();
    return true;
}

bool TableDatabase::first()
{
    Table* t = d->table();
    if (!t)
        return false;
    t->position = 1;  // after-last on an empty table
    d->succeed();
    return true;
}

bool TableDatabase::last()
{
    Table* t = d->table();
    if (!t)
        return false;
    t->position = t->recordCount();  // before-first on an empty table
    d->succeed();
    return true;
}

// Moves by count in either direction, where before-first and after-last are still valid targets.
// With 10 records and position 9, skip(2) ends at 11 and is true, while skip(3) also stops at 11
// but is false. A loop should therefore ask isAfterLast() rather than rely on the result.
bool TableDatabase::skip(int count)
{
    Table* t = d->table();
    if (!t)
        return false;
    // Added in 64 bits, since a large count would overflow an int.
    const qint64 target = qint64(t->position) + count;
    if (target < 0) {
        t->position = 0;
        return d->fail(QStringLiteral("已经到了第一条记录之前"));
    }
    if (target > qint64(t->recordCount()) + 1) {
        t->position = t->recordCount() + 1;
        return d->fail(QStringLiteral("已经到了最后一条记录之后"));
    }
    t->position = int(target);
    d->succeed();
    return true;
}

// Unlike skip(), a number out of range leaves the position where it was, and before-first and
// after-last cannot be reached this way.
bool TableDatabase::goTo(int recordNumber)
{
    Table* t = d->table();
    if (!t)
        return false;
    if (recordNumber < 1 || recordNumber > t->recordCount())
        return d->fail(QStringLiteral("记录号超出范围：%1（共 %2 条记录）").arg(recordNumber).arg(t->recordCount()));
    t->position = recordNumber;
    d->succeed();
    return true;
}

// This is the raw position: 0 at before-first and recordCount() + 1 at after-last, both without an
// error. A missing table gives 0 too, but with one.
int TableDatabase::recordNumber() const
{
    const Table* t = d->table();
    if (!t)
        return 0;
    d->succeed();
    return t->position;
}

// Unlike recordNumber(), this needs a real record; before-first and after-last give 0 and an
// error.
qint64 TableDatabase::recordId() const
{
    const Table* t = d->table();
    if (!t)
        return 0;
    const int r = d->row(t);
    if (r < 0)
        return 0;
    d->succeed();
    return t->idAt(r);
}

// An empty table counts as before-first whatever its position, and isAfterLast() does the same, so
// loops in both directions end at once.
bool TableDatabase::isBeforeFirst() const
{
    const Table* t = d->table();
    if (!t)
        return true;  // so that no record loop runs without a table
    d->succeed();
    return t->recordCount() == 0 || t->position <= 0;
}

bool TableDatabase::isAfterLast() const
{
    const Table* t = d->table();
    if (!t)
        return true;
    d->succeed();
    return t->recordCount() == 0 || t->position > t->recordCount();
}

QString TableDatabase::lastError() const
{
    return d->error;
}

bool TableDatabase::findNext(const RecordPredicate& accept)
{
    Table* t = d->table();
    if (!t)
        return false;
    if (!accept)
        return d->fail(QStringLiteral("没有给出判断记录的子程序"));
    const quint64 serial = t->serial;
    // The search begins with the current record itself, so a caller looking for the next match
    // must skip(1) first. From before-first it begins at record 1; from after-last it fails at
    // once. A miss leaves the position after-last.
    for (int p = std::max(t->position, 1);; ++p) {
        if (p > t->recordCount()) {
            t->position = t->recordCount() + 1;
            return d->fail(QStringLiteral("没有找到符合条件的记录"));
        }
        t->position = p;
        const bool hit = accept();
        // The predicate is the caller's code and may have selected or closed tables, so the table
        // is looked up again before it is touched.
        t = d->resume(serial);
        if (!t)
            return d->fail(QStringLiteral("查找时当前表被关闭了"));
        // The predicate may have removed records, so an accepted number has to exist still. The
        // position is set again because the predicate may have moved it.
        if (hit && p <= t->recordCount()) {
            t->position = p;
            d->succeed();
            return true;
        }
    }
}

bool TableDatabase::copyAccepted(const QString& newPath, const RecordPredicate& accept, const QStringList& fieldNames)
{
    Table* t = d->table();
    if (!t)
        return false;
    if (!accept)
        return d->fail(QStringLiteral("没有给出判断记录的子程序"));
    std::vector<int> sourceFields;
    // No names means all fields. Otherwise the new table gets the named fields in the order of the
    // list, and one unknown name refuses the copy before the predicate has run.
    if (fieldNames.isEmpty()) {
        for (int f = 0; f < t->fieldCount(); ++f)
            sourceFields.push_back(f);
    } else {
        for (const QString& name : fieldNames) {
            const int f = t->indexOf(name);
            if (f < 0)
                return d->fail(QStringLiteral("当前表没有字段“%1”，没有复制任何记录").arg(name));
            sourceFields.push_back(f);
        }
    }
    if (newPath.trimmed().isEmpty())
        return d->fail(QStringLiteral("没有指定表文件"));
    const QString target = tdb::cleanAbsolutePath(newPath);
    // Replacing the source's own file would pull it out from under the open table the records are
    // read from.
    if (target == t->path())
        return d->fail(QStringLiteral("不能把记录复制到当前表自己的文件：%1").arg(shown(target)));
    const QFileInfo info(target);
    if (info.isDir())
        return d->fail(QStringLiteral("这是一个文件夹，不能写成表文件：%1").arg(shown(target)));
    if (!info.absoluteDir().exists())
        return d->fail(QStringLiteral("文件夹不存在：%1").arg(shown(info.absolutePath())));

    // Ids are collected instead of row numbers, because the predicate may remove records and so
    // shift the rows behind them.
    std::vector<qint64> acceptedIds;
    if (!d->eachRecord([&](qint64 id) {
            if (accept())
                acceptedIds.push_back(id);
        }))
        return false;
    t = d->current;
    // Ids rise in record order; a record the routine removed is left out.
    std::vector<int> rows;
    rows.reserve(acceptedIds.size());
    // Walks both rising lists side by side. With accepted ids 3, 7, 9 and table ids 3, 5, 9, 12: 3
    // matches row 0, 5 is passed over, 7 is dropped because the table no longer has it, and 9
    // matches row 2, giving rows 0 and 2.
    for (int r = 0, i = 0; r < t->recordCount() && std::size_t(i) < acceptedIds.size();) {
        if (t->idAt(r) < acceptedIds[std::size_t(i)])
            ++r;
        else if (t->idAt(r) > acceptedIds[std::size_t(i)])
            ++i;
        else {
            rows.push_back(r++);
            ++i;
        }
    }

    std::vector<tdb::Field> fields;
    for (const int f : sourceFields)
        fields.push_back(t->field(f));
    QString text;
    const QString temporary = tdb::reserveTemporaryFile(target, text);
    if (temporary.isEmpty())
        return d->fail(text);
    // Written beside the target while the old file is still untouched, so a failure up to here
    // costs only the temporary file.
    if (!Table::writeFile(temporary, fields, t, rows, sourceFields, text)) {
        tdb::removeWithCompanions(temporary);
        return d->fail(text);
    }

    // The file replaced must not be in another program's hands.
    Table* shownCopy = d->byPath(target);
    tdb::FileLock guard;
    // The lock is tried only when this database does not have the target open itself: flock also
    // conflicts between two descriptors of one process, so our own open table would look like
    // another program.
    if (!shownCopy && tdb::pathExists(target)) {
        int err = 0;
        if (guard.acquire(target, err) == tdb::FileLock::Result::Busy) {
            tdb::removeWithCompanions(temporary);
            return d->fail(QStringLiteral("表文件正被其他程序使用，没有替换它：%1").arg(shown(target)));
        }
    }
    if (shownCopy) {
        // The open copy is committed and its storage closed before the file is swapped. Its object
        // stays in the list so that reload() can take over its alias and place.
        QString ignored;  // the file is replaced anyway
        shownCopy->commit(ignored);
        shownCopy->closeStorage();
    }
    // Once the open copy's storage is closed, each way out has to reload it, or the list would
    // keep a table without a file behind it. The separate error string keeps the first failure's
    // text from being overwritten.
    if (!tdb::setCompanionsAside(target, text)) {
        tdb::removeWithCompanions(temporary);
        QString ignored;
        if (shownCopy)
            d->reload(shownCopy, shownCopy->position, ignored);
        return d->fail(text);
    }
    // The rename replaces the target in one step, so the path holds either the old file or the
    // complete new one.
    if (std::rename(tdb::nativePath(temporary).constData(), tdb::nativePath(target).constData()) != 0) {
        // Saved at once, because the cleanup calls below may change errno.
        const int err = errno;
        tdb::removeWithCompanions(temporary);
        if (shownCopy)
            d->reload(shownCopy, shownCopy->position, text);
        return d->fail(QStringLiteral("无法替换表文件：%1（%2）").arg(shown(target), tdb::systemErrorText(err)));
    }
    guard.release();
    tdb::syncFolderOf(target);
    // The copy starts again at its first record, and the source table stays current. If the new
    // file does not open, the result is false although the records were copied, and the table is
    // no longer among the open ones.
    if (shownCopy && !d->reload(shownCopy, 1, text))
        return d->fail(QStringLiteral("记录已复制到%1，但无法重新打开这个表：%2").arg(shown(target), text));
    d->succeed();
    return true;
}

double TableDatabase::average(const RecordValue& value)
{
    if (!value) {
        d->fail(QStringLiteral("没有给出计算数值的子程序"));
        return 0;
    }
    double total = 0;
    qint64 count = 0;
    if (!d->eachRecord([&](qint64) {
            total += value();
            ++count;
        }))
        return 0;
    d->succeed();
    // An empty table averages to 0 instead of dividing by zero. Values 2, 3 and 7 give 12 / 3 = 4.
    return count ? total / double(count) : 0;
}

double TableDatabase::sum(const RecordValue& value)
{
    if (!value) {
        d->fail(QStringLiteral("没有给出计算数值的子程序"));
        return 0;
    }
    double total = 0;
    // When the routine closes the table halfway, the partial total is dropped and 0 returned with
    // the error that eachRecord() set.
    if (!d->eachRecord([&](qint64) { total += value(); }))
        return 0;
    d->succeed();
    return total;
}

// The strict comparison keeps the earlier of two equal values; minimum() differs only in its
// direction.
double TableDatabase::maximum(const RecordValue& value)
{
    return d->extreme(value, [](double v, double best) { return v > best; });
}

double TableDatabase::minimum(const RecordValue& value)
{
    return d->extreme(value, [](double v, double best) { return v < best; });
}

bool TableDatabase::findEqual(const QStringList& fields, const QStringList& values)
{
    Table* t = d->table();
    if (!t)
        return false;
    if (fields.isEmpty() || fields.size() != values.size())
        return d->fail(QStringLiteral("字段与值的个数不符"));
    std::vector<int> indexed;
    for (const QString& name : fields) {
        const int f = d->field(t, name);
        if (f < 0)
            return false;
        // The index compares texts, so other storage is refused here; findRecordIndexed() sends
        // such parts to the ordinary search instead.
        if (t->column(f).storage != tdb::Storage::Text)
            return d->fail(QStringLiteral("字段“%1”不是文本字段，不能按文本查找").arg(name));
        indexed.push_back(f);
    }
    // Turns the 1-based position into the row to start from: position 3 starts at row 2,
    // before-first at row 0, and after-last lies past the final row, so nothing is found.
    const int row = t->equalityIndex(indexed).firstRow(values, std::max(t->position, 1) - 1);
    // A miss leaves the position alone, whereas findNext() ends at after-last.
    if (row < 0)
        return d->fail(QStringLiteral("没有找到符合条件的记录"));
    t->position = row + 1;
    d->succeed();
    return true;
}

qsizetype TableDatabase::equalityIndexSize(const QStringList& fields) const
{
    Table* t = d->current;
    if (!t)
        return -1;
    std::vector<int> indexed;
    for (const QString& name : fields)
        indexed.push_back(t->indexOf(name));
    const tdb::EqualityIndex* index = t->builtEqualityIndex(indexed);
    return index ? index->size() : -1;
}
