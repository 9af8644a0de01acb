// --metrics with the store: stored records are taken while the file and the
// settings are unchanged, and the output is the same as when measuring.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/overview_fill.h"
#include "settings/settings_file.h"
#include "store_test_support.h"

namespace vx {
namespace {

using test::MetricsWith;
using test::RawDb;
using test::StoreRun;
using test::TempFolder;

struct Counted {
    StoreRun run;
    size_t reused = 0, stored = 0;
};

Counted CountedRun(const std::vector<std::string>& paths, const std::string& file,
                   const std::string& settings = "/nonexistent/Varmonix.ini", bool csv = false) {
    RecordStore store(file);
    StoredMetrics reuse(store, std::cerr);
    MetricsOptions o;
    o.settingsPath = settings;
    o.csv = csv;
    o.paths = paths;
    o.reuse = &reuse;
    std::ostringstream out, err;
    Counted c;
    c.run.status = RunMetrics(o, out, err);
    c.run.out = out.str();
    c.run.err = err.str();
    c.reused = reuse.Reused();
    c.stored = reuse.Stored();
    return c;
}

TEST(StoreReuse, OutputIsByteForByteThatOfMeasuring) {
    TempFolder dir;
    const std::string file = dir / "welds.sqlite";
    // The sample folder holds a file that is no wave file; a missing path
    // has an unreadable record and makes the run a failure.
    const std::vector<std::string> paths = {test::kDatalog, test::kStoreData + "/metrics",
                                            dir / "missing.csv"};
    for (bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "csv" : "jsonl");
        const StoreRun plain = MetricsWith(paths, std::nullopt, csv);
        const StoreRun first = MetricsWith(paths, file, csv);
        const StoreRun second = MetricsWith(paths, file, csv);
        EXPECT_EQ(plain.status, 1);
        EXPECT_EQ(first.status, plain.status);
        EXPECT_EQ(second.status, plain.status);
        EXPECT_EQ(first.out, plain.out);
        EXPECT_EQ(second.out, plain.out);
        EXPECT_EQ(first.err, plain.err);
        EXPECT_EQ(second.err, plain.err);
    }
    const Counted again = CountedRun(paths, file);
    EXPECT_EQ(again.reused, 12u);  // ten welds and two metrics files
    EXPECT_EQ(again.stored, 0u);
    RawDb db(file);
    EXPECT_EQ(db.One("SELECT count(*) FROM welds"), "12");  // not the missing file
}

TEST(StoreReuse, ARecordIsTakenOnlyWhileSizeTimeAndSettingsMatch) {
    TempFolder dir;
    TempFolder welds;
    const std::string file = dir / "welds.sqlite";
    const std::string weld = test::WriteWelds(welds, 1).front();
    const std::string settings = dir.Write("Varmonix.ini", "[LIMITS]\r\nCURRENT_MEAN=0,1000\r\n");
    ASSERT_TRUE(test::SetMtime(weld, 1765000000, 500));

    struct Change {
        const char* name;
        void (*apply)(const std::string& weld, const std::string& settings);
        bool reused;
    };
    const std::vector<Change> changes = {
        {"nothing", [](const std::string&, const std::string&) {}, true},
        {"the size, not the time",
         [](const std::string& w, const std::string&) {
             std::ofstream(w, std::ios::app) << "40,5,0,0\r\n";
             test::SetMtime(w, 1765000000, 500);
         },
         false},
        {"the time, not the size",
         [](const std::string& w, const std::string&) { test::SetMtime(w, 1765000000, 501); },
         false},
        {"a limit in the settings",
         [](const std::string&, const std::string& s) {
             std::ofstream(s) << "[LIMITS]\r\nCURRENT_MEAN=0,999\r\n";
         },
         false},
        {"an analysis parameter",
         [](const std::string&, const std::string& s) {
             std::ofstream(s, std::ios::app) << "[ANALYSIS]\r\nEFFICIENCY=0.7\r\n";
         },
         false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Stored afresh, then the stored mean made one no measurement gives:
        // what comes out tells where the record came from.
        CountedRun({weld}, file, settings);
        RawDb(file).Exec("UPDATE welds SET current_mean = 4242");
        c.apply(weld, settings);
        const Counted after = CountedRun({weld}, file, settings);
        EXPECT_EQ(after.reused, c.reused ? 1u : 0u);
        EXPECT_EQ(after.run.out.find("\"mean\":4242") != std::string::npos, c.reused);
        EXPECT_EQ(after.stored, c.reused ? 0u : 1u);
    }
}

TEST(StoreReuse, UnreadableFilesAreMeasuredEveryTime) {
    TempFolder dir;
    const std::string file = dir / "welds.sqlite";
    const std::string empty = test::kStoreData + "/bad/empty.csv";  // no line: unreadable
    const Counted first = CountedRun({empty}, file);
    EXPECT_EQ(first.run.status, 1);
    EXPECT_EQ(first.stored, 0u);
    const Counted second = CountedRun({empty}, file);
    EXPECT_EQ(second.reused, 0u);
    EXPECT_EQ(second.run.out, first.run.out);
}

TEST(StoreReuse, OneFileUnderTwoNamesIsOneRow) {
    TempFolder dir;
    TempFolder welds;
    const std::string file = dir / "welds.sqlite";
    const std::string weld = test::WriteWelds(welds, 1).front();
    std::filesystem::create_symlink(welds.path(), dir / "link");
    CountedRun({weld}, file);
    const Counted other = CountedRun({dir / "link/./000001.csv"}, file);
    EXPECT_EQ(other.reused, 1u);
    EXPECT_NE(other.run.out.find(dir / "link/./000001.csv"), std::string::npos);  // as given
    RawDb db(file);
    EXPECT_EQ(db.One("SELECT count(*) FROM welds"), "1");
    EXPECT_EQ(db.One("SELECT path FROM welds"), std::filesystem::canonical(weld).string());
    EXPECT_EQ(db.One("SELECT folder FROM welds"),
              std::filesystem::canonical(welds.path()).string());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The folder overview's fill keeps its records in the store and takes them
// back while the files are unchanged; --metrics takes the same records.
TEST(StoreReuse, TheOverviewsFillSharesTheStore) {
    test::TempFolder dir;
    test::TempFolder welds;
    const std::string file = dir / "welds.sqlite";
    const std::vector<std::string> paths = test::WriteWelds(welds, 3);
    OverviewJob job;
    job.folder = welds.path();
    for (const std::string& p : paths) job.names.push_back(p.substr(p.find_last_of('/') + 1));
    LoadWaveSetting("/nonexistent/Varmonix.ini", job.setting);
    job.openReuse = [file] { return OpenStoredMetrics(file); };
    const auto fill = [&] {
        std::vector<OverviewRow> rows;
        std::atomic<bool> cancel{false};
        MeasureFolder(job, cancel, [&](std::vector<OverviewRow>&& b) {
            for (OverviewRow& r : b) rows.push_back(std::move(r));
        });
        return rows;
    };
    const auto mean = [](const OverviewRow& r) {
        const auto& q = r.file.metrics ? r.file.metrics->quantity[0] : std::nullopt;
        return q && q->mean ? *q->mean : -1.0;
    };
    const std::vector<OverviewRow> first = fill();
    ASSERT_EQ(first.size(), 3u);
    ASSERT_TRUE(first[0].file.metrics);
    EXPECT_NE(mean(first[0]), 4242);
    // What comes out now tells where each figure came from.
    test::RawDb(file).Exec("UPDATE welds SET current_mean = 4242");
    const std::vector<OverviewRow> second = fill();
    ASSERT_EQ(second.size(), 3u);
    for (const OverviewRow& r : second) {
        EXPECT_EQ(mean(r), 4242) << r.name;
    }
    // A changed file is measured again.
    std::ofstream(paths[1], std::ios::app) << "40,5,0,0\r\n";
    EXPECT_NE(mean(fill()[1]), 4242);
    // --metrics takes what the overview stored.
    const Counted metrics = CountedRun({paths[0]}, file);
    EXPECT_EQ(metrics.reused, 1u);
    // No store to be had: every file is measured, nothing fails.
    const std::string noStore = paths[0] + "/welds.sqlite";  // beneath a file
    job.openReuse = [noStore] { return OpenStoredMetrics(noStore); };
    EXPECT_NE(mean(fill()[0]), 4242);
}

}  // namespace
}  // namespace vx
