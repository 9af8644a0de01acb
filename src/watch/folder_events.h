#pragma once
// The system's notices of what happens in a folder (inotify): the names of
// its files that changed, and whether the folder itself is still there.
// Where there are none (a limit reached, a network file system), fd() is -1
// and only listings of the folder tell.
#include <set>
#include <string>

namespace vx {

class FolderEvents {
  public:
    enum class Notices {
        Finished,  // files closed after writing, or renamed into the folder
        Any,       // also files created, removed, or renamed away
    };
    FolderEvents(const std::string& folder, Notices notices);
    ~FolderEvents();
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // Readable when notices are waiting; -1 without notices.
    int fd() const { return fd_; }

    // Reads every notice there is, the names they concern into `names`.
    // False when the folder itself is gone (removed, moved away, its file
    // system unmounted).
    bool Drain(std::set<std::string>& names);

  private:
    int fd_ = -1;
};

}  // namespace vx
