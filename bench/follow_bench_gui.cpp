// The window following its folder while 1,000 welds arrive at once: how long
// until all are in the file list, and the longest the window's thread was
// kept from its events meanwhile (a 5 ms timer measures the gaps).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "app/ui/weld_main.h"
#include "bench_data.h"
#include "common/ui/message_box2.h"
#include "settings/ui/weld_wave_set.h"

namespace {

constexpr int kArriving = 1000, kLines = 600;
std::string g_folder;

void BM_ThousandWeldsArrive(benchmark::State& state) {
    const std::string log = g_folder + "/log";
    std::filesystem::create_directory(log);
    vx::bench::WriteBytes(log + "/000000.csv", vx::bench::SteadyArcWave(kLines));
    // The window reads this settings file through o.settingsPath, so it must be written before the
    // window is built.
    vx::bench::WriteBytes(g_folder + "/Varmonix.ini", "[VIEW]\r\nSETTLE_MS=200\r\n");
    // The box and the set are declared before main, so main is destroyed first while the globals
    // pointing at them are still valid.
    vx::TFormMessageBox2 box;
    vx::FormMessageBox2 = &box;
    vx::TFormWeldWaveSet set;
    vx::FormWeldWaveSet = &set;
    vx::WeldMainOptions o;
    o.settingsPath = g_folder + "/Varmonix.ini";
    vx::TFormWeldMain main(o);
    main.show();
    QApplication::processEvents();
    main.OpenDataLogFolder(log);
    QApplication::processEvents();
    // One weld text is built once and written under 1,000 names, so the timed part holds only the
    // writes and the window's catching up.
    const std::string weld = vx::bench::SteadyArcWave(kLines);
    double longestStall = 0;
    for (auto _ : state) {
        for (int k = 1; k <= kArriving; ++k) {
            char name[24];
            std::snprintf(name, sizeof name, "/%06d.csv", k);
            vx::bench::WriteBytes(log + name, weld);
        }
        QElapsedTimer since;
        since.start();
        QTimer tick;
        tick.setInterval(5);
        // Each tick records the time since the last tick (or since the start) and restarts the
        // clock: with a 5 ms interval, a 40 ms gap means events waited about 35 ms. The largest
        // gap is kept over every iteration.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, since.nsecsElapsed() / 1e6);
            since.restart();
        });
        tick.start();
        QElapsedTimer total;
        total.start();
        // Waits until the 1,000 new files and the starting one are listed (1,001), each wait
        // returning after 50 ms at most.
        while (main.CsvFileCount() < kArriving + 1 && total.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        tick.stop();
        // Removing the files and waiting for the list to shrink back to one is left out of the
        // timing, so each iteration starts alike.
        state.PauseTiming();
        for (int k = 1; k <= kArriving; ++k) {
            char name[24];
            std::snprintf(name, sizeof name, "/%06d.csv", k);
            std::filesystem::remove(log + name);
        }
        // total is not restarted, so the 60 s limit covers both waits together.
        while (main.CsvFileCount() > 1 && total.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        state.ResumeTiming();
    }
    if (main.CsvFileCount() != 1) state.SkipWithError("welds missing");
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(BM_ThousandWeldsArrive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_folder = vx::bench::MakeScratchFolder("follow-bench");
    // Setup needs no data beyond the scratch folder, so its callback simply returns true.
    return vx::bench::RunBenchmarks(argc, argv, g_folder, [] { return true; });
}
