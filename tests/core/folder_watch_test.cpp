#include "watch/folder_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace vx {
namespace {

using namespace std::chrono_literals;
using Kind = WatchEvent::Kind;
using Clock = SettleTracker::Clock;

ListingStamp Stamp(uint64_t size, int64_t mtime = 1, uint64_t inode = 7) {
    return ListingStamp{size, mtime, inode};
}

WatchEvent Done(const std::string& name, bool again = false) {
    return {Kind::Completed, name, again};
}
WatchEvent Gone(const std::string& name) { return {Kind::Removed, name, false}; }

TEST(SettleTracker, AGrowingFileIsCompleteOnceItHasSettled) {
    SettleTracker t(2000ms);
    const Clock::time_point t0{};
    t.Baseline({{"old.csv", Stamp(10)}}, t0);
    EXPECT_TRUE(t.Update({{"old.csv", Stamp(10)}, {"new.csv", Stamp(5)}}, t0 + 100ms).empty());
    EXPECT_EQ(t.Waiting(), 1u);
    EXPECT_EQ(t.NextDeadline(), t0 + 2100ms);
    // Still growing: the clock starts again.
    EXPECT_TRUE(t.Update({{"old.csv", Stamp(10)}, {"new.csv", Stamp(9, 2)}}, t0 + 1500ms).empty());
    EXPECT_TRUE(t.Update({{"old.csv", Stamp(10)}, {"new.csv", Stamp(9, 2)}}, t0 + 3400ms).empty());
    EXPECT_EQ(t.Update({{"old.csv", Stamp(10)}, {"new.csv", Stamp(9, 2)}}, t0 + 3500ms),
              std::vector<WatchEvent>{Done("new.csv")});
    EXPECT_FALSE(t.NextDeadline());
    // Complete once: the same listing again says nothing.
    EXPECT_TRUE(t.Update({{"old.csv", Stamp(10)}, {"new.csv", Stamp(9, 2)}}, t0 + 9000ms).empty());
}

TEST(SettleTracker, AClosedFileIsCompleteAtOnce) {
    SettleTracker t(2000ms);
    const Clock::time_point t0{};
    t.Baseline({}, t0);
    EXPECT_TRUE(t.Update({{"a.csv", Stamp(3)}}, t0 + 10ms).empty());
    t.Closed("a.csv");
    EXPECT_EQ(t.Update({{"a.csv", Stamp(40, 2)}}, t0 + 20ms),
              std::vector<WatchEvent>{Done("a.csv")});
    // A file first seen after its close (written and closed between two listings).
    t.Closed("b.csv");
    EXPECT_EQ(t.Update({{"a.csv", Stamp(40, 2)}, {"b.csv", Stamp(8)}}, t0 + 30ms),
              std::vector<WatchEvent>{Done("b.csv")});
    // A close reported for a file the listing does not show is forgotten.
    t.Closed("c.csv");
    EXPECT_TRUE(t.Update({{"a.csv", Stamp(40, 2)}, {"b.csv", Stamp(8)}}, t0 + 40ms).empty());
    EXPECT_TRUE(
        t.Update({{"a.csv", Stamp(40, 2)}, {"b.csv", Stamp(8)}, {"c.csv", Stamp(1)}}, t0 + 50ms)
            .empty());
}

TEST(SettleTracker, RewrittenReplacedAndRemovedFiles) {
    SettleTracker t(500ms);
    const Clock::time_point t0{};
    t.Baseline({{"a.csv", Stamp(10)}, {"b.csv", Stamp(10, 1, 8)}, {"c.csv", Stamp(4)}}, t0);
    // a rewritten in place, b replaced by a rename (another inode), c removed.
    const FolderListing later{{"a.csv", Stamp(12, 5)}, {"b.csv", Stamp(10, 1, 9)}};
    EXPECT_EQ(t.Update(later, t0 + 100ms), std::vector<WatchEvent>{Gone("c.csv")});
    t.Closed("b.csv");
    EXPECT_EQ(t.Update(later, t0 + 200ms), std::vector<WatchEvent>{Done("b.csv", true)});
    EXPECT_EQ(t.Update(later, t0 + 600ms), std::vector<WatchEvent>{Done("a.csv", true)});
    // Removals come before completions, each in name order.
    const FolderListing next{{"a.csv", Stamp(12, 5)}, {"d.csv", Stamp(1)}, {"e.csv", Stamp(1)}};
    t.Closed("e.csv");
    t.Closed("d.csv");
    EXPECT_EQ(t.Update(next, t0 + 700ms),
              (std::vector<WatchEvent>{Gone("b.csv"), Done("d.csv"), Done("e.csv")}));
}

TEST(SettleTracker, AHeldFileWaitsOneMoreSettleTime) {
    SettleTracker t(500ms);
    const Clock::time_point t0{};
    t.Baseline({}, t0);
    const FolderListing half{{"a.csv", Stamp(7)}};
    EXPECT_TRUE(t.Update(half, t0).empty());
    const std::vector<WatchEvent> settled = t.Update(half, t0 + 500ms);
    ASSERT_EQ(settled, std::vector<WatchEvent>{Done("a.csv")});
    EXPECT_TRUE(t.Hold(settled[0], t0 + 500ms));
    EXPECT_EQ(t.Waiting(), 1u);
    EXPECT_EQ(t.NextDeadline(), t0 + 1000ms);
    EXPECT_TRUE(t.Update(half, t0 + 999ms).empty());
    // The same state again is not held twice: the file is complete as it is.
    const std::vector<WatchEvent> again = t.Update(half, t0 + 1000ms);
    ASSERT_EQ(again, std::vector<WatchEvent>{Done("a.csv")});
    EXPECT_FALSE(t.Hold(again[0], t0 + 1000ms));
    EXPECT_EQ(t.Waiting(), 0u);

    // A held file that changes starts over, and its new state may be held.
    const FolderListing grown{{"a.csv", Stamp(9, 2)}};
    EXPECT_TRUE(t.Update(grown, t0 + 1100ms).empty());
    const std::vector<WatchEvent> rewritten = t.Update(grown, t0 + 1600ms);
    ASSERT_EQ(rewritten, std::vector<WatchEvent>{Done("a.csv", true)});
    EXPECT_TRUE(t.Hold(rewritten[0], t0 + 1600ms));
    // A close while held completes it at once, still as a rewrite.
    t.Closed("a.csv");
    EXPECT_EQ(t.Update(grown, t0 + 1700ms), std::vector<WatchEvent>{Done("a.csv", true)});
    // Nothing to hold: a file that went away, or one not complete.
    EXPECT_FALSE(t.Hold(Done("gone.csv"), t0 + 1800ms));
    EXPECT_TRUE(t.Update({{"a.csv", Stamp(10, 3)}}, t0 + 1800ms).empty());
    EXPECT_FALSE(t.Hold(Done("a.csv"), t0 + 1800ms));
}

TEST(SettleTracker, APartListingLooksAtItsOwnFilesOnly) {
    SettleTracker t(500ms);
    const Clock::time_point t0{};
    t.Baseline({{"old.csv", Stamp(10)}, {"other.csv", Stamp(2)}}, t0);
    EXPECT_TRUE(
        t.Update({{"old.csv", Stamp(10)}, {"other.csv", Stamp(2)}, {"slow.csv", Stamp(3)}}, t0)
            .empty());
    EXPECT_EQ(t.WaitingNames(), (std::set<std::string>{"slow.csv"}));
    // A close: the part holds that file and the one settling; old.csv and
    // other.csv, not looked at, stay and stay complete.
    t.Closed("new.csv");
    EXPECT_EQ(t.UpdateSome({"new.csv", "slow.csv"},
                           {{"new.csv", Stamp(5)}, {"slow.csv", Stamp(4, 2)}}, t0 + 100ms),
              std::vector<WatchEvent>{Done("new.csv")});
    EXPECT_EQ(t.UpdateSome({"slow.csv"}, {{"slow.csv", Stamp(4, 2)}}, t0 + 599ms),
              std::vector<WatchEvent>{});
    EXPECT_EQ(t.UpdateSome({"slow.csv"}, {{"slow.csv", Stamp(4, 2)}}, t0 + 600ms),
              std::vector<WatchEvent>{Done("slow.csv")});
    EXPECT_TRUE(t.WaitingNames().empty());
    // Rewritten and closed again: complete again. A file looked at and not
    // there is gone; one never seen is nothing.
    t.Closed("old.csv");
    EXPECT_EQ(
        t.UpdateSome({"old.csv", "new.csv", "never.csv"}, {{"old.csv", Stamp(12, 3)}}, t0 + 700ms),
        (std::vector<WatchEvent>{Gone("new.csv"), Done("old.csv", true)}));
    // A whole listing tells what else went away.
    EXPECT_EQ(t.Update({{"old.csv", Stamp(12, 3)}}, t0 + 800ms),
              (std::vector<WatchEvent>{Gone("other.csv"), Gone("slow.csv")}));
}

TEST(SettleTime, FromTheSettingsFileOrTheDefault) {
    const struct {
        const char* ini;  // null: no file
        int ms;
    } cases[] = {
        {nullptr, kDefaultSettleMs},
        {"[VIEW]\nLANGUAGE=en\n", kDefaultSettleMs},
        {"[VIEW]\nSETTLE_MS=300\n", 300},
        {"[view]\r\nsettle_ms = 5000\r\n", 5000},
        {"[VIEW]\nSETTLE_MS=3600000\n", 3600000},
        {"[VIEW]\nSETTLE_MS=3600001\n", kDefaultSettleMs},
        {"[VIEW]\nSETTLE_MS=0\n", kDefaultSettleMs},
        {"[VIEW]\nSETTLE_MS=-5\n", kDefaultSettleMs},
        {"[VIEW]\nSETTLE_MS=2s\n", kDefaultSettleMs},
        {"[VIEW]\nSETTLE_MS=\n", kDefaultSettleMs},
        {"[SCALE]\nSETTLE_MS=300\n", kDefaultSettleMs},
    };
    std::string tmpl = std::filesystem::temp_directory_path() / "vx-settle-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    const std::string ini = tmpl + "/Varmonix.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        std::filesystem::remove(ini);
        if (c.ini) std::ofstream(ini, std::ios::binary) << c.ini;
        EXPECT_EQ(LoadSettleTime(ini), std::chrono::milliseconds(c.ms));
    }
    std::filesystem::remove_all(tmpl);
}

