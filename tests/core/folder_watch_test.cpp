#include "watch/folder_watch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vx {
namespace {

using namespace std::chrono_literals;
using Kind = WatchEvent::Kind;
using Clock = SettleTracker::Clock;

FileStamp Stamp(uint64_t size, int64_t mtime = 1, uint64_t inode = 7) {
    return FileStamp{size, mtime, inode};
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
    std::filesystem::remove_all(d);
    EXPECT_FALSE(ListFolder(d.string()));
}

}  // namespace
}  // namespace vx
