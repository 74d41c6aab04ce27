// Layout of a table file (an SQLite 3 database in WAL journal mode):
//   header            application_id "VLMT" and user_version 1, checked before
//                     SQLite is let near the file
//   tdb_meta          name/value: "format" = "velmora-table", "next_id" = the
//                     next record id, updated in the commit that uses it;
//                     "log_owner" and "log_stamp": which log belongs to the
//                     file (tdb_log.h)
//   tdb_fields        pos (1-based), name, kind, size: the fields in order
//   tdb_records       id, c1 .. cn: one row per record, in id order (= append
//                     order); column ck holds field k. Field names are data,
//                     never identifiers, and every value is bound, so no text
//                     from outside ever becomes SQL. A field added later is
//                     one more column whose default is its kind's empty value.
#include "data/tdb_table.h"

#include "data/tdb_log.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include <unistd.h>

namespace tdb {

namespace {

// The top bit of a record's dirty mask. Bits 0 to 62 stand for one field each, so a field at index
// 63 or above has no bit of its own and sets this one instead.
constexpr quint64 kWholeRecord = quint64(1) << 63;
// Beyond this many distinct sets of changed fields, a changed record is written whole.
constexpr int kMaxCachedUpdates = 64;
// A log past this size is written into the file after the commit.
constexpr qint64 kCheckpointLogBytes = 8 << 20;
const char16_t kEmptyText[] = u"";

// Turns a 0-based field index into its 1-based column name: field 0 gives c1. The name is built
// from a number alone, so it can be pasted into SQL where a parameter is not allowed.
QString columnName(int field)
{
    return QStringLiteral("c%1").arg(field + 1);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString sqliteMessage(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("内存不足");
}

bool execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The caller owns the statement. On failure the result is null and the reason stays on the
// connection, where sqliteError() picks it up if no other call on the connection comes between.
sqlite3_stmt* prepare(sqlite3* db, const QString& sql, bool persistent = false)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                           &stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

// The statement is finalized when it leaves scope.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // Takes ownership, also of a null from a failed prepare(), since finalizing null does nothing.
    // Test the object before using stmt.
    explicit Statement(sqlite3_stmt* s) : stmt(s) {}
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt != nullptr; }
};

// Every bind reports: a value SQLite refuses (too big for the file, say)
// would otherwise be bound as NULL and replace the stored one without a word.
// Lengths go as 64-bit counts, so none can wrap around.
bool bindText(sqlite3_stmt* stmt, int parameter, QStringView text)
{
    // A null pointer would bind NULL; an empty text must stay a text.
    const void* data = text.isEmpty() ? static_cast<const void*>(kEmptyText) : static_cast<const void*>(text.utf16());
    // The length is in bytes, two per UTF-16 unit, so three units give 6. With SQLITE_STATIC
    // SQLite keeps the pointer and copies nothing: the text must stay alive and unchanged until
    // the statement has been stepped.
    return sqlite3_bind_text64(stmt, parameter, static_cast<const char*>(data), sqlite3_uint64(text.size()) * 2,
                               SQLITE_STATIC, SQLITE_UTF16)  // native byte order
        == SQLITE_OK;
}

// Binds the cell from the one vector that belongs to the column's storage. Texts and blobs are
// bound in place, so the column must not change between this call and the step.
bool bindCell(sqlite3_stmt* stmt, int parameter, const Column& column, std::size_t row)
{
    switch (column.storage) {
    case Storage::Integer:
        return sqlite3_bind_int64(stmt, parameter, column.integers[row]) == SQLITE_OK;
    case Storage::Real:
        return sqlite3_bind_double(stmt, parameter, column.reals[row]) == SQLITE_OK;
    case Storage::Boolean:
        return sqlite3_bind_int(stmt, parameter, column.booleans[row] ? 1 : 0) == SQLITE_OK;
    case Storage::Text:
        return bindText(stmt, parameter, column.texts.view(row));
    case Storage::Blob: {
        const QByteArray& bytes = column.blobs[row];
        // A zero-length zeroblob is stored as an empty blob and not as NULL, the same value as the
        // default addField() gives a new blob column.
        if (bytes.isEmpty())
            return sqlite3_bind_zeroblob(stmt, parameter, 0) == SQLITE_OK;
        return sqlite3_bind_blob64(stmt, parameter, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC)
            == SQLITE_OK;
    }
    }
    return false;
}

bool bindInteger(sqlite3_stmt* stmt, int parameter, qint64 value)
{
    return sqlite3_bind_int64(stmt, parameter, value) == SQLITE_OK;
}

// A short ASCII text of ours (a log owner).
bool bindToken(sqlite3_stmt* stmt, int parameter, const QByteArray& token)
{
    // SQLITE_TRANSIENT makes SQLite copy the token, so unlike the cells above it need not outlive
    // the call.
    return sqlite3_bind_text64(stmt, parameter, token.constData(), sqlite3_uint64(token.size()), SQLITE_TRANSIENT,
                               SQLITE_UTF8)
        == SQLITE_OK;
}

// The row of tdb_fields that describes the field at 0-based position f.
bool bindField(sqlite3_stmt* stmt, int f, const Field& field)
{
    // The parameter order must match the INSERT into tdb_fields in both addField() and
    // writeFile(). Position 2 is stored as pos 3. The name is bound in place, so the field must
    // live until the step.
    return bindInteger(stmt, 1, qint64(f) + 1) && bindText(stmt, 2, field.name)
        && bindInteger(stmt, 3, int(field.kind)) && bindInteger(stmt, 4, field.size);
}

// For statements that return no rows. The reset comes on success and on failure alike, so a cached
// statement can be bound again for the next record; it does not clear the bindings, and values not
// bound anew stay in force.
bool stepDone(sqlite3_stmt* stmt)
{
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

// Closes the gaps in place and keeps the order: a, b, c, d with keep 1, 0, 1, 1 becomes a, c, d.
// The keep vector needs an entry for each value.
template <typename T>
void keepEntries(std::vector<T>& values, const std::vector<quint8>& keep)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (keep[i]) {
            // Until the first dropped entry both indexes are equal; the test keeps an element from
            // being moved onto itself.
            if (out != i)
                values[out] = std::move(values[i]);
            ++out;
        }
    }
    values.resize(out);
}

// Swapping with an empty vector gives the memory back, whereas clear() would hold on to the
// capacity.
template <typename T>
void release(std::vector<T>& values)
{
    std::vector<T>().swap(values);
}

}  // namespace

