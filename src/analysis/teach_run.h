#pragma once
// `varmonix --teach OUT FILE...`: a reference weld taught from good welds.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "analysis/reference.h"

namespace vx {

struct TeachOptions {
    std::string settingsPath;  // scales, time-column names, analysis parameters, tolerances
    std::string outPath;       // the reference file, replaced atomically
    std::vector<std::string> files;
};

// A file that cannot be taught from, and why.
struct RefusedWeld {
    std::string path;
    TeachProblem why;
    bool operator==(const RefusedWeld&) const = default;
};

struct TaughtFiles {
    std::optional<Reference> reference;  // none when a file was refused, or none was given
    std::vector<RefusedWeld> refused;    // in the order given
};

// Reads every file and teaches from all of them with the analysis parameters
// and tolerances of the settings file; nothing is taught unless each one can
// be read and has an arc. Throws what reading throws (out of memory).
TaughtFiles TeachFromFiles(const std::string& settingsPath, const std::vector<std::string>& files);

// Teaches from every file; writes nothing unless each one could be read and
// has an arc (each that fails is named on `err`). Returns 0, or 1 when a file
// failed or OUT could not be written. Never throws.
int RunTeach(const TeachOptions& o, std::ostream& err);

}  // namespace vx
