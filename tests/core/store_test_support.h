#pragma once
// What the store tests share: stores in temporary folders, a raw SQLite
// look into them, metrics runs with and without a store, files' times.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/metrics_run.h"
#include "store/record_store.h"
#include "store/stored_metrics.h"
#include "wave_test_files.h"

namespace vx::test {

inline const std::string kStoreData = VX_TEST_DATA;
inline const std::string kDatalog = std::string(VX_TEST_DATA) + "/../../examples/datalog";

// A connection of its own, as the sqlite3 shell would have.
class RawDb {
  public:
    explicit RawDb(const std::string& file, int flags = SQLITE_OPEN_READWRITE) {
        sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
        sqlite3_busy_timeout(db_, 10000);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* get() const { return db_; }

    // The first column of each row as text ("" for null); "error: ..." on failure.
    std::vector<std::string> Column(const std::string& sql) const {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            return {std::string("error: ") + sqlite3_errmsg(db_)};
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out.emplace_back(t ? t : "");
        }
        if (rc != SQLITE_DONE) out = {std::string("error: ") + sqlite3_errmsg(db_)};
        sqlite3_finalize(s);
        return out;
    }
    std::string One(const std::string& sql) const {
        const std::vector<std::string> c = Column(sql);
        return c.empty() ? "<no row>" : c.front();
    }
    bool Exec(const std::string& sql) const {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

  private:
    sqlite3* db_ = nullptr;
};

struct StoreRun {
    int status = 0;
    std::string out, err;
};

// `varmonix --metrics` over `paths` with the store `file` (none: without a
// store) and the settings `settings` (none: the defaults).
inline StoreRun MetricsWith(const std::vector<std::string>& paths,
                            const std::optional<std::string>& file, bool csv = false,
                            const std::string& settings = "/nonexistent/Varmonix.ini",
                            const StoreOptions& options = {}) {
    MetricsOptions o;
    o.settingsPath = settings;
    o.csv = csv;
    o.paths = paths;
    std::ostringstream out, err;
    StoreRun r;
    r.status = RunMetricsWithStore(o, file, out, err, options);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Sets a file's modification time to `sec` seconds and `nsec` ns.
inline bool SetMtime(const std::string& path, int64_t sec, long nsec = 0) {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(sec), nsec}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small folder of wave files, each a few samples with its own current.
inline std::vector<std::string> WriteWelds(const TempFolder& dir, int count,
                                           int firstCurrent = 100) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%06d.csv", i + 1);
        const int a = firstCurrent + i;
        files.push_back(dir.Write(name,
                                  "Time[msec],CurrentActual[A],VoltageActual[V],"
                                  "FeedingActual[m/min]\r\n0,5,0,0\r\n10," +
                                      std::to_string(a) + ",20,6\r\n20," + std::to_string(a + 10) +
                                      ",21,6\r\n30,5,0,0\r\n"));
    }
    return files;
}

}  // namespace vx::test
