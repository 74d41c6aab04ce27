#pragma once

#include <QString>

class DataAccess;

// Opens, through the given data-access object and under their aliases, the
// tables of the data folder below runDirectory that the employee editor, the
// pay-scheme windows and the wage windows work on, so they can later make any
// of them current by alias or path. A table already open is left as it is
// (alias, current record, and it does not become current); a file that is
// missing or does not open is passed over without a word. Afterwards the
// current table is the last one newly opened, or the one current before when
// all were open already.
void openAllTables(DataAccess& dataAccess, const QString& runDirectory);
