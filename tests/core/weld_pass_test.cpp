// Measuring a weld piece by piece as its file streams by, against measuring
// it whole: the same record, bit for bit, whichever way the file goes.
#include "analysis/weld_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "analysis/metrics_output.h"
#include "analysis/metrics_run.h"
#include "analysis/reference.h"
#include "wave_test_files.h"
#include "wavefile/wave_read.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

const fs::path kRoot = fs::path(VX_TEST_DATA).parent_path().parent_path();

// Every figure as the record prints it: shortest round trip, so any
// difference in a last bit shows.
std::string Text(const WeldMetrics& m) {
    FileMetrics f;
    f.readable = f.waveFile = true;
    f.metrics = m;
    return MetricsJsonLine(MetricsRecord("w", f, Limits{}, nullptr));
}

std::string Text(const FileMetrics& f) {
    return MetricsJsonLine(MetricsRecord("w", f, Limits{}, nullptr));
}

// A weld as real logs have them: jittered steps, equal times, a gap, idle
// stretches below the threshold between arcs, and noisy values.
WaveColumns IrregularWeld(unsigned seed, size_t n) {
    std::mt19937 rng(seed);
    WaveColumns c;
    double t = 1000;
    for (size_t i = 0; i < n; ++i) {
        const unsigned k = rng() % 100;
        t += k < 3 ? 0 : k < 4 ? 250 : k < 30 ? 9 : k < 60 ? 11 : 10;
        const bool idle = (i / 150) % 4 == 3;
        const double noise = static_cast<double>(rng() % 1000) / 100;
        c.t.push_back(t);
        c.y1.push_back(idle ? noise / 4 : 200 + noise);
        c.y2.push_back(idle ? 0.5 : 24 + noise / 10);
        c.y3.push_back(8 + noise / 50);
    }
    return c;
}

// A weld logged at a steady 10 ms, as most are: long runs of equal steps,
// a few shifted by 5 ms, spikes out of any band now and then, and idle
// stretches.
WaveColumns RegularWeld(unsigned seed, size_t n) {
    std::mt19937 rng(seed);
    WaveColumns c;
    double t = 2000;
    for (size_t i = 0; i < n; ++i) {
        t += i % 700 == 699 ? 15 : 10;
        const bool idle = (i / 900) % 5 == 4;
        const double noise = static_cast<double>(rng() % 1000) / 100;
        const double spike = rng() % 37 == 0 ? 60 : 0;
        c.t.push_back(t);
        c.y1.push_back(idle ? noise / 4 : 200 + noise + spike);
        c.y2.push_back(idle ? 0.5 : 24 + noise / 10 + spike / 4);
        c.y3.push_back(8 + noise / 50);
    }
    return c;
}

WaveColumns Slice(const WaveColumns& c, size_t from, size_t to) {
    WaveColumns s;
    const auto part = [&](const std::vector<double>& v) {
        return std::vector<double>(v.begin() + static_cast<std::ptrdiff_t>(from),
                                   v.begin() + static_cast<std::ptrdiff_t>(to));
    };
    s.t = part(c.t);
    s.y1 = part(c.y1);
    s.y2 = part(c.y2);
    s.y3 = part(c.y3);
    return s;
}

Reference TaughtFrom(const WaveColumns& c, uint8_t layout, const AnalysisParams& p) {
    const WeldMetrics m = ComputeMetrics(c, layout, p);
    return Teach({WeldCurves{"taught", &c, layout, &m}}, kDefaultTolerances);
}

