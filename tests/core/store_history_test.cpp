// --history: the stored records in date order, filtered by day and folder;
// the folder overview's rows of the same records.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "store/history.h"
#include "store/stored_overview.h"
#include "store_test_support.h"
#include "text_lines.h"

namespace vx {
namespace {

using test::MetricsWith;
using test::TempFolder;

// Local time of a day and clock time, in seconds since the epoch.
int64_t Local(int y, int mo, int d, int h, int mi, int s) {
    // Zeroed so that fields not set below, such as the weekday, carry no garbage into mktime.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // -1 lets mktime decide whether summer time applies on that date. Without it, times after the
    // change to summer time would be off by an hour.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

// Exit status and both output streams of one RunHistory call.
struct HistoryRun {
    int status;
    std::string out, err;
};

// Runs the history command with string streams so that the tests can compare its output text.
HistoryRun History(HistoryOptions o) {
    std::ostringstream out, err;
    const int status = RunHistory(o, out, err);
    return {status, out.str(), err.str()};
}

TEST(ParseDay, TakesDaysThatExistOnly) {
    struct Case {
        const char* text;
        std::optional<Day> day;
    };
    // Only strict YYYY-MM-DD with two-digit month and day, naming a real day, is accepted. 1900 is
    // not a leap year because it divides by 100; 2000 is, because it divides by 400. Trailing
    // spaces are rejected.
    const std::vector<Case> cases = {
        {"2026-12-01", Day{2026, 12, 1}}, {"2024-02-29", Day{2024, 2, 29}},
        {"2000-02-29", Day{2000, 2, 29}}, {"1900-02-29", std::nullopt},
        {"2023-02-29", std::nullopt},     {"2026-13-01", std::nullopt},
        {"2026-04-31", std::nullopt},     {"2026-00-10", std::nullopt},
        {"2026-1-01", std::nullopt},      {"2026/12/01", std::nullopt},
        {"2026-12-01 ", std::nullopt},    {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDay(c.text), c.day) << c.text;
    EXPECT_EQ(NextDay({2024, 2, 28}), (Day{2024, 2, 29}));
    EXPECT_EQ(NextDay({2026, 12, 31}), (Day{2027, 1, 1}));
}

class HistoryTest : public ::testing::Test {
  protected:
    // Fixes the time zone so that mktime and the code under test agree. The old TZ is saved for
    // TearDown.
    void SetUp() override {
        // A zone with summer time, so that a day is not always 24 hours.
        const char* tz = std::getenv("TZ");
        // std::nullopt records that TZ was unset, so that TearDown unsets it instead of setting it
        // to an empty value.
        oldTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
        // Two weld folders, so that tests can filter by folder. They are heap-allocated so that
        // SetUp can create them.
        cellA_ = std::make_unique<TempFolder>();
        cellB_ = std::make_unique<TempFolder>();
        const auto a = test::WriteWelds(*cellA_, 3, 100);
        const auto b = test::WriteWelds(*cellB_, 2, 200);
        // Dates across the change to summer time (29 March 2026).
        test::SetMtime(a[0], Local(2026, 3, 28, 23, 59, 59));
        // a[1] is the first instant of 29 March, one second after a[0], so the start of a day
        // range falls between them.
        test::SetMtime(a[1], Local(2026, 3, 29, 0, 0, 0));
        test::SetMtime(a[2], Local(2026, 3, 30, 0, 0, 0));
        // The extra nanoseconds check that sub-second precision is kept but left out of the
        // printed date.
        test::SetMtime(b[0], Local(2026, 3, 29, 12, 0, 0), 250000000);
        // The last nanosecond of 29 March, which must still belong to that day.
        test::SetMtime(b[1], Local(2026, 3, 29, 23, 59, 59), 999999999);
        file_ = store_.path() + "/welds.sqlite";
        // --metrics stores every weld of both folders in file_. Its output is kept as the
        // reference each stored record must match.
        measured_ = MetricsWith({cellA_->path(), cellB_->path()}, file_).out;
        // "<path> <mean>" of each weld in date order.
        order_ = {a[0], a[1], b[0], b[1], a[2]};
    }
    // Restores TZ and calls tzset again so that later tests see the zone they started with.
    void TearDown() override {
        if (oldTz_)
            ::setenv("TZ", oldTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    // Collects the "path" field of each non-empty JSON line, in output order.
    std::vector<std::string> Paths(const std::string& jsonl) {
        std::vector<std::string> paths;
        for (const std::string& line : Lines(jsonl))
            if (!line.empty()) paths.push_back(nlohmann::json::parse(line)["path"]);
        return paths;
    }

    TempFolder store_;
    std::unique_ptr<TempFolder> cellA_, cellB_;
    std::string file_, measured_;
    std::vector<std::string> order_;
    std::optional<std::string> oldTz_;
};

TEST_F(HistoryTest, RecordsComeInDateOrderWithTheirFolderAndDate) {
    HistoryOptions o;
    o.storeFile = file_;
    const HistoryRun r = History(o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Paths(r.out), order_);
    const std::vector<std::string> lines = Lines(r.out);
    // ordered_json keeps the key order of the line, which MetricsJsonLine must reproduce below.
    const nlohmann::ordered_json first = nlohmann::ordered_json::parse(lines.at(0));
    EXPECT_EQ(first["folder"], cellA_->path());
    EXPECT_EQ(first["date"], "2026-03-28T23:59:59");
    EXPECT_EQ(nlohmann::ordered_json::parse(lines.at(2))["date"], "2026-03-29T12:00:00");
    // Apart from the two added fields, the record --metrics wrote.
    nlohmann::ordered_json record = first;
    record.erase("folder");
    record.erase("date");
    EXPECT_EQ(MetricsJsonLine(record), Lines(measured_).at(0) + "\n");
}

TEST_F(HistoryTest, DaysAreLocalAndInclusiveAndTheFolderIsAGlob) {
    // Day bounds are inclusive local days, from the start of `from` to just before the start of
    // the day after `to`. So the day of the change keeps a[1] at midnight and b[1] at its last
    // nanosecond, and drops a[0] and a[2]. The first six characters of cellA_'s path plus "*" also
    // match cellB_, so that pattern with a day gives four records.
    struct Case {
        const char* name;
        std::optional<Day> from, to;
        std::optional<std::string> glob;
        std::vector<int> expected;  // indexes into order_
    };
    const std::vector<Case> cases = {
        {"the day of the change", Day{2026, 3, 29}, Day{2026, 3, 29}, {}, {1, 2, 3}},
        {"from a day on", Day{2026, 3, 29}, {}, {}, {1, 2, 3, 4}},
        {"up to a day", {}, Day{2026, 3, 28}, {}, {0}},
        {"a folder", {}, {}, cellB_->path(), {2, 3}},
        {"a folder pattern and a day",
         Day{2026, 3, 29},
         {},
         cellA_->path().substr(0, 6) + "*",
         {1, 2, 3, 4}},
        {"no such folder", {}, {}, std::string("/nowhere/*"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryOptions o;
        o.storeFile = file_;
        o.from = c.from;
        o.to = c.to;
        o.folderGlob = c.glob;
        std::vector<std::string> expected;
        // Turns each case's indexes into the expected paths, in date order.
        for (int i : c.expected) expected.push_back(order_[static_cast<size_t>(i)]);
        const HistoryRun r = History(o);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(Paths(r.out), expected);
    }
}

TEST_F(HistoryTest, CsvHasTheMetricsColumnsThenFolderAndDate) {
    HistoryOptions o;
    o.storeFile = file_;
    o.csv = true;
    o.folderGlob = cellB_->path();
    // The expected three lines are the header and cellB_'s two welds.
    const std::vector<std::string> lines = Lines(History(o).out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], Lines(MetricsCsvHeader())[0] + ",folder,date");
    const std::vector<std::string> measured =
        Lines(MetricsWith({cellB_->path()}, std::nullopt, true).out);
    EXPECT_EQ(lines[1], measured.at(1) + "," + cellB_->path() + ",2026-03-29T12:00:00");
    EXPECT_EQ(lines[2], measured.at(2) + "," + cellB_->path() + ",2026-03-29T23:59:59");
}

// The typed days and pattern of the overview, as --from, --to and --folder.
TEST_F(HistoryTest, TheOverviewsDayTextsMakeTheFilterOrSayWhatIsWrong) {
    struct Case {
        const char* from;
        const char* to;
        const char* glob;
        HistoryTrouble trouble;
        std::optional<Day> first, last;  // the filter's days when no trouble
    };
    // Spaces around a day are trimmed. An empty text leaves its bound unset, and a bad day reports
    // which side is wrong. `from` after `to` is Reversed, while the same day on both sides is
    // accepted.
    const std::vector<Case> cases = {
        {"", "", "", HistoryTrouble::None, {}, {}},
        {" 2026-03-29 ", "2026-03-29", "", HistoryTrouble::None, Day{2026, 3, 29},
         Day{2026, 3, 29}},
        {"2026-03-28", "", "/a/*", HistoryTrouble::None, Day{2026, 3, 28}, {}},
        {"", "2026-12-31", "", HistoryTrouble::None, {}, Day{2026, 12, 31}},
        {"2026-3-28", "", "", HistoryTrouble::BadFrom, {}, {}},
        {"2026-02-29", "", "", HistoryTrouble::BadFrom, {}, {}},
        {"", "tomorrow", "", HistoryTrouble::BadTo, {}, {}},
        {"2026-03-30", "2026-03-29", "", HistoryTrouble::Reversed, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " / " + c.to);
        RecordFilter f;
        // A stale folder value shows that FilterOfAsk clears it instead of keeping it.
        f.folder = "left over";
        EXPECT_EQ(FilterOfAsk({c.from, c.to, c.glob}, f), c.trouble);
        if (c.trouble != HistoryTrouble::None) continue;
        EXPECT_EQ(f.fromNs,
                  c.first ? std::optional<int64_t>(LocalDayStartNs(*c.first)) : std::nullopt);
        // The upper bound is the start of the day after `to`, so it is exclusive.
        EXPECT_EQ(f.toNs, c.last ? std::optional<int64_t>(LocalDayStartNs(NextDay(*c.last)))
                                 : std::nullopt);
        EXPECT_EQ(f.folderGlob, *c.glob ? std::optional<std::string>(c.glob) : std::nullopt);
        EXPECT_EQ(f.folder, std::nullopt);
    }
    // The day of the change to summer time has 23 hours.
    RecordFilter f;
    ASSERT_EQ(FilterOfAsk({"2026-03-29", "2026-03-29", ""}, f), HistoryTrouble::None);
    // 23 hours is 82,800,000,000,000 ns, one hour short because the clocks skip forward that
    // night.
    EXPECT_EQ(*f.toNs - *f.fromNs, int64_t{23} * 3600 * 1000000000);
}

struct ReadRows {
    HistoryOutcome outcome;
    std::vector<OverviewRow> rows;
    std::vector<size_t> batches;
};

// Reads rows with a chosen batch size and records each batch's size. It sets cancel once
// cancelAfter batches have arrived, and a cancelAfter of 0 never cancels.
ReadRows ReadRowsOf(const std::string& file, const HistoryAsk& ask, size_t batch = 256,
                    size_t cancelAfter = 0) {
    ReadRows r;
    std::atomic<bool> cancel{false};
    r.outcome = ReadStoredRows(
        file, ask, cancel,
        [&](std::vector<OverviewRow>&& rows) {
            r.batches.push_back(rows.size());
            // Rows are moved out of the batch, which is given as an rvalue.
            for (OverviewRow& row : rows) r.rows.push_back(std::move(row));
            if (cancelAfter && r.batches.size() >= cancelAfter) cancel = true;
        },
        batch);
    return r;
}

TEST_F(HistoryTest, TheOverviewsStoredRowsAreThoseOfTheHistory) {
    struct Case {
        const char* name;
        HistoryAsk ask;
        std::vector<int> expected;  // indexes into order_
    };
    // The overview must use the same filter rules as --history.
    const std::vector<Case> cases = {
        {"all", {}, {0, 1, 2, 3, 4}},
        {"the day of the change", {"2026-03-29", "2026-03-29", ""}, {1, 2, 3}},
        {"up to a day", {"", "2026-03-28", ""}, {0}},
        {"a folder and a day", {"2026-03-29", "", cellB_->path()}, {2, 3}},
        {"a folder pattern", {"", "", cellA_->path().substr(0, 6) + "*"}, {0, 1, 2, 3, 4}},
        {"no such folder", {"", "", "/nowhere/*"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadRows r = ReadRowsOf(file_, c.ask);
        EXPECT_EQ(r.outcome.trouble, HistoryTrouble::None);
        EXPECT_EQ(r.outcome.rows, c.expected.size());
        EXPECT_EQ(r.outcome.skipped, 0u);
        std::vector<std::string> paths;
        for (const OverviewRow& row : r.rows) paths.push_back(RowPath(row));
        std::vector<std::string> expected;
        for (int i : c.expected) expected.push_back(order_[static_cast<size_t>(i)]);
        EXPECT_EQ(paths, expected);
        // Row numbers start at 1 and run without gaps in output order.
        for (size_t i = 0; i < r.rows.size(); ++i) EXPECT_EQ(r.rows[i].number, int32_t(i + 1));
    }
    // Each row keeps its folder, its date and the figures --metrics measured.
    const ReadRows all = ReadRowsOf(file_, {});
    ASSERT_EQ(all.rows.size(), 5u);
    EXPECT_EQ(all.rows[0].folder, cellA_->path());
    EXPECT_EQ(all.rows[0].name, "000001.csv");
    EXPECT_EQ(LocalDateText(*all.rows[0].dateNs), "2026-03-28T23:59:59");
    EXPECT_EQ(all.rows[2].folder, cellB_->path());
    // The stored date keeps nanoseconds, here 250000000 on top of the whole seconds.
    EXPECT_EQ(*all.rows[2].dateNs, Local(2026, 3, 29, 12, 0, 0) * 1000000000 + 250000000);
    const std::vector<std::string> measured = Lines(MetricsWith({order_[2]}, std::nullopt).out);
    // Rebuilding the record from the stored row with default Limits must reproduce the line
    // --metrics wrote.
    EXPECT_EQ(MetricsJsonLine(MetricsRecord(RowPath(all.rows[2]), all.rows[2].file, Limits{})),
              measured.at(0) + "\n");
    EXPECT_FALSE(all.rows[2].verdict);  // judged by the window, against its limits
}

TEST_F(HistoryTest, TheOverviewsStoredRowsComeInBatchesAndStopWhenCancelled) {
    const ReadRows batched = ReadRowsOf(file_, {}, 2);
    // Five rows in batches of 2 arrive as 2, 2 and 1.
    EXPECT_EQ(batched.batches, (std::vector<size_t>{2, 2, 1}));
    // Cancelling after the first batch stops the read at 2 rows and is not reported as trouble.
    const ReadRows cancelled = ReadRowsOf(file_, {}, 2, 1);
    EXPECT_EQ(cancelled.batches, (std::vector<size_t>{2}));
    EXPECT_EQ(cancelled.outcome.rows, 2u);
    EXPECT_EQ(cancelled.outcome.trouble, HistoryTrouble::None);
}

TEST_F(HistoryTest, TheOverviewSaysWhatKeepsItFromTheStoredRows) {
    // A row edited by hand into no record is left out and counted.
    {
        test::RawDb db(file_);
        ASSERT_TRUE(db.Exec("UPDATE welds SET readable = 'x' WHERE path = '" + order_[1] + "'"));
    }
    const ReadRows edited = ReadRowsOf(file_, {});
    EXPECT_EQ(edited.outcome.trouble, HistoryTrouble::None);
    EXPECT_EQ(edited.outcome.skipped, 1u);
    ASSERT_EQ(edited.rows.size(), 4u);
    EXPECT_EQ(RowPath(edited.rows[1]), order_[2]);
    // The row after the skipped one takes number 2, so numbering counts only the rows that are
    // delivered.
    EXPECT_EQ(edited.rows[1].number, 2);

    // Day 32 fails validation as BadFrom, and no rows are delivered.
    const ReadRows bad = ReadRowsOf(file_, {"2026-03-32", "", ""});
    EXPECT_EQ(bad.outcome.trouble, HistoryTrouble::BadFrom);
    EXPECT_TRUE(bad.rows.empty());
    const ReadRows none = ReadRowsOf(store_.path() + "/none.sqlite", {});
    EXPECT_EQ(none.outcome.trouble, HistoryTrouble::NoStore);
    // A file that is not a database must be reported as Unreadable, with a detail that names the
    // file.
    const std::string junk = store_.Write("junk.sqlite", "not a database at all, not at all");
    const ReadRows unreadable = ReadRowsOf(junk, {});
    EXPECT_EQ(unreadable.outcome.trouble, HistoryTrouble::Unreadable);
    EXPECT_NE(unreadable.outcome.detail.find(junk), std::string::npos);
    EXPECT_TRUE(unreadable.rows.empty());
}

TEST(History, AMissingOrUnusableStoreIsAFailure) {
    TempFolder dir;
    HistoryOptions o;
    o.storeFile = dir / "none.sqlite";
    HistoryRun r = History(o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // A missing store is a failure with nothing on stdout and this exact message on stderr.
    EXPECT_EQ(r.err, "varmonix: store " + o.storeFile + ": no such file (nothing stored yet)\n");
    EXPECT_FALSE(std::filesystem::exists(o.storeFile));  // reading makes no store

    // A text file in place of the store also fails, and SQLite's own error text is passed through.
    o.storeFile = dir.Write("text.sqlite", "no database\n");
    r = History(o);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not an SQLite database"), std::string::npos);
}

}  // namespace
}  // namespace vx
