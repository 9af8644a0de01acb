/*
 * Teaches a reference band from several welds and judges a weld against it. Teach aligns each weld
 * at its arc start and samples each quantity every weld has on a grid of stepMs, the first weld's
 * interval. For each grid row it stores the mean across welds and a band from the lowest to the
 * highest value, widened by the tolerance. Judge walks a weld's samples whose current is at or
 * above the arc threshold and maps each to a grid row from the weld's own arc start. It adds up,
 * per quantity, the hold time spent outside the band, optionally recording merged outside spans.
 */
#include "analysis/reference.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

// The value columns of a weld by quantity, null for one it lacks.
std::array<const double*, 3> QuantityValues(const WeldCurves& w) {
    // Used() values 0, 1 and 2 pick y1, y2 and y3. Any other value leaves the quantity null.
    const std::array<QuantityColumns, 3> cols = ColumnsOfLayout(w.layout);
    const WaveColumns& s = *w.samples;
    std::array<const double*, 3> v{};
    for (int q = 0; q < 3; ++q) {
        const int c = cols[q].Used();
        v[q] = c == 0 ? s.y1.data() : c == 1 ? s.y2.data() : c == 2 ? s.y3.data() : nullptr;
    }
    return v;
}

struct ArcSpan {
    double start = 0, duration = 0;
};

std::optional<ArcSpan> ArcOf(const WeldCurves& w) {
    // Missing metrics or arc stats give no span.
    if (!w.metrics || !w.metrics->arc) return std::nullopt;
    const ArcStats& arc = *w.metrics->arc;
    if (!arc.startMs || !arc.endMs) return std::nullopt;
    // Start 200 ms and end 1420 ms give a 1220 ms duration.
    return ArcSpan{*arc.startMs, *arc.endMs - *arc.startMs};
}

// Grid points g = r x step with g below the longest arc, at most
// kMaxGridRows: an absurd arc (times far apart, or infinite) would otherwise
// ask for more memory than there is, or never end the count.
constexpr double kMaxGridRows = 1e6;

size_t GridRows(double longest, double step) {
    // The negated comparisons also reject NaN, not only zero and negatives.
    if (!(longest > 0) || !(step > 0)) return 0;
    // A ratio that is too large, infinite or NaN caps at kMaxGridRows.
    if (!(longest / step < kMaxGridRows)) return static_cast<size_t>(kMaxGridRows);
    // The two loops correct floating-point error so that rows counts the r with r x step <
    // longest. Longest 1000 and step 0.3: ceil gives 3334, 3333 x 0.3 = 999.9 is below 1000, and
    // 3334 x 0.3 is not, so 3334 stays.
    auto rows = static_cast<size_t>(std::ceil(longest / step));
    while (rows > 0 && static_cast<double>(rows - 1) * step >= longest) --rows;
    while (static_cast<double>(rows) * step < longest) ++rows;
    return rows;
}

}  // namespace

std::string TeachProblemText(TeachProblem p) {
    switch (p) {
        case TeachProblem::Unreadable:
            return "cannot be read";
        case TeachProblem::NotWave:
            return "is no wave file";
        case TeachProblem::NoCurrent:
            return "has no current";
        case TeachProblem::NoArc:
            return "has no arc";
    }
    return {};
}

std::optional<TeachProblem> TeachProblemOf(const WeldCurves& w) {
    // Missing samples or metrics mean unreadable. Missing arc stats mean no current.
    if (!w.samples || !w.metrics) return TeachProblem::Unreadable;
    if (!w.metrics->arc) return TeachProblem::NoCurrent;
    if (!ArcOf(w)) return TeachProblem::NoArc;
    return std::nullopt;
}

std::string TeachRefusal(const WeldCurves& w) {
    const std::optional<TeachProblem> p = TeachProblemOf(w);
    // Empty text means the weld can be taught.
    return p ? TeachProblemText(*p) : std::string();
}

