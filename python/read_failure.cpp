/*
 * Finds why a file could not be read by checking it again: stat it, give EISDIR for a directory,
 * flag any other non-regular file without opening it, then open it without blocking and read it to
 * the end, keeping the errno of the failing call.
 */
#include "read_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vx::py {

ReadFailure FindReadFailure(const std::string& path) {
    ReadFailure f;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        f.error = errno;
        return f;
    }
    if (S_ISDIR(st.st_mode)) {
        f.error = EISDIR;
        return f;
    }
    if (!S_ISREG(st.st_mode)) {
        // Opening a FIFO could block or steal a writer's data.
        f.notRegular = true;
        return f;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        f.error = errno;
        return f;
    }
    char buf[1 << 16];
    for (;;) {
        const ssize_t r = ::read(fd, buf, sizeof buf);
        // The bytes are thrown away. Only whether reading reaches end of file without an error
        // matters.
        if (r > 0) continue;
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) f.error = errno;
        break;
    }
    ::close(fd);
    return f;
}

}  // namespace vx::py
