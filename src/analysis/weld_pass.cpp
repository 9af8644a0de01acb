#include "analysis/weld_pass.h"

#include <algorithm>
#include <cmath>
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
        min_[q] = kInf;
        max_[q] = -kInf;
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

WeldPass::WeightClass& WeldPass::ClassOf(double diff) {
    if (!classes_.empty() && classes_[lastClass_].diff == diff) return classes_[lastClass_];
    if (classes_.size() <= kClassesSearched) {
        for (size_t k = 0; k < classes_.size(); ++k)
            if (classes_[k].diff == diff) return classes_[lastClass_ = k];
        if (classes_.size() == kClassesSearched)
            for (size_t k = 0; k < classes_.size(); ++k) classIndex_.emplace(classes_[k].diff, k);
    } else if (const auto it = classIndex_.find(diff); it != classIndex_.end()) {
        return classes_[lastClass_ = it->second];
    }
    lastClass_ = classes_.size();
    if (lastClass_ >= kClassesSearched) classIndex_.emplace(diff, lastClass_);
    classes_.emplace_back().diff = diff;
    return classes_.back();
}

// One sample: counted in its class, summed when selected. The deviation sums
// only where the row pairs a command with a measured value.
template <bool kDeviation, bool kJudge>
inline void WeldPass::Take(const double* const* col, size_t i, WeightClass* cls) {
    ++cls->all;
    const double t = col[kStandIn][i];
    if (!(col[x_[kCurrent]][i] >= threshold_)) {
        offSinceOn_ = seenOn_;
        return;
    }
    if (!seenOn_) {
        startMs_ = t;
        // The spread is summed about the first selected values.
        for (int q = 0; q < 3; ++q) {
            const double v = col[x_[q]][i];
            shift_[q] = std::isfinite(v) ? v : 0;
        }
    }
    if (offSinceOn_) ++breaks_;
    seenOn_ = true;
    offSinceOn_ = false;
    lastOnT_ = t;
    lastOnDiff_ = cls->diff;
    lastOnHasNext_ = cls != &lastSample_;
    ++cls->picked;
    ++picked_;
#pragma GCC unroll 3  // keeps the sums in registers
    for (int q = 0; q < 3; ++q) {
        const double v = col[x_[q]][i];
        const double d = v - shift_[q];
        cls->s1[q] += d;
        cls->s2[q] += d * d;
        min_[q] = std::min(min_[q], v);
        max_[q] = std::max(max_[q], v);
        if constexpr (kDeviation) {
            const double a = std::abs(col[actual_[q]][i] - col[set_[q]][i]);
            cls->dev[q] += a;
            devMax_[q] = std::max(devMax_[q], a);
        }
    }
    cls->power += col[u_][i] * col[i_][i];
    if constexpr (kJudge) {
        // Truncation is floor for the aligned times that have a row.
        const double row = (t - startMs_) / ref_->stepMs;
        // Beyond the taught arc there is no band: the sample is outside.
        const bool beyond = !(row >= 0 && row < static_cast<double>(ref_->rows));
        const auto r = beyond ? 0 : static_cast<size_t>(row);
        for (int q = 0; q < 3; ++q) {
            if (!judged_[q]) continue;
            if (beyond) {
                ++cls->outside[q];
                continue;
            }
            const double x = col[x_[q]][i];
            const double excursion =
                std::max(ref_->band[q]->low[r] - x, x - ref_->band[q]->high[r]);
            if (!(excursion > 0)) continue;
            ++cls->outside[q];
            if (excursion > maxExcursion_[q]) {
                maxExcursion_[q] = excursion;
                atMs_[q] = t;
            }
        }
    }
}

