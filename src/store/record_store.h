#pragma once
// The store of measured welds: one SQLite file, table `welds`, one row per
// weld file with its size, modification time, the fingerprint of the
// settings it was measured under and every field of its metrics record.
// Several programs may use one store at once: WAL journal, a busy timeout,
// one transaction per batch of records.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/metrics_reuse.h"
#include "store/record_columns.h"
#include "store/sqlite_handle.h"

namespace vx {

// The schema this build writes; older stores are migrated on opening.
inline constexpr int kStoreSchemaVersion = 2;

struct StoreOptions {
    int busyTimeoutMs = 5000;  // how long a write waits for another writer
    bool readOnly = false;     // no migration, no writes, the file must exist
};

struct StoredRecord {
    std::string path;    // absolute, the key
    std::string folder;  // the path's folder
    FileStamp stamp;
    std::string fingerprint;
    int64_t measuredAt = 0;  // Unix seconds
    StoredValues values;     // like RecordColumns(); its "path" is not used
};

// Which rows a read hands out; every set part must hold.
struct RecordFilter {
    std::optional<int64_t> fromNs;          // modification time at or after
    std::optional<int64_t> toNs;            // before
    std::optional<std::string> folderGlob;  // SQLite GLOB on the folder
    std::optional<std::string> folder;      // this folder exactly
};

class RecordStore {
  public:
    // Opens `file`, creating it (owner read and write only) and its folder
    // unless read-only, and migrates an older schema. Throws StoreError.
    explicit RecordStore(const std::string& file, const StoreOptions& options = {});
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    const std::string& File() const { return file_; }

    // The row of `path` (absolute). Throws StoreError. Safe from any thread.
    std::optional<StoredRecord> Find(const std::string& path);
    // The rows of `paths` (absolute) kept under `fingerprint`, read many
    // paths to a statement; `take` gets each row there is, in no particular
    // order, and must not use the store. Throws StoreError. Safe from any
    // thread.
    void FindMany(const std::vector<std::string>& paths, const std::string& fingerprint,
                  const std::function<void(StoredRecord&)>& take);
    // Inserts or replaces the rows in one transaction: all of them or none.
    // Throws StoreError.
    void Put(const std::vector<StoredRecord>& batch);
    // The rows passing `filter`, by modification time then path. Throws
    // StoreError (rows already handed out stay handed out).
    void ForEach(const RecordFilter& filter, const std::function<void(StoredRecord&)>& take);

  private:
    void Migrate();
    void Prepare();
    StoredRecord RowAt(sqlite3_stmt* s, int first) const;

    std::string file_;
    sqlite3* db_ = nullptr;
    std::mutex mu_;
    Statement find_, put_;
    Statement findMany_;                     // made on first use
    int findManyPaths_ = 0;                  // the paths one findMany_ takes
    std::vector<std::string> tableColumns_;  // record columns the table has
    std::string selectList_;                 // every column a read hands out
};

// Creates the first schema in an empty database. The program itself only
// creates it to migrate from; tests make old stores with it.
void CreateSchemaV1(sqlite3* db, const std::string& file);

}  // namespace vx
