#include "ui/tablechecks.h"

#include "data/localdataaccess.h"
#include "ui/dialogs.h"

#include <QFileInfo>

namespace ui {

bool makeTableCurrent(DataAccess& dataAccess, const QString& path, const QString& alias)
{
    if (dataAccess.selectTable(path))
        return true;
    // The table opener passes over a file it cannot open: try again for the reason.
    if (dataAccess.openTable(path, QString(), 0, alias) && dataAccess.selectTable(path))
        return true;
    messageBox(QStringLiteral("无法打开表文件“%1”，操作已停止，没有做任何修改。").arg(QFileInfo(path).fileName()),
               MessageIcon::Exclamation, MessageButtons::Ok, QString(), tableDatabaseOf(dataAccess).lastError());
    return false;
}

}  // namespace ui