Reference Teach(const std::vector<WeldCurves>& welds, const std::array<Tolerance, 3>& tolerance) {
    Reference ref;
    ref.tolerance = tolerance;
    // With no weld the reference holds only the tolerance: zero rows and no band.
    if (welds.empty()) return ref;
    // The grid step comes from the first weld alone.
    ref.stepMs = welds.front().metrics->intervalMs;

    std::vector<ArcSpan> arcs;
    double longest = 0, arcTime = 0;
    std::array<bool, 3> everyWeld{true, true, true};
    for (const WeldCurves& w : welds) {
        ref.taught.push_back(w.path);
        // Every weld here must have an arc span, i.e. TeachProblemOf gives nothing for it.
        arcs.push_back(*ArcOf(w));
        longest = std::max(longest, arcs.back().duration);
        arcTime += w.metrics->arc->timeMs;
        const auto values = QuantityValues(w);
        // A quantity gets a band only if every weld has it.
        for (int q = 0; q < 3; ++q) everyWeld[q] = everyWeld[q] && values[q];
    }
    ref.meanArcTimeMs = arcTime / static_cast<double>(welds.size());
    ref.rows = GridRows(longest, ref.stepMs);

    std::array<std::vector<double>, 3> sum, lo, hi;
    // count[r] is the number of welds whose arc reaches grid point r, so late rows average over
    // fewer welds.
    std::vector<int> count(ref.rows, 0);
    for (int q = 0; q < 3; ++q) {
        if (!everyWeld[q]) continue;
        sum[q].assign(ref.rows, 0);
        // Starting at plus and minus infinity lets the first value set each row's extremes.
        lo[q].assign(ref.rows, INFINITY);
        hi[q].assign(ref.rows, -INFINITY);
    }
    for (size_t k = 0; k < welds.size(); ++k) {
        const WeldCurves& w = welds[k];
        const double* t = w.samples->t.data();
        const size_t n = MeasuredSampleCount(*w.samples);
        const auto values = QuantityValues(w);
        // j only moves forward as the grid points grow, so each weld's samples are walked once.
        size_t j = 0;  // the last sample at or before the grid point
        for (size_t r = 0; r < ref.rows; ++r) {
            const double g = static_cast<double>(r) * ref.stepMs;
            // A weld stops adding at grid points past its own arc. Otherwise it takes the last
            // sample at or before start + g: start 100 and g 20 with samples at 110, 118 and 125
            // pick 118.
            if (!(arcs[k].duration > g)) break;
            while (j + 1 < n && t[j + 1] - arcs[k].start <= g) ++j;
            ++count[r];
            for (int q = 0; q < 3; ++q) {
                if (!everyWeld[q]) continue;
                const double x = values[q][j];
                sum[q][r] += x;
                lo[q][r] = std::min(lo[q][r], x);
                hi[q][r] = std::max(hi[q][r], x);
            }
        }
    }
    for (int q = 0; q < 3; ++q) {
        if (!everyWeld[q]) continue;
        ReferenceBand& b = ref.band[q].emplace();
        b.mean.resize(ref.rows);
        b.low.resize(ref.rows);
        b.high.resize(ref.rows);
        for (size_t r = 0; r < ref.rows; ++r) {
            // The weld with the longest arc reaches every row, so count[r] is at least 1.
            const double m = sum[q][r] / count[r];
            // The tolerance is the larger of absolute and relative: mean 200 A with 5 % and 8 A
            // gives max(8, 10) = 10.
            const double tol =
                std::max(tolerance[q].absolute, tolerance[q].relativePct / 100 * std::abs(m));
            b.mean[r] = m;
            // The band is the envelope of the taught values, widened by tol on both sides.
            b.low[r] = lo[q][r] - tol;
            b.high[r] = hi[q][r] + tol;
        }
    }
    return ref;
}

std::optional<double> ReferenceJudgement::MaxOutsidePct() const {
    // Quantities not judged are skipped. With none judged the result is nullopt.
    std::optional<double> most;
    for (const auto& q : quantity)
        if (q && (!most || q->outsidePct > *most)) most = q->outsidePct;
    return most;
}

namespace {

// Spans arrive in time order, so one that overlaps or touches the last extends it: [10,12] then
// [12,14] gives [10,14].
void AddSpan(std::vector<OutsideSpan>& spans, double from, double to) {
    if (!spans.empty() && from <= spans.back().to)
        spans.back().to = std::max(spans.back().to, to);
    else
        spans.push_back({from, to});
}

}  // namespace

std::optional<ReferenceJudgement> Judge(const Reference& ref, const WeldCurves& w,
                                        const AnalysisParams& params, OutsideSpans* spans) {
    const std::optional<ArcSpan> arc = ArcOf(w);
    // A weld without an arc span, samples or current is not judged.
    if (!arc || !w.samples) return std::nullopt;
    const auto values = QuantityValues(w);
    const double* current = values[kCurrent];
    if (!current) return std::nullopt;

    const double* t = w.samples->t.data();
    const size_t n = MeasuredSampleCount(*w.samples);
    const double interval = w.metrics->intervalMs;
    if (spans) *spans = {};
    std::array<bool, 3> judged{};
    // A quantity is judged only when the weld has it and the reference has a band for it.
    for (int q = 0; q < 3; ++q) judged[q] = values[q] && ref.band[q];

    ReferenceJudgement j;
    std::array<double, 3> outside{0, 0, 0};
    std::array<QuantityJudgement, 3> figures{};
    double onTime = 0;
    for (size_t i = 0; i < n; ++i) {
        // The negated test also skips NaN current. Only arc samples add to the on time.
        if (!(current[i] >= params.arcThreshold)) continue;
        const double dt = HoldMs(t, n, interval, i);
        onTime += dt;
        // Truncation is floor for the aligned times that have a row; a
        // library floor per sample would cost more than the rest.
        const double row = (t[i] - arc->start) / ref.stepMs;
        // Beyond the taught arc there is no band: the sample is outside.
        const bool beyond = !(row >= 0 && row < static_cast<double>(ref.rows));
        // r is only read for samples within the taught rows.
        const auto r = beyond ? 0 : static_cast<size_t>(row);
        for (int q = 0; q < 3; ++q) {
            if (!judged[q]) continue;
            if (beyond) {
                outside[q] += dt;
                if (spans) AddSpan((*spans)[q], t[i], t[i] + dt);
                continue;
            }
            const double x = values[q][i];
            const double below = ref.band[q]->low[r] - x, above = x - ref.band[q]->high[r];
            const double excursion = std::max(below, above);
            // excursion is the distance past the nearer band edge. It is zero or negative inside
            // the band, and NaN is skipped.
            if (!(excursion > 0)) continue;
            outside[q] += dt;
            if (spans) AddSpan((*spans)[q], t[i], t[i] + dt);
            // Beyond samples never set the largest excursion; only in-band rows do.
            if (excursion > figures[q].maxExcursion) {
                figures[q].maxExcursion = excursion;
                figures[q].atMs = t[i];
            }
        }
    }
    for (int q = 0; q < 3; ++q) {
        if (!judged[q]) continue;
        // 30 ms outside of 1200 ms on time gives 2.5 %. Without on time the share is 0.
        figures[q].outsidePct = onTime > 0 ? 100 * outside[q] / onTime : 0;
        j.quantity[q] = figures[q];
    }
    // Positive when this weld's arc is longer than the taught mean.
    j.arcTimeDiffMs = w.metrics->arc->timeMs - ref.meanArcTimeMs;
    return j;
}

}  // namespace vx