TEST(ListFolder, RegularCsvFilesWithTheirStamps) {
    const std::string dir = std::filesystem::temp_directory_path() / "vx-list-folder-XXXXXX";
    std::string tmpl = dir;
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    const std::filesystem::path d = tmpl;
    std::ofstream(d / "000001.csv") << "0123456789";
    std::ofstream(d / "UPPER.CSV") << "x";
    std::ofstream(d / "notes.txt") << "x";
    std::filesystem::create_directory(d / "sub.csv");
    std::filesystem::create_symlink(d / "000001.csv", d / "link.csv");
    std::filesystem::create_symlink(d / "nothing.csv", d / "dangling.csv");
    const std::optional<FolderListing> l = ListFolder(d.string());
    ASSERT_TRUE(l);
    std::vector<std::string> names;
    for (const auto& [name, stamp] : *l) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"000001.csv", "UPPER.CSV", "link.csv"}));
    EXPECT_EQ(l->at("000001.csv").size, 10u);
    EXPECT_EQ(l->at("link.csv"), l->at("000001.csv"));
    // Some of the names: those the listing has, and nothing outside the folder.
    const FolderListing some =
        ListSome(d.string(), {"UPPER.CSV", "notes.txt", "sub.csv", "dangling.csv", "gone.csv",
                              "../" + d.filename().string() + "/000001.csv", ""});
    EXPECT_EQ(some, (FolderListing{{"UPPER.CSV", l->at("UPPER.CSV")}}));
    std::filesystem::remove_all(d);
    EXPECT_FALSE(ListFolder(d.string()));
}

}  // namespace
}  // namespace vx
