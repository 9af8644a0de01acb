#pragma once
// The fingerprint of what shapes a weld's record besides the file itself:
// the accepted time-column names, the analysis parameters, the limits and
// the record's fields. A stored record is only reused under the same one.
#include <string>
#include <vector>

#include "analysis/limits.h"
#include "analysis/metrics.h"
#include "analysis/reference.h"

namespace vx {

// The canonical text hashed: one "SECTION.KEY=value" line per setting, with
// parsed values (shortest round-trip numbers, limits as "min,max"), so that
// spelling, order and comments in the settings file do not matter.
// With a reference, also the reference's own text: welds are judged again
// when it is taught anew, whatever its file is called.
std::string FingerprintText(const std::vector<std::string>& acceptedNames,
                            const AnalysisParams& params, const Limits& limits,
                            const Reference* ref = nullptr);

// 16 hex digits of a 64-bit FNV-1a hash of the text: it tells settings
// apart, it is no protection against anyone.
std::string Fingerprint(const std::string& text);

inline std::string SettingsFingerprint(const std::vector<std::string>& acceptedNames,
                                       const AnalysisParams& params, const Limits& limits,
                                       const Reference* ref = nullptr) {
    return Fingerprint(FingerprintText(acceptedNames, params, limits, ref));
}

}  // namespace vx