// The storage decides which vector of a Column is filled and which alternative of FieldValue::Data
// store() takes out, so a new kind needs its case here in agreement with both. None ends up as
// text.
Storage storageOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Byte:
    case FieldKind::Short:
    case FieldKind::Int:
    case FieldKind::Int64:
    case FieldKind::SubroutinePointer:
        return Storage::Integer;
    case FieldKind::Float:
    case FieldKind::Double:
    case FieldKind::DateTime:
        return Storage::Real;
    case FieldKind::Bool:
        return Storage::Boolean;
    case FieldKind::Bytes:
        return Storage::Blob;
    case FieldKind::None:
    case FieldKind::Text:
    case FieldKind::Memo:
        break;
    }
    return Storage::Text;
}

// --- TextColumn --------------------------------------------------------------

void TextColumn::appendUtf8(const char* data, qsizetype bytes)
{
    // With a count of 0 the pointer is not looked at, so load() may pass null for a cell that has
    // no text.
    m_texts.push_back(bytes == 0 ? QString() : QString::fromUtf8(data, bytes));
}

void TextColumn::keepRows(const std::vector<quint8>& keep)
{
    keepEntries(m_texts, keep);
}

void TextColumn::clear()
{
    release(m_texts);
}

// --- Opening and loading --------------------------------------------------------

Table::~Table()
{
    // Does not commit: changes still pending in memory are gone with the object, so commit() has
    // to come before.
    closeStorage();
}

// A read-only folder makes even a writable file read-only here, because SQLite has to create the
// log beside the file in order to write. That cause is named first, as changing the file's own
// permission would not help.
QString Table::readOnlyReason() const
{
    return m_folderReadOnly ? QStringLiteral("表文件所在的文件夹是只读的，不能修改：%1").arg(shown(m_path))
                            : QStringLiteral("表文件是只读的，不能修改：%1").arg(shown(m_path));
}

QString Table::sqliteError(const QString& what) const
{
    // The low byte is the primary result code, so an extended code such as SQLITE_IOERR_READ (266)
    // counts as SQLITE_IOERR (10). The code and the message belong to the latest call on the
    // connection, so this must run before any cleanup that uses it.
    const int rc = m_db ? sqlite3_errcode(m_db) & 0xff : SQLITE_NOMEM;
    const QString detail = sqliteMessage(m_db);
    switch (rc) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("表文件已损坏：%1（%2）").arg(shown(m_path), detail);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("表文件正被其他程序使用：%1").arg(shown(m_path));
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，%1失败：%2").arg(what, shown(m_path));
    case SQLITE_TOOBIG:
        return QStringLiteral("记录太大，表文件存不下，%1失败：%2").arg(what, shown(m_path));
    default:
        return QStringLiteral("%1失败：%2（%3）").arg(what, shown(m_path), detail);
    }
}

