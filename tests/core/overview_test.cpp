// The folder overview's logic: measuring a folder in batches, the rows and
// their cells, the sort order, the trend, the CSV, and the limits dialog's
// texts and proposals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysis_settings.h"
#include "analysis/limit_edit.h"
#include "analysis/metrics_run.h"
#include "analysis/overview_fill.h"
#include "analysis/overview_table.h"
#include "analysis/reference_file.h"
#include "analysis/teach_run.h"
#include "common/text_table.h"
#include "settings/settings_file.h"
#include "store/stored_metrics.h"
#include "wave_test_files.h"
#include "wavefile/folder_scan.h"

namespace vx {
namespace {

using test::TempFolder;

// The default settings accept this time column, so files built on it are listed and drawn.
const std::string kHeader = "Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\r\n";

// Ten samples 10 ms apart at `amps`, 20 V and 5 m/min: 100 ms of arc;
// sample `dipAt` at `dipAmps` instead.
std::string Weld(double amps, int dipAt = -1, double dipAmps = 0) {
    std::string body = kHeader;
    for (int i = 0; i < 10; ++i)
        body += std::to_string(i * 10) + "," + std::to_string(i == dipAt ? dipAmps : amps) +
                ",20,5\r\n";
    return body;
}

// The nonexistent settings path gives the default wave setting.
OverviewJob JobOf(const TempFolder& dir, std::vector<std::string> names) {
    OverviewJob job;
    job.folder = dir.path();
    job.names = std::move(names);
    LoadWaveSetting("/nonexistent/Varmonix.ini", job.setting);
    return job;
}

// Runs MeasureFolder to its end; the rows, and the size of each batch.
struct Filled {
    std::vector<OverviewRow> rows;
    std::vector<size_t> batches;
    size_t returned = 0;
};

// cancel is never set here; the callback records each batch's size and appends its rows in arrival
// order.
Filled Fill(const OverviewJob& job, const FillPacing& pacing = {}) {
    Filled f;
    std::atomic<bool> cancel{false};
    f.returned = MeasureFolder(
        job, cancel,
        [&](std::vector<OverviewRow>&& rows) {
            f.batches.push_back(rows.size());
            for (OverviewRow& r : rows) f.rows.push_back(std::move(r));
        },
        pacing);
    return f;
}

// Each listed name gets a row numbered by its place in the list, even a three-field file and a
// file deleted after listing.
TEST(MeasureFolder, EveryFileInListOrderWithItsFigures) {
    TempFolder dir;
    dir.Write("a.csv", Weld(200));
    dir.Write("b.csv", "Time[msec],x,y\r\n0,1,2\r\n");  // three fields: not drawn
    dir.Write("c.csv", Weld(150));
    // "gone.csv" was listed, then deleted.
    const Filled f = Fill(JobOf(dir, {"a.csv", "b.csv", "gone.csv", "c.csv"}));
    ASSERT_EQ(f.rows.size(), 4u);
    EXPECT_EQ(f.returned, 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.rows[i].number, i + 1);
    EXPECT_EQ(f.rows[3].name, "c.csv");
    EXPECT_EQ(FigureText(f.rows[0], kColCurrent), "200.0");
    // Ten samples 10 ms apart give 100 ms of arc; 4000 W over 100 ms is 400 J; 5 m/min for 0.1 s
    // is about 0.0083 m, shown with three decimals.
    EXPECT_EQ(FigureText(f.rows[0], kColArcTime), "100");
    EXPECT_EQ(FigureText(f.rows[0], kColPower), "4000");
    EXPECT_EQ(FigureText(f.rows[0], kColEnergy), "400");
    EXPECT_EQ(FigureText(f.rows[0], kColWire), "0.008");  // 5 m/min for 100 ms
    EXPECT_EQ(FigureText(f.rows[0], kColBreaks), "0");
    EXPECT_EQ(FigureText(f.rows[3], kColCurrent), "150.0");
    EXPECT_EQ(ResultOf(f.rows[0]), RowResult::NoLimits);
    EXPECT_EQ(ResultOf(f.rows[1]), RowResult::NotDrawn);
    // A row with no figures shows "-" in a figure column.
    EXPECT_EQ(FigureText(f.rows[1], kColCurrent), "-");
    EXPECT_EQ(ResultOf(f.rows[2]), RowResult::Unreadable);
    EXPECT_EQ(f.rows[2].name, "gone.csv");
}

TEST(MeasureFolder, RowsCarryTheirFolderAndTheFilesDate) {
    TempFolder dir;
    const std::string a = dir.Write("a.csv", Weld(200));
    const std::string b = dir.Write("b.csv", Weld(150));
    // Leaves the access time alone (UTIME_OMIT) and sets the modification time to 1.7e9 s plus
    // 0.25 s.
    const timespec times[2] = {{0, UTIME_OMIT}, {1'700'000'000, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    const Filled f = Fill(JobOf(dir, {"a.csv", "gone.csv", "b.csv"}));
    ASSERT_EQ(f.rows.size(), 3u);
    for (const OverviewRow& r : f.rows) EXPECT_EQ(r.folder, dir.path());
    EXPECT_EQ(RowPath(f.rows[0]), a);
    // dateNs is the modification time in nanoseconds: 1'700'000'000 s x 1e9 + 250'000'000.
    EXPECT_EQ(f.rows[0].dateNs, std::optional<int64_t>(1'700'000'000'250'000'000));
    EXPECT_EQ(f.rows[1].dateNs, std::nullopt);  // deleted since the listing
    struct stat st;
    ASSERT_EQ(::stat(b.c_str(), &st), 0);
    EXPECT_EQ(f.rows[2].dateNs,
              std::optional<int64_t>(int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec));
    // With the store, the date is the stamp it keeps; a second fill takes
    // the rows from it with the same date.
    TempFolder store;
    const std::string file = store.path() + "/welds.sqlite";
    OverviewJob job = JobOf(dir, {"a.csv", "b.csv"});
    // openReuse opens the store on each fill; the first run writes the rows and the second reads
    // them back.
    job.openReuse = [file] { return OpenStoredMetrics(file); };
    for (int run = 0; run < 2; ++run) {
        const Filled g = Fill(job);
        ASSERT_EQ(g.rows.size(), 2u);
        EXPECT_EQ(g.rows[0].dateNs, f.rows[0].dateNs);
        EXPECT_EQ(g.rows[1].dateNs, f.rows[2].dateNs);
    }
}

// Several folders form one list of names with a parallel list of the folder of each name.
TEST(MeasureFolder, SeveralFoldersOneAfterTheOtherEachRowWithItsOwn) {
    TempFolder a, b, empty;
    a.Write("2.csv", Weld(200));
    a.Write("1.csv", Weld(100));
    a.Write("notes.txt", "not a weld");
    b.Write("1.csv", Weld(300));
    const std::atomic<bool> cancel{false};
    const std::vector<std::string> accepted = ParseFormatCheck(JobOf(a, {}).setting.Format.Check);
    // b first as chosen; a twice counts once; an empty and a missing folder add nothing.
    const FolderFiles listed = ListFolders(
        {b.path(), a.path(), empty.path(), a.path(), a.path() + "/missing"}, accepted, cancel);
    // Folders stay in the order given and names are sorted within each; the repeated folder counts
    // once, and notes.txt is left out.
    EXPECT_EQ(listed.names, (std::vector<std::string>{"1.csv", "1.csv", "2.csv"}));
    EXPECT_EQ(listed.folderOfName, (std::vector<std::string>{b.path(), a.path(), a.path()}));
    // Folders that add no names, empty or missing, are reported as unlisted.
    EXPECT_EQ(listed.unlisted, (std::vector<std::string>{empty.path(), a.path() + "/missing"}));

    OverviewJob job = JobOf(a, listed.names);
    // Without job.folder, each row takes its folder from folderOfName at the same index.
    job.folder.clear();
    job.folderOfName = listed.folderOfName;
    const Filled f = Fill(job);
    ASSERT_EQ(f.rows.size(), 3u);
    const struct {
        std::string folder, amps;
    } want[] = {{b.path(), "300.0"}, {a.path(), "100.0"}, {a.path(), "200.0"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.rows[i].number, i + 1);
        EXPECT_EQ(f.rows[i].folder, want[i].folder);
        EXPECT_EQ(FigureText(f.rows[i], kColCurrent), want[i].amps);
        EXPECT_TRUE(f.rows[i].dateNs);
    }

    const std::atomic<bool> cancelled{true};
    // A cancel already set gives an empty listing.
    EXPECT_TRUE(ListFolders({a.path(), b.path()}, accepted, cancelled).names.empty());
}

TEST(OverviewLess, FolderAndDateColumnsThenTheNumber) {
    const auto row = [](int n, std::string folder, std::optional<int64_t> date) {
        OverviewRow r;
        r.number = n;
        r.folder = std::move(folder);
        r.dateNs = date;
        return r;
    };
    const OverviewRow r1 = row(1, "/d/Cell2", 30), r2 = row(2, "/d/cell1", std::nullopt),
                      r3 = row(3, "/d/cell1", 10), r4 = row(4, "/d/Cell2", 10);
    // The same vector is sorted twice, so the date sort starts from the folder order.
    std::vector<const OverviewRow*> rows{&r1, &r2, &r3, &r4};
    const auto order = [&](int column) {
        std::stable_sort(rows.begin(), rows.end(),
                         [column](const OverviewRow* a, const OverviewRow* b) {
                             return OverviewLess(*a, *b, column);
                         });
        std::vector<int> n;
        for (const OverviewRow* r : rows) n.push_back(r->number);
        return n;
    };
    // Folders ignoring letter case; an undated row after the dated ones.
    EXPECT_EQ(order(kColFolder), (std::vector<int>{2, 3, 1, 4}));
    // Rows 3 and 4 share date 10 and keep number order; row 2, undated, goes last.
    EXPECT_EQ(order(kColDate), (std::vector<int>{3, 4, 1, 2}));
}

TEST(MeasureFolder, RowsComeInBatchesAndTheRestAtTheEnd) {
    TempFolder dir;
    std::vector<std::string> names;
    for (int k = 0; k < 5; ++k) names.push_back(dir.Write(std::to_string(k) + ".csv", Weld(100)));
    // Write returns full paths; dropping the folder and the slash leaves the bare names the job
    // expects.
    for (std::string& n : names) n = n.substr(dir.path().size() + 1);
    FillPacing p;
    p.batch = 2;
    // With an hour's pause no batch is sent on time, so five rows in batches of two give 2, 2 and
    // the last 1.
    p.pause = std::chrono::hours(1);  // only full batches and the end
    EXPECT_EQ(Fill(JobOf(dir, names), p).batches, (std::vector<size_t>{2, 2, 1}));
}

TEST(MeasureFolder, CancelStopsBeforeTheNextRow) {
    TempFolder dir;
    std::vector<std::string> names;
    for (int k = 0; k < 40; ++k) {
        dir.Write(std::to_string(k) + ".csv", Weld(100));
        names.push_back(std::to_string(k) + ".csv");
    }
    std::atomic<bool> cancel{false};
    std::vector<size_t> batches;
    FillPacing p;
    p.batch = 3;
    const size_t n = MeasureFolder(
        JobOf(dir, names), cancel,
        [&](std::vector<OverviewRow>&& rows) {
            batches.push_back(rows.size());
            // Cancelling inside the first callback stops the fill after its 3 rows; the return
            // counts only those.
            cancel = true;
        },
        p);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(batches, std::vector<size_t>{3});

    cancel = true;  // set before the start: nothing at all
    EXPECT_EQ(MeasureFolder(JobOf(dir, names), cancel, [](std::vector<OverviewRow>&&) {}), 0u);
}

TEST(MeasureFolder, ASlowFileLetsOutTheRowsBeforeIt) {
    TempFolder dir;
    for (const char* n : {"1.csv", "2.csv", "3.csv", "4.csv"}) dir.Write(n, Weld(100));
    OverviewJob job = JobOf(dir, {"1.csv", "2.csv", "3.csv", "4.csv"});
    // File 3 is held until the rows before it have arrived.
    std::atomic<bool> released{false};
    const WeldWaveSetting setting = job.setting;
    // File 3 waits until a batch has been delivered; the callback must run while this hook blocks,
    // so measuring and delivery cannot share one thread.
    job.measure = [&](const std::string& path, LineList& lines) {
        if (path == dir / "3.csv")
            while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return MeasureFile(path, setting, {}, AnalysisParams{}, lines);
    };
    std::vector<std::vector<int32_t>> seen;
    std::atomic<bool> cancel{false};
    FillPacing p;
    // The short pause lets rows 1 and 2 out while file 3 is held; rows 3 and 4 follow once it is
    // released.
    p.pause = std::chrono::milliseconds(5);
    MeasureFolder(
        job, cancel,
        [&](std::vector<OverviewRow>&& rows) {
            seen.emplace_back();
            for (const OverviewRow& r : rows) seen.back().push_back(r.number);
            released = true;
        },
        p);
    EXPECT_EQ(seen, (std::vector<std::vector<int32_t>>{{1, 2}, {3, 4}}));
}

// Every row is readable; only a row given amps gets metrics with a current mean, and one without
// them judges as NotDrawn.
OverviewRow Row(int32_t number, std::string name, std::optional<double> amps) {
    OverviewRow r;
    r.number = number;
    r.name = std::move(name);
    r.file.readable = true;
    if (amps) {
        r.file.layout = 0;
        r.file.metrics = WeldMetrics{};
        r.file.metrics->quantity[kCurrent] = QuantityStats{};
        r.file.metrics->quantity[kCurrent]->mean = amps;
    }
    return r;
}

// Stable sort, so rows that OverviewLess leaves equal keep their given order.
std::vector<int32_t> SortedBy(std::vector<OverviewRow> rows, int column) {
    std::stable_sort(rows.begin(), rows.end(),
                     [column](const auto& a, const auto& b) { return OverviewLess(a, b, column); });
    std::vector<int32_t> numbers;
    for (const OverviewRow& r : rows) numbers.push_back(r.number);
    return numbers;
}

TEST(OverviewTable, JudgedRowsMarkTheirFailingCells) {
    std::vector<OverviewRow> rows = {Row(1, "a.csv", 200), Row(2, "b.csv", 120),
                                     Row(3, "c.csv", std::nullopt)};
    rows.push_back(Row(4, "gone.csv", std::nullopt));
    rows.back().file.readable = false;
    Limits l;
    l.bound[1] = Bound{100.0, 150.0};  // CURRENT_MEAN
    JudgeRows(rows, l);
    // 200 A is above the 150 maximum; only the current cell is marked, never the result cell.
    EXPECT_EQ(ResultOf(rows[0]), RowResult::Fail);
    EXPECT_TRUE(CellFails(rows[0], kColCurrent));
    EXPECT_FALSE(CellFails(rows[0], kColVoltage));
    EXPECT_FALSE(CellFails(rows[0], kColResult));
    EXPECT_EQ(ResultOf(rows[1]), RowResult::Pass);
    EXPECT_FALSE(CellFails(rows[1], kColCurrent));
    EXPECT_EQ(ResultOf(rows[2]), RowResult::NotDrawn);
    EXPECT_TRUE(CellFails(rows[2], kColCurrent));  // no figure under a set limit
    EXPECT_EQ(ResultOf(rows[3]), RowResult::Unreadable);

    // With no limits, results are NoLimits and no cell fails.
    JudgeRows(rows, Limits{});
    EXPECT_EQ(ResultOf(rows[0]), RowResult::NoLimits);
    EXPECT_FALSE(CellFails(rows[0], kColCurrent));
}

TEST(OverviewTable, ColumnsAndLimitKeysMatch) {
    EXPECT_EQ(LimitKeyOfColumn(kColNumber), -1);
    EXPECT_EQ(LimitKeyOfColumn(kColResult), -1);
    // Every column from arc time to gaps has a limit key that maps back to it.
    for (int c = kColArcTime; c <= kColGaps; ++c) {
        const int key = LimitKeyOfColumn(c);
        ASSERT_GE(key, 0);
        EXPECT_EQ(ColumnOfLimitKey(key), c);
    }
    EXPECT_STREQ(kLimitKeys[LimitKeyOfColumn(kColCurrent)].name, "CURRENT_MEAN");
    EXPECT_STREQ(kLimitKeys[LimitKeyOfColumn(kColGaps)].name, "GAPS");
    EXPECT_EQ(ColumnOfLimitKey(9), -1);  // the deviations have no column
}

TEST(OverviewTable, SortOrders) {
    const std::vector<OverviewRow> rows = {Row(1, "b.csv", 200), Row(2, "A.csv", std::nullopt),
                                           Row(3, "c.csv", 120), Row(4, "a.csv", 200)};
    EXPECT_EQ(SortedBy(rows, kColNumber), (std::vector<int32_t>{1, 2, 3, 4}));
    // Figures ascending, equal ones by number, no figure last.
    EXPECT_EQ(SortedBy(rows, kColCurrent), (std::vector<int32_t>{3, 1, 4, 2}));
    // As the file list sorts: letter case ignored, ties by bytes.
    EXPECT_EQ(SortedBy(rows, kColFile), (std::vector<int32_t>{2, 4, 1, 3}));

    std::vector<OverviewRow> judged = rows;
    Limits l;
    // Maximum 150: rows 1 and 4 at 200 fail, row 2 has no figure, and row 3 is made unreadable
    // below.
    l.bound[1] = Bound{std::nullopt, 150.0};
    JudgeRows(judged, l);
    judged[2].file.readable = false;  // 3: unreadable
    judged[2].file.metrics.reset();
    // Failing first, then unreadable, not drawn, passing.
    EXPECT_EQ(SortedBy(judged, kColResult), (std::vector<int32_t>{1, 4, 3, 2}));
}

TEST(OverviewTable, TrendLeavesOutRowsWithoutTheFigure) {
    std::vector<OverviewRow> rows = {Row(1, "a", 200), Row(2, "b", std::nullopt), Row(3, "c", 120)};
    Limits l;
    l.bound[1] = Bound{150.0, std::nullopt};
    JudgeRows(rows, l);
    // Row 2 has no current and is left out; with the minimum at 150, row 3 at 120 fails.
    const std::vector<TrendPoint> p = TrendPoints(rows, kColCurrent);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].number, 1);
    EXPECT_EQ(p[0].value, 200);
    EXPECT_FALSE(p[0].fails);
    EXPECT_EQ(p[1].number, 3);
    EXPECT_TRUE(p[1].fails);
    // No row has a voltage, so that trend is empty.
    EXPECT_TRUE(TrendPoints(rows, kColVoltage).empty());
}

TEST(OverviewTable, TrendOverDateOrdersByDateAndLeavesOutUndatedRows) {
    struct Case {
        int32_t number;
        std::optional<double> amps;
        std::optional<int64_t> dateNs;
    };
    const std::vector<Case> cases = {
        {1, 200, 3'500'000'000},                                     // 3.5 s
        {2, 180, std::nullopt},                                      // no date: not over date
        {3, 120, 1'000'000'000},  {4, std::nullopt, 2'000'000'000},  // no figure
        {5, 160, 3'500'000'000},                                     // the same date as 1: after it
        {6, 140, -1'500'000'000},                                    // before the epoch
    };
    std::vector<OverviewRow> rows;
    for (const Case& c : cases) {
        rows.push_back(Row(c.number, "w", c.amps));
        rows.back().dateNs = c.dateNs;
    }
    Limits l;
    l.bound[1] = Bound{150.0, std::nullopt};
    JudgeRows(rows, l);
    // Points follow dateNs, with x in seconds (ns / 1e9); equal dates keep number order; undated
    // rows and rows without the figure are dropped; dates before the epoch give negative x.
    const std::vector<TrendPoint> p = TrendPointsOverDate(rows, kColCurrent);
    std::vector<int32_t> numbers;
    std::vector<double> xs, values;
    std::vector<bool> fails;
    for (const TrendPoint& t : p) {
        numbers.push_back(t.number);
        xs.push_back(t.x);
        values.push_back(t.value);
        fails.push_back(t.fails);
    }
    EXPECT_EQ(numbers, (std::vector<int32_t>{6, 3, 1, 5}));
    EXPECT_EQ(xs, (std::vector<double>{-1.5, 1.0, 3.5, 3.5}));
    EXPECT_EQ(values, (std::vector<double>{140, 120, 200, 160}));
    EXPECT_EQ(fails, (std::vector<bool>{true, true, false, false}));
    // Over the weld number every row with the figure is there, at its number.
    const std::vector<TrendPoint> byNumber = TrendPoints(rows, kColCurrent);
    ASSERT_EQ(byNumber.size(), 5u);
    for (const TrendPoint& t : byNumber) EXPECT_EQ(t.x, t.number);
}

// Each side is written only when set; a Bound with neither side gives an empty text.
TEST(OverviewTable, BoundRangeTexts) {
    EXPECT_EQ(BoundRangeText(Bound{180.0, 250.5}), "180 .. 250.5");
    EXPECT_EQ(BoundRangeText(Bound{180.0, std::nullopt}), ">= 180");
    EXPECT_EQ(BoundRangeText(Bound{std::nullopt, 0.0}), "<= 0");
    EXPECT_EQ(BoundRangeText(Bound{}), "");
}

// The table's CSV must equal the --metrics CSV of the same folder and settings, byte for byte.
TEST(OverviewTable, CsvEqualsTheMetricsCsvOfTheFolder) {
    TempFolder dir;
    TempFolder cfg;
    const std::string ini = cfg.Write(
        "Varmonix.ini", "[ANALYSIS]\r\nARC_THRESHOLD=120\r\n[LIMITS]\r\nCURRENT_MEAN=,180\r\n");
    dir.Write("1.csv", Weld(200));
    dir.Write("2.csv", Weld(150));
    dir.Write("3.csv", "Time[msec],x,y\r\n0,1,2\r\n");  // no wave file
    // Its name also exercises CSV quoting in both outputs.
    dir.Write("4,\"odd\".csv", Weld(100));              // below the threshold: no arc
    OverviewJob job;
    job.folder = dir.path();
    LoadWaveSetting(ini, job.setting);
    // The window's file list.
    job.names = ScanCsvFolder(dir.path(), ParseFormatCheck(job.setting.Format.Check)).names;
    job.params = LoadAnalysisParams(ini);
    std::vector<OverviewRow> rows = Fill(job).rows;
    const Limits limits = LoadLimits(ini);
    JudgeRows(rows, limits);
    std::vector<const OverviewRow*> order;
    for (const OverviewRow& r : rows) order.push_back(&r);

    MetricsOptions o;
    o.settingsPath = ini;
    o.csv = true;
    o.paths = {dir.path()};
    std::ostringstream out, err;
    ASSERT_EQ(RunMetrics(o, out, err), 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(OverviewCsv(dir.path(), order, limits), out.str());
    // 200 A is above the 180 maximum, so row 1 fails with current.mean.
    EXPECT_NE(out.str().find(",false,current.mean\n"), std::string::npos);
}

// A row measured and judged against a reference: its largest outside_pct.
OverviewRow JudgedRow(int32_t number, std::optional<std::array<double, 3>> outsidePct) {
    OverviewRow r = Row(number, "w.csv", 200);
    if (outsidePct) {
        ReferenceJudgement j;
        for (int q = 0; q < 3; ++q) j.quantity[q] = QuantityJudgement{(*outsidePct)[q], 0, {}};
        r.file.reference = j;
    }
    return r;
}

// The column shows the largest of the three shares with one decimal.
TEST(OverviewTable, TheReferenceColumnShowsTheLargestOutsideShare) {
    const struct {
        std::optional<std::array<double, 3>> outside;
        const char* text;
        bool failsUpTo2;  // REF_OUTSIDE_PCT=,2
    } cases[] = {
        {std::array<double, 3>{0, 0, 0}, "0.0", false},
        {std::array<double, 3>{0.5, 2.26, 1}, "2.3", true},  // the voltage's
        {std::array<double, 3>{1.96, 0, 0}, "2.0", false},
        {std::nullopt, "", true},  // no judgement: no figure under a set limit
    };
    Limits upTo2;
    upTo2.refOutsidePct = Bound{std::nullopt, 2.0};
    for (const auto& c : cases) {
        std::vector<OverviewRow> rows = {JudgedRow(1, c.outside)};
        EXPECT_EQ(FigureText(rows[0], kColRefOutside), c.text);
        EXPECT_EQ(ColumnFigure(rows[0], kColRefOutside).has_value(), c.outside.has_value());
        JudgeRows(rows, Limits{});
        EXPECT_FALSE(CellFails(rows[0], kColRefOutside)) << c.text;
        JudgeRows(rows, upTo2);
        EXPECT_EQ(CellFails(rows[0], kColRefOutside), c.failsUpTo2) << c.text;
        EXPECT_EQ(ResultOf(rows[0]), c.failsUpTo2 ? RowResult::Fail : RowResult::Pass) << c.text;
        EXPECT_FALSE(CellFails(rows[0], kColCurrent));
    }
    // Judged against a reference that lacks the wire feed, only the others count.
    Reference ref;
    ref.band[kCurrent] = ref.band[kVoltage] = ReferenceBand{};
    std::vector<OverviewRow> rows = {JudgedRow(1, std::array<double, 3>{0, 0, 9})};
    rows[0].file.reference->quantity[kWireSpeed].reset();
    // With this reference, only the current and voltage judgements count, and both are 0.
    JudgeRows(rows, upTo2, &ref);
    EXPECT_FALSE(CellFails(rows[0], kColRefOutside));
    // Without the reference, the reset wire-feed judgement counts as well, and the cell fails.
    JudgeRows(rows, upTo2);  // without the reference all three are judged
    EXPECT_TRUE(CellFails(rows[0], kColRefOutside));

    EXPECT_TRUE(IsFigureColumn(kColRefOutside));
    EXPECT_EQ(LimitKeyOfColumn(kColRefOutside), -1);
    // ColumnLimit gives refOutsidePct for the reference column, the matching bound for a limit
    // column, and an empty Bound for the result column.
    EXPECT_EQ(ColumnLimit(upTo2, kColRefOutside), upTo2.refOutsidePct);
    Limits current;
    current.bound[1] = Bound{180.0, 250.0};
    EXPECT_EQ(ColumnLimit(current, kColCurrent), current.bound[1]);
    EXPECT_EQ(ColumnLimit(current, kColResult), Bound{});
}

TEST(OverviewTable, TheReferenceColumnSortsAndTrendsByItsFigure) {
    std::vector<OverviewRow> rows = {JudgedRow(1, std::array<double, 3>{12, 0, 0}),
                                     JudgedRow(2, std::nullopt),
                                     JudgedRow(3, std::array<double, 3>{0, 2, 9.5}),
                                     JudgedRow(4, std::array<double, 3>{0, 0, 0})};
    // 9.5 sorts below 12, as numbers do and texts do not.
    EXPECT_EQ(SortedBy(rows, kColRefOutside), (std::vector<int32_t>{4, 3, 1, 2}));
    Limits l;
    l.refOutsidePct = Bound{std::nullopt, 10.0};
    JudgeRows(rows, l);
    // Row 2 has no figure and is left out; against a 10 % maximum, 12 fails and 9.5 passes.
    const std::vector<TrendPoint> p = TrendPoints(rows, kColRefOutside);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].number, 1);
    EXPECT_EQ(p[0].value, 12);
    EXPECT_TRUE(p[0].fails);
    EXPECT_EQ(p[1].number, 3);
    EXPECT_EQ(p[1].value, 9.5);
    EXPECT_FALSE(p[1].fails);
}

TEST(OverviewTable, CaptionsKeepTheirTextsAroundTheReferenceColumn) {
    const char* want[kOverviewColumns] = {"No.",         "File",        "Arc time [ms]",
                                          "Current [A]", "Voltage [V]", "Wire feed [m/min]",
                                          "Power [W]",   "Energy [J]",  "Wire [m]",
                                          "Breaks",      "Gaps",        "Outside ref [%]",
                                          "Result"};
    for (int c = 0; c < kOverviewColumns; ++c)
        EXPECT_EQ(LoadStrUtf8(ColumnCaptionId(c) + kEnglish), want[c]) << c;
}

TEST(OverviewTable, StoredWidthListsFindTheirColumns) {
    const struct {
        size_t count;
        std::vector<int> columns;
    } cases[] = {
        // Saved before the reference column: the last width is the result's.
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kColResult}},
        {13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {3, {0, 1, 2}},
        {20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0, {}},
    };
    // Twelve widths map their last width to the result column; thirteen or more fill all thirteen
    // columns, extra widths ignored; fewer fill only the leading columns.
    for (const auto& c : cases) EXPECT_EQ(ColumnsOfStoredWidths(c.count), c.columns) << c.count;
}

TEST(OverviewTable, AFillWithAReferenceJudgesEachWeldAsMetricsDoesAndKeepsTheJudgements) {
    TempFolder dir;
    TempFolder cfg;
    dir.Write("1.csv", Weld(200));
    dir.Write("2.csv", Weld(200, 4, 150));  // one sample in ten below the band
    dir.Write("3.csv", Weld(100));          // below the arc threshold: no arc, no judgement
    dir.Write("4.csv", "Time[msec],x,y\r\n0,1,2\r\n");
    std::ostringstream teachErr;
    // Teaches ref.csv in cfg from 1.csv alone, so a 200 A weld lies inside the band.
    ASSERT_EQ(RunTeach({cfg / "none.ini", cfg / "ref.csv", {dir / "1.csv"}}, teachErr), 0)
        << teachErr.str();
    // FILE names the taught ref.csv, which must load, as the assertion checks; the outside share
    // may be at most 5 %.
    const std::string ini = cfg.Write("Varmonix.ini",
                                      "[ANALYSIS]\r\nARC_THRESHOLD=120\r\n[REFERENCE]\r\n"
                                      "FILE=ref.csv\r\n[LIMITS]\r\nREF_OUTSIDE_PCT=,5\r\n");
    const LoadedReference loaded = LoadReferenceOf(ini);
    ASSERT_TRUE(loaded.reference) << loaded.error;

    OverviewJob job;
    job.folder = dir.path();
    LoadWaveSetting(ini, job.setting);
    job.names = ScanCsvFolder(dir.path(), ParseFormatCheck(job.setting.Format.Check)).names;
    job.params = LoadAnalysisParams(ini);
    job.reference = std::make_shared<const Reference>(*loaded.reference);
    job.referenceFile = loaded.file;
    // The store keeps each weld's judgement with its figures.
    const std::string store = cfg / "welds.sqlite";
    job.openReuse = [store] { return OpenStoredMetrics(store); };
    const std::vector<std::string> accepted = ParseFormatCheck(job.setting.Format.Check);
    std::atomic<int> measured{0};
    // Counts each file measured and passes the reference, so each weld gets its judgement.
    job.measure = [&](const std::string& path, LineList& lines) {
        ++measured;
        return MeasureFile(path, job.setting, accepted, job.params, lines, job.reference.get());
    };
    const std::vector<OverviewRow> first = Fill(job).rows;
    // The scan leaves out 4.csv, so three files are measured.
    EXPECT_EQ(measured, 3);
    // A second fill takes every weld from the store, judgement and all.
    std::vector<OverviewRow> rows = Fill(job).rows;
    EXPECT_EQ(measured, 3);
    ASSERT_EQ(first.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(FigureText(rows[i], kColRefOutside), FigureText(first[i], kColRefOutside)) << i;
    // A reference taught anew judges every weld again.
    Reference retaught = *loaded.reference;
    // Changing one band value gives a different reference, so no stored judgement fits it.
    retaught.band[kCurrent]->high[0] += 1;
    OverviewJob again = job;
    again.reference = std::make_shared<const Reference>(retaught);
    Fill(again);
    EXPECT_EQ(measured, 6);
    ASSERT_EQ(rows.size(), 3u);
    const Limits limits = LoadLimits(ini);
    // The rows from the second fill, judged here against the limits and the reference.
    JudgeRows(rows, limits, job.reference.get());
    EXPECT_EQ(FigureText(rows[0], kColRefOutside), "0.0");
    EXPECT_FALSE(CellFails(rows[0], kColRefOutside));
    // One sample in ten at 150 A is outside the band: 10.0 %, above the 5 % maximum.
    EXPECT_EQ(FigureText(rows[1], kColRefOutside), "10.0");
    EXPECT_TRUE(CellFails(rows[1], kColRefOutside));
    EXPECT_EQ(ResultOf(rows[1]), RowResult::Fail);
    // 3.csv has no arc and so no judgement: an empty text.
    EXPECT_EQ(FigureText(rows[2], kColRefOutside), "");

    std::vector<const OverviewRow*> order;
    for (const OverviewRow& r : rows) order.push_back(&r);
    MetricsOptions o;
    o.settingsPath = ini;
    o.csv = true;
    o.paths = {dir.path()};
    std::ostringstream out, err;
    RunMetrics(o, out, err);
    const ReferenceInUse inUse{loaded.file, job.reference.get()};
    // With the reference in use, the table's CSV again equals the --metrics CSV.
    EXPECT_EQ(OverviewCsv(dir.path(), order, limits, &inUse), out.str());
    EXPECT_NE(out.str().find(",false,reference.current.outside_pct\n"), std::string::npos)
        << out.str();
}

}  // namespace
}  // namespace vx
