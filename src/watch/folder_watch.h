#pragma once
// Following a data-log folder while the power source writes into it: what a
// listing of the folder shows, and when a file counts as complete. A file is
// complete once its writer has closed it (where the system reports closes)
// or once its size and modification time have not changed for the settle
// time; a file that changes after that is complete again once it settles.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A file as a listing sees it; any change of these is a change of the file.
struct ListingStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
    bool operator==(const ListingStamp&) const = default;
};

// Name -> stamp of the regular files (or symlinks to them) named "*.csv" in
// any letter case.
using FolderListing = std::map<std::string, ListingStamp>;

// The folder's listing; none when the folder cannot be read (or is gone),
// with errno saying why.
std::optional<FolderListing> ListFolder(const std::string& folder);
// The part of the listing that `names` make up: a name that the listing
// would leave out, or that is gone, is left out.
FolderListing ListSome(const std::string& folder, const std::set<std::string>& names);

struct WatchEvent {
    enum class Kind { Completed, Removed };
    Kind kind = Kind::Completed;
    std::string name;
    bool again = false;  // Completed: the file had been complete before (rewritten or replaced)
    bool operator==(const WatchEvent&) const = default;
};

inline constexpr int kDefaultSettleMs = 2000;
inline constexpr int kMaxSettleMs = 3600000;

// A settle time in ms as written in the settings file or on the command
// line: a whole number from 1 to kMaxSettleMs; none for anything else.
std::optional<int> SettleMsOf(std::string_view text);
// SETTLE_MS of section VIEW of the settings file; kDefaultSettleMs when it is
// missing or no settle time.
std::chrono::milliseconds LoadSettleTime(const std::string& iniPath);

// The file's last byte ends a line (or the file is empty, or cannot be
// read): a file that settled without one may be a writer that stalled
// mid-line (see SettleTracker::Hold).
bool EndsWithLineEnd(const std::string& path);

class SettleTracker {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SettleTracker(std::chrono::milliseconds settle);

    // The files there when following starts: complete as they are, no
    // events for them.
    void Baseline(const FolderListing& listing, Clock::time_point now);
    // The writer closed `name`, or renamed a finished file to it: what the
    // next listing shows of it is complete.
    void Closed(const std::string& name);
    // A listing taken at `now`: the files that went away (in name order),
    // then those that have become complete (in name order).
    std::vector<WatchEvent> Update(const FolderListing& listing, Clock::time_point now);
    // As Update, for the files `lookedAt` only (those with a notice since,
    // and those waiting), `some` being what a listing shows of them: one of
    // them the listing lacks is gone; the other files stay as they are.
    std::vector<WatchEvent> UpdateSome(const std::set<std::string>& lookedAt,
                                       const FolderListing& some, Clock::time_point now);
    // A file `done` has just reported complete by settling is not finished
    // after all (its last line has no line end yet): it waits one more settle
    // time, unless it is closed or changes first. Only once per state of the
    // file: false, and nothing changes, when this state was held before.
    bool Hold(const WatchEvent& done, Clock::time_point now);
    // Hold for a file of `folder` that settled with its last line unfinished
    // (no line end): true when it now waits one more settle time.
    bool HoldUnfinished(const std::string& folder, const WatchEvent& done, Clock::time_point now);
    // When the next file waiting to settle will have settled; none when no
    // file is waiting.
    std::optional<Clock::time_point> NextDeadline() const;
    // Files seen but not complete yet.
    size_t Waiting() const;
    std::set<std::string> WaitingNames() const;
    // UpdateSome for the files of `folder` that notices named since the
    // last look, and those waiting, looked at now.
    std::vector<WatchEvent> LookAtNamed(const std::string& folder, std::set<std::string> named,
                                        Clock::time_point now);

  private:
    struct Entry {
        ListingStamp stamp;
        Clock::time_point changed;
        bool complete = false;
        bool everComplete = false;
        bool held = false;  // this state of the file was held once
    };
    // The files of `listing` that have become complete, in name order.
    std::vector<WatchEvent> Complete(const FolderListing& listing, Clock::time_point now);
    std::chrono::milliseconds settle_;
    std::map<std::string, Entry> files_;
    std::set<std::string> closed_;  // closes reported since the last listing
};

}  // namespace vx
