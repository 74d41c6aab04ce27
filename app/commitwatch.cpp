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
    if (unsaved.isEmpty())
        return;
    const QString reason = m_database.lastError();
    QStringList names;
    for (const QString& path : unsaved)
        names.append(QDir::toNativeSeparators(path));
    ui::messageBox(QStringLiteral("下列表文件的修改没能保存，程序即将关闭：\n") + names.join(QLatin1Char('\n')),
                   ui::MessageIcon::Stop, ui::MessageButtons::Ok, QString(), reason);
}
