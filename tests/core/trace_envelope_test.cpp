// What a frame of a long trace draws: every sample when they are few, else
// each column's first, last, lowest and highest sample, found through the
// blocks as a plain scan finds them.
#include "display/trace_envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Trace {
    std::vector<double> t, y;
};

// 10 ms apart from 0, with a few equal times and NaN values; the values
// wander so that blocks and columns have their extremes anywhere.
Trace Wandering(size_t n) {
    Trace w;
    for (size_t i = 0; i < n; ++i) {
        w.t.push_back(10.0 * static_cast<double>(i - (i % 97 == 5 ? 1 : 0)));
        w.y.push_back(i % 211 == 7 ? kNaN : 300 + 80 * std::sin(i * 0.013) + (i * 7919 % 31));
    }
    return w;
}

TEST(TraceEnvelope, FewSamplesAreDrawnThemselvesFromBeforeToAfterTheRange) {
    const Trace w = Wandering(1000);
    const TraceEnvelope e(w.t.data(), w.y.data(), w.t.size());
    std::vector<size_t> got;
    e.PointsFor(1005, 2000, 100, got);  // samples 101..200, and 100 and 201 beyond
    std::vector<size_t> want;
    for (size_t i = 100; i <= 201; ++i) want.push_back(i);
    EXPECT_EQ(got, want);
    e.PointsFor(-50, 30, 10, got);  // nothing before the first sample
    EXPECT_EQ(got, (std::vector<size_t>{0, 1, 2, 3, 4}));
    e.PointsFor(20, 10, 10, got);  // the wrong way round
    EXPECT_TRUE(got.empty());
    const TraceEnvelope none(nullptr, nullptr, 0);
    none.PointsFor(0, 10, 10, got);
    EXPECT_TRUE(got.empty());
}

TEST(TraceEnvelope, ManySamplesGiveEachColumnsEndsAndExtremes) {
    const Trace w = Wandering(200000);
    const TraceEnvelope e(w.t.data(), w.y.data(), w.t.size());
    const struct {
        double lo, hi;
        size_t columns;
    } cases[] = {{0, 2e6, 533}, {12345, 987654, 1600}, {-1e5, 3e6, 7}, {500003, 510000, 40}};
    for (const auto& c : cases) {
        std::vector<size_t> got;
        e.PointsFor(c.lo, c.hi, c.columns, got);
        ASSERT_FALSE(got.empty());
        EXPECT_LE(got.size(), 4 * c.columns);
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
        EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
        // Each column's lowest and highest value is drawn, as a scan finds it.
        const size_t first =
            std::max<size_t>(std::lower_bound(w.t.begin(), w.t.end(), c.lo) - w.t.begin(), 1) - 1;
        size_t end = std::upper_bound(w.t.begin(), w.t.end(), c.hi) - w.t.begin();
        end = std::min(end + 1, w.t.size());
        EXPECT_EQ(got.front(), first);
        EXPECT_EQ(got.back(), end - 1);
        const double width = (c.hi - c.lo) / static_cast<double>(c.columns);
        size_t from = first;
        for (size_t col = 0; col < c.columns && from < end; ++col) {
            const size_t to = col + 1 == c.columns
                                  ? end
                                  : std::lower_bound(w.t.begin() + from, w.t.begin() + end,
                                                     c.lo + width * static_cast<double>(col + 1)) -
                                        w.t.begin();
            double low = INFINITY, high = -INFINITY;
            for (size_t i = from; i < to; ++i)
                if (!std::isnan(w.y[i])) low = std::min(low, w.y[i]), high = std::max(high, w.y[i]);
            const auto drawn = [&](double v) {
                return std::any_of(got.begin(), got.end(),
                                   [&](size_t i) { return i >= from && i < to && w.y[i] == v; });
            };
            if (to > from && std::isfinite(low)) {
                EXPECT_TRUE(drawn(low)) << "column " << col;
                EXPECT_TRUE(drawn(high)) << "column " << col;
            }
            from = std::max(from, to);
        }
    }
}

TEST(TraceEnvelope, NaNIsNeverAnExtremeAndAllNaNColumnsKeepTheirEnds) {
    Trace w;
    for (size_t i = 0; i < 10000; ++i) {
        w.t.push_back(static_cast<double>(i));
        w.y.push_back(i < 5000 ? kNaN : static_cast<double>(i % 10));
    }
    const TraceEnvelope e(w.t.data(), w.y.data(), w.t.size());
    std::vector<size_t> got;
    e.PointsFor(0, 9999, 10, got);
    for (size_t i : got)
        if (i >= 5000) {
            EXPECT_FALSE(std::isnan(w.y[i]));
        }
    // A column of NaN alone: its first and last sample, a break in the line.
    EXPECT_EQ(got[0], 0u);
    EXPECT_EQ(got[1], 999u);
}

}  // namespace
}  // namespace vx
