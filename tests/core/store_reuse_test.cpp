// --metrics with the store: stored records are taken while the file and the
// settings are unchanged, and the output is the same as when measuring.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/metrics_output.h"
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

// A run's records are read together before its files are looked up; each
// file still gets what a lookup of its own would give it.
TEST(StoreReuse, FilesReadTogetherAreTakenAsEachAloneWouldBe) {
    struct Case {
        const char* name;
        std::vector<std::string> list;  // of the names below
        size_t reused, stored;
    };
    const std::vector<Case> cases = {
        {"stored, new and changed welds mixed", {"a", "new", "changed", "b"}, 2, 2},
        {"a weld listed twice", {"a", "a"}, 2, 0},
        {"a link to a stored weld in another folder", {"link"}, 1, 0},
        {"a weld and a link to it", {"a", "link"}, 2, 0},
        {"the folder", {"folder"}, 2, 2},
        {"a weld gone since it was stored", {"gone", "b"}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        TempFolder welds;
        const std::string file = dir / "welds.sqlite";
        const std::vector<std::string> w = test::WriteWelds(welds, 4);
        ASSERT_EQ(CountedRun(w, file).stored, 4u);
        std::ofstream(w[2], std::ios::app) << "40,5,0,0\r\n";
        std::filesystem::remove(w[3]);
        std::map<std::string, std::string> path = {
            {"a", w[0]},
            {"b", w[1]},
            {"changed", w[2]},
            {"gone", w[3]},
            {"link", dir / "link.csv"},
            {"folder", welds.path()},
            {"new", welds.Write("new.csv", test::FileBytes(w[1]) + "40,5,0,0\r\n")}};
        std::filesystem::create_symlink(w[0], path["link"]);
        std::vector<std::string> list;
        for (const std::string& name : c.list) list.push_back(path.at(name));

        const StoreRun plain = MetricsWith(list, std::nullopt);
        const Counted run = CountedRun(list, file);
        EXPECT_EQ(run.run.status, plain.status);
        EXPECT_EQ(run.run.out, plain.out);
        EXPECT_EQ(run.reused, c.reused);
        EXPECT_EQ(run.stored, c.stored);
    }
}

// The records are read when the first file of a stretch is looked up; a
// file of it changed after that is measured and stored anew.
TEST(StoreReuse, AFileChangedAfterItsRecordWasReadIsMeasured) {
    TempFolder dir;
    TempFolder welds;
    const std::string file = dir / "welds.sqlite";
    const std::vector<std::string> paths = test::WriteWelds(welds, 2);
    CountedRun(paths, file);
    {
        RecordStore store(file);
        std::ostringstream err;
        StoredMetrics reuse(store, err);
        const MetricsContext c = LoadMetricsContext("/nonexistent/Varmonix.ini");
        reuse.Start(c.accepted, c.params, c.limits, nullptr);
        reuse.Expect(paths);
        FileStamp stamp;
        ASSERT_TRUE(reuse.Find(paths[0], 0, stamp));
        std::ofstream(paths[1], std::ios::app) << "40,5,0,0\r\n";
        EXPECT_FALSE(reuse.Find(paths[1], 1, stamp));
        EXPECT_EQ(stamp, StampOf(paths[1]));
        LineList lines;
        reuse.Keep(paths[1], stamp, MeasureFile(paths[1], c.setting, c.accepted, c.params, lines));
        reuse.Finish();
        EXPECT_EQ(reuse.Reused(), 1u);
        EXPECT_EQ(reuse.Stored(), 1u);
        EXPECT_EQ(err.str(), "");
    }
    const Counted next = CountedRun(paths, file);
    EXPECT_EQ(next.reused, 2u);
    EXPECT_EQ(next.run.out, MetricsWith(paths, std::nullopt).out);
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

// A folder of more welds than one read of records takes, new and changed
// ones among them: only those are measured, and every row is what
// measuring its file makes.
TEST(StoreReuse, TheOverviewMeasuresOnlyTheNewAndChangedWeldsOfAFolder) {
    test::TempFolder dir;
    test::TempFolder welds;
    const std::string file = dir / "welds.sqlite";
    const size_t count = 2 * StoredMetrics::kAhead + 7;
    const std::vector<std::string> paths = test::WriteWelds(welds, static_cast<int>(count));
    OverviewJob job;
    job.folder = welds.path();
    for (const std::string& p : paths) job.names.push_back(p.substr(p.find_last_of('/') + 1));
    LoadWaveSetting("/nonexistent/Varmonix.ini", job.setting);
    const std::vector<std::string> accepted = ParseFormatCheck(job.setting.Format.Check);
    std::mutex mu;
    std::set<std::string> measured;
    job.measure = [&](const std::string& path, LineList& lines) {
        {
            std::lock_guard lock(mu);
            measured.insert(path.substr(path.find_last_of('/') + 1));
        }
        return MeasureFile(path, job.setting, accepted, job.params, lines);
    };
    const auto fill = [&](const OverviewJob& j) {
        measured.clear();
        std::vector<std::string> records;
        std::atomic<bool> cancel{false};
        MeasureFolder(j, cancel, [&](std::vector<OverviewRow>&& b) {
            for (const OverviewRow& r : b)
                records.push_back(MetricsRecord(r.name, r.file, {}).dump());
        });
        return records;
    };
    job.openReuse = [file] { return OpenStoredMetrics(file); };
    ASSERT_EQ(fill(job).size(), count);
    ASSERT_EQ(measured.size(), count);

    // Changed at both ends, where reads of records begin, and between.
    std::set<std::string> expected;
    for (size_t i : {size_t{0}, StoredMetrics::kAhead / 2, StoredMetrics::kAhead,
                     StoredMetrics::kAhead + StoredMetrics::kAhead / 2, count - 1}) {
        std::ofstream(paths[i], std::ios::app) << "40,5,0,0\r\n";
        expected.insert(job.names[i]);
    }
    for (size_t at : {size_t{1}, StoredMetrics::kAhead + 1, count}) {
        const std::string name = "new-" + std::to_string(at) + ".csv";
        welds.Write(name, test::FileBytes(paths[at % count]) + "50,5,0,0\r\n");
        job.names.insert(job.names.begin() + static_cast<std::ptrdiff_t>(at), name);
        expected.insert(name);
    }
    OverviewJob plain = job;
    plain.openReuse = nullptr;
    const std::vector<std::string> want = fill(plain);
    const std::vector<std::string> got = fill(job);
    EXPECT_EQ(measured, expected);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << job.names[i];
    // What was measured is stored: nothing is measured the next time.
    EXPECT_EQ(fill(job), want);
    EXPECT_TRUE(measured.empty());
}

}  // namespace
}  // namespace vx