// Goes from the cheapest check to the costliest: lock, header bytes, ownership of the log, then
// SQLite and load(). Returns null with error set at the first step that fails; the unique_ptr then
// destroys the half-open table, which closes the connection and releases the lock.
std::unique_ptr<Table> Table::open(const QString& path, QString& error)
{
    std::unique_ptr<Table> table(new Table);
    table->m_path = path;

    int err = 0;
    switch (table->m_lock.acquire(path, err)) {
    case FileLock::Result::Locked:
        break;
    case FileLock::Result::Missing:
        error = QStringLiteral("表文件不存在：%1").arg(shown(path));
        return nullptr;
    case FileLock::Result::Folder:
        error = QStringLiteral("这是一个文件夹，不是表文件：%1").arg(shown(path));
        return nullptr;
    case FileLock::Result::NotAFile:
        error = QStringLiteral("不是表文件：%1").arg(shown(path));
        return nullptr;
    case FileLock::Result::Busy:
        error = QStringLiteral("表文件正被其他程序使用：%1").arg(shown(path));
        return nullptr;
    case FileLock::Result::Failed:
        error = err == EACCES ? QStringLiteral("没有权限读取表文件：%1").arg(shown(path))
                              : QStringLiteral("无法打开表文件：%1（%2）").arg(shown(path), systemErrorText(err));
        return nullptr;
    }

    // Nothing reaches SQLite before the first bytes look like one of our files.
    unsigned char header[kHeaderSize] = {};
    // pread may return fewer than 100 bytes or -1; the count goes to checkHeader() along with the
    // buffer, which is zeroed beforehand.
    const ssize_t headerBytes = ::pread(table->m_lock.descriptor(), header, sizeof header, 0);
    const qint64 size = fileSizeOf(path);
    // The companions are looked up before SQLite is opened, because it may create some itself and
    // the cleanup at the end must tell the two apart. A size of -1 means no log and 0 an empty
    // one; only a larger one can hold changes.
    const qint64 walSize = fileSizeOf(path + QStringLiteral("-wal"));
    const bool hadWal = walSize >= 0;
    const bool hadShm = pathExists(path + QStringLiteral("-shm"));
    const bool hadJournal = pathExists(path + QStringLiteral("-journal"));
    const QString reason = checkHeader(header, headerBytes, size, walSize > 0);
    if (!reason.isEmpty()) {
        error = QStringLiteral("不是有效的表文件：%1（%2）").arg(shown(path), reason);
        return nullptr;
    }
    // SQLite would replay another file's log onto this one.
    bool ownerInLog = false;
    error = foreignCompanionReason(path, &ownerInLog);
    if (!error.isEmpty())
        return nullptr;

    const QByteArray native = nativePath(path);
    // Creating a file in a folder takes both write and search permission, hence W_OK and X_OK
    // together.
    table->m_folderReadOnly = ::access(nativePath(QFileInfo(path).absolutePath()).constData(), W_OK | X_OK) != 0;
    table->m_readOnly = table->m_folderReadOnly || ::access(native.constData(), W_OK) != 0;
    int rc;
    if (!table->m_readOnly) {
        // SQLITE_OPEN_CREATE is left out, so a file that has vanished is not made anew as an empty
        // database. NOMUTEX means that SQLite does no locking between threads for this connection:
        // two threads must not use it at once.
        rc = sqlite3_open_v2(native.constData(), &table->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    } else if (walSize <= 0) {
        // Nothing can be pending in a log, and we hold the lock: reading the
        // file as immutable creates no companion files beside it.
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
        // The encoded URL escapes a question mark or hash sign in the path, so SQLite reads only
        // the appended part as parameters.
        rc = sqlite3_open_v2(uri.constData(), &table->m_db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    } else {
        rc = sqlite3_open_v2(native.constData(), &table->m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    // A read-only file with a log left by a crash needs SQLite's shared
    // memory file to read the log; it is removed again below.
    const bool readsLog = table->m_readOnly && walSize > 0;
    bool loaded = false;
    if (rc == SQLITE_OK) {
        // A limit of -1 changes nothing and returns the value in force.
        table->m_lengthLimit = sqlite3_limit(table->m_db, SQLITE_LIMIT_LENGTH, -1);
        // Until the file has proved to be ours, closing must not write to it.
        sqlite3_db_config(table->m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        loaded = (readsLog || execute(table->m_db, "PRAGMA locking_mode=EXCLUSIVE")) && table->load(error);
        if (!loaded && error.isEmpty())
            error = table->sqliteError(QStringLiteral("读取表文件"));
    } else {
        error = table->sqliteError(QStringLiteral("打开表文件"));
    }
    // For a read-only table with a leftover log these codes replace the general message by one
    // that names the log. The code must be read here, while the connection is still open.
    if (!loaded && readsLog) {
        const int code = table->m_db ? sqlite3_errcode(table->m_db) & 0xff : SQLITE_CANTOPEN;
        if (code == SQLITE_IOERR || code == SQLITE_CANTOPEN || code == SQLITE_READONLY)
            error = QStringLiteral("表文件是只读的，它的日志文件中还有没写入表文件的修改，无法读取：%1").arg(shown(path));
    }
    if (loaded && !table->m_readOnly) {
        sqlite3_db_config(table->m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // FULL: commit() returns only once the log is on the disk, and commits
        // come at the operator's pace, so the extra sync costs nothing noticeable.
        // Checkpoints are ours: each one changes the file's log owner.
        loaded = execute(table->m_db, "PRAGMA synchronous=FULL") && execute(table->m_db, "PRAGMA wal_autocheckpoint=0");
        if (loaded && header[18] != 2) {
            Statement mode(prepare(table->m_db, QStringLiteral("PRAGMA journal_mode=WAL")));
            loaded = mode && sqlite3_step(mode.stmt) == SQLITE_ROW
                && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode.stmt, 0)), "wal") == 0;
        }
        if (!loaded)
            error = table->sqliteError(QStringLiteral("打开表文件"));
    }
    if (loaded && !table->m_readOnly) {
        // A log that was there is this file's (checked above) and holds its
        // owner, or holds no complete commit: then the first commit writes the owner.
        table->m_logStamped = walSize > 0 && !table->m_logOwner.isEmpty() && ownerInLog;
        // From here on closeStorage() has to checkpoint the log. A read-only or failed table never
        // gets this flag.
        table->m_logInUse = true;
        return table;
    }

    // A read-only table is all in memory now and never writes: its
    // connection goes, the lock stays.
    table->closeConnection();
    // Reached by a loaded read-only table and by every failed load or setup. The connection has to
    // be closed first, so that SQLite is done with the companions; the three flags spare those
    // that were there before.
    removeNewEmptyCompanions(path, hadWal, hadShm, hadJournal);
    // The call above removes only empty companions, and a shared memory file that SQLite has used
    // is not empty, so a new one is removed by name.
    if (table->m_readOnly && !hadShm)
        ::unlink((native + "-shm").constData());
    if (!loaded)
        return nullptr;
    return table;
}

// Reads the whole file into memory in the order in which each part needs the one before: the marks
// in tdb_meta, the field list, then the records, whose columns follow from the fields. It appends
// to the members, so it must run once, on a fresh Table. Every return of false has set error.
bool Table::load(QString& error)
{
    const QString notOurs = QStringLiteral("不是有效的表文件：%1（表结构信息缺失或损坏）").arg(shown(m_path));
    const QString idsOutOfRange = QStringLiteral("不是有效的表文件：%1（记录编号超出范围）").arg(shown(m_path));
    // structural is true where a prepare failed. A plain SQLITE_ERROR then means a missing table
    // or column, so the file does not have our layout; codes such as corrupt or busy keep their
    // own message.
    auto failed = [&](bool structural) {
        const int rc = sqlite3_errcode(m_db) & 0xff;
        if (structural && (rc == SQLITE_OK || rc == SQLITE_ERROR || rc == SQLITE_ROW || rc == SQLITE_DONE))
            error = notOurs;
        else
            error = sqliteError(QStringLiteral("读取表文件"));
        return false;
    };

    qint64 storedNextId = 0;
    {
        Statement meta(prepare(m_db, QStringLiteral("SELECT name, value FROM tdb_meta")));
        if (!meta)
            return failed(true);
        bool marked = false;
        int rc;
        while ((rc = sqlite3_step(meta.stmt)) == SQLITE_ROW) {
            const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(meta.stmt, 0)));
            // The value column has no declared type, so the type of each stored value is checked.
            // A number or owner of the wrong type is treated as absent, and names not listed here
            // are passed over.
            if (name == "format") {
                marked = sqlite3_column_type(meta.stmt, 1) == SQLITE_TEXT
                    && std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(meta.stmt, 1)), "velmora-table") == 0;
            } else if (name == "next_id" && sqlite3_column_type(meta.stmt, 1) == SQLITE_INTEGER) {
                storedNextId = sqlite3_column_int64(meta.stmt, 1);
            } else if (name == "log_owner" && sqlite3_column_type(meta.stmt, 1) == SQLITE_TEXT) {
                m_logOwner = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(meta.stmt, 1)));
            } else if (name == "log_stamp" && sqlite3_column_type(meta.stmt, 1) == SQLITE_INTEGER) {
                m_logStamp = sqlite3_column_int64(meta.stmt, 1);
            }
        }
        if (rc != SQLITE_DONE)
            return failed(false);
        // storedNextId starts at 0, so a missing or mistyped next_id fails here too.
        if (!marked || storedNextId < 1) {
            error = notOurs;
            return false;
        }
        // One past kMaxRecordId is allowed: that is what next_id holds once the largest id has
        // been given out.
        if (storedNextId > kMaxRecordId + 1) {
            error = idsOutOfRange;
            return false;
        }
    }

    {
        Statement fields(prepare(m_db, QStringLiteral("SELECT pos, name, kind, size FROM tdb_fields ORDER BY pos")));
        if (!fields)
            return failed(true);
        int rc;
        while ((rc = sqlite3_step(fields.stmt)) == SQLITE_ROW) {
            const qint64 pos = sqlite3_column_int64(fields.stmt, 0);
            const qint64 kind = sqlite3_column_int64(fields.stmt, 2);
            // Positions must run 1, 2, 3 without a gap, because the column name comes from the
            // index in m_fields: with positions 1 and 3 the second entry would read c2 instead of
            // c3. The kind is checked before the cast to FieldKind.
            const bool valid = pos == qint64(m_fields.size()) + 1 && sqlite3_column_type(fields.stmt, 1) == SQLITE_TEXT
                && kind >= 1 && kind <= 12 && sqlite3_column_type(fields.stmt, 3) == SQLITE_INTEGER;
            if (!valid) {
                error = notOurs;
                return false;
            }
            Field field;
            field.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(fields.stmt, 1)),
                                           sqlite3_column_bytes(fields.stmt, 1));
            field.kind = FieldKind(kind);
            field.size = int(std::clamp<qint64>(sqlite3_column_int64(fields.stmt, 3), INT_MIN, INT_MAX));
            m_fields.push_back(field);
        }
        if (rc != SQLITE_DONE)
            return failed(false);
    }

    // The count only sizes the vectors in advance; the loop over the records decides how many
    // there are.
    qint64 count = 0;
    {
        Statement counter(prepare(m_db, QStringLiteral("SELECT count(*) FROM tdb_records")));
        if (!counter)
            return failed(true);
        if (sqlite3_step(counter.stmt) != SQLITE_ROW)
            return failed(false);
        count = sqlite3_column_int64(counter.stmt, 0);
    }

    // Two fields give "SELECT id, c1, c2 FROM tdb_records ORDER BY id". Result column 0 is the id,
    // so field f is found in column f + 1. A field listed without a column of its own makes the
    // prepare fail.
    QString sql = QStringLiteral("SELECT id");
    for (int f = 0; f < fieldCount(); ++f)
        sql += QStringLiteral(", ") + columnName(f);
    sql += QStringLiteral(" FROM tdb_records ORDER BY id");
    Statement records(prepare(m_db, sql));
    if (!records)
        return failed(true);

    const std::size_t rows = std::size_t(std::max<qint64>(count, 0));
    m_columns.resize(m_fields.size());
    for (std::size_t f = 0; f < m_fields.size(); ++f) {
        Column& c = m_columns[f];
        c.kind = m_fields[f].kind;
        c.storage = storageOf(c.kind);
        switch (c.storage) {
        case Storage::Integer: c.integers.reserve(rows); break;
        case Storage::Real: c.reals.reserve(rows); break;
        case Storage::Boolean: c.booleans.reserve(rows); break;
        case Storage::Text: c.texts.reserve(rows); break;
        case Storage::Blob: c.blobs.reserve(rows); break;
        }
    }
    m_ids.reserve(rows);

    sqlite3_stmt* stmt = records.stmt;
    int rc;
    qint64 lastId = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(stmt, 0);
        // lastId starts at 0, so this refuses zero and negative ids as well. rowOfId() searches
        // m_ids by halving and needs them strictly rising.
        if (id <= lastId) {
            error = notOurs;
            return false;
        }
        if (id > kMaxRecordId) {
            error = idsOutOfRange;
            return false;
        }
        lastId = id;
        m_ids.push_back(id);
        for (std::size_t f = 0; f < m_columns.size(); ++f) {
            Column& c = m_columns[f];
            const int i = int(f) + 1;
            // The stored type is not checked: SQLite converts, and a NULL cell comes out as 0,
            // 0.0, false or empty.
            switch (c.storage) {
            case Storage::Integer:
                c.integers.push_back(sqlite3_column_int64(stmt, i));
                break;
            case Storage::Real:
                c.reals.push_back(sqlite3_column_double(stmt, i));
                break;
            case Storage::Boolean:
                c.booleans.push_back(sqlite3_column_int64(stmt, i) != 0 ? 1 : 0);
                break;
            case Storage::Text: {
                // The text must be fetched before its length, since the fetch may convert the cell
                // to UTF-8 and sqlite3_column_bytes() then counts the converted bytes.
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                c.texts.appendUtf8(text, text ? sqlite3_column_bytes(stmt, i) : 0);
                break;
            }
            case Storage::Blob: {
                const char* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                const int n = sqlite3_column_bytes(stmt, i);
                c.blobs.push_back(bytes && n > 0 ? QByteArray(bytes, n) : QByteArray());
                break;
            }
            }
        }
    }
    if (rc != SQLITE_DONE)
        return failed(false);

    m_marked.assign(m_ids.size(), 0);
    m_dirty.assign(m_ids.size(), 0);
    m_persistedNextId = storedNextId;
    // The larger value wins, so an id is not given out twice: a stored 5 with a last record 9
    // gives 10. m_persistedNextId keeps the 5, and the next commit with changes sees the
    // difference and writes the 10.
    m_nextId = std::max(storedNextId, lastId + 1);
    // Marks which ids the file may know: commit() updates records up to this id and inserts those
    // above it.
    m_persistedMaxId = m_nextId - 1;
    // Where two fields share a name, the first one is found by it; the later one can be reached by
    // its index only.
    for (int f = 0; f < fieldCount(); ++f) {
        if (!m_byName.contains(m_fields[std::size_t(f)].name))
            m_byName.insert(m_fields[std::size_t(f)].name, f);
    }
    return true;
}

