#pragma once

// The fixture of every window test: a headless ui::TestSession whose
// failures (an unexpected message box, an unscripted modal window, an answer
// or script never used) fail the running test.

#include "ui/testsession.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString (and QStringList) values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class UiTest : public ::testing::Test {
protected:
    ui::TestSession session{[](const QString& message) { ADD_FAILURE() << message.toStdString(); }};
};