TEST(WeldPass, PiecesOfAnySizeGiveTheWholeWeldsFiguresAndJudgement) {
    const AnalysisParams p{10, 300, 0.8, 1.2, 7.85};
    for (const bool regular : {false, true}) {
        const WaveColumns weld = regular ? RegularWeld(7, 3000) : IrregularWeld(7, 3000);
        for (uint8_t layout = 0; layout < kLayoutCount; ++layout) {
            const Reference ref =
                TaughtFrom(regular ? RegularWeld(8, 2500) : IrregularWeld(8, 2500), layout, p);
            const MeasuredWeld whole = MeasureWeld(weld, layout, p, &ref);
            for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{1000}}) {
                SCOPED_TRACE("layout " + std::to_string(layout) + ", pieces of " +
                             std::to_string(piece));
                WeldPass pass(layout, p, WeldPass::kNoEnd, &ref);
                for (size_t i = 0; i < weld.size(); i += piece) {
                    const WaveColumns s = Slice(weld, i, std::min(weld.size(), i + piece));
                    pass.Add(s);
                }
                EXPECT_EQ(Text(pass.Finish()), Text(whole.metrics));
                EXPECT_EQ(pass.Judgement(), whole.judgement);
            }
        }
    }
}

// The judgement in the pass against the judging of a weld held in memory,
// which the window uses to mark where the weld left its band.
// Regular welds are judged a stretch of rows at a time, longer than the
// taught weld (samples past its end) and shorter.
TEST(WeldPass, JudgesAsTheWeldInMemoryIsJudged) {
    const AnalysisParams p;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const bool regular = seed > 3;
        const WaveColumns weld = regular ? RegularWeld(seed, 5000) : IrregularWeld(seed, 2000);
        for (uint8_t layout : {uint8_t{0}, uint8_t{2}, uint8_t{4}}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", layout " + std::to_string(layout));
            const Reference ref =
                TaughtFrom(regular ? RegularWeld(seed + 10, seed == 4 ? 4000 : 6000)
                                   : IrregularWeld(seed + 10, 1800),
                           layout, p);
            const MeasuredWeld m = MeasureWeld(weld, layout, p, &ref);
            const auto judged = Judge(ref, WeldCurves{"w", &weld, layout, &m.metrics}, p);
            ASSERT_TRUE(judged);
            EXPECT_EQ(m.judgement, judged);
            // The test judges something: some quantity left its band.
            double outside = 0;
            for (const auto& q : judged->quantity)
                if (q) outside = std::max(outside, q->outsidePct);
            EXPECT_GT(outside, 0);
        }
    }
}

// A sample on the band's very edge is inside; one beyond it is outside, in
// a stretch judged as one and sample by sample alike.
TEST(WeldPass, ASampleOnTheBandsEdgeIsInside) {
    const AnalysisParams p;
    const auto steady = [](size_t n, double amps) {
        WaveColumns c;
        for (size_t i = 0; i < n; ++i) {
            c.t.push_back(static_cast<double>(i) * 10);
            c.y1.push_back(amps);
            c.y2.push_back(24);
            c.y3.push_back(8);
        }
        return c;
    };
    const Reference ref = TaughtFrom(steady(401, 200), 0, p);  // current band 190 to 210
    WaveColumns weld = steady(401, 210);
    for (size_t i = 100; i < 200; ++i) weld.y1[i] = 210.5;
    for (size_t piece : {size_t{1}, size_t{401}}) {
        WeldPass pass(0, p, WeldPass::kNoEnd, &ref);
        for (size_t i = 0; i < weld.size(); i += piece) pass.Add(Slice(weld, i, i + piece));
        pass.Finish();
        ASSERT_TRUE(pass.Judgement() && pass.Judgement()->quantity[kCurrent]);
        const QuantityJudgement& q = *pass.Judgement()->quantity[kCurrent];
        EXPECT_DOUBLE_EQ(q.outsidePct, 100.0 * 100 / 401);
        EXPECT_EQ(q.maxExcursion, 0.5);
        EXPECT_EQ(q.atMs, 1000);
    }
}

