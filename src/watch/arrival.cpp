/*
 * Measures a weld file whose arrival in a watched folder has completed, judges it against the
 * limits and the reference, and builds the text that names a failure's figures.
 */
#include "watch/arrival.h"

#include "wavefile/folder_scan.h"

namespace vx {

std::optional<ArrivedWeld> MeasureArrival(const std::string& folder, const WatchEvent& completed,
                                          const MetricsContext& c, LineList& lines) {
    ArrivedWeld w;
    w.name = completed.name;
    w.again = completed.again;
    w.file = MeasureFile(JoinPath(folder, completed.name), c.setting, c.accepted, c.params, lines,
                         c.Judging());
    // What the folder scan would not list stays out of the file list.
    if (!w.file.readable || !w.file.waveFile) return std::nullopt;
    const ReferenceJudgement* j = w.file.reference ? &*w.file.reference : nullptr;
    // CheckLimits gets a null pointer when no metrics were computed.
    w.verdict = CheckLimits(c.limits, w.file.metrics ? &*w.file.metrics : nullptr, c.Judging(), j);
    return w;
}

// An arrival without a verdict does not count as failed.
bool Failed(const ArrivedWeld& w) { return w.verdict && !w.verdict->pass; }

std::string FailureText(const ArrivedWeld& w) {
    std::string figures;
    // Figures are joined with ", ", for example "A" and "B" give "A, B".
    const auto add = [&](const std::string& f) { figures += (figures.empty() ? "" : ", ") + f; };
    if (w.verdict) {
        for (int key : w.verdict->failed) add(kLimitKeys[key].figure);
        for (int q : w.verdict->failedReference) add(ReferenceLimitFigure(q));
    }
    // With no verdict, the text ends right after "failed: ".
    return w.name + " failed: " + figures;
}

}  // namespace vx
