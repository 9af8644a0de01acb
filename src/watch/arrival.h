#pragma once
// A weld that has just completed in a followed folder, measured and judged
// as the folder overview measures and judges its rows.
#include <optional>
#include <string>
#include <vector>

#include "analysis/metrics_run.h"
#include "analysis/overview_table.h"
#include "watch/folder_watch.h"

namespace vx {

struct ArrivedWeld {
    std::string name;
    bool again = false;  // it had been complete before: rewritten or replaced
    FileMetrics file;
    std::optional<LimitVerdict> verdict;  // null while no limit is set
};

// `name` of `folder` measured with `c` and judged against its limits (and
// its reference, when one is in use); none when the file is no wave file
// the file list would show.
std::optional<ArrivedWeld> MeasureArrival(const std::string& folder, const WatchEvent& completed,
                                          const MetricsContext& c, LineList& lines);

// True when the weld fails a set limit.
bool Failed(const ArrivedWeld& w);

// "000123.csv failed: current.mean, arc.breaks": the weld's name and the
// figures that failed, as the --metrics record names them.
std::string FailureText(const ArrivedWeld& w);

}  // namespace vx
