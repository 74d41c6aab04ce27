#include "app/commitwatch.h"

#include "data/tabledatabase.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

CommitWatch::CommitWatch(TableDatabase& database)
    : m_database(database)
{
}

void CommitWatch::post(const QString& text, const QString& detail)
{
    // Called while an event loop is about to wait: the box comes once it has.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text, detail] { ui::messageBox(text, ui::MessageIcon::Exclamation, ui::MessageButtons::Ok, QString(), detail); },
        Qt::QueuedConnection);
}

void CommitWatch::commitNow()
{
    for (const QString& reason : m_database.takeRefusedChanges())
        post(QStringLiteral("这个表只能读取，所做的修改没有保存。"), reason);

    if (m_database.commit()) {
        m_failing = false;
        return;
    }
    // The sequence failed, failed, succeeded, failed gives two boxes, one for each first failure.
    if (m_failing)
        return;
    m_failing = true;
    post(QStringLiteral("修改没能保存到表文件，程序会在下次操作后再试。"), m_database.lastError());
}

void CommitWatch::closeAtEnd()
{
    m_database.takeRefusedChanges();  // said already, or nothing the operator can act on now
    // Closing empties each table's log into its file, so every table file is
    // whole on its own once the program has ended (a copy or a backup of the
    // file alone holds everything). A table whose commit fails stays open.
    m_database.closeAll();
    const QStringList unsaved = m_database.unsavedTables();
    const QString reason = m_database.lastError();
    takeInLeftLogs();
    if (unsaved.isEmpty())
        return;
    QStringList names;
    for (const QString& path : unsaved)
        names.append(QDir::toNativeSeparators(path));
    ui::messageBox(QStringLiteral("下列表文件的修改没能保存，程序即将关闭：\n") + names.join(QLatin1Char('\n')),
                   ui::MessageIcon::Stop, ui::MessageButtons::Ok, QString(), reason);
}

// A killed run leaves its last changes in the logs of the tables it had open;
// this run may never open some of them. Opening a table checks that its log
// is its own and closing writes the log into the file, so each is opened and
// closed once. One that does not open (a log of another file, a damaged or a
// missing file) is left exactly as it is, without a box: the end cannot mend
// it, and opening the table in a window refuses it with its reason, as before.
void CommitWatch::takeInLeftLogs()
{
    if (m_dataFolder.isEmpty() || !QFileInfo(m_dataFolder).isWritable())
        return;
    const QDir folder(m_dataFolder);
    const QStringList logs = folder.entryList({QStringLiteral("*.edb-wal")}, QDir::Files | QDir::Hidden);
    if (logs.isEmpty())
        return;
    TableDatabase own;  // the program's database keeps what its last commit left (tables still unsaved)
    for (const QString& log : logs) {
        const QString table = folder.filePath(log.chopped(4));
        // A table that cannot be written is read with its log whenever it is opened.
        if (m_database.isOpen(table) || !QFileInfo(table).isWritable())
            continue;
        if (own.open(table))
            own.close();
    }
}
