// A second program for the engine tests: opens a table file the way the
// program does, so the tests can check locking, read-only files and what a
// killed writer leaves behind.
//
//   tdb_helper tryopen <path>          exit 0 when the open succeeds; prints lastError
//   tdb_helper hold <path>             opens, prints "ready", keeps it open until stdin closes
//   tdb_helper writer <path> <seed>    appends records for ever, committing every few;
//                                      prints "committed <count>" after each commit
//   tdb_helper readonly <path> <field> opens, prints the field of the first record,
//                                      tries to change it and to add a field,
//                                      prints the outcomes
#include "data/tabledatabase.h"

#include <QRandomGenerator>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void say(const QString& text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int writer(TableDatabase& db, const QString& path, quint32 seed)
{
    if (!db.open(path)) {
        say(db.lastError());
        return 1;
    }
    QRandomGenerator random(seed);
    qint64 count = db.recordCount();
    int untilCommit = random.bounded(1, 5);
    while (count < 1000000) {
        ++count;
        const bool appended = db.append({FieldValue::integer(count),
                                         FieldValue::text(QStringLiteral("第%1条").arg(count)),
                                         FieldValue::number(double(count) * 0.25)});
        if (!appended) {
            say(db.lastError());
            return 1;
        }
        if (--untilCommit == 0) {
            if (!db.commit()) {
                say(db.lastError());
                return 1;
            }
            say(QStringLiteral("committed %1").arg(count));
            untilCommit = random.bounded(1, 5);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    TableDatabase db;
    if (mode == "tryopen") {
        const bool opened = db.open(path);
        say(db.lastError());
        return opened ? 0 : 1;
    }
    if (mode == "hold") {
        if (!db.open(path)) {
            say(db.lastError());
            return 1;
        }
        say(QStringLiteral("ready"));
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
        }
        return 0;
    }
    if (mode == "writer" && argc >= 4)
        return writer(db, path, quint32(std::strtoul(argv[3], nullptr, 10)));
    if (mode == "readonly" && argc >= 4) {
        const QString field = QString::fromUtf8(argv[3]);
        if (!db.open(path)) {
            say(QStringLiteral("open failed: ") + db.lastError());
            return 1;
        }
        say(QStringLiteral("value: ") + db.readText(field));
        const bool written = db.writeText(field, QStringLiteral("changed"));
        say(QStringLiteral("write: ") + (written ? QStringLiteral("yes") : QStringLiteral("no")));
        say(QStringLiteral("error: ") + db.lastError());
        const bool added = db.addField({QStringLiteral("新字段"), FieldKind::Double, 8});
        say(QStringLiteral("add field: ") + (added ? QStringLiteral("yes") : QStringLiteral("no")));
        db.closeAll();
        return 0;
    }
    return 2;
}
