// `varmonix --watch` as a line's data system runs it: the program in a
// process of its own, following a real folder that writer threads fill the
// way a power source does (open, a line every few ms, close), ended by a
// real signal. Every record is held to `--metrics` of the finished file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/metrics_output.h"
#include "analysis/metrics_run.h"
#include "store/record_store.h"
#include "store/stored_metrics.h"
#include "wave_test_files.h"

extern char** environ;

namespace vx {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using test::TempFolder;
using Clock = std::chrono::steady_clock;

// How long a step may take before the test gives up on it (a hung program
// fails the test instead of hanging it).
constexpr milliseconds kLimit = 20s;

// The program with its standard output and error on pipes.
class Program {
  public:
    explicit Program(const std::vector<std::string>& args) {
        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        if (::pipe2(err, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        std::vector<std::string> all{VX_VARMONIX_BIN};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&pid_, VX_VARMONIX_BIN, &fa, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int fd : {out_, err_})
            if (fd >= 0) ::close(fd);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return pid_ > 0; }

    // Reads until there are `n` whole lines on standard output; false when
    // the output ends first or the limit passes.
    bool WaitForLines(size_t n, milliseconds limit = kLimit) {
        const Clock::time_point end = Clock::now() + limit;
        while (lines_.size() < n)
            if (!Pump(end)) return false;
        return true;
    }
    // Reads whatever comes within `d`.
    void ReadFor(milliseconds d) {
        const Clock::time_point end = Clock::now() + d;
        while (Pump(end)) {
        }
    }
    // Reads once, waiting at most `d`: what a test loop calls between checks.
    void ReadSome(milliseconds d) { Pump(Clock::now() + d); }

    void Signal(int sig) { ::kill(pid_, sig); }
    // The reader goes away: the program's next write fails.
    void CloseOutput() {
        ::close(out_);
        out_ = -1;
    }

    // Reads to the end and waits for the exit: the exit status, -1 when a
    // signal ended the program, -2 when it did not end within the limit.
    int Finish(milliseconds limit = kLimit) {
        const Clock::time_point end = Clock::now() + limit;
        while ((out_ >= 0 || err_ >= 0) && Clock::now() < end) Pump(end);
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (r < 0 || Clock::now() >= end) return -2;
            std::this_thread::sleep_for(5ms);
        }
    }

    // The whole lines written so far, each with its line end.
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::string& Err() const { return errText_; }

