#pragma once

#include "data/tabledatabase.h"

#include <QString>
#include <QStringList>

#include <vector>

// The table files that ship with the program in its data folder "数据库",
// with their field layouts. The wage table is not among them: the program
// creates it on first use.
struct TableLayout {
    QString fileName;  // e.g. "登入账号.edb"
    std::vector<FieldDescription> fields;
};

std::vector<TableLayout> deliveredTableLayouts();

// Creates every delivered table file that is missing in dataFolder (made if
// needed); an existing file is never touched. The accounts table gets the
// initial account (level 1) with its password stored hashed. Returns false
// and sets error when a file could not be made; created lists the new files.
bool createDeliveredTables(const QString& dataFolder, const QString& initialAccountName,
                           const QString& initialAccountPassword, TableDatabase& database,
                           QStringList* created = nullptr, QString* error = nullptr);
