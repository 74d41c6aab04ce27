#pragma once

#include <QString>

class DataAccess;

namespace ui {

// Makes the table file current, opening it under the alias first when no
// window has it open. When that fails, tells the operator which file could
// not be opened and the engine's reason, and gives false: the caller then
// stops without writing into any table.
bool makeTableCurrent(DataAccess& dataAccess, const QString& path, const QString& alias);

// What a window says when a list row no longer names the record it was made
// from (another window changed the table); the list is then reloaded.
inline const QString kListOutOfDateMessage = QStringLiteral("列表内容已过期，已重新载入，请重新选择后再操作。");

}  // namespace ui