  private:
    // One wait for output until `end`; false when nothing more can come
    // (both pipes closed) or the time is up.
    bool Pump(Clock::time_point end) {
        const Clock::time_point now = Clock::now();
        if (now >= end || (out_ < 0 && err_ < 0)) return false;
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        const int timeout = static_cast<int>(std::chrono::ceil<milliseconds>(end - now).count());
        if (::poll(fds, 2, timeout) <= 0) return Clock::now() < end;
        char buf[65536];
        for (int k = 0; k < 2; ++k) {
            if (fds[k].revents == 0) continue;
            int& fd = k == 0 ? out_ : err_;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(fd);
                fd = -1;
                continue;
            }
            if (k == 1) {
                errText_.append(buf, static_cast<size_t>(n));
                continue;
            }
            partial_.append(buf, static_cast<size_t>(n));
            for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
                lines_.push_back(partial_.substr(0, nl + 1));
                partial_.erase(0, nl + 1);
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    std::string partial_, errText_;
    std::vector<std::string> lines_;
};

const std::string kHeader = "Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\r\n";

std::string Sample(int i, int current) {
    return std::to_string(i * 10) + "," + std::to_string(current + i % 7) + ",20.5,6.1\r\n";
}

void WriteAll(int fd, const std::string& bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
}

int OpenForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

// A weld as the power source writes it: open, the header, a line every
// `every`, close.
void WriteWeld(const std::string& path, int lines, int current, milliseconds every) {
    const int fd = OpenForWriting(path);
    WriteAll(fd, kHeader);
    for (int i = 0; i < lines; ++i) {
        WriteAll(fd, Sample(i, current));
        std::this_thread::sleep_for(every);
    }
    ::close(fd);
}

// A file there long before the watch starts.
void WriteOldWeld(const std::string& path, int current) {
    WriteWeld(path, 5, current, 0ms);
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// What `varmonix --metrics FILE` writes for the file as it is now, less the
// CSV header.
std::string MetricsOf(const std::string& path, const std::string& settings, bool csv = false) {
    MetricsOptions o;
    o.settingsPath = settings;
    o.csv = csv;
    o.paths = {path};
    std::ostringstream out, err;
    RunMetrics(o, out, err);
    std::string text = out.str();
    if (csv) text.erase(0, MetricsCsvHeader().size());
    return text;
}

std::string PathOf(const std::string& jsonLine) {
    try {
        return nlohmann::json::parse(jsonLine).at("path").get<std::string>();
    } catch (const std::exception&) {
        return "(no record: " + jsonLine + ")";
    }
}

// A data-log folder "cell3" in a temporary folder, with an empty settings
// file beside it.
struct Cell {
    TempFolder base;
    std::string log = base / "cell3";
    std::string ini = base / "Varmonix.ini";
    Cell() {
        std::filesystem::create_directory(log);
        base.Write("Varmonix.ini", "");
    }
    std::string operator/(const std::string& name) const { return log + "/" + name; }
};

// The records that have come, by path, shared between the thread that reads
// the program's output and the writers that wait for them.
class Seen {
  public:
    void Add(const std::string& path) {
        {
            std::lock_guard lock(mu_);
            ++count_[path];
        }
        cv_.notify_all();
    }
    // Waits until `path` has had `n` records; false after the limit.
    bool WaitFor(const std::string& path, int n) {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, kLimit, [&] { return count_[path] >= n; });
    }

  private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::map<std::string, int> count_;
};

// What each file's records should be, in order, as the writers finish them.
class Expected {
  public:
    void Add(const std::string& path, std::string record) {
        std::lock_guard lock(mu_);
        records_[path].push_back(std::move(record));
    }
    std::map<std::string, std::vector<std::string>> Get() {
        std::lock_guard lock(mu_);
        return records_;
    }

