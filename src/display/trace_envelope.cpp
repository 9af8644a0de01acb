/*
 * Builds, once per trace, a table of the lowest and highest non-NaN sample in each block of kBlock
 * samples. Extremes then answers any index range by scanning only the partial blocks at its two
 * ends and reading whole blocks from the tables. PointsFor cuts a time range into pixel columns
 * and asks Extremes for each column's extremes, so the work per frame follows the column count
 * more than the sample count.
 */
#include "display/trace_envelope.h"

#include <algorithm>

namespace vx {

TraceEnvelope::TraceEnvelope(const double* t, const double* y, size_t n) : t_(t), y_(y), n_(n) {
    // Ceiling division: n = 130 gives 3 blocks, the last holding 2 samples, and n = 0 gives none.
    const size_t blocks = (n + kBlock - 1) / kBlock;
    blockLow_.resize(blocks);
    blockHigh_.resize(blocks);
    for (size_t b = 0; b < blocks; ++b) {
        // n is the "none yet" mark; a block of only NaN values keeps n in both tables.
        size_t lo = n, hi = n;
        Scan(b * kBlock, std::min(n, (b + 1) * kBlock), lo, hi);
        blockLow_[b] = static_cast<uint32_t>(lo);
        blockHigh_[b] = static_cast<uint32_t>(hi);
    }
}

void TraceEnvelope::Scan(size_t from, size_t to, size_t& lowest, size_t& highest) const {
    for (size_t i = from; i < to; ++i) {
        const double v = y_[i];
        // NaN is the only value unequal to itself, so it can never become lowest or highest.
        if (v != v) continue;  // NaN
        // Strict comparisons keep the earliest index on ties.
        if (lowest == n_ || v < y_[lowest]) lowest = i;
        if (highest == n_ || v > y_[highest]) highest = i;
    }
}

void TraceEnvelope::Extremes(size_t from, size_t to, size_t& lowest, size_t& highest) const {
    lowest = highest = n_;
    // firstWhole rounds from up and endWhole rounds to down. For from = 10 and to = 200 this scans
    // 10..64, reads blocks 1 and 2 (64..192) and scans 192..200. For from = 10 and to = 60,
    // firstWhole = 1 is past endWhole = 0, so the range is scanned plainly.
    const size_t firstWhole = (from + kBlock - 1) / kBlock, endWhole = to / kBlock;
    if (firstWhole >= endWhole) {
        Scan(from, to, lowest, highest);
        return;
    }
    Scan(from, firstWhole * kBlock, lowest, highest);
    for (size_t b = firstWhole; b < endWhole; ++b) {
        const size_t l = blockLow_[b], h = blockHigh_[b];
        if (l != n_ && (lowest == n_ || y_[l] < y_[lowest])) lowest = l;
        if (h != n_ && (highest == n_ || y_[h] > y_[highest])) highest = h;
    }
    Scan(endWhole * kBlock, to, lowest, highest);
}

void TraceEnvelope::PointsFor(double lo, double hi, size_t columns,
                              std::vector<size_t>& out) const {
    out.clear();
    // !(hi >= lo) also rejects NaN bounds.
    if (n_ == 0 || !(hi >= lo)) return;
    columns = std::max<size_t>(columns, 1);
    // One sample beyond each end, so that the lines run out of the frame.
    size_t a = static_cast<size_t>(std::lower_bound(t_, t_ + n_, lo) - t_);
    size_t e = static_cast<size_t>(std::upper_bound(t_, t_ + n_, hi) - t_);
    if (a > 0) --a;
    if (e < n_) ++e;
    // Example: 100 columns and 400 samples in range gives every sample, with no reduction.
    if (e - a <= 4 * columns) {
        for (size_t i = a; i < e; ++i) out.push_back(i);
        return;
    }
    // Appends only indices above the last one, so out stays ascending with no duplicates when
    // first, extremes and last coincide.
    const auto add = [&out](size_t i) {
        if (out.empty() || out.back() < i) out.push_back(i);
    };
    // Column c spans times from lo + width*c up to lo + width*(c+1). The first column also holds
    // the extra sample before lo.
    const double width = (hi - lo) / static_cast<double>(columns);
    size_t from = a;
    for (size_t c = 0; c < columns && from < e; ++c) {
        // The last column takes whatever is left, the sample after hi too.
        const size_t to =
            c + 1 == columns
                ? e
                : static_cast<size_t>(
                      std::lower_bound(t_ + from, t_ + e, lo + width * static_cast<double>(c + 1)) -
                      t_);
        // A column with no samples is skipped, and from stays where it was.
        if (to <= from) continue;
        size_t lowest, highest;
        Extremes(from, to, lowest, highest);
        add(from);
        if (lowest != n_ && highest != n_) {
            // The extremes are ordered by index, not by value, so out stays ascending.
            add(std::min(lowest, highest));
            add(std::max(lowest, highest));
        }
        add(to - 1);
        from = to;
    }
}

}  // namespace vx
