#include "store/fingerprint.h"

#include <cstdint>
#include <cstdio>

#include "analysis/analysis_settings.h"
#include "analysis/metrics_output.h"
#include "analysis/reference_file.h"
#include "common/number_text.h"

namespace vx {
namespace {

// Raised when the figures of the same file and settings change (a fix in
// how a figure is measured), so that older records are measured again.
constexpr int kMeasureRevision = 2;  // 2: one pass, spread about the first values

}  // namespace

std::string FingerprintText(const std::vector<std::string>& acceptedNames,
                            const AnalysisParams& params, const Limits& limits,
                            const Reference* ref) {
    std::string t = "REVISION=" + std::to_string(kMeasureRevision) + "\n";
    t += "RECORD=";
    for (const std::string& c : MetricsCsvColumns()) t += c + ' ';
    t += '\n';
    // Names may hold any byte but a line end; their count keeps "a b" apart
    // from "a" and "b".
    t += "FORMAT.CHECK=" + std::to_string(acceptedNames.size());
    for (const std::string& n : acceptedNames) t += '\t' + n;
    t += '\n';
    for (const AnalysisKey& k : kAnalysisKeys)
        t += std::string("ANALYSIS.") + k.name + "=" + ShortestText(params.*k.member) + "\n";
    for (int i = 0; i < kLimitCount; ++i)
        t += std::string("LIMITS.") + kLimitKeys[i].name + "=" + BoundText(limits.bound[i]) + "\n";
    // Only with a reference, so that the records of runs without one stay
    // matched by what they were stored under.
    if (ref) t += "REFERENCE=" + Fingerprint(ReferenceText(*ref)) + "\n";
    return t;
}

std::string Fingerprint(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

}  // namespace vx