  private:
    std::mutex mu_;
    std::map<std::string, std::vector<std::string>> records_;
};

TEST(WatchProgram, OneRecordPerCompletedWeldEachAsMetricsHasIt) {
    Cell cell;
    // There before the start: listed in the viewer's order (letter case
    // aside), and a .csv that is no wave file, which gets no record.
    WriteOldWeld(cell / "old1.csv", 100);
    WriteOldWeld(cell / "Old2.csv", 110);
    cell.base.Write("cell3/notes.csv", "operator,shift\r\nA,1\r\n");
    const std::vector<std::string> before = {MetricsOf(cell / "old1.csv", cell.ini),
                                             MetricsOf(cell / "Old2.csv", cell.ini)};
    constexpr int kSettleMs = 400;
    Program p({"--watch", "--no-store", "--settings", cell.ini, "--settle",
               std::to_string(kSettleMs), cell.log});
    ASSERT_TRUE(p.Started());
    ASSERT_TRUE(p.WaitForLines(2)) << p.Err();
    EXPECT_EQ(p.Lines(), before);

    Seen seen;
    Expected expected;
    const auto finished = [&](const std::string& name) {
        expected.Add(cell / name, MetricsOf(cell / name, cell.ini));
    };
    std::vector<std::thread> writers;
    // Quick welds, one rewritten after it was complete, one deleted while
    // being written, one renamed in whole and later replaced by a rename.
    writers.emplace_back([&] {
        WriteWeld(cell / "fast.csv", 40, 120, 2ms);
        finished("fast.csv");
        WriteWeld(cell / "again.csv", 20, 130, 2ms);
        finished("again.csv");
        if (!seen.WaitFor(cell / "again.csv", 1)) return;
        WriteWeld(cell / "again.csv", 30, 135, 2ms);
        finished("again.csv");
        const int fd = OpenForWriting(cell / "gone.csv");
        WriteAll(fd, kHeader + Sample(0, 140) + Sample(1, 140));
        std::this_thread::sleep_for(20ms);
        ::unlink((cell / "gone.csv").c_str());
        WriteAll(fd, Sample(2, 140));
        ::close(fd);
        WriteWeld(cell / "moved.part", 10, 150, 1ms);
        std::filesystem::rename(cell / "moved.part", cell / "moved.csv");
        finished("moved.csv");
        if (!seen.WaitFor(cell / "moved.csv", 1)) return;
        WriteWeld(cell / "moved.part", 12, 155, 1ms);
        std::filesystem::rename(cell / "moved.part", cell / "moved.csv");
        finished("moved.csv");
    });
    // A slow weld: its lines come more than a second apart in all, each
    // well within the settle time of the one before.
    writers.emplace_back([&] {
        WriteWeld(cell / "slow.csv", 14, 160, 80ms);
        finished("slow.csv");
    });
    // Growing for longer than the settle time, then left open: complete
    // once it has settled.
    int growingFd = -1;
    writers.emplace_back([&] {
        growingFd = OpenForWriting(cell / "growing.csv");
        WriteAll(growingFd, kHeader);
        for (int i = 0; i < 25; ++i) {
            WriteAll(growingFd, Sample(i, 170));
            std::this_thread::sleep_for(40ms);
        }
        finished("growing.csv");
    });

    // Read the records as they come until the writers are done and every
    // record they expect is there.
    const Clock::time_point end = Clock::now() + kLimit;
    size_t counted = before.size();
    const auto expectedCount = [&] {
        size_t n = before.size();
        for (const auto& [path, records] : expected.Get()) n += records.size();
        return n;
    };
    bool writersDone = false;
    while (Clock::now() < end) {
        p.ReadSome(50ms);
        for (; counted < p.Lines().size(); ++counted) seen.Add(PathOf(p.Lines()[counted]));
        if (!writersDone && expectedCount() == 7) {
            for (std::thread& w : writers) w.join();
            writersDone = true;
        }
        if (writersDone && p.Lines().size() >= expectedCount()) break;
    }
    if (!writersDone)
        for (std::thread& w : writers) w.join();
    // Long enough for any record too many to show.
    p.ReadFor(milliseconds(2 * kSettleMs + 200));
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Finish(), 0);
    if (growingFd >= 0) ::close(growingFd);
    EXPECT_EQ(p.Err(), "");

    std::map<std::string, std::vector<std::string>> got;
    for (size_t i = before.size(); i < p.Lines().size(); ++i)
        got[PathOf(p.Lines()[i])].push_back(p.Lines()[i]);
    const std::map<std::string, std::vector<std::string>> want = expected.Get();
    EXPECT_EQ(want.size(), 5u);  // fast, again, moved, slow, growing
    EXPECT_EQ(want.at(cell / "again.csv").size(), 2u);
    EXPECT_EQ(want.at(cell / "moved.csv").size(), 2u);
    EXPECT_EQ(got, want);
}

// The soak of the benchmarks, short: a folder that already holds many welds
// goes on receiving new ones, closed one after another while others are
// still being written; each new one gets exactly one record, the old ones
// none.
TEST(WatchProgram, AFullFolderGoesOnReceivingWeldsEachMeasuredOnce) {
    Cell cell;
    constexpr int kOld = 2000, kNew = 120;
    for (int k = 0; k < kOld; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "old%05d.csv", k);
        cell.base.Write("cell3/" + std::string(name), kHeader + Sample(0, 100) + Sample(1, 100));
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    for (const auto& e : std::filesystem::directory_iterator(cell.log))
        ::utimensat(AT_FDCWD, e.path().c_str(), times, 0);
    Program p({"--watch", "--new-only", "--no-store", "--settings", cell.ini, "--settle", "300",
               cell.log});
    ASSERT_TRUE(p.Started());
    p.ReadFor(300ms);  // listed and watching
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back([&cell, w] {
            for (int k = w; k < kNew; k += 3)
                WriteWeld(cell / ("new" + std::to_string(k) + ".csv"), 4, 120 + k, 1ms);
        });
    for (std::thread& t : writers) t.join();
    ASSERT_TRUE(p.WaitForLines(kNew)) << p.Lines().size() << " records\n" << p.Err();
    p.ReadFor(700ms);  // nothing more is to come
    std::map<std::string, int> records;
    for (const std::string& line : p.Lines()) ++records[PathOf(line)];
    EXPECT_EQ(records.size(), size_t(kNew));
    for (int k = 0; k < kNew; ++k)
        EXPECT_EQ(records[cell / ("new" + std::to_string(k) + ".csv")], 1) << k;
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Finish(), 0) << p.Err();
}

