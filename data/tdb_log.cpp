/*
 * Decides whether the log files beside a table file may be read with it, and moves old ones out of
 * the way. The check reads the owner token from the table file alone, searches the log's raw bytes
 * for it, and, if it is absent, follows the log's checksum chain to see whether a complete commit
 * exists. An empty reason means the file may be opened; a non-empty one is text for the user. The
 * check itself changes nothing on disk, while setting companions aside renames them and records
 * that in an error log in the table's folder.
 */
#include "data/tdb_log.h"

#include "data/tdb_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>

namespace tdb {

namespace {

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether the file holds the bytes; read in pieces, a log can be large.
bool fileContains(const QString& path, const QByteArray& needle, bool& readable)
{
    QFile file(path);
    readable = file.open(QIODevice::ReadOnly);
    if (!readable)
        return false;
    constexpr qint64 kPiece = 1 << 20;
    QByteArray carried;
    while (!file.atEnd()) {
        // An empty piece before the end means the read failed; without the break the loop would
        // not end.
        const QByteArray piece = file.read(kPiece);
        if (piece.isEmpty())
            break;
        const QByteArray window = carried + piece;
        if (window.contains(needle))
            return true;
        // Keeps the last needle.size() - 1 bytes, 31 for a 32-digit token, so a match that
        // straddles two pieces is still found whole in the next window.
        carried = window.right(needle.size() - 1);
    }
    return false;
}

quint32 bigEndianWord(const uchar* bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
}

// SQLite's log checksum over 8-byte steps, carried on from (s0, s1).
void addChecksum(const uchar* bytes, qsizetype size, bool bigEndianWords, quint32& s0, quint32& s1)
{
    for (qsizetype i = 0; i + 8 <= size; i += 8) {
        quint32 a, b;
        if (bigEndianWords) {
            a = bigEndianWord(bytes + i);
            b = bigEndianWord(bytes + i + 4);
        } else {
            a = quint32(bytes[i]) | (quint32(bytes[i + 1]) << 8) | (quint32(bytes[i + 2]) << 16) | (quint32(bytes[i + 3]) << 24);
            b = quint32(bytes[i + 4]) | (quint32(bytes[i + 5]) << 8) | (quint32(bytes[i + 6]) << 16)
                | (quint32(bytes[i + 7]) << 24);
        }
        // The sums wrap at 32 bits, and s1 takes in the s0 just updated, so the order of these two
        // lines matters. From (0, 0) the words 1, 2 give (1, 3), and the same words again give (5,
        // 10).
        s0 += a + s1;
        s1 += b + s0;
    }
}

// Whether SQLite would replay anything from the log: a frame that ends a
// transaction, reached through an unbroken chain of frames whose salts and
// checksums hold. A writer killed before its first commit was complete
// leaves a log without one, whatever bytes it holds.
bool logHoldsACommit(const QString& wal, bool& readable)
{
    QFile file(wal);
    readable = file.open(QIODevice::ReadOnly);
    if (!readable)
        return false;
    QByteArray header = file.read(32);
    if (header.size() != 32)
        return false;
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    const quint32 magic = bigEndianWord(h);
    const quint32 pageSize = bigEndianWord(h + 8);
    // The lowest bit of the magic number selects the byte order of the checksum words, so it is
    // masked out here and read below. The page size must be a power of two from 512 to 65536, as
    // it sets how much is read per frame.
    if ((magic & 0xFFFFFFFEu) != 0x377f0682u || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return false;
    const bool bigEndianWords = (magic & 1) != 0;
    quint32 s0 = 0, s1 = 0;
    // The header's checksum covers its first 24 bytes and is stored in the last 8. Its result is
    // the starting value for the first frame.
    addChecksum(h, 24, bigEndianWords, s0, s1);
    if (s0 != bigEndianWord(h + 24) || s1 != bigEndianWord(h + 28))
        return false;
    for (;;) {
        const QByteArray frame = file.read(24 + qint64(pageSize));
        // A short read is the end of the log or a torn last frame; either way no complete commit
        // was found before it.
        if (frame.size() != 24 + qsizetype(pageSize))
            return false;
        const auto* f = reinterpret_cast<const uchar*>(frame.constData());
        // Frames left over from an earlier use of the log carry other salts and end the chain.
        if (bigEndianWord(f + 8) != bigEndianWord(h + 16) || bigEndianWord(f + 12) != bigEndianWord(h + 20))
            return false;
        // The sum takes in the first 8 bytes of the frame header and the page, but not the salts
        // or the stored checksum. s0 and s1 run on from frame to frame, so one damaged frame
        // invalidates those after it.
        addChecksum(f, 8, bigEndianWords, s0, s1);
        addChecksum(f + 24, qsizetype(pageSize), bigEndianWords, s0, s1);
        if (s0 != bigEndianWord(f + 16) || s1 != bigEndianWord(f + 20))
            return false;
        // This word is the database size in pages after a commit, and zero in a frame that does
        // not end a transaction.
        if (bigEndianWord(f + 4) != 0)
            return true;
    }
}

}  // namespace

QByteArray makeLogOwner()
{
    // 16 random bytes become 32 hex digits, plain text that can be stored as an SQLite text and
    // found again byte for byte in a log.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

bool readLogOwner(const QString& path, QByteArray& owner, QString& error)
{
    owner.clear();
    // immutable: SQLite reads the file alone, ignores any log and creates nothing beside it.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                              nullptr)
        == SQLITE_OK;
    if (ok) {
        sqlite3_stmt* stmt = nullptr;
        ok = sqlite3_prepare_v2(db, "SELECT value FROM tdb_meta WHERE name = 'log_owner'", -1, &stmt, nullptr)
            == SQLITE_OK;
        if (ok) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_TEXT)
                owner = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            // No matching row still counts as success and leaves owner empty. A missing tdb_meta
            // table already fails in the prepare above and is reported as an error.
            ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
    }
    // The message has to be fetched before sqlite3_close() frees the connection. db is null when
    // SQLite could not even allocate it.
    if (!ok)
        error = QStringLiteral("不是有效的表文件：%1（%2）")
                    .arg(shown(path), db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("内存不足"));
    sqlite3_close(db);
    return ok;
}

QString foreignCompanionReason(const QString& path, bool* ownerInLog)
{
    if (ownerInLog)
        *ownerInLog = false;
    // Our files never use a rollback journal: any one with content is another file's.
    if (fileSizeOf(path + QStringLiteral("-journal")) > 0)
        return QStringLiteral("表文件旁的回滚日志“%1”不属于这个表文件，没有打开也没有改动它们；"
                              "请把这个日志文件移到别处后再打开")
            .arg(shown(path + QStringLiteral("-journal")));
    const QString wal = path + QStringLiteral("-wal");
    if (fileSizeOf(wal) <= 0)
        return QString();
    QByteArray owner;
    QString error;
    if (!readLogOwner(path, owner, error))
        return error;
    if (owner.isEmpty())
        return QString();  // a file from before owners existed: its log is taken as it always was
    bool readable = false;
    if (fileContains(wal, owner, readable)) {
        if (ownerInLog)
            *ownerInLog = true;
        return QString();
    }
    // Nothing in it would be replayed (its first commit never completed).
    if (readable && !logHoldsACommit(wal, readable))
        return QString();
    if (!readable)
        return QStringLiteral("无法读取表文件的日志文件：%1").arg(shown(wal));
    return QStringLiteral("表文件旁的日志文件“%1”不属于这个表文件（表文件可能被换过或从备份恢复过），"
                          "没有打开也没有改动它们；请把这个日志文件移到别处后再打开")
        .arg(shown(wal));
}

bool setCompanionsAside(const QString& path, QString& error)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (const char* suffix : kCompanions) {
        const QString companion = path + QLatin1String(suffix);
        if (!pathExists(companion))
            continue;
        const QString base = companion + QStringLiteral(".已搁置-") + stamp;
        QString aside = base;
        int err = 0;
        bool moved = false;
        // The first try uses the plain stamped name, the following ones add -2, -3 and so on while
        // the name is taken. Any other error ends the loop at once, and err then explains the
        // failure.
        for (int n = 2; n < 1000; ++n) {
            if (renameNoReplace(companion, aside, err)) {
                moved = true;
                break;
            }
            if (err != EEXIST)
                break;
            aside = base + QStringLiteral("-%1").arg(n);
        }
        if (!moved) {
            error = QStringLiteral("表文件旁有以前留下的日志文件，无法把它移开：%1（%2）")
                        .arg(shown(companion), systemErrorText(err));
            // Companions moved in earlier rounds stay moved; the error concerns just this one.
            return false;
        }
        syncFolderOf(path);
        logEngineEvent(QFileInfo(path).absolutePath(),
                       QStringLiteral("新的表文件%1取代了旧文件，旧文件留下的日志文件不属于它，已移到%2")
                           .arg(shown(path), shown(aside)));
    }
    return true;
}

QString engineLogPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("表引擎错误日志.txt"));
}

void logEngineEvent(const QString& folder, const QString& text)
{
    QFile log(engineLogPath(folder));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;  // a log that cannot be written must not stop the work
    // Local time, two spaces, then the text, appended as UTF-8.
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss  ")) + text
        + QLatin1Char('\n');
    log.write(line.toUtf8());
}

}  // namespace tdb
