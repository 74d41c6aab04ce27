/*
 * Runs the GoogleTest cases under an offscreen QApplication, whose default font is set before any
 * test creates a widget.
 */
#include "tests/privateruntime.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    usePrivateRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
