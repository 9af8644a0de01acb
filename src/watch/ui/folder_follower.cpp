#include "watch/ui/folder_follower.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <mutex>

#include "common/ui/qt_text.h"
#include "wavefile/folder_scan.h"

namespace vx {

// What a look at the folder works with; owned jointly by the follower and
// the look under way, so that either may end first. Only one look runs at a
// time, and the window's thread hands each on to the next.
struct FolderFollower::State {
    std::string folder;
    MetricsContext context;
    std::mutex mutex;  // each look holds it: looks follow one another, on any pool thread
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
    connect(&poll_, &QTimer::timeout, this, &FolderFollower::LookNow);
    connect(&settle_, &QTimer::timeout, this, &FolderFollower::LookNow);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderFollower::LookNow);
}

FolderFollower::~FolderFollower() = default;

void FolderFollower::Follow(const std::string& folder, const std::string& settingsPath,
                            int settleMs, std::vector<std::string> listed) {
    Stop();
    state_ = std::make_shared<State>(folder, LoadMetricsContext(settingsPath), settleMs,
                                     std::move(listed));
    watcher_.addPath(FromNativePath(folder));
    poll_.start();
    LookNow();
}

void FolderFollower::Stop() {
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    poll_.stop();
    settle_.stop();
    state_.reset();  // a look under way finishes on its own and is dropped
    looking_ = again_ = false;
}

const std::string& FolderFollower::Folder() const {
    static const std::string none;
    return state_ ? state_->folder : none;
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
    std::shared_ptr<State> state = state_;
    QPointer<FolderFollower> self(this);
    QThreadPool::globalInstance()->start([self, state] {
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
            // The application outlives the follower: the call is made there and
            // finds out whether the follower still follows this folder.
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) return;  // the program is ending
            QMetaObject::invokeMethod(
                app,
                [self, state, welds, gone, lost, last, deadline] {
                    if (!self || self->state_ != state) return;  // followed elsewhere since
                    if (lost) emit self->FolderLost();
                    if (!gone->empty()) emit self->Removed(*gone);
                    if (!welds->empty()) emit self->Arrived(*welds);
                    if (last) self->Looked(deadline);
                },
                Qt::QueuedConnection);
        };
        try {
            const auto now = SettleTracker::Clock::now();
            const std::optional<FolderListing> listing = ListFolder(state->folder);
            if (!listing) {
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
                LineList lines;
                for (const WatchEvent& e : state->tracker.Update(*listing, now)) {
                    if (e.kind == WatchEvent::Kind::Removed) {
                        removed.push_back(e.name);
                        continue;
                    }
                    // Without closes to go by, every file completes by settling:
                    // one whose last line is unfinished gets one more settle time.
                    if (!EndsWithLineEnd(JoinPath(state->folder, e.name)) &&
                        state->tracker.Hold(e, now))
                        continue;
                    if (std::optional<ArrivedWeld> w =
                            MeasureArrival(state->folder, e, state->context, lines))
                        arrived.push_back(std::move(*w));
                    if (arrived.size() >= kBatch) hand(false);
                }
            }
            deadline = state->tracker.NextDeadline();
        } catch (...) {
            // Out of memory on a huge file, most likely: the next look tries again.
        }
        hand(true);
    });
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