// The vector loop of judging against one sample at a time: stretches of
// every length around its block and vector sizes, with samples on the
// band's edges, equal largest excursions, NaN and a starting `best`.
TEST(JudgeStretch, VectorsJudgeAsOneSampleAtATime) {
    std::mt19937 rng(11);
    const double nan = std::nan("");
    for (size_t n : {size_t{0}, size_t{1}, size_t{3}, size_t{7}, size_t{8}, size_t{9}, size_t{63},
                     size_t{64}, size_t{65}, size_t{200}}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<double> x(n), low(n), high(n);
            for (size_t j = 0; j < n; ++j) {
                low[j] = 10 + static_cast<double>(rng() % 5);
                high[j] = low[j] + 4;
                const unsigned k = rng() % 10;
                x[j] = k == 0   ? low[j]  // on the edges
                       : k == 1 ? high[j]
                       : k == 2 ? high[j] + 3  // equal excursions
                       : k == 3 ? nan
                       : k == 4 ? low[j] - static_cast<double>(rng() % 4)  // below
                                : low[j] + static_cast<double>(rng() % 5);
            }
            const double start = round % 3 == 0 ? 0 : round % 3 == 1 ? 2 : 9;
            // One sample at a time, as the pass takes a sample off any stretch.
            size_t wantOutside = 0, wantAt = n;
            double wantBest = start;
            for (size_t j = 0; j < n; ++j) {
                const double e = std::max(low[j] - x[j], x[j] - high[j]);
                if (!(e > 0)) continue;
                ++wantOutside;
                if (e > wantBest) wantBest = e, wantAt = j;
            }
            SCOPED_TRACE("n " + std::to_string(n) + ", round " + std::to_string(round));
            double best = start;
            size_t at = 12345;
            EXPECT_EQ(JudgeStretch(x.data(), low.data(), high.data(), n, best, at), wantOutside);
            EXPECT_EQ(best, wantBest);
            EXPECT_EQ(at, wantAt);
        }
    }
}

// A steady weld's spread survives large values: no cancellation.
TEST(WeldPass, SpreadOfASteadyWeldAtLargeValues) {
    WaveColumns c;
    for (int i = 0; i < 1000; ++i) {
        c.t.push_back(i * 10);
        c.y1.push_back(1e6 + (i % 2 ? 0.01 : -0.01));
        c.y2.push_back(24);
        c.y3.push_back(8);
    }
    const WeldMetrics m = ComputeMetrics(c, 0, AnalysisParams{});
    ASSERT_TRUE(m.quantity[kCurrent]->std);
    EXPECT_NEAR(*m.quantity[kCurrent]->std, 0.01, 1e-9);
    EXPECT_EQ(*m.quantity[kVoltage]->std, 0);
}

