// The weld report's content: its rows measured from files of any folders,
// the table's cells and pages, each weld's page and the progress lines.
#include "analysis/report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/teach_run.h"
#include "wave_test_files.h"

namespace vx {
namespace {

using test::TempFolder;

// Ten samples 10 ms apart at `amps`, 20 V and 5 m/min: 100 ms of arc.
std::string Weld(double amps) {
    std::string body = "Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\r\n";
    for (int i = 0; i < 10; ++i)
        body += std::to_string(i * 10) + "," + std::to_string(amps) + ",20,5\r\n";
    return body;
}

// Fixture shared by several tests: it writes the given [LIMITS] text into an ini, loads it, and
// measures four files once in the constructor. The files are two welds in different folders, a
// path never written, and a file whose header lacks the weld columns. Their order fixes the
// expected row numbers and results.
struct Report {
    TempFolder a, b, cfg;
    MetricsContext settings;
    std::vector<std::string> files;
    std::vector<OverviewRow> rows;
    explicit Report(const std::string& limits) {
        const std::string ini = cfg.Write("Varmonix.ini", "[LIMITS]\r\n" + limits);
        settings = LoadMetricsContext(ini);
        // Two folders, and a file that is not there.
        files = {a.Write("w1.csv", Weld(200)), b.Write("w2.csv", Weld(260)), a / "gone.csv",
                 b.Write("three.csv", "Time[msec],x,y\r\n0,1,2\r\n")};
        // The cancel flag is false, so every one of the four files gets a row.
        rows = MeasureReportRows(files, settings, std::atomic<bool>{false});
    }
};

// MeasureReportWelds gives one row and one wave slot per file in the list, duplicates included.
// The slot is null where nothing could be drawn.
TEST(Report, TheWeldsDrawnKeepTheWaveTheirRowWasMeasuredFrom) {
    TempFolder a, cfg;
    const MetricsContext settings = LoadMetricsContext(cfg.Write("Varmonix.ini", ""));
    const std::string w1 = a.Write("w1.csv", Weld(200));
    // w1 appears first and last, so the test can check that a repeated file shares one loaded
    // wave.
    const std::vector<std::string> files = {w1, a / "gone.csv",
                                            a.Write("three.csv", "Time[msec],x,y\r\n0,1,2\r\n"),
                                            a.Write("w2.csv", Weld(260)), w1};
    const ReportWelds r = MeasureReportWelds(files, settings, std::atomic<bool>{false});
    ASSERT_EQ(r.rows.size(), files.size());
    ASSERT_EQ(r.waves.size(), files.size());
    // In file order these are w1, the missing file, the file without weld columns, w2, and w1
    // again.
    const bool drawn[] = {true, false, false, true, true};
    for (size_t i = 0; i < files.size(); ++i) {
        ASSERT_EQ(r.waves[i] != nullptr, drawn[i]) << files[i];
        if (!drawn[i]) continue;
        EXPECT_TRUE(r.waves[i]->loaded);
        EXPECT_EQ(r.waves[i]->size(), 10u);
        // The page's wave is the one the row's figures come from.
        EXPECT_EQ(ComputeMetrics(r.waves[i]->samples, r.waves[i]->layout, settings.params)
                      .quantity[0]
                      ->mean,
                  r.rows[i].file.metrics->quantity[0]->mean);
    }
    EXPECT_EQ(r.waves[0], r.waves[4]);  // a file given twice is kept once

    // Past the limit nothing is kept; the rows are the same.
    const ReportWelds none = MeasureReportWelds(files, settings, std::atomic<bool>{false}, 0);
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(none.waves[i], nullptr);
        EXPECT_EQ(ReportCells(none.rows[i])[kColCurrent].text,
                  ReportCells(r.rows[i])[kColCurrent].text);
    }
    // The limit counts the samples kept: one weld's worth keeps one weld.
    const size_t oneWeld = 10 * 4 * sizeof(double);
    const ReportWelds one = MeasureReportWelds(files, settings, std::atomic<bool>{false}, oneWeld);
    // Adding the two bools counts the kept waves among w1 and w2.
    EXPECT_EQ((one.waves[0] != nullptr) + (one.waves[3] != nullptr), 1);
}

TEST(Report, RowsAreNumberedNamedAndJudgedInTheOrderGiven) {
    // Mean current must lie in 180..250, so w1 at 200 A passes and w2 at 260 A fails.
    const Report r("CURRENT_MEAN=180,250\r\n");
    ASSERT_EQ(r.rows.size(), 4u);
    const char* names[] = {"w1.csv", "w2.csv", "gone.csv", "three.csv"};
    const RowResult results[] = {RowResult::Pass, RowResult::Fail, RowResult::Unreadable,
                                 RowResult::NotDrawn};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.rows[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(r.rows[i].name, names[i]);
        EXPECT_EQ(ResultOf(r.rows[i]), results[i]) << names[i];
    }
    // The missing file counts as unreadable. The not-drawn file is counted in neither figure.
    EXPECT_EQ(ReportSummary(r.rows), "4 welds, 1 failing, 1 unreadable");

    const auto cells = ReportCells(r.rows[1]);
    EXPECT_EQ(cells[kColNumber].text, "2");
    EXPECT_EQ(cells[kColFile].text, "w2.csv");
    // The current cell shows one decimal, and only that cell and the result cell are marked
    // failing.
    EXPECT_EQ(cells[kColCurrent].text, "260.0");
    EXPECT_TRUE(cells[kColCurrent].fails);
    EXPECT_FALSE(cells[kColVoltage].fails);
    EXPECT_EQ(cells[kColResult].text, "FAIL");
    EXPECT_TRUE(cells[kColResult].fails);
    EXPECT_FALSE(ReportCells(r.rows[0])[kColResult].fails);
    EXPECT_EQ(ReportHeaders()[kColCurrent], "Current [A]");
}

TEST(Report, WeldPagesSayTheResultAndEachSetLimit) {
    // VOLTAGE_MEAN has an empty lower bound, so only the upper limit of 18 V is set. Both welds
    // sit at 20 V.
    const Report r("CURRENT_MEAN=180,250\r\nVOLTAGE_MEAN=,18\r\n");
    const WeldPageText first = WeldPage(r.rows[0], 4, r.files[0], r.settings.limits);
    EXPECT_EQ(first.title, "w1.csv");
    EXPECT_EQ(first.number, "Weld 1 of 4");
    EXPECT_EQ(first.path, r.files[0]);
    EXPECT_TRUE(first.drawn);
    // The page lists eight figures; index 1 is the mean current with its unit.
    ASSERT_EQ(first.metrics.size(), 8u);
    EXPECT_EQ(first.metrics[1].label, "Mean current");
    EXPECT_EQ(first.metrics[1].value, "200.0 A");
    // The voltage limit fails both welds; the current limit only the second.
    EXPECT_EQ(first.result, "FAIL");
    ASSERT_EQ(first.limits.size(), 2u);
    EXPECT_EQ(first.limits[0].label, "Mean current [A]");
    EXPECT_EQ(first.limits[0].value, "200.0");
    // A two-sided limit prints as "lo .. hi" and an upper-only one as "<= hi".
    EXPECT_EQ(first.limits[0].limit, "180 .. 250");
    EXPECT_FALSE(first.limits[0].fails);
    EXPECT_EQ(first.limits[1].limit, "<= 18");
    EXPECT_TRUE(first.limits[1].fails);

    // For a missing file the page still has a result, marked failing, but no figures and no
    // drawing.
    const WeldPageText gone = WeldPage(r.rows[2], 4, r.files[2], r.settings.limits);
    EXPECT_EQ(gone.result, "unreadable");
    EXPECT_TRUE(gone.fails);
    EXPECT_FALSE(gone.drawn);
    EXPECT_TRUE(gone.metrics.empty());
}

TEST(Report, WeldPagesListTheFiguresAgainstTheReferenceInUse) {
    TempFolder a, cfg;
    const std::string ini = cfg.Write(
        "Varmonix.ini", "[REFERENCE]\r\nFILE=ref.csv\r\n[LIMITS]\r\nREF_OUTSIDE_PCT=,2\r\n");
    const std::vector<std::string> files = {a.Write("w1.csv", Weld(200)),
                                            a.Write("w2.csv", Weld(260))};
    std::ostringstream err;
    // Teaches a reference from w1 alone into the file the ini's [REFERENCE] section names. A
    // non-zero return fails the test and shows the error text.
    ASSERT_EQ(RunTeach(TeachOptions{ini, cfg / "ref.csv", {files[0]}}, err), 0) << err.str();
    const MetricsContext settings = LoadMetricsContext(ini);
    // The settings are reloaded after teaching so they pick up the reference just written.
    ASSERT_TRUE(settings.Judging());
    const std::vector<OverviewRow> rows =
        MeasureReportRows(files, settings, std::atomic<bool>{false});

    const WeldPageText good = WeldPage(rows[0], 2, files[0], settings.limits);
    EXPECT_EQ(good.result, "pass");
    ASSERT_EQ(good.reference.size(), 4u);
    const char* labels[] = {"Current outside", "Voltage outside", "Wire feed outside",
                            "Arc time difference"};
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(good.reference[k].label, labels[k]);
    // w1 is judged against a reference taught from itself, so nothing lies outside and the arc
    // time differs by 0 ms.
    EXPECT_EQ(good.reference[0].value, "0.0 %");
    EXPECT_EQ(good.reference[0].limit, "<= 2");
    EXPECT_FALSE(good.reference[0].fails);
    EXPECT_EQ(good.reference[3].value, "0 ms");

    // 260 A against a band of 190..210 A: the current is outside throughout.
    const WeldPageText high = WeldPage(rows[1], 2, files[1], settings.limits);
    EXPECT_EQ(high.result, "FAIL");
    EXPECT_EQ(high.reference[0].value, "100.0 %");
    EXPECT_TRUE(high.reference[0].fails);
    // The voltage is 20 V in both welds, so only the current's figure fails.
    EXPECT_FALSE(high.reference[1].fails);
}

// With an empty [LIMITS] section there is no pass or fail. The unreadable and not-drawn cases are
// still named.
TEST(Report, WithoutLimitsNoResultButUnreadableStillSaysSo) {
    const Report r("");
    const WeldPageText w = WeldPage(r.rows[0], 4, r.files[0], r.settings.limits);
    EXPECT_EQ(w.result, "");
    EXPECT_FALSE(w.fails);
    EXPECT_TRUE(w.limits.empty());
    EXPECT_EQ(WeldPage(r.rows[2], 4, r.files[2], r.settings.limits).result, "unreadable");
    EXPECT_EQ(WeldPage(r.rows[3], 4, r.files[3], r.settings.limits).result, "not drawn");
    EXPECT_EQ(ReportCells(r.rows[0])[kColResult].text, "");
}

TEST(Report, ACancelledMeasureEndsWithTheRowsItHas) {
    TempFolder dir;
    std::vector<std::string> files;
    for (int k = 0; k < 50; ++k) files.push_back(dir.Write(std::to_string(k) + ".csv", Weld(200)));
    // Cancel is already set before measuring starts, so no row is produced even with 50 readable
    // files. The ini path does not exist.
    const std::atomic<bool> cancel{true};
    EXPECT_TRUE(MeasureReportRows(files, LoadMetricsContext(dir / "none.ini"), cancel).empty());
}

TEST(Report, TableRowsFillTheFirstPageThenTheLaterOnes) {
    using Pages = std::vector<std::pair<size_t, size_t>>;
    const struct {
        size_t rows;
        Pages pages;
    } cases[] = {
        {0, {{0, 0}}},
        {22, {{0, 22}}},
        {23, {{0, 22}, {22, 23}}},
        {100, {{0, 22}, {22, 61}, {61, 100}}},
    };
    // The first page takes up to 22 rows and later pages up to 39. For 100 rows: 0..22, then
    // 22..61, then 61..100. Zero rows still give one empty page.
    for (const auto& k : cases) EXPECT_EQ(SplitRows(k.rows, 22, 39), k.pages) << k.rows;
}

// At 20 welds nothing is written. At 25 a line follows each tenth of the pages, 2.5 pages per
// tenth rounded up: 3, 5, 8, 10, 13 and so on up to 25.
TEST(Report, ProgressOnlyForMoreThanTwentyWeldsAtEachTenth) {
    std::ostringstream quiet;
    ReportProgress few(20, quiet);
    few.Measured();
    // PageDone takes the count of pages finished, starting at 1.
    for (size_t i = 1; i <= 20; ++i) few.PageDone(i);
    EXPECT_EQ(quiet.str(), "");

    std::ostringstream err;
    ReportProgress many(25, err);
    many.Measured();
    for (size_t i = 1; i <= 25; ++i) many.PageDone(i);
    EXPECT_EQ(err.str(),
              "varmonix: report: 25 welds measured\n"
              "varmonix: report: 3 of 25 weld pages\n"
              "varmonix: report: 5 of 25 weld pages\n"
              "varmonix: report: 8 of 25 weld pages\n"
              "varmonix: report: 10 of 25 weld pages\n"
              "varmonix: report: 13 of 25 weld pages\n"
              "varmonix: report: 15 of 25 weld pages\n"
              "varmonix: report: 18 of 25 weld pages\n"
              "varmonix: report: 20 of 25 weld pages\n"
              "varmonix: report: 23 of 25 weld pages\n"
              "varmonix: report: 25 of 25 weld pages\n");
}

}  // namespace
}  // namespace vx
