#pragma once
// The reference band as a chart draws it behind a weld: each judged
// quantity's band on the trace that shows it, aligned on the weld's arc
// start, and where the weld left it.
#include <optional>
#include <vector>

#include "analysis/metrics.h"
#include "analysis/reference.h"
#include "display/chart_band.h"
#include "display/loaded_wave.h"

namespace vx {

struct JudgedWave {
    std::optional<ReferenceJudgement> judgement;
    // Each judged quantity's band on the trace that shows it, aligned on the
    // weld's arc start (trace 3 moved onto trace 1's scale as its samples are).
    std::vector<ChartBand> bands;
};

// Nothing for a weld that cannot be judged (no arc, no current).
JudgedWave JudgeWave(const Reference& ref, const LoadedWave& wave, const WeldMetrics& metrics,
                     const AnalysisParams& params);

}  // namespace vx