TEST(WatchProgram, AnUnfinishedLastLineIsNoSampleUntilItEnds) {
    Cell cell;
    constexpr int kSettleMs = 500;
    // CSV: the header says the watch has started.
    Program p({"--watch", "--no-store", "--format", "csv", "--settings", cell.ini, "--settle",
               std::to_string(kSettleMs), cell.log});
    ASSERT_TRUE(p.Started());
    ASSERT_TRUE(p.WaitForLines(1)) << p.Err();
    // Closed without a line end after its last line: the writer is done,
    // and the record is that of the file as it is.
    {
        const int fd = OpenForWriting(cell / "closed.csv");
        WriteAll(fd, kHeader + Sample(0, 100) + Sample(1, 100) + "20,190,21.5,6.2");
        ::close(fd);
    }
    const std::string closed = MetricsOf(cell / "closed.csv", cell.ini, true);
    ASSERT_TRUE(p.WaitForLines(2)) << p.Err();
    EXPECT_EQ(p.Lines()[1], closed);

    // A writer that stalls mid-line for longer than the settle time, then
    // ends the line and stops, the file left open.
    const int fd = OpenForWriting(cell / "stalled.csv");
    WriteAll(fd, kHeader + Sample(0, 200) + Sample(1, 200) + "20,2");
    // Another file's close makes the watch look at the folder now, so its
    // settle time runs from here.
    cell.base.Write("cell3/poke.txt", "");
    std::this_thread::sleep_for(milliseconds(kSettleMs * 3 / 2));
    WriteAll(fd, "95,22.5,6.3\r\n" + Sample(3, 200));
    const std::string stalled = MetricsOf(cell / "stalled.csv", cell.ini, true);
    ASSERT_TRUE(p.WaitForLines(3)) << p.Err();
    p.ReadFor(milliseconds(kSettleMs + 200));
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Finish(), 0);
    ::close(fd);
    EXPECT_EQ(p.Lines(), (std::vector<std::string>{MetricsCsvHeader(), closed, stalled}));
    EXPECT_EQ(p.Err(), "");
}

TEST(WatchProgram, NewOnlyAndCsvAndBothSignals) {
    const struct {
        bool csv;
        bool newOnly;
        int signal;
    } cases[] = {
        {false, false, SIGTERM},
        {true, false, SIGINT},
        {true, true, SIGTERM},
        {false, true, SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.csv ? "csv" : "jsonl") + (c.newOnly ? " --new-only" : "") +
                     " signal " + std::to_string(c.signal));
        Cell cell;
        WriteOldWeld(cell / "000001.csv", 100);
        std::vector<std::string> want;
        if (c.csv) want.push_back(MetricsCsvHeader());
        if (!c.newOnly) want.push_back(MetricsOf(cell / "000001.csv", cell.ini, c.csv));
        std::vector<std::string> args = {"--watch", "--no-store", "--settings",
                                         cell.ini,  "--settle",   "300"};
        if (c.csv) args.insert(args.end(), {"--format", "csv"});
        if (c.newOnly) args.push_back("--new-only");
        args.push_back(cell.log);
        Program p(args);
        ASSERT_TRUE(p.Started());
        ASSERT_TRUE(p.WaitForLines(want.size())) << p.Err();
        WriteWeld(cell / "000002.csv", 8, 120, 1ms);
        want.push_back(MetricsOf(cell / "000002.csv", cell.ini, c.csv));
        ASSERT_TRUE(p.WaitForLines(want.size())) << p.Err();
        p.Signal(c.signal);
        EXPECT_EQ(p.Finish(), 0);
        EXPECT_EQ(p.Lines(), want);
        EXPECT_EQ(p.Err(), "");
    }
}

