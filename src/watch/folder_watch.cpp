/*
 * Lists a folder's CSV files as size, modification time and inode, and decides from successive
 * listings when each file counts as complete. SettleTracker keeps one Entry per name. Baseline
 * seeds the entries. Update and UpdateSome report removals and then completions through Complete.
 * Closed marks names that the next listing completes at once. Hold and HoldUnfinished give a file
 * whose last line is unfinished one more settle time. NextDeadline tells the caller when to look
 * again.
 */
#include "watch/folder_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <memory>

#include "settings/ini_profile.h"
#include "wavefile/folder_scan.h"

namespace vx {

namespace {

// Adds `name` of the folder `prefix` ends in to `out` when a listing has it.
void AddListed(const std::string& prefix, const std::string& name, FolderListing& out) {
    // Names without the CSV extension never enter a listing.
    if (!HasCsvExtension(name)) return;
    struct stat st {};
    // A symlink counts as the file it names; one that names nothing is left out.
    if (::stat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // mtime is in whole nanoseconds: tv_sec 5 and tv_nsec 7 give 5000000007. The inode makes a
    // replaced file with the same size and time count as changed.
    out[name] =
        ListingStamp{static_cast<uint64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     static_cast<uint64_t>(st.st_ino)};
}

std::string PrefixOf(const std::string& folder) {
    // "logs" becomes "logs/", "logs/" stays as it is, and "" stays empty so names resolve against
    // the working directory.
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

}  // namespace

std::optional<FolderListing> ListFolder(const std::string& folder) {
    // closedir runs on every return through the unique_ptr.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return std::nullopt;
    FolderListing out;
    const std::string prefix = PrefixOf(folder);
    while (const dirent* e = ::readdir(dir.get())) AddListed(prefix, e->d_name, out);
    return out;
}

FolderListing ListSome(const std::string& folder, const std::set<std::string>& names) {
    FolderListing out;
    const std::string prefix = PrefixOf(folder);
    for (const std::string& name : names)
        // A name from an event is one entry of the folder, never a path.
        if (!name.empty() && name.find('/') == std::string::npos) AddListed(prefix, name, out);
    return out;
}

std::optional<int> SettleMsOf(std::string_view text) {
    int ms = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), ms);
    // "2000" gives 2000. "2000ms" fails because ptr stops short of the end, "0" is below 1, and a
    // value too big for int sets ec.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || ms < 1 ||
        ms > kMaxSettleMs)
        return std::nullopt;
    return ms;
}

std::chrono::milliseconds LoadSettleTime(const std::string& iniPath) {
    const std::optional<std::string> text = IniFile::Load(iniPath).Get("VIEW", "SETTLE_MS");
    return std::chrono::milliseconds(text ? SettleMsOf(*text).value_or(kDefaultSettleMs)
                                          : kDefaultSettleMs);
}

bool EndsWithLineEnd(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened counts as finished, so it is never held.
    if (fd < 0) return true;
    struct stat st {};
    char last = '\n';
    // An empty file or a failed read keeps '\n', so neither is treated as unfinished.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)
        last = '\n';
    ::close(fd);
    // Both LF and CR line endings count as a finished line.
    return last == '\n' || last == '\r';
}

SettleTracker::SettleTracker(std::chrono::milliseconds settle) : settle_(settle) {}

void SettleTracker::Baseline(const FolderListing& listing, Clock::time_point now) {
    files_.clear();
    closed_.clear();
    // Baseline entries are already complete and held, and everComplete makes a later rewrite
    // report again=true.
    for (const auto& [name, stamp] : listing) files_[name] = Entry{stamp, now, true, true};
}

void SettleTracker::Closed(const std::string& name) { closed_.insert(name); }

