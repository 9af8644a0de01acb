// How soon `varmonix --watch FOLDER` writes a weld's record: from the close
// of one file (seen through inotify, so the settle time does not enter) to
// its record on the pipe, and from the start of 1,000 files dropped into the
// folder at once to the last of their records. The program runs as a whole
// process, as a line's data system runs it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_data.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWeldLines = 1000;  // ten seconds at 10 ms
constexpr int kDropped = 1000;

std::string g_scratch, g_folder, g_weld;
pid_t g_pid = -1;
int g_out = -1;
std::string g_pending;  // read but not yet a whole line
int g_next = 0;         // the next file's number

// Waits for `n` more whole records, at most `limit`; false when they do not come.
bool ReadRecords(int n, std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    char buf[1 << 16];
    for (;;) {
        for (size_t nl; n > 0 && (nl = g_pending.find('\n')) != std::string::npos; --n)
            g_pending.erase(0, nl + 1);
        if (n == 0) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{g_out, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = ::read(g_out, buf, sizeof buf);
        if (got <= 0) return false;
        g_pending.append(buf, static_cast<size_t>(got));
    }
}

void WriteWeld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    for (size_t at = 0; fd >= 0 && at < g_weld.size();) {
        const ssize_t n = ::write(fd, g_weld.data() + at, g_weld.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    if (fd >= 0) ::close(fd);
}

std::string NextName() {
    char name[32];
    std::snprintf(name, sizeof name, "/%07d.csv", g_next++);
    return g_folder + name;
}

void BM_WatchCloseToRecord(benchmark::State& state) {
    for (auto _ : state) {
        WriteWeld(NextName());
        const Clock::time_point closed = Clock::now();
        if (!ReadRecords(1, std::chrono::seconds(10))) {
            state.SkipWithError("no record within 10 s");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - closed).count());
    }
}

void BM_WatchThousandFilesDropped(benchmark::State& state) {
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int k = 0; k < kDropped; ++k) WriteWeld(NextName());
        if (!ReadRecords(kDropped, std::chrono::seconds(60))) {
            state.SkipWithError("not every record within 60 s");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kDropped);
}

BENCHMARK(BM_WatchCloseToRecord)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);
BENCHMARK(BM_WatchThousandFilesDropped)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The watch, started on an empty folder with the default settle time: the
// closes alone complete the files.
bool StartWatch() {
    g_folder = vx::bench::MakeScratchFolder("watch-bench-cell");
    if (g_folder.empty()) return false;
    vx::bench::WriteBytes(g_scratch + "/Varmonix.ini", "");
    g_weld = vx::bench::SteadyArcWave(kWeldLines);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<std::string> args = {
        VX_VARMONIX_BIN, "--watch", "--no-store", "--settings", g_scratch + "/Varmonix.ini",
        "--settle",      "2000",    g_folder};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool started =
        ::posix_spawn(&g_pid, VX_VARMONIX_BIN, &fa, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    g_out = out[0];
    if (!started) return false;
    // Ready once the first file's record comes.
    WriteWeld(NextName());
    return ReadRecords(1, std::chrono::seconds(30));
}

}  // namespace

int main(int argc, char** argv) {
    g_scratch = vx::bench::MakeScratchFolder("watch-bench");
    const int status = vx::bench::RunBenchmarks(argc, argv, g_scratch, StartWatch);
    // Stopped before its folder goes, which it would report.
    if (g_pid > 0) {
        ::kill(g_pid, SIGTERM);
        ::waitpid(g_pid, nullptr, 0);
    }
    std::error_code ec;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ec);
    return status;
}