template <bool kDeviation, bool kJudge>
void WeldPass::AddRun(const WaveColumns& c, size_t from, size_t to) {
    const double* col[4] = {c.y1.data(), c.y2.data(), c.y3.data(), c.t.data()};
    const double* t = c.t.data();
    if (pending_) {
        // The last sample of the piece before, now that its successor is known.
        const Row& p = *pending_;
        const double* row[4] = {&p.y[0], &p.y[1], &p.y[2], &p.t};
        Take<kDeviation, kJudge>(row, 0, &ClassOf(t[from] - p.t));
    }
    WeightClass* cls = classes_.empty() ? nullptr : &classes_[lastClass_];
    for (size_t i = from; i + 1 < to; ++i) {
        const double diff = t[i + 1] - t[i];
        if (!cls || cls->diff != diff) cls = &ClassOf(diff);
        Take<kDeviation, kJudge>(col, i, cls);
    }
    pending_ = Row{t[to - 1], {c.y1[to - 1], c.y2[to - 1], c.y3[to - 1]}};
}

void WeldPass::Add(const WaveColumns& c, size_t from, size_t to) {
    to = std::min(to, c.size());
    if (from >= to) return;
    if (count_ == 0) firstT_ = c.t[from];
    count_ += to - from;
    const bool judge = ref_ != nullptr;
    if (anyPaired_)
        judge ? AddRun<true, true>(c, from, to) : AddRun<true, false>(c, from, to);
    else
        judge ? AddRun<false, true>(c, from, to) : AddRun<false, false>(c, from, to);
}

void WeldPass::TakeLast() {
    const Row& p = *pending_;
    const double* row[4] = {&p.y[0], &p.y[1], &p.y[2], &p.t};
    const bool judge = ref_ != nullptr;
    if (anyPaired_)
        judge ? Take<true, true>(row, 0, &lastSample_) : Take<true, false>(row, 0, &lastSample_);
    else
        judge ? Take<false, true>(row, 0, &lastSample_) : Take<false, false>(row, 0, &lastSample_);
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
        a.breaks = breaks_;
        if (seenOn_) {
            a.startMs = startMs_;
            a.endMs = lastOnT_ + (lastOnHasNext_ ? weight(lastOnDiff_) : lastHold);
        }
    }

    double mean[3] = {0, 0, 0};
    for (int q = 0; q < 3; ++q) {
        if (weighted) mean[q] = shift_[q] + s1[q] / sumDt;
        if (present_[q]) {
            QuantityStats& st = m.quantity[q].emplace();
            st.source = ColumnTitle(layout_, x_[q]);
            if (picked_ > 0) {
                st.min = Finite(min_[q]);
                st.max = Finite(max_[q]);
            }
            if (picked_ > 0 && weighted) {
                const double m1 = s1[q] / sumDt;
                const double var = std::max(0.0, s2[q] / sumDt - m1 * m1);
                st.mean = Finite(mean[q]);
                st.rms = Finite(std::sqrt(var + mean[q] * mean[q]));
                st.std = Finite(std::sqrt(var));
            }
        }
        if (!paired_[q]) continue;
        DeviationStats& d = m.deviation[q].emplace();
        if (picked_ > 0) d.maxAbs = Finite(devMax_[q]);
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
        const double wire = weighted ? shift_[kWireSpeed] * sumDt + s1[kWireSpeed] : 0;
        m.wireM = Finite(wire / 60000);
        const AnalysisParams& p = params_;
        if (m.wireM && p.wireDiameter > 0)
            m.wireG = Finite(*m.wireM * std::numbers::pi / 4 * p.wireDiameter * p.wireDiameter *
                             p.wireDensity);
    }
    if (params_.travelSpeed > 0 && m.energyJ && m.arc && m.arc->timeMs > 0)
        m.heatInputKjPerMm = Finite(params_.efficiency * *m.energyJ / 1000 /
                                    (params_.travelSpeed * m.arc->timeMs / 60000));

    if (ref_ && seenOn_) {
        ReferenceJudgement& j = judgement_.emplace();
        for (int q = 0; q < 3; ++q) {
            if (!judged_[q]) continue;
            QuantityJudgement& f = j.quantity[q].emplace();
            f.outsidePct = sumDt > 0 ? 100 * outside[q] / sumDt : 0;
            f.maxExcursion = maxExcursion_[q];
            f.atMs = atMs_[q];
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
