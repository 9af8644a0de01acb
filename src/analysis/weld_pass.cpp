#include "analysis/weld_pass.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <numbers>
#include <utility>

namespace vx {
namespace {

constexpr double kNoIntervalMs = 10;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kStandIn = 3;  // the time column, read where a row lacks a quantity
// Linear search finds a class faster than hashing while there are few.
constexpr size_t kClassesSearched = 8;

std::optional<double> Finite(double x) {
    return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

// Lower median of the (value, count) pairs, sorted here.
double LowerMedian(std::vector<std::pair<double, size_t>>& counts, size_t total) {
    std::sort(counts.begin(), counts.end());
    const size_t k = (total - 1) / 2;
    size_t seen = 0;
    for (const auto& [value, n] : counts) {
        seen += n;
        if (seen > k) return value;
    }
    return counts.back().first;
}

}  // namespace

double SampleIntervalOf(const double* t, size_t n) {
    // Most logs have one step only, which needs no sorting.
    double step = 0;
    size_t m = 0;
    bool oneStep = true;
    for (size_t i = 1; i < n; ++i) {
        const double d = t[i] - t[i - 1];
        if (!(d > 0)) continue;
        if (m++ == 0) step = d;
        oneStep = oneStep && d == step;
    }
    if (m == 0) return kNoIntervalMs;
    if (oneStep) return step;
    std::vector<double> diffs;
    diffs.reserve(m);
    for (size_t i = 1; i < n; ++i)
        if (t[i] - t[i - 1] > 0) diffs.push_back(t[i] - t[i - 1]);
    const auto mid = diffs.begin() + static_cast<std::ptrdiff_t>((m - 1) / 2);
    std::nth_element(diffs.begin(), mid, diffs.end());
    return *mid;
}

WeldPass::WeldPass(uint8_t layout, const AnalysisParams& p, double t1, const Reference* ref)
    : params_(p), layout_(layout), t1_(t1), ref_(ref) {
    const std::array<QuantityColumns, 3> cols = ColumnsOfLayout(layout);
    const auto column = [](int c) { return c >= 0 ? c : kStandIn; };
    anyPaired_ = false;
    for (int q = 0; q < 3; ++q) {
        present_[q] = cols[q].Present();
        paired_[q] = cols[q].command >= 0 && cols[q].measured >= 0;
        anyPaired_ = anyPaired_ || paired_[q];
        x_[q] = column(cols[q].Used());
        set_[q] = column(paired_[q] ? cols[q].command : -1);
        actual_[q] = column(paired_[q] ? cols[q].measured : -1);
        run_.min[q] = kInf;
        run_.max[q] = -kInf;
        judged_[q] = ref && present_[q] && ref->band[q];
    }
    hasArc_ = present_[kCurrent];
    hasPower_ = cols[kCurrent].measured >= 0 && cols[kVoltage].measured >= 0;
    u_ = column(hasPower_ ? cols[kVoltage].measured : -1);
    i_ = column(hasPower_ ? cols[kCurrent].measured : -1);
    // Without a current every sample is selected.
    threshold_ = hasArc_ ? p.arcThreshold : -kInf;
    if (!hasArc_) ref_ = nullptr;  // nothing to align a reference on
}

size_t WeldPass::ClassOf(double diff) {
    if (!classes_.empty() && classes_[lastClass_].diff == diff) return lastClass_;
    if (classes_.size() <= kClassesSearched) {
        for (size_t k = 0; k < classes_.size(); ++k)
            if (classes_[k].diff == diff) return lastClass_ = k;
        if (classes_.size() == kClassesSearched)
            for (size_t k = 0; k < classes_.size(); ++k) classIndex_.emplace(classes_[k].diff, k);
    } else if (const auto it = classIndex_.find(diff); it != classIndex_.end()) {
        return lastClass_ = it->second;
    }
    lastClass_ = classes_.size();
    if (lastClass_ >= kClassesSearched) classIndex_.emplace(diff, lastClass_);
    classes_.emplace_back().diff = diff;
    return lastClass_;
}

WeldPass::Columns WeldPass::ColumnsOf(const double* y1, const double* y2, const double* y3,
                                      const double* t) const {
    const double* col[4] = {y1, y2, y3, t};
    Columns c;
    c.t = t;
    for (int q = 0; q < 3; ++q) {
        c.x[q] = col[x_[q]];
        c.set[q] = col[set_[q]];
        c.actual[q] = col[actual_[q]];
    }
    c.u = col[u_];
    c.i = col[i_];
    for (int q = 0; q < 3; ++q) {
        const bool judged = ref_ && judged_[q];
        c.low[q] = judged ? ref_->band[q]->low.data() : nullptr;
        c.high[q] = judged ? ref_->band[q]->high.data() : nullptr;
    }
    c.rows = ref_ ? static_cast<double>(ref_->rows) : 0;
    c.step = ref_ ? ref_->stepMs : 1;
    return c;
}

// A selected sample's values into its class's sums and the running figures.
// The class and the running figures are the caller's locals: no column can
// alias them, so they stay in registers.
template <bool kDeviation, bool kJudge>
inline __attribute__((always_inline)) void WeldPass::Sum(const Columns& c, size_t i,
                                                         WeightClass& cls, Running& run) const {
#pragma GCC unroll 3
    for (int q = 0; q < 3; ++q) {
        const double v = c.x[q][i];
        const double d = v - run.shift[q];
        cls.s1[q] += d;
        cls.s2[q] += d * d;
        run.min[q] = std::min(run.min[q], v);
        run.max[q] = std::max(run.max[q], v);
        if constexpr (kDeviation) {
            const double a = std::abs(c.actual[q][i] - c.set[q][i]);
            cls.dev[q] += a;
            run.devMax[q] = std::max(run.devMax[q], a);
        }
    }
    cls.power += c.u[i] * c.i[i];
    if constexpr (kJudge) JudgeOne(c, i, cls, run);
}

// A selected sample against the reference's band at its row.
inline __attribute__((always_inline)) void WeldPass::JudgeOne(const Columns& c, size_t i,
                                                              WeightClass& cls, Running& run) {
    const double t = c.t[i];
    // Truncation is floor for the aligned times that have a row.
    const double row = (t - run.startMs) / c.step;
    // Beyond the taught arc there is no band: the sample is outside.
    const bool beyond = !(row >= 0 && row < c.rows);
    const auto r = beyond ? 0 : static_cast<size_t>(row);
    for (int q = 0; q < 3; ++q) {
        if (!c.low[q]) continue;
        if (beyond) {
            ++cls.outside[q];
            continue;
        }
        const double x = c.x[q][i];
        const double excursion = std::max(c.low[q][r] - x, x - c.high[q][r]);
        if (!(excursion > 0)) continue;
        ++cls.outside[q];
        if (excursion > run.maxExcursion[q]) {
            run.maxExcursion[q] = excursion;
            run.atMs[q] = t;
            run.hasAt[q] = true;
        }
    }
}

namespace {

constexpr double kExactWhole = 4503599627370496.0;  // 2^52: whole numbers below are exact

bool ExactWhole(double x) { return std::abs(x) < kExactWhole && x == std::floor(x); }

// A sample's distance beyond its band (negative inside).
inline double Excursion(const double* x, const double* low, const double* high, size_t j) {
    return std::max(low[j] - x[j], x[j] - high[j]);
}

// A block of samples x[0, n) against band rows low, high [0, n): how many lie
// outside; `top` is raised to their largest excursion. Four samples at a
// time, in two pairs whose largest excursions are kept apart: a single
// running maximum would wait on itself. max_pd(a, b) is a > b ? a : b, as
// std::max(b, a).
size_t JudgeBlock(const double* x, const double* low, const double* high, size_t n, double& top) {
    size_t j = 0;
    size_t outside = 0;
#if defined(__SSE2__)
    __m128d top2[2] = {_mm_set1_pd(top), _mm_set1_pd(top)};
    __m128i count2 = _mm_setzero_si128();
    const __m128d zero = _mm_setzero_pd();
    for (; j + 4 <= n; j += 4)
        for (size_t h = 0; h < 2; ++h) {
            const size_t k = j + 2 * h;
            const __m128d v = _mm_loadu_pd(x + k);
            const __m128d e = _mm_max_pd(_mm_sub_pd(v, _mm_loadu_pd(high + k)),
                                         _mm_sub_pd(_mm_loadu_pd(low + k), v));
            count2 = _mm_sub_epi64(count2, _mm_castpd_si128(_mm_cmpgt_pd(e, zero)));
            top2[h] = _mm_max_pd(e, top2[h]);
        }
    alignas(16) double tops[4];
    alignas(16) int64_t counts[2];
    _mm_store_pd(tops, top2[0]);
    _mm_store_pd(tops + 2, top2[1]);
    _mm_store_si128(reinterpret_cast<__m128i*>(counts), count2);
    outside = static_cast<size_t>(counts[0] + counts[1]);
    for (const double t : tops) top = std::max(top, t);
#endif
    for (; j < n; ++j) {
        const double e = Excursion(x, low, high, j);
        outside += e > 0;
        top = std::max(top, e);
    }
    return outside;
}

// Blocks of this many samples; only the first block holding the largest
// excursion is looked through again, for its first sample.
constexpr size_t kJudgedBlock = 64;

}  // namespace

size_t JudgeStretch(const double* x, const double* low, const double* high, size_t n, double& best,
                    size_t& bestAt) {
    size_t outside = 0;
    double top = best;
    size_t topBlock = n;
    for (size_t b = 0; b < n; b += kJudgedBlock) {
        double blockTop = top;
        outside += JudgeBlock(x + b, low + b, high + b, std::min(kJudgedBlock, n - b), blockTop);
        if (blockTop > top) {
            top = blockTop;
            topBlock = b;
        }
    }
    bestAt = n;
    if (topBlock < n && top > 0) {
        // The block holds it: a maximum is one of the values it was taken of.
        size_t j = topBlock;
        const size_t end = std::min(n, topBlock + kJudgedBlock);
        while (j + 1 < end && Excursion(x, low, high, j) != top) ++j;
        best = top;
        bestAt = j;
    }
    return outside;
}

// The judging of samples [from, to), selected and `diff` apart. When their
// rows follow one another (whole times a reference step apart), the band's
// rows are read as runs; otherwise each sample finds its own.
//
// Inlined, with the largest excursion passed on in a local: the class and
// the running figures must not escape AddRun, or they leave registers.
inline __attribute__((always_inline)) void WeldPass::JudgeRun(const Columns& c, size_t from,
                                                              size_t to, double diff,
                                                              WeightClass& cls, Running& run) {
    if (diff == c.step && ExactWhole(c.t[from]) && ExactWhole(run.startMs) && ExactWhole(c.step) &&
        ExactWhole(c.t[to - 1])) {
        // Whole numbers below 2^52 subtract exactly, so sample j's row is
        // exactly `first` + j when the first row is an exact whole number.
        const double first = (c.t[from] - run.startMs) / c.step;
        if (first >= 0 && first < c.rows && first * c.step == c.t[from] - run.startMs) {
            const auto r = static_cast<size_t>(first);
            const size_t n = std::min(to - from, static_cast<size_t>(c.rows) - r);
            for (int q = 0; q < 3; ++q) {
                if (!c.low[q]) continue;
                size_t at;
                double best = run.maxExcursion[q];
                cls.outside[q] +=
                    JudgeStretch(c.x[q] + from, c.low[q] + r, c.high[q] + r, n, best, at);
                run.maxExcursion[q] = best;
                if (at < n) {
                    run.atMs[q] = c.t[from + at];
                    run.hasAt[q] = true;
                }
            }
            from += n;
        }
    }
    for (size_t i = from; i < to; ++i) JudgeOne(c, i, cls, run);
}

// One sample: counted in its class, summed when selected.
template <bool kDeviation, bool kJudge>
inline __attribute__((always_inline)) void WeldPass::Take(const Columns& c, size_t i,
                                                          WeightClass& cls, Running& run,
                                                          bool hasNext) const {
    ++cls.all;
    const double t = c.t[i];
    if (!(c.x[kCurrent][i] >= threshold_)) {
        run.offSinceOn = run.seenOn;
        return;
    }
    if (!run.seenOn) {
        run.startMs = t;
        // The spread is summed about the first selected values.
        for (int q = 0; q < 3; ++q) {
            const double v = c.x[q][i];
            run.shift[q] = std::isfinite(v) ? v : 0;
        }
    }
    if (run.offSinceOn) ++run.breaks;
    run.seenOn = true;
    run.offSinceOn = false;
    run.lastOnT = t;
    run.lastOnDiff = cls.diff;
    run.lastOnHasNext = hasNext;
    ++cls.picked;
    ++run.picked;
    Sum<kDeviation, kJudge>(c, i, cls, run);
}

template <bool kDeviation, bool kJudge>
void WeldPass::TakeRow(const Row& row, WeightClass& cls, Running& run, bool hasNext) const {
    const Columns c = ColumnsOf(&row.y[0], &row.y[1], &row.y[2], &row.t);
    Take<kDeviation, kJudge>(c, 0, cls, run, hasNext);
}

// Without pairing sums into vector registers, which spills them to memory.
template <bool kDeviation, bool kJudge>
__attribute__((optimize("no-tree-slp-vectorize"))) void WeldPass::AddRun(const WaveColumns& wc,
                                                                         size_t from, size_t to) {
    const double* t = wc.t.data();
    if (pending_) {
        // The last sample of the piece before, now that its successor is known.
        const size_t k = ClassOf(t[from] - pending_->t);
        TakeRow<kDeviation, kJudge>(*pending_, classes_[k], run_, true);
    }
    const Columns c = ColumnsOf(wc.y1.data(), wc.y2.data(), wc.y3.data(), t);
    Running run = run_;
    // The class of a run of equal distances is summed in a local.
    size_t k = 0;
    WeightClass cls;
    bool open = false;
    const double* current = c.x[kCurrent];
    for (size_t i = from; i + 1 < to;) {
        const double diff = t[i + 1] - t[i];
        if (!open || cls.diff != diff) {
            if (open) classes_[k] = cls;
            k = ClassOf(diff);
            cls = classes_[k];
            open = true;
        }
        Take<kDeviation, kJudge>(c, i++, cls, run, true);
        if (!(run.seenOn && !run.offSinceOn)) continue;
        // Most of a weld is a run of selected samples a step apart: only
        // their sums change from one to the next.
        const size_t first = i;
        while (i + 1 < to && t[i + 1] - t[i] == diff && current[i] >= threshold_)
            Sum<kDeviation, false>(c, i++, cls, run);
        if (i == first) continue;
        if constexpr (kJudge) JudgeRun(c, first, i, diff, cls, run);
        const size_t n = i - first;
        cls.all += n;
        cls.picked += n;
        run.picked += n;
        run.lastOnT = t[i - 1];
    }
    if (open) classes_[k] = cls;
    run_ = run;
    pending_ = Row{t[to - 1], {wc.y1[to - 1], wc.y2[to - 1], wc.y3[to - 1]}};
}

// Calls f.operator()<kDeviation, kJudge>() with the pass's own two flags.
template <class F>
void WeldPass::Dispatch(const F& f) const {
    const bool judge = ref_ != nullptr;
    if (anyPaired_)
        judge ? f.template operator()<true, true>() : f.template operator()<true, false>();
    else
        judge ? f.template operator()<false, true>() : f.template operator()<false, false>();
}

void WeldPass::Add(const WaveColumns& c, size_t from, size_t to) {
    to = std::min(to, c.size());
    if (from >= to) return;
    if (count_ == 0) firstT_ = c.t[from];
    count_ += to - from;
    Dispatch([&]<bool kDeviation, bool kJudge>() { AddRun<kDeviation, kJudge>(c, from, to); });
}

void WeldPass::TakeLast() {
    Dispatch([this]<bool kDeviation, bool kJudge>() {
        TakeRow<kDeviation, kJudge>(*pending_, lastSample_, run_, false);
    });
}

WeldMetrics WeldPass::Finish(std::optional<double> interval, std::optional<double> next) {
    WeldMetrics m;
    double lastT = 0;
    if (pending_) {
        lastT = pending_->t;
        lastSample_.diff = next ? *next - lastT : 0;
        TakeLast();
        pending_.reset();
    }
    if (!interval) {
        std::vector<std::pair<double, size_t>> positive;
        size_t total = 0;
        for (const WeightClass& c : classes_)
            if (c.diff > 0) {
                positive.emplace_back(c.diff, c.all);
                total += c.all;
            }
        interval = total ? LowerMedian(positive, total) : kNoIntervalMs;
    }
    const double step = *interval;
    m.intervalMs = step;
    m.count = count_;

    // A sample holds up to the next one, except across a gap (more than five
    // intervals) and as the last, when it holds one interval; never past t1.
    const auto weight = [step](double diff) { return diff > 5 * step ? step : diff; };
    const double lastHold =
        std::min(next && !(lastSample_.diff > 5 * step) ? lastSample_.diff : step, t1_ - lastT);
    if (count_ > 0) m.durationMs = lastT + lastHold - firstT_;

    double sumDt = 0, s1[3] = {0, 0, 0}, s2[3] = {0, 0, 0}, dev[3] = {0, 0, 0}, power = 0;
    double outside[3] = {0, 0, 0};
    const auto weigh = [&](const WeightClass& c, double w) {
        sumDt += w * static_cast<double>(c.picked);
        for (int q = 0; q < 3; ++q) {
            s1[q] += w * c.s1[q];
            s2[q] += w * c.s2[q];
            dev[q] += w * c.dev[q];
            outside[q] += w * static_cast<double>(c.outside[q]);
        }
        power += w * c.power;
    };
    for (const WeightClass& c : classes_) {
        if (c.diff > 5 * step) m.gaps += static_cast<int64_t>(c.all);
        if (c.picked) weigh(c, weight(c.diff));
    }
    if (lastSample_.picked) weigh(lastSample_, lastHold);
    const bool weighted = sumDt > 0;

    if (hasArc_) {
        ArcStats& a = m.arc.emplace();
        a.source = ColumnTitle(layout_, x_[kCurrent]);
        a.threshold = params_.arcThreshold;
        a.timeMs = sumDt;
        a.breaks = run_.breaks;
        if (run_.seenOn) {
            a.startMs = run_.startMs;
            a.endMs = run_.lastOnT + (run_.lastOnHasNext ? weight(run_.lastOnDiff) : lastHold);
        }
    }

    double mean[3] = {0, 0, 0};
    for (int q = 0; q < 3; ++q) {
        if (weighted) mean[q] = run_.shift[q] + s1[q] / sumDt;
        if (present_[q]) {
            QuantityStats& st = m.quantity[q].emplace();
            st.source = ColumnTitle(layout_, x_[q]);
            if (run_.picked > 0) {
                st.min = Finite(run_.min[q]);
                st.max = Finite(run_.max[q]);
            }
            if (run_.picked > 0 && weighted) {
                const double m1 = s1[q] / sumDt;
                const double var = std::max(0.0, s2[q] / sumDt - m1 * m1);
                st.mean = Finite(mean[q]);
                st.rms = Finite(std::sqrt(var + mean[q] * mean[q]));
                st.std = Finite(std::sqrt(var));
            }
        }
        if (!paired_[q]) continue;
        DeviationStats& d = m.deviation[q].emplace();
        if (run_.picked > 0) d.maxAbs = Finite(run_.devMax[q]);
        if (weighted) d.meanAbs = Finite(dev[q] / sumDt);
    }

    // Energy, power, wire and heat input from the sums.
    if (hasPower_) {
        m.energyJ = Finite(power / 1000);
        if (weighted) m.powerW = Finite(power / sumDt);
        const auto& i = m.quantity[kCurrent];
        const auto& u = m.quantity[kVoltage];
        if (i && u && i->mean && u->mean) m.energyAvgJ = Finite(*u->mean * *i->mean * sumDt / 1000);
    }
    if (present_[kWireSpeed]) {
        const double wire = weighted ? run_.shift[kWireSpeed] * sumDt + s1[kWireSpeed] : 0;
        m.wireM = Finite(wire / 60000);
        const AnalysisParams& p = params_;
        if (m.wireM && p.wireDiameter > 0)
            m.wireG = Finite(*m.wireM * std::numbers::pi / 4 * p.wireDiameter * p.wireDiameter *
                             p.wireDensity);
    }
    if (params_.travelSpeed > 0 && m.energyJ && m.arc && m.arc->timeMs > 0)
        m.heatInputKjPerMm = Finite(params_.efficiency * *m.energyJ / 1000 /
                                    (params_.travelSpeed * m.arc->timeMs / 60000));

    if (ref_ && run_.seenOn) {
        ReferenceJudgement& j = judgement_.emplace();
        for (int q = 0; q < 3; ++q) {
            if (!judged_[q]) continue;
            QuantityJudgement& f = j.quantity[q].emplace();
            f.outsidePct = sumDt > 0 ? 100 * outside[q] / sumDt : 0;
            f.maxExcursion = run_.maxExcursion[q];
            if (run_.hasAt[q]) f.atMs = run_.atMs[q];
        }
        j.arcTimeDiffMs = sumDt - ref_->meanArcTimeMs;
    }
    return m;
}

WeldMetrics ComputeMetrics(const WaveColumns& s, uint8_t layout, const AnalysisParams& p,
                           const TimeRange& range) {
    const size_t n = MeasuredSampleCount(s);
    const double* t = s.t.data();
    const size_t lo = static_cast<size_t>(std::lower_bound(t, t + n, range.t0) - t);
    const size_t hi = std::max(lo, static_cast<size_t>(std::upper_bound(t, t + n, range.t1) - t));
    WeldPass pass(layout, p, range.t1);
    pass.Add(s, lo, hi);
    return pass.Finish(SampleIntervalOf(t, n),
                       hi < n ? std::optional<double>(t[hi]) : std::nullopt);
}

MeasuredWeld MeasureWeld(const WaveColumns& s, uint8_t layout, const AnalysisParams& p,
                         const Reference* ref) {
    const size_t n = MeasuredSampleCount(s);
    WeldPass pass(layout, p, WeldPass::kNoEnd, ref);
    pass.Add(s, 0, n);
    MeasuredWeld m{pass.Finish(SampleIntervalOf(s.t.data(), n)), std::nullopt};
    m.judgement = pass.Judgement();
    return m;
}

}  // namespace vx
