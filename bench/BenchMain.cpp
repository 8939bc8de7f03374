// The benchmarks' main: the paint benchmarks draw with Qt, so an application
// object exists (on the offscreen platform) before any benchmark runs.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "app/FontMapping.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wenlark::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
