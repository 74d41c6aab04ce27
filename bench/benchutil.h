#pragma once

// The main of a benchmark program that opens windows.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

// Runs the benchmarks the command line names under a QApplication on the
// offscreen platform; atEnd runs after them, while the application lives.
inline int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    return 0;
}
