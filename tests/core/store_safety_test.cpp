// The store keeps what was committed whatever happens to the program, and a
// store that cannot be used never costs a run its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "store_test_support.h"

namespace vx {
namespace {

using test::MetricsWith;
using test::RawDb;
using test::StoreRun;
using test::TempFolder;

// Rows "/b<batch>/w<i>" as a writer would put them.
std::vector<StoredRecord> Batch(const std::string& writer, int batch, int size) {
    // Each writer, batch and index gives a distinct path, so batches never replace one another's
    // rows. The stamp {i, batch} varies too.
    std::vector<StoredRecord> rows;
    for (int i = 0; i < size; ++i) {
        StoredRecord r;
        r.folder = "/" + writer + "/b" + std::to_string(batch);
        r.path = r.folder + "/w" + std::to_string(i);
        r.stamp = {i, batch};
        r.fingerprint = "f";
        // One empty value per column, all null but the two set below.
        r.values.resize(RecordColumns().size());
        r.values[1] = int64_t{1};  // readable
        r.values[2] = int64_t{1};  // wave_file
        rows.push_back(std::move(r));
    }
    return rows;
}

// Starts `child` in a child process, which exits with what it returns.
template <class F>
pid_t Spawn(F child) {
    // In the child, an exception from child() leaves status 1. _exit ends it without running the
    // exit handlers or the test framework's teardown it inherited from the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 1;
        try {
            status = child();
        } catch (...) {
        }
        ::_exit(status);
    }
    return pid;
}

// The child's exit status, -1 when a signal ended it.
int Wait(pid_t pid) {
    int status = 0;
    // -2 when waitpid itself fails, so it is never taken for an exit status.
    if (::waitpid(pid, &status, 0) != pid) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs child in a child process and waits for its status, so it cannot disturb the test process's
// state.
template <class F>
int InChild(F child) {
    return Wait(Spawn(child));
}

TEST(StoreSafety, AKilledWriterLeavesEveryCommittedBatchAndASoundFile) {
    TempFolder dir;
    const std::string file = dir / "welds.sqlite";
    // Making the file and its schema first leaves the child nothing to do but write batches.
    RecordStore{file};  // made, so that the child only writes
    int pipeFd[2];
    // The child reports the number of each batch it has committed through this pipe.
    ASSERT_EQ(::pipe(pipeFd), 0);
    constexpr int kSize = 200;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFd[0]);
        try {
            RecordStore store(file);
            for (int b = 0;; ++b) {
                store.Put(Batch("kill", b, kSize));
                // A batch number is sent only after Put has returned, so every number the parent
                // reads belongs to a finished batch.
                if (::write(pipeFd[1], &b, sizeof b) != sizeof b) ::_exit(2);
            }
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(pipeFd[1]);
    // The parent reads until batch 30 or later has been reported, then kills the child while it is
    // writing further batches.
    int last = -1, b = 0;
    while (last < 30 && ::read(pipeFd[0], &b, sizeof b) == sizeof b) last = b;
    // Killed in the middle of a later batch, most likely during its writes.
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipeFd[0]);
    // A signal, not an exit, must have ended the child, or the test would prove nothing about
    // being killed.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 30);

    RawDb db(file);
    EXPECT_EQ(db.One("PRAGMA integrity_check"), "ok");
    // Every batch reported committed is there whole; any later one is whole or absent.
    for (int k = 0; k <= last; ++k)
        EXPECT_EQ(
            db.One("SELECT count(*) FROM welds WHERE folder = '/kill/b" + std::to_string(k) + "'"),
            std::to_string(kSize));
    const int total = std::stoi(db.One("SELECT count(*) FROM welds"));
    // A count that is not a multiple of kSize would mean a batch was left half written.
    EXPECT_EQ(total % kSize, 0);
    EXPECT_GE(total, (last + 1) * kSize);
    // And the store takes writes again.
    RecordStore store(file);
    // Opening and writing after the kill shows the killed process left no lock in the way.
    store.Put(Batch("after", 0, 1));
    EXPECT_TRUE(store.Find("/after/b0/w0"));
}

// Two threads and two processes write to one file at the same time; every row of each must be
// there, and the file must stay sound.
TEST(StoreSafety, WritersAtOnceLoseNothing) {
    TempFolder dir;
    const std::string file = dir / "welds.sqlite";
    RecordStore{file};
    constexpr int kBatches = 40, kSize = 25;
    // Each writer puts 40 batches of 25 rows in its own folder, then puts the one shared row 40
    // times with its own name as the fingerprint.
    const auto write = [&](const std::string& writer) {
        RecordStore store(file);
        for (int b = 0; b < kBatches; ++b) store.Put(Batch(writer, b, kSize));
        // One row all writers change: the last write wins, whole.
        for (int b = 0; b < kBatches; ++b) {
            std::vector<StoredRecord> shared = Batch("shared", 0, 1);
            shared[0].fingerprint = writer;
            store.Put(shared);
        }
        return 0;
    };
    // Counts exceptions from either thread, since an exception must not escape a thread.
    std::atomic<int> failed{0};
    {
        const auto thread = [&](const char* writer) {
            try {
                write(writer);
            } catch (const std::exception&) {
                ++failed;
            }
        };
        // The jthreads join at the end of this block, so the count below is read after both have
        // finished.
        std::jthread a(thread, "thread-a");
        std::jthread b(thread, "thread-b");
    }
    EXPECT_EQ(failed, 0);
    // Two processes, each with its own connection, as a batch run and the viewer.
    const pid_t pa = Spawn([&] { return write("proc-a"); });
    const pid_t pb = Spawn([&] { return write("proc-b"); });
    EXPECT_EQ(Wait(pa), 0);
    EXPECT_EQ(Wait(pb), 0);

    RawDb db(file);
    for (const char* w : {"thread-a", "thread-b", "proc-a", "proc-b"})
        EXPECT_EQ(
            db.One(std::string("SELECT count(*) FROM welds WHERE folder GLOB '/") + w + "/*'"),
            std::to_string(kBatches * kSize))
            << w;
    // 160 puts of the shared row leave one row, not several.
    EXPECT_EQ(db.One("SELECT count(*) FROM welds WHERE folder = '/shared/b0'"), "1");
    EXPECT_EQ(db.One("PRAGMA integrity_check"), "ok");
}

// What --metrics writes over the sample folder without any store.
const StoreRun& Plain() {
    // Measured once and kept, since every use compares with the same run.
    static const StoreRun r = MetricsWith({test::kDatalog}, std::nullopt);
    return r;
}

// Status and output must match a run without a store. The error stream must hold exactly one line
// naming the file, the reason and "measuring without it".
void ExpectRunWithoutStore(const StoreRun& r, const std::string& file, const std::string& why) {
    EXPECT_EQ(r.status, Plain().status);
    EXPECT_EQ(r.out, Plain().out);
    EXPECT_NE(r.err.find("varmonix: store " + file + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("measuring without it\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;  // said once
}

// A text file, an SQLite database with other tables and a store of a higher version are each
// refused, and each is left as it was.
TEST(StoreSafety, AFileThatIsNoStoreIsLeftAlone) {
    TempFolder dir;
    const std::string text = dir.Write("welds.sqlite", "path,current\n/a.csv,200\n");
    ExpectRunWithoutStore(MetricsWith({test::kDatalog}, text), text, "not an SQLite database");
    EXPECT_EQ(test::FileBytes(text), "path,current\n/a.csv,200\n");

    const std::string other = dir / "other.sqlite";
    {
        RawDb db(other, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec("CREATE TABLE parts (name TEXT)");
    }
    ExpectRunWithoutStore(MetricsWith({test::kDatalog}, other), other, "SQLite database of other");
    // The other database still has just its one table: nothing was created in it.
    EXPECT_EQ(RawDb(other).One("SELECT count(*) FROM sqlite_master"), "1");

    const std::string newer = dir / "newer.sqlite";
    RecordStore{newer};
    RawDb(newer).Exec("PRAGMA user_version = 99");
    ExpectRunWithoutStore(MetricsWith({test::kDatalog}, newer), newer, "newer version");
}

TEST(StoreSafety, ACorruptStoreIsSaidAndTheRunGoesOn) {
    TempFolder dir;
    const std::string file = dir / "welds.sqlite";
    MetricsWith({test::kDatalog}, file);
    {
        RecordStore store(file);
        for (int b = 0; b < 20; ++b) store.Put(Batch("filler", b, 50));
    }
    // Truncating the write-ahead log moves its content into the main file, so the rows lie in the
    // pages overwritten below.
    RawDb(file).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // Garbage over every page but the first (the header stays a database's).
    const auto size = std::filesystem::file_size(file);
    // The loop overwrites 4096-byte blocks from offset 4096 on and leaves the first 4096 bytes,
    // where the database header is, untouched.
    ASSERT_GT(size, 8 * 4096u);
    const int fd = ::open(file.c_str(), O_WRONLY);
    const std::string junk(4096, '\x5a');
    // For example, a 40960-byte file gets nine blocks written, at 4096 through 36864.
    for (off_t at = 4096; at + 4096 <= static_cast<off_t>(size); at += 4096)
        ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), at), 4096);
    ::close(fd);
    ExpectRunWithoutStore(MetricsWith({test::kDatalog}, file), file, "corrupt");
}

TEST(StoreSafety, AStoreLockedPastTheWaitIsSaidAndTheRunGoesOn) {
    TempFolder dir;
    const std::string file = dir / "welds.sqlite";
    RecordStore{file};
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Another program holds the write lock until told to let go.
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        RawDb db(file);
        const char ok = db.Exec("BEGIN IMMEDIATE") ? 'y' : 'n';
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        char c;
        // read blocks until the parent closes its end of release, then returns 0 and the loop
        // ends.
        while (::read(release[0], &c, 1) > 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    // A 300 ms busy timeout makes the run give up on the lock quickly.
    StoreOptions shortWait;
    shortWait.busyTimeoutMs = 300;
    const StoreRun r =
        MetricsWith({test::kDatalog}, file, false, "/nonexistent/Varmonix.ini", shortWait);
    ::close(release[1]);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ExpectRunWithoutStore(r, file, "locked by another program");
    // The run wrote no rows while the lock was held.
    EXPECT_EQ(RawDb(file).One("SELECT count(*) FROM welds"), "0");
}

TEST(StoreSafety, AReadOnlyStoreIsSaidAndTheRunGoesOn) {
    TempFolder dir;
    const std::string file = dir / "welds.sqlite";
    MetricsWith({test::kDatalog}, file);
    // The log's content goes into the main file before the files are made read-only.
    RawDb(file).Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // The file becomes read-only for everyone; the folder stays readable and searchable.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Root writes any file: the run is made by an ordinary user then.
    const std::string outFile = "/tmp/vx-store-readonly-" + std::to_string(::getpid());
    const int status = InChild([&] {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            // The child returns 3 when it cannot switch to nobody, which the status check below
            // catches.
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) return 3;
        }
        const StoreRun r = MetricsWith({test::kDatalog}, file);
        FILE* f = std::fopen(outFile.c_str(), "wb");
        if (!f) return 4;
        // Status, a newline, the error text, a 0x1e separator, then the output, which the parent
        // splits again below.
        const std::string all = std::to_string(r.status) + "\n" + r.err + "\x1e" + r.out;
        std::fwrite(all.data(), 1, all.size(), f);
        std::fclose(f);
        return 0;
    });
    ASSERT_EQ(status, 0);
    const std::string all = test::FileBytes(outFile);
    std::filesystem::remove(outFile);
    const size_t nl = all.find('\n'), rs = all.find('\x1e');
    ASSERT_NE(rs, std::string::npos);
    StoreRun r;
    r.status = std::stoi(all.substr(0, nl));
    r.err = all.substr(nl + 1, rs - nl - 1);
    r.out = all.substr(rs + 1);
    ExpectRunWithoutStore(r, file, "read-only");
}

// The store's file and its two missing parent folders are made by the run itself.
TEST(StoreSafety, ANewStoreIsTheOwnersOnlyAndTheUmaskIsLeftAsItIs) {
    TempFolder dir;
    const std::string file = dir / "share/varmonix/welds.sqlite";
    const mode_t before = ::umask(022);
    MetricsWith({test::kDatalog}, file);
    // Restoring the umask returns the one in force after the run; 022 shows the run left it
    // unchanged.
    const mode_t after = ::umask(before);
    EXPECT_EQ(after, 022);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // 0600 although umask 022 alone would have allowed 0644.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir / "share/varmonix").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir / "share").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // SQLite gives its log the database's own mode.
    RecordStore open(file);
    ASSERT_EQ(::stat((file + "-wal").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(StoreMigration, AFirstVersionStoreIsMigratedAndItsRecordsReused) {
    TempFolder dir;
    TempFolder welds;
    const std::string file = dir / "welds.sqlite";
    const std::vector<std::string> files = test::WriteWelds(welds, 3);
    // Measured into a current store, then copied row by row into a store of
    // the first version, as an older program would have left it.
    const std::string current = dir / "current.sqlite";
    // Measures the welds into a current store, whose rows are copied and whose output is compared
    // below.
    const StoreRun measured = MetricsWith({welds.path()}, current);
    {
        RawDb db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Creates the first-version schema, which leaves user_version at 1.
        CreateSchemaV1(db.get(), file);
        ASSERT_TRUE(db.Exec("ATTACH '" + current + "' AS cur"));
        // The fields of the first version only: later ones added columns.
        const std::string v1 =
            db.One("SELECT group_concat(name, ',') FROM pragma_table_info('welds', 'main')");
        ASSERT_TRUE(db.Exec("INSERT INTO welds (" + v1 + ") SELECT " + v1 + " FROM cur.welds"));
        ASSERT_TRUE(db.Exec("DETACH cur"));
        ASSERT_EQ(db.One("PRAGMA user_version"), "1");
        ASSERT_EQ(db.One("SELECT count(*) FROM welds"), "3");
    }
    // Opening the store migrates it: the version, the indexes and the journal mode are checked
    // next.
    RecordStore store(file);
    RawDb db(file);
    EXPECT_EQ(db.One("PRAGMA user_version"), std::to_string(kStoreSchemaVersion));
    // origin 'c' keeps only indexes made by CREATE INDEX, not those SQLite makes for UNIQUE or
    // PRIMARY KEY constraints.
    EXPECT_EQ(db.One("SELECT group_concat(name, ' ') FROM (SELECT name FROM "
                     "pragma_index_list('welds') WHERE origin = 'c' ORDER BY name)"),
              "welds_by_date welds_by_folder");
    EXPECT_EQ(db.One("PRAGMA journal_mode"), "wal");

    StoredMetrics reuse(store, std::cerr);
    MetricsOptions o;
    o.settingsPath = "/nonexistent/Varmonix.ini";
    o.paths = {welds.path()};
    o.reuse = &reuse;
    std::ostringstream out, err;
    EXPECT_EQ(RunMetrics(o, out, err), 0);
    // All three migrated rows are reused, and the output matches measuring byte for byte.
    EXPECT_EQ(reuse.Reused(), 3u);
    EXPECT_EQ(out.str(), measured.out);
}

}  // namespace
}  // namespace vx