void Table::closeStorage()
{
    // A stamped log is settled by our own checkpoint, which changes the owner first. If that
    // fails, SQLite must not checkpoint at close either, as it would change the file under the old
    // owner. After the first call m_db is null, so a second call does no harm.
    if (m_logInUse && m_db && m_logStamped && !checkpointLog()) {
        // The log stays as it is: it still belongs to the file.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    m_logInUse = false;
    closeConnection();
    // Only now: closing our descriptor would drop SQLite's locks on the file.
    m_lock.release();
}

// Finalizing null does nothing, so this may run at any time. Nulling m_insert makes
// prepareStatements() build the whole set again, which addField() relies on.
void Table::finalizeStatements()
{
    for (sqlite3_stmt* stmt : {m_insert, m_updateAll, m_delete, m_deleteAll, m_setNextId, m_stampLog})
        sqlite3_finalize(stmt);
    for (sqlite3_stmt* stmt : std::as_const(m_updates))
        sqlite3_finalize(stmt);
    m_insert = m_updateAll = m_delete = m_deleteAll = m_setNextId = m_stampLog = nullptr;
    m_updates.clear();
}

void Table::closeConnection()
{
    // The statements go first: sqlite3_close() refuses with SQLITE_BUSY and leaves the connection
    // open while one is left.
    finalizeStatements();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

// --- Records in memory ------------------------------------------------------------

int Table::indexOf(const QString& name)
{
    // Callers pass the same few names over and over: most lookups end in
    // this small cache after comparing a few characters, without hashing.
    const qsizetype size = name.size();
    const QChar* data = name.constData();
    for (const CachedName& cached : m_nameCache) {
        // Field names are short: an inline compare beats the library's.
        if (cached.valid && cached.name.size() == size
            && std::memcmp(cached.name.constData(), data, std::size_t(size) * sizeof(QChar)) == 0)
            return cached.index;
    }
    // A name the table lacks is cached as well, with index -1, so asking for it again is just as
    // quick. addField() therefore has to invalidate the cache.
    const auto it = m_byName.constFind(name);
    const int index = it == m_byName.constEnd() ? -1 : it.value();
    // A deep copy: the caller's text may be raw data that changes later.
    m_nameCache[m_nameCacheNext % m_nameCache.size()] = CachedName{QString(name.constData(), name.size()), index, true};
    // The slots are used in turn, so a new name replaces the one entered longest ago.
    ++m_nameCacheNext;
    return index;
}

// Row and field are 0-based and not checked here. The value carries the column's own kind, so a
// Byte and an Int, both held as qint64, can still be told apart.
FieldValue Table::value(int row, int field) const
{
    const Column& c = m_columns[std::size_t(field)];
    const std::size_t r = std::size_t(row);
    switch (c.storage) {
    case Storage::Integer: return FieldValue(c.kind, c.integers[r]);
    case Storage::Real: return FieldValue(c.kind, c.reals[r]);
    case Storage::Boolean: return FieldValue(c.kind, c.booleans[r] != 0);
    case Storage::Text: return FieldValue(c.kind, c.texts.at(r));
    case Storage::Blob: return FieldValue(c.kind, c.blobs[r]);
    }
    return FieldValue();
}

// Adds to the bits already set: changes to fields 0 and 2 give the mask 5, and commit() then
// writes c1 and c3 only.
void Table::markDirty(int row, int field)
{
    m_dirty[std::size_t(row)] |= field < 63 ? quint64(1) << field : kWholeRecord;
    m_pending = true;
}

// The value must already hold the alternative that fits the column's storage; std::get throws on
// another one. Nothing here checks the row or the range of the number.
void Table::store(int row, int field, const FieldValue::Data& value)
{
    Column& c = m_columns[std::size_t(field)];
    const std::size_t r = std::size_t(row);
    switch (c.storage) {
    case Storage::Integer: c.integers[r] = std::get<qint64>(value); break;
    case Storage::Real: c.reals[r] = std::get<double>(value); break;
    case Storage::Boolean: c.booleans[r] = std::get<bool>(value) ? 1 : 0; break;
    case Storage::Text: {
        // The record moves in every index over the field, from its old texts to the new.
        for (const auto& index : m_equalityIndexes) {
            if (index->covers(field))
                index->remove(row);
        }
        // This has to stand between the two loops. The index finds its entry through the hash of
        // the texts the row holds at that moment, so with the new text in place remove() would
        // look for the wrong entry.
        c.texts.set(r, std::get<QString>(value));
        for (const auto& index : m_equalityIndexes) {
            if (index->covers(field))
                index->add(row);
        }
        break;
    }
    case Storage::Blob: c.blobs[r] = std::get<QByteArray>(value); break;
    }
    markDirty(row, field);
}

// Halving works because m_ids always rises: load() checks it, appendBlank() adds larger ids and
// purge() keeps the order. With ids 2, 5 and 9, looking for 5 gives row 1, while 6 stops at 9 and
// gives -1.
int Table::rowOfId(qint64 id) const
{
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    return it != m_ids.end() && *it == id ? int(it - m_ids.begin()) : -1;
}

// The order of the fields counts: an index over 0, 1 is not found when asked for 1, 0.
const EqualityIndex* Table::builtEqualityIndex(const std::vector<int>& fields) const
{
    for (const auto& index : m_equalityIndexes) {
        if (index->fields() == fields)
            return index.get();
    }
    return nullptr;
}

// The first request visits every record; later ones reuse the index. The vector holds pointers, so
// a reference handed out stays good when another index is added. Each index refers back to this
// Table.
const EqualityIndex& Table::equalityIndex(const std::vector<int>& fields)
{
    if (const EqualityIndex* index = builtEqualityIndex(fields))
        return *index;
    m_equalityIndexes.push_back(std::make_unique<EqualityIndex>(*this, fields));
    return *m_equalityIndexes.back();
}

void Table::appendBlank()
{
    // The id is used up at once: a record purged before it was ever committed still leaves a gap
    // in the numbers.
    m_ids.push_back(m_nextId++);
    m_marked.push_back(0);
    // The id lies above m_persistedMaxId, so commit() inserts the record whatever bits are set;
    // the mask only has to be nonzero for the row not to be skipped.
    m_dirty.push_back(kWholeRecord);
    for (Column& c : m_columns) {
        switch (c.storage) {
        case Storage::Integer: c.integers.push_back(0); break;
        case Storage::Real: c.reals.push_back(0.0); break;
        case Storage::Boolean: c.booleans.push_back(0); break;
        case Storage::Text: c.texts.append(QStringView()); break;
        case Storage::Blob: c.blobs.emplace_back(); break;
        }
    }
    // Comes after the loop over the columns, because the index hashes the new row's texts and each
    // column must have its cell by then.
    for (const auto& index : m_equalityIndexes)
        index->add(recordCount() - 1);
    m_pending = true;
}

// Takes and returns a cursor position: 0 is before-first, n + 1 after-last. With four records and
// the second one marked, position 3 becomes 2, position 2 becomes 1 and position 5 becomes 4.
// Removing the first record while it is current gives 0.
int Table::purge(int position)
{
    const int count = recordCount();
    // With nothing marked the table does not become pending, so no commit follows from it.
    if (std::find(m_marked.begin(), m_marked.end(), quint8(1)) == m_marked.end())
        return position;

    std::vector<quint8> keep(m_marked.size());
    int newPosition = position <= 0 ? 0 : -1;
    int kept = 0;
    for (int row = 0; row < count; ++row) {
        const bool survives = !m_marked[std::size_t(row)];
        keep[std::size_t(row)] = survives ? 1 : 0;
        if (row == position - 1)
            // A removed current record hands over to the surviving one before it.
            newPosition = survives ? kept + 1 : kept;
        if (survives)
            ++kept;
        else {
            // Must happen before the vectors are closed up, while the row still has its texts and
            // id. The index stores ids and not rows, so the surviving records need no new entries.
            for (const auto& index : m_equalityIndexes)
                index->remove(row);
            // A record appended since the last commit is not in the file, so there is nothing to
            // delete there.
            if (m_ids[std::size_t(row)] <= m_persistedMaxId)
                m_deletedIds.push_back(m_ids[std::size_t(row)]);
        }
    }
    if (newPosition < 0)
        newPosition = kept + 1;  // it was after-last

    // The same keep vector goes over every parallel vector, so an index still means the same
    // record in all of them.
    keepEntries(m_ids, keep);
    keepEntries(m_marked, keep);
    keepEntries(m_dirty, keep);
    for (Column& c : m_columns) {
        switch (c.storage) {
        case Storage::Integer: keepEntries(c.integers, keep); break;
        case Storage::Real: keepEntries(c.reals, keep); break;
        case Storage::Boolean: keepEntries(c.booleans, keep); break;
        case Storage::Text: c.texts.keepRows(keep); break;
        case Storage::Blob: keepEntries(c.blobs, keep); break;
        }
    }
    m_pending = true;
    return newPosition;
}

void Table::removeAll()
{
    release(m_ids);
    release(m_marked);
    release(m_dirty);
    for (Column& c : m_columns) {
        release(c.integers);
        release(c.reals);
        release(c.booleans);
        c.texts.clear();
        release(c.blobs);
    }
    for (const auto& index : m_equalityIndexes)
        index->clear();
    // The single deletions are covered by the DELETE of the whole table, which commit() runs
    // before anything else. m_nextId is left alone, so records appended afterwards get new ids and
    // are inserted after that DELETE.
    m_deletedIds.clear();
    m_removeAllPending = true;
    m_pending = true;
}

// --- Writing to the file ------------------------------------------------------------

bool Table::prepareStatements(QString& error)
{
    // One pointer stands for all six: they are made together, and a failure below finalizes and
    // nulls every one.
    if (m_insert)
        return true;
    QString columns;
    QString values = QStringLiteral("?1");
    QString assignments;
    // Two fields give the parameters ?1 for the id, ?2 for c1 and ?3 for c2. The partial updates
    // number theirs the same way, so commit() binds field f to f + 2 in any of them.
    for (int f = 0; f < fieldCount(); ++f) {
        columns += QStringLiteral(", ") + columnName(f);
        values += QStringLiteral(", ?%1").arg(f + 2);
        assignments += (f ? QStringLiteral(", ") : QString()) + QStringLiteral("%1 = ?%2").arg(columnName(f)).arg(f + 2);
    }
    m_insert = prepare(m_db, QStringLiteral("INSERT INTO tdb_records(id%1) VALUES(%2)").arg(columns, values), true);
    // A table without fields would leave the SET list empty, which is not valid SQL; id = id fills
    // it and changes nothing.
    m_updateAll = fieldCount() == 0
        ? prepare(m_db, QStringLiteral("UPDATE tdb_records SET id = id WHERE id = ?1"), true)
        : prepare(m_db, QStringLiteral("UPDATE tdb_records SET %1 WHERE id = ?1").arg(assignments), true);
    m_delete = prepare(m_db, QStringLiteral("DELETE FROM tdb_records WHERE id = ?1"), true);
    m_deleteAll = prepare(m_db, QStringLiteral("DELETE FROM tdb_records"), true);
    m_setNextId = prepare(m_db, QStringLiteral("UPDATE tdb_meta SET value = ?1 WHERE name = 'next_id'"), true);
    // The name is the primary key of tdb_meta, so this replaces the two entries, or adds them to a
    // file that has none.
    m_stampLog = prepare(m_db, QStringLiteral("INSERT OR REPLACE INTO tdb_meta(name, value) VALUES('log_owner', ?1), ('log_stamp', ?2)"), true);
    if (m_insert && m_updateAll && m_delete && m_deleteAll && m_setNextId && m_stampLog)
        return true;
    error = sqliteError(QStringLiteral("保存表文件"));
    for (sqlite3_stmt** stmt : {&m_insert, &m_updateAll, &m_delete, &m_deleteAll, &m_setNextId, &m_stampLog}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    return false;
}

// Keeps one statement per set of changed fields. Once the cache is full the result is m_updateAll,
// so the caller must compare the pointer and bind every field in that case. The mask must have a
// field bit set and not kWholeRecord.
sqlite3_stmt* Table::updateStatementFor(quint64 mask, QString& error)
{
    if (sqlite3_stmt* stmt = m_updates.value(mask))
        return stmt;
    if (m_updates.size() >= kMaxCachedUpdates)
        return m_updateAll;
    // Mask 5 gives "SET c1 = ?2, c3 = ?4"; the gap at ?3 is harmless because the statement does
    // not mention it.
    QString assignments;
    for (int f = 0; f < 63 && f < fieldCount(); ++f) {
        if (mask & (quint64(1) << f))
            assignments += (assignments.isEmpty() ? QString() : QStringLiteral(", "))
                + QStringLiteral("%1 = ?%2").arg(columnName(f)).arg(f + 2);
    }
    sqlite3_stmt* stmt = prepare(m_db, QStringLiteral("UPDATE tdb_records SET %1 WHERE id = ?1").arg(assignments), true);
    if (!stmt) {
        error = sqliteError(QStringLiteral("保存表文件"));
        return nullptr;
    }
    m_updates.insert(mask, stmt);
    return stmt;
}

// Writes deletions, then changed and new records, then next_id and the log owner, all in one
// transaction. The notes of what is pending are cleared only after COMMIT has succeeded, so after
// a failure the next call tries the same work again.
bool Table::commit(QString& error)
{
    if (!m_pending)
        return true;
    // A read-only table lost its connection at the end of open(), so a change made to it ends here
    // with the reason.
    if (m_readOnly || !m_db) {
        error = readOnlyReason();
        return false;
    }
    if (!prepareStatements(error))
        return false;

    auto fail = [&]() { return abandonTransaction(QStringLiteral("保存表文件"), error); };
    // IMMEDIATE takes the write lock right away, so a busy file is reported before any row has
    // been written.
    if (!execute(m_db, "BEGIN IMMEDIATE"))
        return fail();
    // Comes first, because later it would also delete the records inserted by this commit.
    if (m_removeAllPending && !stepDone(m_deleteAll))
        return fail();
    for (const qint64 id : m_deletedIds) {
        if (!bindInteger(m_delete, 1, id) || !stepDone(m_delete))
            return fail();
    }
    const int fields = fieldCount();
    for (std::size_t row = 0; row < m_dirty.size(); ++row) {
        const quint64 mask = m_dirty[row];
        if (!mask)
            continue;
        const qint64 id = m_ids[row];
        sqlite3_stmt* stmt;
        bool whole = true;
        // If the last commit ended at id 7, record 8 is inserted and record 5 updated.
        // m_persistedMaxId moves only after a successful COMMIT, so a record whose insert was
        // rolled back is inserted again and not updated in vain.
        if (id > m_persistedMaxId) {
            stmt = m_insert;
        } else if (mask & kWholeRecord) {
            stmt = m_updateAll;
        } else {
            stmt = updateStatementFor(mask, error);
            if (!stmt)
                return fail();
            // When the cache was full, every column has to be bound: the reset keeps old bindings,
            // and an unbound one would write the value of an earlier record into this one.
            whole = stmt == m_updateAll;
        }
        if (!bindInteger(stmt, 1, id))
            return fail();
        for (int f = 0; f < fields; ++f) {
            if ((whole || (f < 63 && (mask & (quint64(1) << f))))
                && !bindCell(stmt, f + 2, m_columns[std::size_t(f)], row))
                return fail();
        }
        if (!stepDone(stmt))
            return fail();
    }
    if (m_nextId != m_persistedNextId) {
        if (!bindInteger(m_setNextId, 1, m_nextId) || !stepDone(m_setNextId))
            return fail();
    }
    // The stamp belongs to the same transaction as the changes, so the log cannot hold one without
    // the other.
    if (!stampLogIfNeeded() || !execute(m_db, "COMMIT"))
        return fail();
    // Later commits skip the stamp until checkpointLog() has emptied the log.
    m_logStamped = true;

    std::fill(m_dirty.begin(), m_dirty.end(), 0);
    m_deletedIds.clear();
    m_removeAllPending = false;
    m_persistedNextId = m_nextId;
    m_persistedMaxId = m_nextId - 1;
    m_pending = false;
    if (fileSizeOf(m_path + QStringLiteral("-wal")) > kCheckpointLogBytes)
        checkpointLog();  // the changes are safe in the log whether or not this works
    return true;
}

// The message is made first, since ROLLBACK would replace the error on the connection. Autocommit
// is on when BEGIN failed or SQLite has already rolled back by itself, for instance on a full
// disk, and then there is nothing to undo. Always returns false, so callers can return it
// directly.
bool Table::abandonTransaction(const QString& what, QString& error)
{
    error = sqliteError(what);
    if (!sqlite3_get_autocommit(m_db))
        execute(m_db, "ROLLBACK");
    return false;
}

// Leaves m_logStamped alone: the callers set it after COMMIT, because a rollback takes the stamp
// back out.
bool Table::stampLogIfNeeded()
{
    if (m_logStamped && !m_logOwner.isEmpty())
        return true;
    if (m_logOwner.isEmpty())
        m_logOwner = makeLogOwner();  // a file from before owners existed gets one
    return stampLog(m_logOwner);
}

void Table::limitLength(int bytes)
{
    if (!m_db)
        return;  // read-only: nothing is written
    sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, bytes > 0 ? bytes : INT_MAX);  // SQLite caps it at its own
    // Asks for the value again, so m_lengthLimit holds the limit really in force when SQLite has
    // lowered the requested one.
    m_lengthLimit = sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, -1);
}

// Works in three steps: commit what is pending, change the file in one transaction, then change
// the memory. The members are touched only after COMMIT, so a failure in the transaction leaves
// the table with its old fields.
bool Table::addField(const Field& field, QString& error)
{
    if (m_readOnly || !m_db) {
        error = readOnlyReason();
        return false;
    }
    // The changes made so far go to the file under the layout they were made in.
    if (!commit(error) || !prepareStatements(error))
        return false;

    // In a table of three fields f is 3: the new column is c4 and its entry in tdb_fields has pos
    // 4.
    const int f = fieldCount();
    const Storage storage = storageOf(field.kind);
    // SQL takes no parameter in a DEFAULT, so the value is one of these fixed literals. Each must
    // equal what the column below is filled with, or the records would differ after the next open.
    const char* initial = "0";  // integer and bool
    switch (storage) {
    case Storage::Integer:
    case Storage::Boolean: break;
    case Storage::Real: initial = "0.0"; break;
    case Storage::Text: initial = "''"; break;
    case Storage::Blob: initial = "x''"; break;
    }
    auto fail = [&]() { return abandonTransaction(QStringLiteral("添加字段"), error); };
    // The records take the column's default: no record is rewritten.
    const QByteArray alter =
        QStringLiteral("ALTER TABLE tdb_records ADD COLUMN %1 DEFAULT %2").arg(columnName(f), QLatin1String(initial)).toUtf8();
    // SQLite can roll back ALTER TABLE, so the column and the entry that describes it come or go
    // together.
    if (!execute(m_db, "BEGIN IMMEDIATE") || !execute(m_db, alter.constData()))
        return fail();
    {
        Statement describe(prepare(m_db, QStringLiteral("INSERT INTO tdb_fields(pos, name, kind, size) VALUES(?1, ?2, ?3, ?4)")));
        if (!describe || !bindField(describe.stmt, f, field) || !stepDone(describe.stmt))
            return fail();
    }
    if (!stampLogIfNeeded() || !execute(m_db, "COMMIT"))
        return fail();
    m_logStamped = true;

    // The statements name every column; they are made again for the new layout.
    finalizeStatements();
    m_fields.push_back(field);
    Column column;
    column.kind = field.kind;
    column.storage = storage;
    const std::size_t rows = m_ids.size();
    // Gives the column a cell for each existing record, as every column must be as long as m_ids.
    // No record becomes dirty, because the file already yields the same values through the
    // default.
    switch (storage) {
    case Storage::Integer: column.integers.assign(rows, 0); break;
    case Storage::Real: column.reals.assign(rows, 0.0); break;
    case Storage::Boolean: column.booleans.assign(rows, 0); break;
    case Storage::Text:
        column.texts.reserve(rows);
        for (std::size_t r = 0; r < rows; ++r)
            column.texts.append(QStringView());
        break;
    case Storage::Blob: column.blobs.resize(rows); break;
    }
    m_columns.push_back(std::move(column));
    if (!m_byName.contains(field.name))
        m_byName.insert(field.name, f);
    // The cache may know the name as one the table lacked.
    for (CachedName& cached : m_nameCache)
        cached.valid = false;
    return true;
}

// Must run inside a transaction, with the statements prepared. The counter goes up on each try,
// also one rolled back later; it only has to differ from the stored value, so gaps do not matter.
bool Table::stampLog(const QByteArray& owner)
{
    return bindToken(m_stampLog, 1, owner) && bindInteger(m_stampLog, 2, ++m_logStamp) && stepDone(m_stampLog);
}

// Empties the log into the file and returns true only if that worked completely. It opens a
// transaction of its own, so none may be open: commit() calls it after its COMMIT. Neither caller
// reports a failure, as the log still holds the changes.
bool Table::checkpointLog()
{
    QString ignored;
    if (!prepareStatements(ignored))
        return false;
    // The last change before the file itself changes is a new owner: the
    // file then no longer owns a log made on its older contents.
    const QByteArray next = makeLogOwner();
    if (!execute(m_db, "BEGIN IMMEDIATE"))
        return false;
    if (!stampLog(next) || !execute(m_db, "COMMIT")) {
        if (!sqlite3_get_autocommit(m_db))
            execute(m_db, "ROLLBACK");
        return false;
    }
    // Taken over only now, since before COMMIT the file's owner is still the old one. If the
    // checkpoint below fails, m_logStamped keeps its value, because the log goes on holding this
    // owner.
    m_logOwner = next;
    Statement checkpoint(prepare(m_db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    if (!checkpoint || sqlite3_step(checkpoint.stmt) != SQLITE_ROW || sqlite3_column_int(checkpoint.stmt, 0) != 0)
        return false;
    m_logStamped = false;  // the log is empty
    return true;
}

// Fills a file that must exist already, as it is opened without SQLITE_OPEN_CREATE. With a null
// source it gets fields and no records; otherwise the given 0-based rows are copied from the
// source's memory, changes not yet committed included. On failure the file is left for the caller
// to remove.
bool Table::writeFile(const QString& path, const std::vector<Field>& fields, const Table* source,
                      const std::vector<int>& rows, const std::vector<int>& sourceFields, QString& error)
{
    sqlite3* db = nullptr;
    auto fail = [&]() {
        // The message has to be copied before the connection is closed. Closing null does nothing,
        // so this also serves when no handle was made.
        const QString detail = sqliteMessage(db);
        error = (db && (sqlite3_errcode(db) & 0xff) == SQLITE_FULL)
            ? QStringLiteral("磁盘已满，写入表文件失败：%1").arg(shown(path))
            : QStringLiteral("写入表文件失败：%1（%2）").arg(shown(path), detail);
        sqlite3_close(db);
        return false;
    };
    if (sqlite3_open_v2(nativePath(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return fail();
    // A temporary file nobody else sees: no journal while it is built, one
    // sync of the finished file before it takes its name. 16 KiB pages make
    // the whole-file read at open cheaper; changes go to the log page-wise
    // either way.
    const QByteArray setup =
        QByteArrayLiteral("PRAGMA page_size=16384; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA application_id=")
        + QByteArray::number(qint32(kApplicationId)) + "; PRAGMA user_version=" + QByteArray::number(kFormatVersion)
        + "; BEGIN; CREATE TABLE tdb_meta(name TEXT PRIMARY KEY NOT NULL, value);"
          " CREATE TABLE tdb_fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, kind INTEGER NOT NULL,"
          " size INTEGER NOT NULL);";
    // The order within setup counts: the page size can be chosen only while the file is empty, and
    // journal mode and synchronous cannot be changed once BEGIN has run.
    if (!execute(db, setup.constData()))
        return fail();

    QString columns;
    QString values = QStringLiteral("?1");
    for (std::size_t f = 0; f < fields.size(); ++f) {
        columns += QStringLiteral(", ") + columnName(int(f));
        values += QStringLiteral(", ?%1").arg(f + 2);
    }
    if (!execute(db, QStringLiteral("CREATE TABLE tdb_records(id INTEGER PRIMARY KEY%1)").arg(columns).toUtf8().constData()))
        return fail();

    {
        Statement meta(prepare(db, QStringLiteral("INSERT INTO tdb_meta(name, value) VALUES('format', 'velmora-table'),"
                                                  " ('next_id', ?1), ('log_owner', ?2), ('log_stamp', 0)")));
        if (!meta)
            return fail();
        // The copied records are numbered from 1, so three of them give next_id 4, and a file
        // without records starts at 1. The new file gets an owner of its own and not the source's.
        if (!bindInteger(meta.stmt, 1, qint64(source ? rows.size() : 0) + 1)
            || !bindToken(meta.stmt, 2, makeLogOwner()) || sqlite3_step(meta.stmt) != SQLITE_DONE)
            return fail();
    }
    {
        Statement describe(prepare(db, QStringLiteral("INSERT INTO tdb_fields(pos, name, kind, size) VALUES(?1, ?2, ?3, ?4)")));
        if (!describe)
            return fail();
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (!bindField(describe.stmt, int(f), fields[f]) || !stepDone(describe.stmt))
                return fail();
        }
    }
    if (source) {
        Statement insert(prepare(db, QStringLiteral("INSERT INTO tdb_records(id%1) VALUES(%2)").arg(columns, values)));
        if (!insert)
            return fail();
        // The ids are counted afresh in the order of rows; the source's ids and their gaps are not
        // carried over.
        qint64 id = 0;
        for (const int row : rows) {
            if (!bindInteger(insert.stmt, 1, ++id))
                return fail();
            // sourceFields runs parallel to fields: the entries 2, 0 put the source's third field
            // into c1 and its first into c2.
            for (std::size_t f = 0; f < sourceFields.size(); ++f) {
                if (!bindCell(insert.stmt, int(f) + 2, source->column(sourceFields[f]), std::size_t(row)))
                    return fail();
            }
            if (!stepDone(insert.stmt))
                return fail();
        }
    }
    // The switch to WAL must follow COMMIT, as it is not possible inside a transaction. It sets
    // the version bytes in the header to 2, so open() finds the mode in place and need not change
    // it.
    if (!execute(db, "COMMIT; PRAGMA journal_mode=WAL;"))
        return fail();
    if (sqlite3_close(db) != SQLITE_OK) {
        db = nullptr;
        error = QStringLiteral("写入表文件失败：%1").arg(shown(path));
        return false;
    }
    // With synchronous off SQLite has forced nothing to the disk, so this call has to do it, and
    // only after the close, which may still write to the file.
    return syncFile(path, error);
}

}  // namespace tdb
