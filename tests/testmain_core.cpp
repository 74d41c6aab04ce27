/*
 * Runs the linked GoogleTest cases under a QCoreApplication, with the environment prepared before
 * Qt starts.
 */
#include "tests/privateruntime.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    usePrivateRuntimeFolder();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