std::vector<std::string> SampleFiles() {
    std::vector<std::string> files;
    for (const char* dir :
         {"examples/datalog", "tests/data", "tests/data/metrics", "tests/data/bad"})
        for (const auto& e : fs::directory_iterator(kRoot / dir))
            if (e.is_regular_file() && e.path().extension() == ".csv")
                files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// What MeasureFile does with a file not in time order: read whole and sorted.
FileMetrics Whole(const std::string& path, const std::vector<std::string>& accepted,
                  const AnalysisParams& p, const Reference* ref) {
    LineList lines;
    return MeasureLoadedWave(ReadWave(path, lines), accepted, p, ref);
}

TEST(MeasureStreamed, SampleFilesAndBadInputGiveTheRecordsOfTheWholeRead) {
    const std::vector<std::string> accepted = {"Time[msec]", test::Sj("時間[msec]")};
    const AnalysisParams p;
    LineList lines;
    const std::string taughtPath = (kRoot / "examples/datalog").string();
    size_t streamed = 0;
    for (const std::string& path : SampleFiles()) {
        SCOPED_TRACE(path);
        for (bool judging : {false, true}) {
            const WaveRead w = ReadWave(path, lines);
            std::optional<Reference> ref;
            if (judging && w.loaded) {
                const WeldMetrics m = ComputeMetrics(w.samples, w.layout, p);
                const WeldCurves curves{path, &w.samples, w.layout, &m};
                if (TeachRefusal(curves).empty()) ref = Teach({curves}, kDefaultTolerances);
            }
            const Reference* r = ref ? &*ref : nullptr;
            const std::optional<FileMetrics> got = MeasureStreamed(path, accepted, p, lines, r);
            const FileMetrics want = Whole(path, accepted, p, r);
            const FileMetrics viaFile = MeasureFile(path, {}, accepted, p, lines, r);
            EXPECT_EQ(Text(viaFile), Text(want));
            EXPECT_EQ(viaFile.reference, want.reference);
            if (!got) continue;  // out of time order: read whole, as checked above
            ++streamed;
            EXPECT_EQ(Text(*got), Text(want));
            EXPECT_EQ(got->reference, want.reference);
            EXPECT_EQ(got->readable, want.readable);
            EXPECT_EQ(got->waveFile, want.waveFile);
        }
    }
    EXPECT_GT(streamed, 20u);
}

std::string Lines(const WaveColumns& c, size_t from, size_t to) {
    std::string out;
    char line[96];
    for (size_t i = from; i < to; ++i) {
        std::snprintf(line, sizeof line, "%.0f,%.2f,%.3f,%.2f\r\n", c.t[i], c.y1[i], c.y2[i],
                      c.y3[i]);
        out += line;
    }
    return out;
}

// A file of many pieces in time order, the same lines with the last one out
// of order, and headers whose decoding the whole file decides.
TEST(MeasureStreamed, OneLineOutOfOrderAtTheVeryEndGivesTheSameFiguresSorted) {
    const std::string header = "Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]";
    WaveColumns weld = IrregularWeld(11, 30000);  // about a megabyte: many pieces
    // Times unique, so that the sorted file is the file in order.
    for (size_t i = 1; i < weld.size(); ++i) weld.t[i] = std::max(weld.t[i], weld.t[i - 1] + 1);
    const size_t n = weld.size();
    TempFolder dir;
    const std::string inOrder = dir.Write("in_order.csv", header + "\r\n" + Lines(weld, 0, n));
    const std::string lastEarly =
        dir.Write("last_early.csv", header + "\r\n" + Lines(weld, 0, n - 2) +
                                        Lines(weld, n - 1, n) + Lines(weld, n - 2, n - 1));

    const std::vector<std::string> accepted = {"Time[msec]"};
    const AnalysisParams p;
    const Reference ref = TaughtFrom(IrregularWeld(12, 20000), 0, p);
    LineList lines;
    const std::optional<FileMetrics> streamed = MeasureStreamed(inOrder, accepted, p, lines, &ref);
    ASSERT_TRUE(streamed);
    EXPECT_FALSE(MeasureStreamed(lastEarly, accepted, p, lines, &ref));
    const FileMetrics sorted = MeasureFile(lastEarly, {}, accepted, p, lines, &ref);
    EXPECT_EQ(Text(sorted), Text(*streamed));
    EXPECT_EQ(sorted.reference, streamed->reference);
    EXPECT_TRUE(streamed->reference);
    EXPECT_EQ(streamed->metrics->count, n);
}

TEST(MeasureStreamed, AUtf8HeaderIsMeasuredByTheLayoutTheWholeFileGivesIt) {
    // Japanese names in UTF-8 without a mark: the file is UTF-8 only if all
    // of it is, which a CP932 byte in the last line denies.
    const std::string header = "時間[msec],電流指令値[A],電流実測値[A],電圧実測値[V]";
    const WaveColumns weld = IrregularWeld(5, 20000);
    const std::string body = Lines(weld, 0, weld.size());
    TempFolder dir;
    const std::string utf8 = dir.Write("utf8.csv", header + "\r\n" + body);
    const std::string mixed = dir.Write("mixed.csv", header + "\r\n" + body + "\x8d\x41\r\n");
    const std::vector<std::string> accepted = {test::Sj("時間[msec]")};
    const AnalysisParams p;
    LineList lines;
    const std::optional<FileMetrics> u = MeasureStreamed(utf8, accepted, p, lines);
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->waveFile);
    EXPECT_EQ(Text(*u), Text(Whole(utf8, accepted, p, nullptr)));
    EXPECT_TRUE(u->metrics->deviation[kCurrent]);  // the Japanese layout, command and measured

    EXPECT_FALSE(MeasureStreamed(mixed, accepted, p, lines));
    const FileMetrics m = MeasureFile(mixed, {}, accepted, p, lines);
    EXPECT_EQ(Text(m), Text(Whole(mixed, accepted, p, nullptr)));
    EXPECT_NE(m.layout, u->layout);
}

}  // namespace
}  // namespace vx
