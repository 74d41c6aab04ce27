/*
 * Turns the outcome of a database commit into messages for the operator. commitNow drains the
 * refused changes, then commits, and m_failing decides whether a failure is reported; commitAtEnd
 * commits once more and reports directly. The database is held by reference and must outlive this
 * object.
 */
#include "app/commitwatch.h"

#include "data/tabledatabase.h"
#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QDir>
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

void CommitWatch::commitAtEnd()
{
    m_database.takeRefusedChanges();  // said already, or nothing the operator can act on now
    if (m_database.commit())
        return;
    const QString reason = m_database.lastError();
    QStringList names;
    for (const QString& path : m_database.unsavedTables())
        names.append(QDir::toNativeSeparators(path));
    // Shown directly, since a queued box would need an event loop that still runs.
    ui::messageBox(QStringLiteral("下列表文件的修改没能保存，程序即将关闭：\n") + names.join(QLatin1Char('\n')),
                   ui::MessageIcon::Stop, ui::MessageButtons::Ok, QString(), reason);
}
