#pragma once

#include "data/tabledatabase.h"

#include <QString>

// Runs the login window modally; 1 when an account has logged in during the
// run (the outputs then hold the most recent login's account), else 0.
int runLogin(QString& userName, QString& password, QString& question, QString& answer, DateTime& registeredAt,
             qint32& level, qint32& loginCount, DateTime& lastLogin);
