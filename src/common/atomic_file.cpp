/*
 * Replaces a file in one step by way of a hidden temporary in the same directory. AtomicFile makes
 * the temporary, Write fills it, and Commit syncs, closes and renames it over the target. If the
 * work is not completed, Fail or the destructor removes the temporary. The temporary-file calls go
 * through FileOps so that they can be replaced, with SystemFileOps as the shared default.
 * WriteFileAtomically runs the whole sequence for one buffer.
 */
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vx {
namespace {

// An errno of 0 gives "unknown error" instead of the text for success.
std::string ErrnoText(int err) { return err ? std::strerror(err) : "unknown error"; }

// The process's umask, read from /proc: umask() can only read it by setting
// it, which would race with files made on other threads meanwhile.
std::optional<mode_t> ProcUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) {
            try {
                // The line reads like "Umask:\t0022". The value after the six-character prefix is
                // parsed as octal, with leading whitespace skipped, and limited to the permission
                // bits.
                return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
    return std::nullopt;
}

// A new file gets 0666 without the umask's bits: a umask of 022 gives 0644.
mode_t NewFileMode() {
    if (const std::optional<mode_t> mask = ProcUmask()) return 0666 & ~*mask;
    // Without /proc: read it by setting it, once, restoring it at once.
    static const mode_t mask = [] {
        const mode_t m = ::umask(022);
        ::umask(m);
        return m;
    }();
    return 0666 & ~mask;
}

}  // namespace

int FileOps::MakeTemp(std::string& pathTemplate) {
    return ::mkostemp(pathTemplate.data(), O_CLOEXEC);
}
long FileOps::Write(int fd, const char* data, size_t size) { return ::write(fd, data, size); }
int FileOps::Sync(int fd) { return ::fsync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}
int FileOps::Unlink(const std::string& path) { return ::unlink(path.c_str()); }

FileOps& SystemFileOps() {
    static FileOps ops;
    return ops;
}

FileWriteError::FileWriteError(std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

AtomicFile::AtomicFile(const std::string& path, FileOps& ops)
    : ops_(ops), path_(path), target_(path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A symbolic link is resolved so that the rename replaces the file it points to, not the link.
    // If it cannot be resolved, the link's own path is used.
    if (fs::is_symlink(path, ec)) {
        fs::path resolved = fs::canonical(path, ec);
        if (!ec) target_ = resolved.string();
    }
    const fs::path tp(target_);
    const std::string base = tp.filename().string();
    // A path ending in "/" has an empty file name and is refused here, before anything is created.
    if (base.empty()) throw FileWriteError(path_, "not a file name");
    dir_ = tp.has_parent_path() ? tp.parent_path().string() : ".";

    // The temporary sits in the target's directory, so the rename stays within one file system.
    // mkostemp replaces the X's in place, leaving tmp_ holding the real name.
    tmp_ = dir_ + "/." + base + ".XXXXXX";
    fd_ = ops_.MakeTemp(tmp_);
    if (fd_ < 0) throw FileWriteError(path_, ErrnoText(errno));

    struct stat st {};
    // An existing regular file keeps its permission bits; otherwise the mode follows the process's
    // umask.
    const mode_t mode = ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                            ? st.st_mode & 07777
                            : NewFileMode();
    (void)::fchmod(fd_, mode);  // mkstemp makes 0600
}

AtomicFile::~AtomicFile() {
    // Without a completed Commit, the open temporary is closed and removed.
    if (done_) return;
    if (fd_ >= 0) ops_.Close(fd_);
    ops_.Unlink(tmp_);
}

void AtomicFile::Fail(int err) {
    if (fd_ >= 0) ops_.Close(fd_);
    fd_ = -1;
    ops_.Unlink(tmp_);
    // Set so the destructor does not close or remove the temporary a second time.
    done_ = true;
    throw FileWriteError(path_, ErrnoText(err));
}

void AtomicFile::Write(std::string_view bytes) {
    if (done_ || fd_ < 0) throw FileWriteError(path_, "written after the end");
    size_t at = 0;
    // Loops over partial writes and retries a write interrupted by a signal. A write of 0 bytes is
    // treated as a full disk.
    while (at < bytes.size()) {
        const long r = ops_.Write(fd_, bytes.data() + at, bytes.size() - at);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) Fail(errno);
        if (r == 0) Fail(ENOSPC);
        at += static_cast<size_t>(r);
    }
}

void AtomicFile::Commit() {
    if (done_ || fd_ < 0) throw FileWriteError(path_, "written after the end");
    if (ops_.Sync(fd_) != 0) Fail(errno);
    const int fd = fd_;
    // Cleared before closing, so a failing close is not closed again by Fail.
    fd_ = -1;
    if (ops_.Close(fd) != 0) Fail(errno);
    // If any step up to the rename fails, Fail removes the temporary and the target is left as it
    // was.
    if (ops_.Rename(tmp_, target_) != 0) Fail(errno);
    done_ = true;
    // Make the rename itself durable; the new file is in place either way.
    const int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        (void)::fsync(dfd);
        ::close(dfd);
    }
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, FileOps& ops) {
    // Returns only after the new contents are in place; every failure comes out as a
    // FileWriteError.
    AtomicFile f(path, ops);
    f.Write(bytes);
    f.Commit();
}

}  // namespace vx
