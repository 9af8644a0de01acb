#pragma once
// A reference weld: a tolerance band around the curves of a few good welds,
// aligned on their arc start, and the judgement of a weld against it.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/metrics.h"
#include "settings/weld_wave_setting.h"
#include "wavefile/wave_tables.h"

namespace vx {

// Half width of the band: max(absolute, relative/100 x |mean|).
struct Tolerance {
    double absolute = 0;
    double relativePct = 0;
    bool operator==(const Tolerance&) const = default;
};

// Section REFERENCE: CURRENT_TOL, VOLTAGE_TOL, WIRE_FEED_TOL as "A,R".
inline constexpr std::array<Tolerance, 3> kDefaultTolerances{{{10, 5}, {1, 5}, {0.5, 5}}};

// One quantity's band: per grid point its mean and the band around it.
struct ReferenceBand {
    std::vector<double> mean, low, high;
    bool operator==(const ReferenceBand&) const = default;
};

struct Reference {
    std::vector<std::string> taught;  // the files it was taught from
    std::array<Tolerance, 3> tolerance = kDefaultTolerances;
    double stepMs = 10;  // grid point r lies at r x stepMs after the arc start
    double meanArcTimeMs = 0;
    size_t rows = 0;
    // By quantity; none when a taught weld lacks the quantity.
    std::array<std::optional<ReferenceBand>, 3> band;
    bool operator==(const Reference&) const = default;
};

// A weld as teaching and judging read it: its samples in time order, its
// layout and its whole-file metrics (arc start and end, interval, arc time).
struct WeldCurves {
    std::string path;
    const WaveColumns* samples = nullptr;
    uint8_t layout = 0;
    const WeldMetrics* metrics = nullptr;
};

// Why a weld cannot be taught from.
enum class TeachProblem { Unreadable, NotWave, NoCurrent, NoArc };
// As --teach says it: "cannot be read", "is no wave file", "has no current",
// "has no arc".
std::string TeachProblemText(TeachProblem p);
// None when the weld can be taught from. A weld without samples or metrics
// cannot be read.
std::optional<TeachProblem> TeachProblemOf(const WeldCurves& w);
// Why a weld cannot be taught from, as text; empty when it can.
std::string TeachRefusal(const WeldCurves& w);

// Teaches from welds[0..n) (n >= 1, each without a TeachRefusal). The grid
// step is the first weld's sampling interval; the grid runs while at least
// one weld's arc lasts. A quantity is taught only when every weld has it.
Reference Teach(const std::vector<WeldCurves>& welds, const std::array<Tolerance, 3>& tolerance);

struct QuantityJudgement {
    double outsidePct = 0;       // share of the arc time spent outside the band
    double maxExcursion = 0;     // largest distance beyond the band
    std::optional<double> atMs;  // the weld's time of that sample; none without one
    bool operator==(const QuantityJudgement&) const = default;
};

struct ReferenceJudgement {
    double arcTimeDiffMs = 0;
    // By quantity; none when the weld or the reference lacks it.
    std::array<std::optional<QuantityJudgement>, 3> quantity;
    bool operator==(const ReferenceJudgement&) const = default;
    // The largest outside_pct of the three; none when no quantity is judged.
    std::optional<double> MaxOutsidePct() const;
};

// Where a quantity was outside its band: the weld's own times, each span
// from an outside sample's time to the end of its hold; touching spans joined.
struct OutsideSpan {
    double from = 0, to = 0;
    bool operator==(const OutsideSpan&) const = default;
};
using OutsideSpans = std::array<std::vector<OutsideSpan>, 3>;

// None when the weld has no arc-on sample (or no current). `params` must be
// those its metrics were made with (the arc threshold decides "on"). With
// `spans`, also where each judged quantity was outside.
std::optional<ReferenceJudgement> Judge(const Reference& ref, const WeldCurves& w,
                                        const AnalysisParams& params,
                                        OutsideSpans* spans = nullptr);

}  // namespace vx
