#pragma once
// `varmonix --teach OUT FILE...`: a reference weld taught from good welds.
#include <iosfwd>
#include <string>
#include <vector>

namespace vx {

struct TeachOptions {
    std::string settingsPath;  // scales, time-column names, analysis parameters, tolerances
    std::string outPath;       // the reference file, replaced atomically
    std::vector<std::string> files;
};

// Teaches from every file; writes nothing unless each one could be read and
// has an arc (each that fails is named on `err`). Returns 0, or 1 when a file
// failed or OUT could not be written. Never throws.
int RunTeach(const TeachOptions& o, std::ostream& err);

}  // namespace vx
