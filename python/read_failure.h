#pragma once
// Why a wave file the reader refused could not be read: the reader only says
// that it could not, but a caller of the module needs the cause.
#include <string>

namespace vx::py {

struct ReadFailure {
    // The errno of the failing call; 0 when the file opened and read cleanly
    // but holds no line, or when it is no regular file (see notRegular).
    int error = 0;
    bool notRegular = false;  // a FIFO, socket or device: never opened
};

// Looks at `path` again, the way the reader opens files: stat, open without
// blocking, read to the end. Called only after a refused read, so a second
// read of the (then small or unreadable) file costs nothing that matters.
ReadFailure FindReadFailure(const std::string& path);

}  // namespace vx::py
