/*
 * Turns the kernel's inotify notices for one folder into a set of changed file names and a flag
 * saying whether the folder still exists. The constructor registers the watch, and Drain reads
 * every queued notice without blocking. When the watch cannot be set up, fd_ stays -1, Drain
 * reports the folder as present, and callers rely on listings alone.
 */
#include "watch/folder_events.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace vx {

FolderEvents::FolderEvents(const std::string& folder, Notices notices) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    // IN_ONLYDIR makes the watch fail on a non-directory, which leaves fd_ at -1.
    uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (notices == Notices::Any) mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM;
    if (::inotify_add_watch(fd_, folder.c_str(), mask) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FolderEvents::~FolderEvents() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderEvents::Drain(std::set<std::string>& names) {
    if (fd_ < 0) return true;
    // The alignment lets each record in the buffer be read through an inotify_event pointer.
    alignas(inotify_event) char buf[16384];
    bool folderThere = true;
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        // The descriptor is non-blocking, so once the queue is empty read returns -1 and the loop
        // ends.
        if (n <= 0) break;  // EAGAIN: all read
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                folderThere = false;
            // IN_Q_OVERFLOW has no name: the next whole listing tells.
            if (e->len > 0 &&
                (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM)))
                names.insert(e->name);
            // Each record is the fixed header plus len bytes of padded name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    return folderThere;
}

}  // namespace vx
