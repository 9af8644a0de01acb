#pragma once
// `varmonix --watch FOLDER`: no window; the --metrics record of each weld
// the power source finishes in its data-log folder, one line as it completes,
// for a line's data system or a script to read from a pipe.
#include <signal.h>

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

#include "analysis/metrics_run.h"

namespace vx {

struct WatchOptions {
    std::string folder;
    // settingsPath, csv and reuse as --metrics takes them; paths unused.
    MetricsOptions metrics;
    // --settle; none: SETTLE_MS of section VIEW of the settings file.
    std::optional<std::chrono::milliseconds> settle;
    bool newOnly = false;  // no records for the files already there
    // Readable: the run ends after the record in hand (the self-pipe of
    // StopSignals); -1 for none.
    int stopFd = -1;
    // How often the folder is listed again, whatever the events: a network
    // share reports none. In between, an event looks at its own file (and
    // the files still settling) only.
    std::chrono::milliseconds pollEvery{2000};
};

// First the records of the wave files already there, in the order of the
// viewer's file list (none with newOnly), then one record for each wave file
// as it completes, in the same form as --metrics (CSV: the header once, first),
// each flushed as it is written. A file that changes after it was complete
// gives a new record once it is complete again; a removed one gives none.
//
// Complete means: closed by its writer or renamed into the folder (where the
// system reports it), or unchanged for the settle time. A file completed by
// settling whose last line has no line end waits one more settle time (a
// writer that has stalled mid-line), then counts as it is. Files changed
// within the settle time before the start are taken as still being written:
// they get their record once complete, even with newOnly.
//
// Returns when stopFd is readable: 0, or 1 when a reference is set and
// could not be read. 1 with a message on `err` when the folder cannot be
// read at the start or later, or is gone; 1 without one when `out` fails
// (a reader that closed the pipe). Never throws.
int RunWatch(const WatchOptions& o, std::ostream& out, std::ostream& err);

// RunWatch with the records of `storeFile`, or without a store when none.
int RunWatchWithStore(WatchOptions o, const std::optional<std::string>& storeFile,
                      std::ostream& out, std::ostream& err);

// While it lives, SIGINT and SIGTERM make Fd() readable instead of ending the
// process, and a write to a closed pipe fails instead of killing it. The
// earlier handlers come back when it is destroyed. One at a time.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int Fd() const { return pipe_[0]; }  // -1 when no pipe could be had
    bool Installed() const { return installed_; }

  private:
    int pipe_[2] = {-1, -1};
    bool installed_ = false;
    struct sigaction oldInt_ {
    }, oldTerm_{}, oldPipe_{};
};

}  // namespace vx
