#pragma once

#include <QString>

// Opens the password retrieval window modally; gives the password handed out.
QString openRetrievePasswordWindow();
