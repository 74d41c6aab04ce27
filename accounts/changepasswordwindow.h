#pragma once

#include "data/tabledatabase.h"

#include <QString>

// Opens the account maintenance window modally on a copy of an account;
// gives 1 after a successful change, delete or add.
int openChangePasswordWindow(const QString& userName, const QString& password, const QString& question,
                             const QString& answer, DateTime registeredAt, qint32 level, qint32 loginCount,
                             DateTime lastLogin);
