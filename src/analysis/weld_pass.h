#pragma once
// One pass over a weld's samples in time order, fed piece by piece: the
// metrics and, against a reference, the judgement, without keeping the
// samples. A file of any length is measured in the memory of one piece.
//
// A sample holds until the next one unless a gap follows, and what a gap is
// depends on the interval of the whole file, known only at the end. So the
// sums are kept per distance to the next sample ("weight class"), and each
// class is weighed once its hold is known. The spread is summed about the
// first selected value of each quantity, which a steady weld stays near, so
// no second pass about the mean is needed.
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "analysis/metrics.h"
#include "analysis/reference.h"

namespace vx {

// Lower median of the positive differences of successive times of t[0..n);
// 10 ms when there is none.
double SampleIntervalOf(const double* t, size_t n);

class WeldPass {
  public:
    // Only samples at or before t1 may be added; their holds end there.
    // `ref` (kept by pointer, whole files only) to judge them as well.
    WeldPass(uint8_t layout, const AnalysisParams& p, double t1 = kNoEnd,
             const Reference* ref = nullptr);

    // Samples [from, to) of `c`, in time order after those added before.
    void Add(const WaveColumns& c, size_t from, size_t to);
    void Add(const WaveColumns& c) { Add(c, 0, c.size()); }

    // The metrics of what was added. `interval`: the whole file's, else the
    // one of the times added; `next`: the time of the file's sample after the
    // last one added, if there is one.
    WeldMetrics Finish(std::optional<double> interval = std::nullopt,
                       std::optional<double> next = std::nullopt);
    // After Finish, with a reference: as Judge would have it.
    const std::optional<ReferenceJudgement>& Judgement() const { return judgement_; }

    static constexpr double kNoEnd = std::numeric_limits<double>::infinity();

  private:
    struct WeightClass {
        double diff = 0;                              // to the next sample
        size_t all = 0;                               // samples followed by this distance
        size_t picked = 0;                            // of which selected
        double s1[3] = {0, 0, 0}, s2[3] = {0, 0, 0};  // about the shift
        double dev[3] = {0, 0, 0};
        double power = 0;
        size_t outside[3] = {0, 0, 0};
    };
    // What the pass carries from one selected sample to the next.
    struct Running {
        double shift[3] = {0, 0, 0};
        double min[3], max[3];
        double devMax[3] = {0, 0, 0};
        size_t picked = 0;
        bool seenOn = false, offSinceOn = false;
        double startMs = 0, lastOnT = 0, lastOnDiff = 0;
        bool lastOnHasNext = false;
        int64_t breaks = 0;
        double maxExcursion[3] = {0, 0, 0};
        double atMs[3] = {0, 0, 0};
        bool hasAt[3] = {false, false, false};
    };
    // The columns a piece's samples are read from, per quantity.
    // With a reference, its band per judged quantity (null for another).
    struct Columns {
        const double *t, *x[3], *set[3], *actual[3], *u, *i;
        const double *low[3], *high[3];
        double rows, step;
    };
    struct Row {
        double t, y[3];
    };

    Columns ColumnsOf(const double* y1, const double* y2, const double* y3, const double* t) const;
    size_t ClassOf(double diff);
    template <bool kDeviation, bool kJudge>
    void AddRun(const WaveColumns& c, size_t from, size_t to);
    template <bool kDeviation, bool kJudge>
    void Sum(const Columns& c, size_t i, WeightClass& cls, Running& run) const;
    template <bool kDeviation, bool kJudge>
    void Take(const Columns& c, size_t i, WeightClass& cls, Running& run, bool hasNext) const;
    template <bool kDeviation, bool kJudge>
    void TakeRow(const Row& row, WeightClass& cls, Running& run, bool hasNext) const;
    static void JudgeOne(const Columns& c, size_t i, WeightClass& cls, Running& run);
    static void JudgeRun(const Columns& c, size_t from, size_t to, double diff, WeightClass& cls,
                         Running& run);
    void TakeLast();
    template <class F>
    void Dispatch(const F& f) const;

    // Value column used per quantity, by index into {y1, y2, y3, t}; t stands
    // in for a column the row lacks, its sums never looked at.
    int x_[3], set_[3], actual_[3], u_, i_;
    bool present_[3], paired_[3], hasArc_, hasPower_, anyPaired_;
    double threshold_;
    AnalysisParams params_;
    uint8_t layout_;
    double t1_;
    const Reference* ref_;
    bool judged_[3] = {false, false, false};

    std::vector<WeightClass> classes_;
    std::unordered_map<double, size_t> classIndex_;  // once there are many
    size_t lastClass_ = 0;
    WeightClass lastSample_;      // the last sample's sums, weighed by its own hold
    std::optional<Row> pending_;  // the last sample added: its hold is not known yet
    size_t count_ = 0;
    double firstT_ = 0;
    Running run_;
    std::optional<ReferenceJudgement> judgement_;
};

// The inner loop of judging: samples x[0, n) against band rows low, high
// [0, n). Returns how many lie outside; raises `best` to the largest
// excursion beyond it and sets `bestAt` to its first sample (n when none is
// larger). The same figures as judging them one by one.
size_t JudgeStretch(const double* x, const double* low, const double* high, size_t n, double& best,
                    size_t& bestAt);

// A whole weld in memory (time order) measured and, with `ref`, judged.
struct MeasuredWeld {
    WeldMetrics metrics;
    std::optional<ReferenceJudgement> judgement;
};
MeasuredWeld MeasureWeld(const WaveColumns& samples, uint8_t layout, const AnalysisParams& p,
                         const Reference* ref);

}  // namespace vx
