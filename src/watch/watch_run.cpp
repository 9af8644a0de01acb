#include "watch/watch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "common/output_status.h"
#include "store/stored_metrics.h"
#include "watch/folder_events.h"
#include "watch/folder_watch.h"
#include "wavefile/folder_scan.h"

namespace vx {
namespace {

using Clock = SettleTracker::Clock;
using std::chrono::milliseconds;

// The last byte of the file ends a line. A file that is empty or cannot be
// opened has no unfinished line to wait for.
bool Readable(int fd) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP)) != 0;
}

class Watcher {
  public:
    Watcher(const WatchOptions& o, std::ostream& out, std::ostream& err)
        : o_(o),
          out_(out),
          err_(err),
          records_(o.metrics, err),
          settle_(o.settle ? *o.settle : LoadSettleTime(o.metrics.settingsPath)),
          tracker_(settle_) {}

    int Run() {
        // Events first: nothing written between the first listing and the
        // watch is missed.
        FolderEvents events(o_.folder, FolderEvents::Notices::Finished);
        std::optional<FolderListing> listing = ListFolder(o_.folder);
        if (!listing) return Unreadable(errno, false);
        Clock::time_point lastList = Clock::now();
        Start(*listing, lastList);
        out_ << records_.Header();
        if (!Flushed()) return 1;
        if (!o_.newOnly) {
            std::vector<std::string> files;
            for (const std::string& name :
                 ScanCsvFolder(o_.folder, records_.Context().accepted).names)
                if (started_.count(name)) files.push_back(JoinPath(o_.folder, name));
            if (const std::optional<int> end = Write(files)) return *end;
        }
        started_.clear();

        for (;;) {
            Clock::time_point wake = lastList + o_.pollEvery;
            if (const auto d = tracker_.NextDeadline()) wake = std::min(wake, *d);
            const Clock::time_point now = Clock::now();
            const int timeout =
                wake <= now ? 0
                            : static_cast<int>(std::chrono::ceil<milliseconds>(wake - now).count());
            pollfd fds[2] = {{events.fd(), POLLIN, 0}, {o_.stopFd, POLLIN, 0}};
            if (::poll(fds, 2, timeout) < 0 && errno != EINTR) {
                err_ << "varmonix: " << o_.folder << ": " << std::strerror(errno) << '\n';
                return 1;
            }
            if (fds[1].revents != 0) return Stopped();
            std::set<std::string> closed;
            if (fds[0].revents != 0 && !events.Drain(closed)) return Unreadable(ENOENT, true);
            std::vector<WatchEvent> changes;
            Clock::time_point at;
            if (events.fd() < 0 || Clock::now() >= lastList + o_.pollEvery) {
                listing = ListFolder(o_.folder);
                if (!listing) return Unreadable(errno, true);
                for (const std::string& name : closed) tracker_.Closed(name);
                at = lastList = Clock::now();
                changes = tracker_.Update(*listing, at);
            } else {
                // Between listings only the files closed since and those
                // still settling are looked at: a folder that holds an
                // hour's welds is not listed again for each new one.
                for (const std::string& name : closed) tracker_.Closed(name);
                at = Clock::now();
                changes = tracker_.LookAtNamed(o_.folder, closed, at);
            }
            std::vector<std::string> done;
            for (const WatchEvent& e : changes) {
                if (e.kind != WatchEvent::Kind::Completed) continue;
                // Settled with its last line unfinished: a stalled writer
                // gets one more settle time to end it.
                if (!closed.count(e.name) && tracker_.HoldUnfinished(o_.folder, e, at)) continue;
                done.push_back(e.name);
            }
            std::sort(done.begin(), done.end(), FileNameLess);
            for (std::string& name : done) name = JoinPath(o_.folder, name);
            if (const std::optional<int> end = Write(done)) return *end;
        }
    }

  private:
    // The files there at the start, less those changed within the settle
    // time: those may still be written, and are followed like new ones.
    void Start(const FolderListing& listing, Clock::time_point now) {
        const int64_t wallNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
        const int64_t settledBefore =
            wallNs - std::chrono::duration_cast<std::chrono::nanoseconds>(settle_).count();
        FolderListing settled;
        for (const auto& [name, stamp] : listing)
            if (stamp.mtimeNs < settledBefore) settled.emplace(name, stamp);
        tracker_.Baseline(settled, now);
        tracker_.Update(listing, now);
        for (const auto& [name, stamp] : settled) started_.insert(name);
    }

    // The records of `files`, each flushed as it is written. The exit status
    // when the run is to end: stopped, or the output failed.
    std::optional<int> Write(const std::vector<std::string>& files) {
        bool failed = false, stop = false;
        const auto take = [&](const std::string&, FileRecord& r) {
            if (!r.note.empty()) err_ << r.note;
            // What a scan of the folder would not list (not a wave file, or
            // gone before it could be read), --metrics of the folder leaves out.
            if (r.waveFile) {
                out_ << r.text;
                failed = !Flushed();
            }
            stop = Readable(o_.stopFd);
            return !failed && !stop;
        };
        ForEachRecord(records_, files, take, [] {});
        records_.Finish();
        if (failed) return 1;
        if (stop) return Stopped();
        return std::nullopt;
    }

    bool Flushed() {
        out_.flush();
        return static_cast<bool>(out_);
    }

    int Stopped() {
        records_.Finish();
        return records_.ReferenceFailed() ? 1 : 0;
    }

    // The folder cannot be listed, at the start or after.
    int Unreadable(int error, bool followed) {
        err_ << "varmonix: " << o_.folder << ": ";
        if (error == ENOENT)
            err_ << (followed ? "the folder was removed or moved away" : "no such folder");
        else
            err_ << std::strerror(error);
        err_ << '\n';
        return 1;
    }

    const WatchOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    MetricsRecords records_;
    milliseconds settle_;
    SettleTracker tracker_;
    std::set<std::string> started_;  // complete at the start
};

std::atomic<int> g_stopWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");

extern "C" void OnStopSignal(int) {
    const int saved = errno;
    const int fd = g_stopWrite.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);  // full pipe: already stopping
    }
    errno = saved;
}

}  // namespace

int RunWatch(const WatchOptions& o, std::ostream& out, std::ostream& err) {
    return GuardedRun(err, [&] { return Watcher(o, out, err).Run(); });
}

int RunWatchWithStore(WatchOptions o, const std::optional<std::string>& storeFile,
                      std::ostream& out, std::ostream& err) {
    return GuardedRun(err, [&] {
        std::unique_ptr<RecordStore> store;
        if (storeFile) store = OpenStoreForRun(*storeFile, err);
        if (!store) return RunWatch(o, out, err);
        StoredMetrics reuse(*store, err);
        o.metrics.reuse = &reuse;
        return RunWatch(o, out, err);
    });
}

StopSignals::StopSignals() {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    g_stopWrite.store(pipe_[1]);
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    installed_ = ::sigaction(SIGINT, &sa, &oldInt_) == 0 &&
                 ::sigaction(SIGTERM, &sa, &oldTerm_) == 0 &&
                 ::sigaction(SIGPIPE, &ignore, &oldPipe_) == 0;
}

StopSignals::~StopSignals() {
    if (pipe_[1] < 0) return;
    ::sigaction(SIGINT, &oldInt_, nullptr);
    ::sigaction(SIGTERM, &oldTerm_, nullptr);
    ::sigaction(SIGPIPE, &oldPipe_, nullptr);
    g_stopWrite.store(-1);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

}  // namespace vx
