#include "watch/ui/folder_follower.h"

#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "common/ui/qt_text.h"

namespace vx {

// What a look at the folder works with, shared by the follower and the look
// under way. Only one look runs at a time, on a thread of its own that the
// follower waits for before it lets go.
struct FolderFollower::State {
    std::string folder;
    MetricsContext context;
    std::mutex mutex;  // each look holds it: looks follow one another, each on a thread of its own
    std::atomic<bool> stop{false};  // the follower lets go: a look under way ends early
    SettleTracker tracker;
    // The files the window lists, until the first look takes them as they are.
    std::optional<std::vector<std::string>> known;
    State(std::string f, MetricsContext c, int settleMs, std::vector<std::string> k)
        : folder(std::move(f)),
          context(std::move(c)),
          tracker(std::chrono::milliseconds(settleMs)),
          known(std::move(k)) {}
};

FolderFollower::FolderFollower(QObject* parent) : QObject(parent) {
    poll_.setInterval(kPollMs);
    settle_.setSingleShot(true);
    const auto lookWhole = [this] {
        wholeDue_ = true;
        LookNow();
    };
    connect(&poll_, &QTimer::timeout, this, lookWhole);
    connect(&settle_, &QTimer::timeout, this, &FolderFollower::LookNow);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, lookWhole);
}

FolderFollower::~FolderFollower() { Stop(); }

void FolderFollower::Follow(const std::string& folder, const std::string& settingsPath,
                            int settleMs, std::vector<std::string> listed) {
    Stop();
    state_ = std::make_shared<State>(folder, LoadMetricsContext(settingsPath), settleMs,
                                     std::move(listed));
    events_ = std::make_unique<FolderEvents>(folder, FolderEvents::Notices::Any);
    if (events_->fd() >= 0) {
        notices_ = std::make_unique<QSocketNotifier>(events_->fd(), QSocketNotifier::Read);
        connect(notices_.get(), &QSocketNotifier::activated, this, &FolderFollower::OnNotices);
    } else {
        watcher_.addPath(FromNativePath(folder));
    }
    wholeDue_ = true;
    poll_.start();
    LookNow();
}

void FolderFollower::OnNotices() {
    if (!events_) return;
    // The folder gone: a whole listing says so.
    if (!events_->Drain(touched_)) wholeDue_ = true;
    LookNow();
}

void FolderFollower::Stop() {
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    notices_.reset();
    events_.reset();
    touched_.clear();
    poll_.stop();
    settle_.stop();
    if (state_) state_->stop = true;
    if (thread_) thread_->wait();
    thread_.reset();
    state_.reset();
    looking_ = again_ = false;
}

void FolderFollower::LookNow() {
    if (!state_) return;
    if (looking_) {
        again_ = true;
        return;
    }
    Look();
}

void FolderFollower::Look() {
    looking_ = true;
    again_ = false;
    // The last look has handed on its results: its thread is ending, if not gone.
    if (thread_) thread_->wait();
    std::shared_ptr<State> state = state_;
    // Without notices by name every look lists the whole folder.
    const bool whole = wholeDue_ || !events_ || events_->fd() < 0;
    std::set<std::string> touched = std::move(touched_);
    touched_.clear();
    wholeDue_ = false;
    thread_.reset(QThread::create([this, state, whole, touched = std::move(touched)] {
        const std::lock_guard<std::mutex> hold(state->mutex);
        std::vector<ArrivedWeld> arrived;
        std::vector<std::string> removed;
        bool lost = false;
        std::optional<SettleTracker::Clock::time_point> deadline;
        const auto hand = [&](bool last) {
            auto welds = std::make_shared<std::vector<ArrivedWeld>>(std::move(arrived));
            auto gone = std::make_shared<std::vector<std::string>>(std::move(removed));
            arrived.clear();
            removed.clear();
            // The follower waits for this thread before it goes, so it is there
            // to take the call; what it follows may have changed by then.
            QMetaObject::invokeMethod(
                this,
                [this, state, welds, gone, lost, last, deadline] {
                    if (state_ != state) return;  // followed elsewhere since
                    if (lost) emit FolderLost();
                    if (!gone->empty()) emit Removed(*gone);
                    if (!welds->empty()) emit Arrived(*welds);
                    if (last) Looked(deadline);
                },
                Qt::QueuedConnection);
        };
        LineList lines;
        // What a look found: the files gone, and the welds complete, measured.
        const auto take = [&](const std::vector<WatchEvent>& changes,
                              SettleTracker::Clock::time_point now) {
            for (const WatchEvent& e : changes) {
                if (state->stop) break;
                if (e.kind == WatchEvent::Kind::Removed) {
                    removed.push_back(e.name);
                    continue;
                }
                // Without closes to go by, every file completes by settling:
                // one whose last line is unfinished gets one more settle time.
                if (state->tracker.HoldUnfinished(state->folder, e, now)) continue;
                if (std::optional<ArrivedWeld> w =
                        MeasureArrival(state->folder, e, state->context, lines))
                    arrived.push_back(std::move(*w));
                if (arrived.size() >= kBatch) hand(false);
            }
        };
        try {
            const auto now = SettleTracker::Clock::now();
            const std::optional<FolderListing> listing =
                whole || state->known ? ListFolder(state->folder) : std::nullopt;
            if (!whole && !state->known) {
                take(state->tracker.LookAtNamed(state->folder, touched, now), now);
            } else if (!listing) {
                lost = true;
            } else {
                if (state->known) {
                    // What the window lists is complete as it is; a listed file
                    // gone since goes at once, a file it lacks arrives when done.
                    FolderListing base;
                    for (const std::string& name : *state->known) {
                        const auto it = listing->find(name);
                        base[name] = it != listing->end() ? it->second : ListingStamp{};
                    }
                    state->tracker.Baseline(base, now);
                    state->known.reset();
                }
                take(state->tracker.Update(*listing, now), now);
            }
            deadline = state->tracker.NextDeadline();
        } catch (...) {
            // Out of memory on a huge file, most likely: the next look tries again.
        }
        hand(true);
    }));
    thread_->setObjectName("FolderFollower");
    thread_->start();
}

void FolderFollower::Looked(std::optional<SettleTracker::Clock::time_point> deadline) {
    looking_ = false;
    if (deadline) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            *deadline - SettleTracker::Clock::now());
        settle_.start(static_cast<int>(std::clamp<int64_t>(wait.count() + 1, 0, kPollMs)));
    }
    if (again_) Look();
}

}  // namespace vx