std::vector<WatchEvent> SettleTracker::Update(const FolderListing& listing, Clock::time_point now) {
    std::vector<WatchEvent> removed;
    // files_ is a map, so removals come out in name order before any completions.
    for (auto it = files_.begin(); it != files_.end();) {
        if (listing.count(it->first)) {
            ++it;
            continue;
        }
        removed.push_back({WatchEvent::Kind::Removed, it->first, false});
        it = files_.erase(it);
    }
    std::vector<WatchEvent> completed = Complete(listing, now);
    removed.insert(removed.end(), completed.begin(), completed.end());
    return removed;
}

std::vector<WatchEvent> SettleTracker::UpdateSome(const std::set<std::string>& lookedAt,
                                                  const FolderListing& some,
                                                  Clock::time_point now) {
    std::vector<WatchEvent> removed;
    for (const std::string& name : lookedAt) {
        if (some.count(name)) continue;
        if (files_.erase(name)) removed.push_back({WatchEvent::Kind::Removed, name, false});
    }
    std::vector<WatchEvent> completed = Complete(some, now);
    removed.insert(removed.end(), completed.begin(), completed.end());
    return removed;
}

std::vector<WatchEvent> SettleTracker::Complete(const FolderListing& listing,
                                                Clock::time_point now) {
    std::vector<WatchEvent> completed;
    for (const auto& [name, stamp] : listing) {
        // A new name starts its settle clock now. With a 2000 ms settle and a first sighting at
        // t=0, nothing is reported at t=1500 and Completed is reported at t=2000, unless a close
        // came first.
        auto [it, fresh] = files_.try_emplace(name, Entry{stamp, now, false, false});
        Entry& e = it->second;
        // Any stamp change restarts the clock and clears held, so Hold can act once more on the
        // new state.
        if (!fresh && !(e.stamp == stamp)) {
            e.stamp = stamp;
            e.changed = now;
            e.complete = false;
            e.held = false;
        }
        if (e.complete) continue;
        if (closed_.count(name) || now - e.changed >= settle_) {
            completed.push_back({WatchEvent::Kind::Completed, name, e.everComplete});
            e.complete = e.everComplete = true;
        }
    }
    // Closes are dropped after every pass, including closes for names this listing did not
    // contain.
    closed_.clear();
    return completed;
}

bool SettleTracker::Hold(const WatchEvent& done, Clock::time_point now) {
    const auto it = files_.find(done.name);
    // Hold does nothing when the name is unknown, not complete, or already held in this state.
    if (it == files_.end() || !it->second.complete || it->second.held) return false;
    Entry& e = it->second;
    e.complete = false;
    // Complete has just set everComplete, so restoring done.again makes the later completion carry
    // the same again flag.
    e.everComplete = done.again;
    e.changed = now;
    e.held = true;
    return true;
}

bool SettleTracker::HoldUnfinished(const std::string& folder, const WatchEvent& done,
                                   Clock::time_point now) {
    // Hold is reached only when the file's last byte is not a line end.
    return !EndsWithLineEnd(JoinPath(folder, done.name)) && Hold(done, now);
}

std::optional<SettleTracker::Clock::time_point> SettleTracker::NextDeadline() const {
    std::optional<Clock::time_point> next;
    for (const auto& [name, e] : files_)
        if (!e.complete && (!next || e.changed + settle_ < *next)) next = e.changed + settle_;
    return next;
}

std::set<std::string> SettleTracker::WaitingNames() const {
    std::set<std::string> names;
    for (const auto& [name, e] : files_)
        if (!e.complete) names.insert(name);
    return names;
}

std::vector<WatchEvent> SettleTracker::LookAtNamed(const std::string& folder,
                                                   std::set<std::string> named,
                                                   Clock::time_point now) {
    const std::set<std::string> waiting = WaitingNames();
    // Waiting names are added so that files still settling are checked even when no notice names
    // them.
    named.insert(waiting.begin(), waiting.end());
    return UpdateSome(named, ListSome(folder, named), now);
}

size_t SettleTracker::Waiting() const {
    size_t n = 0;
    for (const auto& [name, e] : files_) n += e.complete ? 0 : 1;
    return n;
}

}  // namespace vx