TEST(WatchProgram, AFolderThatCannotBeReadOrGoesAwayEndsTheRun) {
    const struct {
        const char* name;
        // Makes the folder's trouble: before the start (the program not
        // started yet), or while it is followed.
        std::function<std::string(const std::string& base)> before;
        std::function<void(const std::string& folder)> during;
        const char* message;
    } cases[] = {
        {"no such folder", [](const std::string& base) { return base + "/nothing"; }, nullptr,
         "nothing: no such folder"},
        {"a file, not a folder",
         [](const std::string& base) {
             const std::string f = base + "/weld.csv";
             WriteWeld(f, 3, 100, 0ms);
             return f;
         },
         nullptr, "weld.csv: Not a directory"},
        {"removed", nullptr, [](const std::string& folder) { std::filesystem::remove_all(folder); },
         "cell3: the folder was removed or moved away"},
        {"moved away", nullptr,
         [](const std::string& folder) { std::filesystem::rename(folder, folder + ".old"); },
         "cell3: the folder was removed or moved away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cell cell;
        WriteOldWeld(cell / "000001.csv", 100);
        const std::string folder = c.before ? c.before(cell.base.path()) : cell.log;
        // CSV: the header says the watch has started.
        Program p({"--watch", "--no-store", "--new-only", "--format", "csv", "--settings", cell.ini,
                   "--settle", "300", folder});
        ASSERT_TRUE(p.Started());
        if (c.during) {
            ASSERT_TRUE(p.WaitForLines(1)) << p.Err();
            c.during(folder);
        }
        EXPECT_EQ(p.Finish(), 1);
        EXPECT_NE(p.Err().find(c.message), std::string::npos) << p.Err();
        EXPECT_EQ(p.Lines().size(), c.during ? 1u : 0u);
    }
}

TEST(WatchProgram, AReaderThatGoesAwayEndsTheRunQuietly) {
    Cell cell;
    Program p({"--watch", "--no-store", "--format", "csv", "--settings", cell.ini, "--settle",
               "300", cell.log});
    ASSERT_TRUE(p.Started());
    ASSERT_TRUE(p.WaitForLines(1)) << p.Err();
    p.CloseOutput();
    WriteWeld(cell / "000001.csv", 5, 100, 0ms);
    EXPECT_EQ(p.Finish(), 1);
    EXPECT_EQ(p.Err(), "");
}

TEST(WatchProgram, RecordsAreStoredAsMetricsStoresThem) {
    Cell cell;
    const std::string store = cell.base / "welds.sqlite";
    Program p({"--watch", "--store", store, "--settings", cell.ini, "--settle", "300", cell.log});
    ASSERT_TRUE(p.Started());
    WriteWeld(cell / "000001.csv", 6, 100, 1ms);
    ASSERT_TRUE(p.WaitForLines(1)) << p.Err();
    p.Signal(SIGTERM);
    ASSERT_EQ(p.Finish(), 0);
    EXPECT_EQ(p.Lines()[0], MetricsOf(cell / "000001.csv", cell.ini));
    RecordStore s(store);
    const std::optional<StoredRecord> kept = s.Find(StoreKeyOf(cell / "000001.csv"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->stamp, StampOf(cell / "000001.csv"));
}

}  // namespace
}  // namespace vx
