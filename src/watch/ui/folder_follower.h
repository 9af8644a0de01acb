#pragma once
// Follows the open data-log folder while the power source writes it: the
// system's change notices (inotify) and a poll every 2 s, since network
// file systems send none, start a look at the folder on a thread of its own; the
// welds that have completed since are measured and judged there too, and
// handed to the window in batches. A notice looks at the files it names
// (and those still settling) only; the poll lists the whole folder.
#include <QFileSystemWatcher>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "watch/arrival.h"
#include "watch/folder_events.h"

namespace vx {

class FolderFollower : public QObject {
    Q_OBJECT
  public:
    static constexpr int kPollMs = 2000;
    static constexpr size_t kBatch = 64;  // welds handed on together

    explicit FolderFollower(QObject* parent = nullptr);
    ~FolderFollower() override;

    // Follows `folder` from now on; the settings file gives the measuring and
    // the limits. `listed` are the files the window lists: complete as they
    // are; any other file arrives once complete, a listed one that is gone
    // is removed. Ends any earlier following.
    void Follow(const std::string& folder, const std::string& settingsPath, int settleMs,
                std::vector<std::string> listed);
    void Stop();
    // Looks at the folder now rather than at the next notice or poll.
    void LookNow();

  signals:
    // Welds that completed (new, or rewritten), in the order they completed,
    // and the files that left the folder.
    void Arrived(const std::vector<vx::ArrivedWeld>& welds);
    void Removed(const std::vector<std::string>& names);
    // The folder can no longer be read.
    void FolderLost();

  private:
    struct State;
    void Look();
    void OnNotices();
    // A look has ended: the next settle is due at `deadline`.
    void Looked(std::optional<SettleTracker::Clock::time_point> deadline);

    std::shared_ptr<State> state_;
    std::unique_ptr<QThread> thread_;  // the last look's
    std::unique_ptr<FolderEvents> events_;
    std::unique_ptr<QSocketNotifier> notices_;
    QFileSystemWatcher watcher_;     // where the system sends no notices by name
    std::set<std::string> touched_;  // named by notices since the last look
    bool wholeDue_ = true;           // the next look lists the whole folder
    QTimer poll_;
    QTimer settle_;  // the next file due to settle
    bool looking_ = false;
    bool again_ = false;  // a notice came while looking
};

}  // namespace vx
