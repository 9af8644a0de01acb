// Teaching a reference weld and judging welds against it, on synthetic welds
// with hand-computed figures; the reference file's format and its errors.
#include "analysis/reference.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/metrics_run.h"
#include "analysis/reference_file.h"
#include "analysis/teach_run.h"
#include "session/reference_view.h"
#include "wave_test_files.h"

namespace vx {
namespace {

// A weld of layout 0 (measured current, voltage, wire feed): idle until
// `arcStart`, then `arcMs` of arc at `amps`, then idle for a second; the
// current of each on sample may be changed by `shape` (time from arc start).
struct Weld {
    // The four columns in MakeWeld's order: time in ms, current, voltage and wire feed.
    WaveColumns samples;
    // Filled by MakeWeld from the samples; a test that changes the samples afterwards must compute
    // it again, as the bounded-grid test does.
    WeldMetrics metrics;
    // The curves point into this Weld, so the Weld must outlive them; the 0 is the layout.
    WeldCurves Curves(const std::string& path = "w.csv") const {
        return WeldCurves{path, &samples, 0, &metrics};
    }
};

Weld MakeWeld(double step, double arcStart, double arcMs, double amps, double volts = 20,
              double feed = 8, const std::function<double(double, double)>& shape = {}) {
    Weld w;
    // The loop stops before end; with step 10, arc start 1000 and 5000 ms of arc, end is 7000 and
    // there are 700 samples, t 0 to 6990.
    const double end = arcStart + arcMs + 1000;
    for (int k = 0;; ++k) {
        const double t = k * step;
        if (t >= end) break;
        // The arc window is half-open, so a 5000 ms arc at 10 ms gives exactly 500 on samples,
        // 1000 to 4990.
        const bool on = t >= arcStart && t < arcStart + arcMs;
        double i = on ? amps : 0;
        // The shape gets the time since arc start and the flat current, and returns the current to
        // use.
        if (on && shape) i = shape(t - arcStart, i);
        w.samples.t.push_back(t);
        w.samples.y1.push_back(i);
        w.samples.y2.push_back(on ? volts : 0);
        w.samples.y3.push_back(on ? feed : 0);
    }
    w.metrics = ComputeMetrics(w.samples, 0, AnalysisParams{});
    return w;
}

// Each Weld behind the pointers must outlive the call, since its curves borrow its samples and
// metrics.
Reference TeachFrom(const std::vector<const Weld*>& welds,
                    std::array<Tolerance, 3> tol = kDefaultTolerances) {
    std::vector<WeldCurves> curves;
    for (const Weld* w : welds) curves.push_back(w->Curves());
    return Teach(curves, tol);
}

// Returns the current part of a judgement, recording a test failure when the judgement or its
// current part is absent.
const QuantityJudgement& Current(const std::optional<ReferenceJudgement>& j) {
    EXPECT_TRUE(j && j->quantity[kCurrent]);
    return *j->quantity[kCurrent];
}

TEST(ReferenceJudge, WeldEqualToTheReferenceIsNeverOutside) {
    const Weld w = MakeWeld(10, 1000, 5000, 200);
    const Reference ref = TeachFrom({&w});
    const auto j = Judge(ref, w.Curves(), AnalysisParams{});
    ASSERT_TRUE(j);
    for (int q = 0; q < 3; ++q) {
        ASSERT_TRUE(j->quantity[q]) << q;
        EXPECT_EQ(*j->quantity[q], QuantityJudgement{}) << q;
    }
    EXPECT_EQ(j->arcTimeDiffMs, 0);
    // 500 rows are the 5000 ms arc on the reference's 10 ms step.
    EXPECT_EQ(ref.rows, 500u);
    EXPECT_EQ(ref.stepMs, 10);
}

// Lowers the current by 50 A from 2000 to 2200 ms after arc start: 20 samples at a 10 ms step, 200
// of 5000 ms.
const auto kDip = [](double a, double i) { return a >= 2000 && a < 2200 ? i - 50 : i; };

TEST(ReferenceJudge, ShortCurrentDipGivesItsShareExcursionAndTime) {
    const Weld good = MakeWeld(10, 1000, 5000, 200);
    const Weld dipped = MakeWeld(10, 1000, 5000, 200, 20, 8, kDip);
    const Reference ref = TeachFrom({&good});  // band 190..210 A
    OutsideSpans spans{{{{1, 2}}, {}, {}}};    // left from an earlier weld
    // Judge puts the current's new spans in place of the {1, 2} already there, instead of adding
    // to them.
    const auto j = Judge(ref, dipped.Curves(), AnalysisParams{}, &spans);
    const QuantityJudgement& c = Current(j);
    EXPECT_DOUBLE_EQ(c.outsidePct, 4);  // 200 ms of 5000 ms
    // The dipped current, 150 A, lies 40 A below the band's low edge of 190 A.
    EXPECT_DOUBLE_EQ(c.maxExcursion, 40);
    EXPECT_EQ(c.atMs, 3000);  // the weld's own time of the first dipped sample
    EXPECT_EQ(j->quantity[kVoltage]->outsidePct, 0);
    // The dip's 20 samples as one span, in the weld's own time.
    EXPECT_EQ(spans[kCurrent], (std::vector<OutsideSpan>{{3000, 3200}}));
    EXPECT_TRUE(spans[kVoltage].empty());
}

TEST(ReferenceJudge, LaterArcStartIsAlignedAway) {
    // The late weld's arc starts 700 ms later; judging by arc start moves its dip to 1700 + 2000 =
    // 3700 in its own time.
    const Weld ref = MakeWeld(10, 1000, 5000, 200);
    const Weld late = MakeWeld(10, 1700, 5000, 200, 20, 8, kDip);
    const auto j = Judge(TeachFrom({&ref}), late.Curves(), AnalysisParams{});
    EXPECT_DOUBLE_EQ(Current(j).outsidePct, 4);
    EXPECT_EQ(Current(j).atMs, 3700);
}

TEST(ReferenceJudge, ArcLongerThanTheReferenceCountsItsExtraTimeOutside) {
    const Weld ref = MakeWeld(10, 1000, 5000, 200);
    // The extra 1000 ms of arc have no reference rows, so they count as outside: 1000 of 6000 ms,
    // from 1000 + 5000 = 6000 to 7000.
    const Weld longer = MakeWeld(10, 1000, 6000, 200);
    OutsideSpans spans;
    const auto j = Judge(TeachFrom({&ref}), longer.Curves(), AnalysisParams{}, &spans);
    EXPECT_DOUBLE_EQ(Current(j).outsidePct, 100.0 * 1000 / 6000);
    EXPECT_EQ(spans[kCurrent], (std::vector<OutsideSpan>{{6000, 7000}}));
    EXPECT_EQ(Current(j).maxExcursion, 0);  // no band there to be beyond
    EXPECT_FALSE(Current(j).atMs);
    // 6000 ms of arc against the reference's 5000 ms.
    EXPECT_DOUBLE_EQ(j->arcTimeDiffMs, 1000);
}

TEST(ReferenceJudge, WeldSampledAtAnotherIntervalIsJudgedOnTheReferenceGrid) {
    const Weld ref = MakeWeld(10, 1000, 5000, 200);
    // At a 20 ms step the dip spans 10 samples, still 200 of 5000 ms once judged on the
    // reference's 10 ms grid.
    const Weld coarse = MakeWeld(20, 1000, 5000, 200, 20, 8, kDip);
    const auto j = Judge(TeachFrom({&ref}), coarse.Curves(), AnalysisParams{});
    EXPECT_DOUBLE_EQ(Current(j).outsidePct, 4);
    EXPECT_EQ(Current(j).atMs, 3000);
    // And the other way round: a reference on a 20 ms grid.
    const Weld fine = MakeWeld(10, 1000, 5000, 200, 20, 8, kDip);
    // A reference taught from the dipped coarse weld has the dip inside its band, so a fine weld
    // with the same dip is nowhere outside.
    EXPECT_DOUBLE_EQ(
        Current(Judge(TeachFrom({&coarse}), fine.Curves(), AnalysisParams{})).outsidePct, 0);
}

TEST(ReferenceView, BandsLieOnTheirTracesFromTheDrawnWeldsArcStart) {
    const Weld good = MakeWeld(10, 1000, 5000, 200);
    const Reference ref = TeachFrom({&good});
    LoadedWave w;
    w.loaded = true;
    // The drawn weld's arc starts at 1700, not at the taught 1000, so the bands should start at
    // 1700.
    w.samples = MakeWeld(10, 1700, 5000, 200).samples;
    w.map3 = Trace3Mapping{0, 0, 10};  // trace 3 drawn ten times up
    const WeldMetrics m = ComputeMetrics(w.samples, 0, AnalysisParams{});
    const JudgedWave j = JudgeWave(ref, w, m, AnalysisParams{});
    ASSERT_TRUE(j.judgement);
    ASSERT_EQ(j.bands.size(), 3u);
    for (int q = 0; q < 3; ++q) {
        const ChartBand& b = j.bands[q];
        EXPECT_EQ(b.quantity, q);
        EXPECT_EQ(b.column, q);  // layout 0: one column a quantity
        // One band point per reference row, plus one more closing the last step at 1700 + 5000 =
        // 6700.
        ASSERT_EQ(b.t.size(), ref.rows + 1);
        EXPECT_EQ(b.t.front(), 1700);
        EXPECT_EQ(b.t.back(), 6700);  // the last step closed at the taught arc's end
        EXPECT_TRUE(b.outside.empty());
    }
    // Row 7 of the current band: the taught 200 A plus the 10 A tolerance.
    EXPECT_DOUBLE_EQ(j.bands[0].high[7], 210);
    EXPECT_DOUBLE_EQ(j.bands[2].mean[7], 80);  // 8 m/min through trace 3's mapping
    EXPECT_DOUBLE_EQ(j.bands[2].low[7], 75);   // 8 - 0.5, ten times up
}

TEST(ReferenceJudge, WeldWithoutArcOrCurrentGetsNoJudgement) {
    const Weld ref = MakeWeld(10, 1000, 5000, 200);
    // A current of 0 A gives no arc, so there is nothing to align on and nothing to judge.
    const Weld idle = MakeWeld(10, 1000, 5000, 0);
    EXPECT_FALSE(Judge(TeachFrom({&ref}), idle.Curves(), AnalysisParams{}));
    EXPECT_EQ(TeachRefusal(idle.Curves()), "has no arc");
    EXPECT_EQ(TeachRefusal(ref.Curves()), "");
    // Layout 5 (voltage set, voltage, wire feed) has no current.
    WeldCurves noCurrent = ref.Curves();
    noCurrent.layout = 5;
    // The metrics are computed for layout 5 as well, so they agree with the layout set on the
    // curves.
    const WeldMetrics m = ComputeMetrics(ref.samples, 5, AnalysisParams{});
    noCurrent.metrics = &m;
    EXPECT_FALSE(Judge(TeachFrom({&ref}), noCurrent, AnalysisParams{}));
    EXPECT_EQ(TeachRefusal(noCurrent), "has no current");
}

TEST(ReferenceTeach, FiveWeldsGiveTheirMinMaxWidenedByTheTolerance) {
    std::vector<Weld> welds;
    // Arcs of 5 s, the last one of 3 s only; currents 196..204 A.
    for (int k = 0; k < 5; ++k)
        welds.push_back(MakeWeld(10, 1000 + 100 * k, k == 4 ? 3000 : 5000, 196 + 2 * k, 30 + k));
    std::vector<const Weld*> all;
    for (const Weld& w : welds) all.push_back(&w);
    const Reference ref = TeachFrom(all);
    ASSERT_EQ(ref.rows, 500u);
    const ReferenceBand& i = *ref.band[kCurrent];
    // While all five arcs last: mean 200, tolerance max(10 A, 5 % of 200) = 10.
    EXPECT_DOUBLE_EQ(i.mean[0], 200);
    // The low edge is the smallest taught current, 196 A, less the tolerance; the high edge is the
    // largest, 204 A, plus it.
    EXPECT_DOUBLE_EQ(i.low[0], 196 - 10);
    EXPECT_DOUBLE_EQ(i.high[0], 204 + 10);
    // After 3 s the 204 A weld has ended: 196..202, mean 199.
    EXPECT_DOUBLE_EQ(i.mean[400], 199);
    // max(10, 5 % of 199 = 9.95) is 10, so 196 - 10 = 186 and 202 + 10 = 212.
    EXPECT_DOUBLE_EQ(i.low[400], 186);
    EXPECT_DOUBLE_EQ(i.high[400], 212);
    // Voltage 30..34 V, mean 32: 5 % (1.6 V) is above the 1 V floor.
    const ReferenceBand& u = *ref.band[kVoltage];
    EXPECT_DOUBLE_EQ(u.low[0], 30 - 1.6);
    EXPECT_DOUBLE_EQ(u.high[0], 34 + 1.6);
    // The mean arc time is taken over all five welds, the short one too: 23000 / 5 = 4600 ms.
    EXPECT_DOUBLE_EQ(ref.meanArcTimeMs, (4 * 5000 + 3000) / 5.0);
    EXPECT_EQ(ref.taught.size(), 5u);
}

// An arc whose last sample lies absurdly far on (a time of a thousand
// years, or an infinite one) gives a grid of bounded length, and soon.
TEST(ReferenceTeach, AbsurdArcLengthGivesABoundedGrid) {
    for (const double last : {3.2e13, std::numeric_limits<double>::infinity()}) {
        // Arc from 0 to 100 ms at 10 ms steps; the last sample is the idle one at 1090 ms.
        Weld w = MakeWeld(10, 0, 100, 200);
        // The last sample, idle until now, is on and lies at `last`.
        w.samples.t.back() = last;
        w.samples.y1.back() = 200;
        w.metrics = ComputeMetrics(w.samples, 0, AnalysisParams{});
        // Such a weld is still accepted for teaching.
        ASSERT_TRUE(TeachRefusal(w.Curves()).empty());
        const Reference ref = TeachFrom({&w});
        // The grid stops at a million rows, 10000 s at the 10 ms step, both for the finite and the
        // infinite last time.
        EXPECT_EQ(ref.rows, 1000000u);
    }
}

TEST(ReferenceTeach, QuantityLackingInATaughtWeldIsLeftOut) {
    const Weld full = MakeWeld(10, 1000, 5000, 200);
    Weld noFeed = MakeWeld(10, 1000, 5000, 200);
    // Layout 2: current set, current, voltage.
    noFeed.metrics = ComputeMetrics(noFeed.samples, 2, AnalysisParams{});
    WeldCurves c = noFeed.Curves();
    // The layout on the curves must agree with the layout the metrics were computed for.
    c.layout = 2;
    const Reference ref = Teach({full.Curves(), c}, kDefaultTolerances);
    EXPECT_TRUE(ref.band[kCurrent]);
    EXPECT_TRUE(ref.band[kVoltage]);
    // A quantity missing from any taught weld gets no band at all.
    EXPECT_FALSE(ref.band[kWireSpeed]);
    const auto j = Judge(ref, full.Curves(), AnalysisParams{});
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->quantity[kWireSpeed]);
    // Only judged quantities take part, and current and voltage are both 0 here.
    EXPECT_EQ(j->MaxOutsidePct(), 0);
}

TEST(ReferenceFile, TextReadsBackAsTheSameReference) {
    std::vector<Weld> welds{MakeWeld(10, 1000, 300, 200), MakeWeld(10, 1000, 250, 201.5)};
    // The paths hold a space and double quotes, so the taught lines of the file must quote them.
    Reference ref = Teach({welds[0].Curves("/data/a b.csv"), welds[1].Curves("\"q\".csv")},
                          {{{12, 4}, {1.5, 2}, {0.25, 0}}});
    // Without a wire feed band its three columns are written as empty fields.
    ref.band[kWireSpeed].reset();
    const std::string text = ReferenceText(ref);
    EXPECT_TRUE(text.starts_with("# varmonix reference 1\n# taught: \"/data/a b.csv\"\n"));
    EXPECT_NE(text.find("\nt_ms,current_mean,current_low,current_high,voltage_mean,voltage_low,"
                        "voltage_high,wire_feed_mean,wire_feed_low,wire_feed_high\n0,"),
              std::string::npos);
    // At 10 ms: mean (200 + 201.5) / 2 = 200.75; current tolerance max(12, 4 % of 200.75) = 12, so
    // 200 - 12 = 188 and 201.5 + 12 = 213.5; voltage max(1.5, 2 % of 20) = 1.5, so 18.5 and 21.5.
    EXPECT_NE(text.find("\n10,200.75,188,213.5,20,18.5,21.5,,,\n"), std::string::npos);
    EXPECT_EQ(ParseReference(text, "r.csv"), ref);
    // CR LF line ends read the same.
    std::string crlf;
    // Rewrites every LF as CR LF before parsing again.
    for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    EXPECT_EQ(ParseReference(crlf, "r.csv"), ref);
}

TEST(ReferenceFile, BadFileNamesTheLineAndTheReason) {
    const std::string head = "# varmonix reference 1\n# step_ms: 10\n# mean_arc_time_ms: 20\n";
    const std::string header =
        "t_ms,current_mean,current_low,current_high,voltage_mean,voltage_low,voltage_high,"
        "wire_feed_mean,wire_feed_low,wire_feed_high\n";
    const std::string row0 = "0,200,190,210,20,19,21,,,\n";
    struct Case {
        std::string text;
        int line;
        std::string reason;
    };
    // Line numbers count from 1: the failing header line, or the first row that breaks a rule such
    // as the t_ms steps or a column that starts or stops having values.
    const Case cases[] = {
        {"", 1, "not a reference file"},
        {"t_ms,current_mean\n", 1, "not a reference file"},
        {"# varmonix reference 2\n", 1, "not a reference file"},
        {"# varmonix reference 1\n# mean_arc_time_ms: 20\n" + header + row0, 3, "no step_ms"},
        {"# varmonix reference 1\n# step_ms: 0\n", 2, "step_ms must be above 0"},
        {"# varmonix reference 1\n# step_ms: ten\n", 2, "step_ms is no number"},
        {head + "# colour: red\n", 4, "unknown key"},
        {head + "# taught: a.csv\n", 4, "quoted file name"},
        {head + "# current_tol: 10\n", 4, "\"A,R\""},
        {head + "t_ms,current\n", 4, "header"},
        {head + header, 4, "no grid rows"},
        {head + header + "0,200,190,210\n", 5, "10 fields expected, 4 found"},
        {head + header + row0 + "20,200,190,210,20,19,21,,,\n", 6, "t_ms 20 where 10 is due"},
        {head + header + row0 + "10,200,190,210,,,,,,\n", 6, "voltage is missing"},
        {head + header + row0 + "10,200,190,210,20,19,21,8,7,9\n", 6, "wire_feed appears"},
        {head + header + "0,200,211,210,20,19,21,,,\n", 5, "current low above high"},
        {head + header + "0,200,x,210,20,19,21,,,\n", 5, "a low value is no number"},
        {head + header + "0,200,190,inf,20,19,21,,,\n", 5, "a high value is no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case must throw ReferenceFileError; a parse that returns counts as a failure.
        try {
            ParseReference(c.text, "r.csv");
            ADD_FAILURE() << "accepted";
        } catch (const ReferenceFileError& e) {
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // The message begins with the name passed to ParseReference, not with anything read
            // from the text.
            EXPECT_TRUE(std::string(e.what()).starts_with("r.csv")) << e.what();
        }
    }
}

TEST(ReferenceFile, SettingsSectionAndFileOnDisk) {
    test::TempFolder dir;
    const std::string ini =
        dir.Write("Varmonix.ini",
                  "[REFERENCE]\r\nFILE=refs/good.csv\r\nCURRENT_TOL=20, 2\r\nVOLTAGE_TOL=bad\r\n");
    // A tolerance that cannot be read, VOLTAGE_TOL=bad here, keeps its default.
    const ReferenceSettings s = LoadReferenceSettings(ini);
    EXPECT_EQ(s.tolerance[kCurrent], (Tolerance{20, 2}));
    EXPECT_EQ(s.tolerance[kVoltage], kDefaultTolerances[kVoltage]);
    // The relative FILE path is taken from the folder of the settings file.
    EXPECT_EQ(ReferencePath(ini, s), dir / "refs/good.csv");
    // Without a FILE entry there is no path.
    EXPECT_EQ(ReferencePath(ini, ReferenceSettings{}), "");

    const Weld w = MakeWeld(10, 1000, 500, 200);
    const Reference ref = TeachFrom({&w});
    SaveReference(dir / "r.csv", ref);
    EXPECT_EQ(LoadReference(dir / "r.csv"), ref);
    // A missing reference file throws the same error type as a bad one.
    EXPECT_THROW(LoadReference(dir / "missing.csv"), ReferenceFileError);

    // Writing a new file name keeps the tolerances already in the section, as the check after the
    // next shows.
    SaveReferenceFile(ini, "/abs/r.csv");
    EXPECT_EQ(ReferencePath(ini, LoadReferenceSettings(ini)), "/abs/r.csv");
    EXPECT_EQ(LoadReferenceSettings(ini).tolerance[kCurrent], (Tolerance{20, 2}));
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The project root, two folders above the test data, where the example logs are.
const std::string kRoot = VX_TEST_DATA "/../..";

TEST(TeachRun, WritesTheReferenceOnlyWhenEveryWeldCanBeTaught) {
    test::TempFolder dir;
    const std::string out = dir / "ref.csv";
    const std::string good1 = kRoot + "/examples/datalog/000001.csv";
    const std::string good4 = kRoot + "/examples/datalog/000004.csv";
    std::ostringstream err;
    // The settings file does not exist; teaching then runs on the defaults, and success returns 0
    // with nothing on err.
    ASSERT_EQ(RunTeach({dir / "none.ini", out, {good1, good4}}, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    const Reference ref = LoadReference(out);
    EXPECT_EQ(ref.taught, (std::vector<std::string>{good1, good4}));
    EXPECT_EQ(ref.stepMs, 10);
    EXPECT_GT(ref.rows, 0u);

    // A weld without an arc, a missing file and notes drawn as a weld with
    // no arc: each named, nothing written, the old reference kept.
    std::string header;
    // The example's own header line, so the idle file has the same columns as a real log.
    std::getline(std::ifstream(good1, std::ios::binary), header);
    const std::string idle = dir.Write("idle.csv", header + "\n0,0,0,0\n10,0,0,0\n");
    const std::string notes = kRoot + "/examples/datalog/weld_notes.csv";
    std::ostringstream err2;
    // One run names every refused file and returns 1.
    EXPECT_EQ(RunTeach({dir / "none.ini", out, {good1, idle, dir / "missing.csv", notes}}, err2),
              1);
    EXPECT_NE(err2.str().find(idle + " has no arc"), std::string::npos) << err2.str();
    EXPECT_NE(err2.str().find("missing.csv cannot be read"), std::string::npos) << err2.str();
    EXPECT_NE(err2.str().find(notes + " has no arc"), std::string::npos) << err2.str();
    // The refused run has left the reference from the first run as it was.
    EXPECT_EQ(LoadReference(out), ref);

    std::ostringstream err3;
    // A folder that does not exist makes writing fail, and RunTeach returns 1.
    EXPECT_EQ(RunTeach({dir / "none.ini", dir / "no/such/dir/ref.csv", {good1}}, err3), 1);
    EXPECT_NE(err3.str().find("cannot write"), std::string::npos) << err3.str();
}

TEST(TeachRun, TeachFromFilesNamesEachRefusedWeldAndWhy) {
    test::TempFolder dir;
    const std::string good1 = kRoot + "/examples/datalog/000001.csv";
    const std::string good4 = kRoot + "/examples/datalog/000004.csv";
    std::string header;
    std::getline(std::ifstream(good1, std::ios::binary), header);
    const std::string idle = dir.Write("idle.csv", header + "\n0,0,0,0\n10,0,0,0\n");
    // Three columns with no known header fields: no wave file.
    const std::string three = dir.Write("three.csv", "Time[msec],a,b\n0,1,2\n");
    const std::string missing = dir / "missing.csv";
    // Layout 5 (voltage set, voltage, wire feed) has no current column.
    const std::string noCurrent =
        dir.Write("no_current.csv",
                  "Time[msec],VoltageSet[V],VoltageActual[V],FeedingActual[m/min]\n"
                  "0,20,20,5\n10,20,20,5\n");
    const struct {
        std::vector<std::string> files;
        std::vector<RefusedWeld> refused;
    } cases[] = {
        {{good1, idle, good4}, {{idle, TeachProblem::NoArc}}},
        {{missing, good1, three},
         {{missing, TeachProblem::Unreadable}, {three, TeachProblem::NotWave}}},
        {{noCurrent}, {{noCurrent, TeachProblem::NoCurrent}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const TaughtFiles t = TeachFromFiles(dir / "none.ini", c.files);
        EXPECT_EQ(t.refused, c.refused) << c.files.size();
        // Any refused weld, or no weld at all, leaves no reference.
        EXPECT_FALSE(t.reference) << c.files.size();
    }

    // What it teaches is what --teach writes.
    const TaughtFiles t = TeachFromFiles(dir / "none.ini", {good1, good4});
    ASSERT_TRUE(t.reference);
    EXPECT_TRUE(t.refused.empty());
    std::ostringstream err;
    ASSERT_EQ(RunTeach({dir / "none.ini", dir / "ref.csv", {good1, good4}}, err), 0);
    EXPECT_EQ(ReferenceText(*t.reference), ReferenceText(LoadReference(dir / "ref.csv")));
    EXPECT_EQ(TeachProblemText(TeachProblem::NotWave), "is no wave file");
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(ReferenceMetrics, RecordsCarryTheJudgementAndTheLimitJudgesIt) {
    test::TempFolder dir;
    const std::string good = kRoot + "/examples/datalog/000001.csv";
    const std::string other = kRoot + "/examples/datalog/000004.csv";
    std::ostringstream teachErr;
    ASSERT_EQ(RunTeach({dir / "none.ini", dir / "ref.csv", {good}}, teachErr), 0);
    const std::string ini =
        dir.Write("Varmonix.ini", "[REFERENCE]\nFILE=ref.csv\n[LIMITS]\nREF_OUTSIDE_PCT=,1\n");

    std::ostringstream out, err;
    // With false each file's record is one JSON line, in the order of the files.
    ASSERT_EQ(RunMetrics({ini, false, {good, other}}, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string line;
    std::getline(lines, line);
    const auto same = nlohmann::json::parse(line);
    EXPECT_EQ(same["reference"]["file"], dir / "ref.csv");
    EXPECT_EQ(same["reference"]["arc_time_diff_ms"], 0);
    for (const char* q : {"current", "voltage", "wire_feed"}) {
        EXPECT_EQ(same["reference"][q]["outside_pct"], 0) << q;
        // at_ms is null when no sample of that quantity lies outside its band.
        EXPECT_TRUE(same["reference"][q]["at_ms"].is_null()) << q;
    }
    EXPECT_EQ(same["limits"]["pass"], true);
    std::getline(lines, line);
    const auto differs = nlohmann::json::parse(line);
    EXPECT_GT(differs["reference"]["current"]["outside_pct"].get<double>(), 1);
    EXPECT_EQ(differs["limits"]["pass"], false);
    // The failed limit is named by its path within the JSON record.
    EXPECT_EQ(differs["limits"]["failed"][0], "reference.current.outside_pct");

    // A reference that is no reference file: said once, nothing judged,
    // every other figure written, the run fails.
    dir.Write("ref.csv", "t_ms,current\n0,200\n");
    std::ostringstream out2, err2;
    // With true the records come as text rows; a bad reference still makes the run return 1.
    EXPECT_EQ(RunMetrics({ini, true, {good}}, out2, err2), 1);
    EXPECT_EQ(err2.str(), "varmonix: " + (dir / "ref.csv") +
                              ": line 1: not a reference file (\"# varmonix reference 1\" "
                              "expected)\n");
    // Drops the first output line, the header, and keeps the weld's row.
    const std::string row = out2.str().substr(out2.str().find('\n') + 1);
    EXPECT_NE(row.find(",CurrentActual,"), std::string::npos) << row;
    // The row names the reference file, leaves its judgement fields empty and writes false after
    // them.
    EXPECT_NE(row.find("," + (dir / "ref.csv") + ",,,,,,,,,,,false,"), std::string::npos) << row;
}

}  // namespace
}  // namespace vx
