/*
 * Keeps metrics records in the SQLite table welds, one row per path: six key columns, an integer
 * date and one column per field of RecordColumns. The constructor makes the file owner-only, then
 * either turns on WAL and migrates the schema or, when read-only, only checks it. It then notes
 * which record columns the table has, and Prepare builds the select list and, when no column is
 * missing, the upsert. Find, FindMany, Put and ForEach each hold mu_ for the whole call, because
 * the connection is opened without SQLite's own mutex and the statements are shared, and all of
 * them decode rows with RowAt.
 */
#include "store/record_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace vx {
namespace {

namespace fs = std::filesystem;

// The columns of a row besides the record's fields, in the order reads hand
// them out; "path" is also the record's first field.
constexpr const char* kKeyColumns = "path, folder, size, mtime_ns, fingerprint, measured_at";
// The number of names in kKeyColumns. RowAt reads the record's second field at this position and
// the rest after it, so the two must change together.
constexpr int kKeyCount = 6;

// Folders made for the store are the owner's only, as the file is; one
// that exists is left as it is.
void MakeOwnerFolders(const fs::path& folder) {
    // An empty parent means the current folder, which needs no making.
    if (folder.empty()) return;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    // Parents are made first, up to the first folder that exists, each with mode 0700. EEXIST is
    // accepted in case another process made the same folder in between.
    MakeOwnerFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw StoreError(folder.string(),
                         std::string("cannot make the folder: ") + std::strerror(errno));
}

// SQLite would make a new file with 0644 less the umask; a store of welds
// is the user's own, so the file is made first, 0600, without touching the
// process's umask (which other threads share).
void CreateOwnerOnly(const std::string& file) {
    std::error_code ec;
    // An existing file is opened as it is, whatever its mode.
    if (fs::exists(file, ec)) return;
    MakeOwnerFolders(fs::path(file).parent_path());
    // O_EXCL makes sure the file is created here and not by another run, so the fchmod below only
    // ever touches a file this run made.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return;  // another run made it meanwhile
        throw StoreError(file, std::string("cannot be made: ") + std::strerror(errno));
    }
    ::fchmod(fd, 0600);  // the umask may have taken the owner's write bit
    ::close(fd);
}

int UserVersion(sqlite3* db, const std::string& file) {
    Statement s(db, file, "PRAGMA user_version");
    return s.Step() == SQLITE_ROW ? sqlite3_column_int(s.get(), 0) : 0;
}

void SetUserVersion(sqlite3* db, const std::string& file, int v) {
    Exec(db, file, ("PRAGMA user_version = " + std::to_string(v)).c_str());
}

// Looks for a table of any name. It is used only when user_version is 0, to tell a new file from
// another program's database.
bool HasTables(sqlite3* db, const std::string& file) {
    Statement s(db, file, "SELECT 1 FROM sqlite_master WHERE type = 'table' LIMIT 1");
    return s.Step() == SQLITE_ROW;
}

// Column 1 of table_info is the column name. A missing welds table gives an empty list.
std::vector<std::string> ColumnsOfTable(sqlite3* db, const std::string& file) {
    std::vector<std::string> names;
    Statement s(db, file, "PRAGMA table_info(welds)");
    while (s.Step() == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
    return names;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    for (const std::string& e : v)
        if (e == s) return true;
    return false;
}

// Version 2: the indexes the history and the overview read by.
void MigrateV1ToV2(sqlite3* db, const std::string& file) {
    Exec(db, file,
         "CREATE INDEX welds_by_date ON welds(mtime_ns);"
         "CREATE INDEX welds_by_folder ON welds(folder, mtime_ns);");
}

// A new field of the record is a new column; its rows stay null, and their
// fingerprint (which covers the fields) keeps them from being reused.
void AddMissingColumns(sqlite3* db, const std::string& file) {
    // Runs inside Migrate's transaction. Names are quoted, and each column's declared type comes
    // from RecordColumn::Type.
    const std::vector<std::string> have = ColumnsOfTable(db, file);
    for (const RecordColumn& c : RecordColumns())
        if (!Contains(have, c.name))
            Exec(db, file, ("ALTER TABLE welds ADD COLUMN \"" + c.name + "\" " + c.Type()).c_str());
}

// With SQLITE_STATIC the text stays in the caller's string, so that string must live until the
// statement has stepped; in Put, the batch outlives every Step.
void BindValue(sqlite3_stmt* s, int i, const StoredValue& v) {
    if (const auto* n = std::get_if<int64_t>(&v))
        sqlite3_bind_int64(s, i, *n);
    else if (const auto* d = std::get_if<double>(&v))
        sqlite3_bind_double(s, i, *d);
    else if (const auto* t = std::get_if<std::string>(&v))
        sqlite3_bind_text(s, i, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(s, i);
}

// A NULL cell gives an empty string. The length comes from sqlite3_column_bytes, so embedded zero
// bytes are kept.
std::string TextAt(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// Each cell is read in its own storage class, not its column's declared type; a BLOB falls to the
// default and is read as text.
StoredValue ValueAt(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(s, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(s, i);
        case SQLITE_NULL:
            return std::monostate{};
        default:
            return TextAt(s, i);
    }
}

// Paths in one statement of FindMany: few statements, and well below any
// build's limit on bound values.
constexpr int kManyPaths = 256;

// Rounds toward minus infinity for the date column: 1,500,000,000 ns gives 1, -1 ns gives -1 and
// -1,500,000,000 ns gives -2, where plain division would give 0, 0 and -1.
int64_t FloorSeconds(int64_t ns) {
    constexpr int64_t kNs = 1000000000;
    return ns >= 0 ? ns / kNs : -((-ns + kNs - 1) / kNs);
}

}  // namespace

// This schema has the key columns, date and the first fields; the reference.* columns and any
// later field are added by AddMissingColumns.
void CreateSchemaV1(sqlite3* db, const std::string& file) {
    // The first schema, kept as it was written: later versions migrate from it.
    Exec(db, file,
         "CREATE TABLE welds ("
         "path TEXT NOT NULL PRIMARY KEY, folder TEXT NOT NULL, size INTEGER NOT NULL, "
         "mtime_ns INTEGER NOT NULL, fingerprint TEXT NOT NULL, measured_at INTEGER NOT NULL, "
         "date INTEGER NOT NULL, "
         "readable INTEGER, wave_file INTEGER, layout INTEGER, count INTEGER, "
         "duration_ms REAL, interval_ms REAL, gaps INTEGER, "
         "arc_source TEXT, arc_threshold REAL, arc_start_ms REAL, arc_end_ms REAL, "
         "arc_time_ms REAL, arc_breaks INTEGER, "
         "current_source TEXT, current_mean REAL, current_rms REAL, current_std REAL, "
         "current_min REAL, current_max REAL, "
         "voltage_source TEXT, voltage_mean REAL, voltage_rms REAL, voltage_std REAL, "
         "voltage_min REAL, voltage_max REAL, "
         "wire_feed_source TEXT, wire_feed_mean REAL, wire_feed_rms REAL, wire_feed_std REAL, "
         "wire_feed_min REAL, wire_feed_max REAL, "
         "power_w REAL, energy_j REAL, energy_avg_j REAL, wire_m REAL, wire_g REAL, "
         "heat_input_kj_per_mm REAL, "
         "deviation_current_mean_abs REAL, deviation_current_max_abs REAL, "
         "deviation_voltage_mean_abs REAL, deviation_voltage_max_abs REAL, "
         "deviation_wire_feed_mean_abs REAL, deviation_wire_feed_max_abs REAL, "
         "limits_pass INTEGER, limits_failed TEXT);"
         "PRAGMA user_version = 1;");
}

// A writable open makes the file first so that it is owner-only; a read-only open of a missing
// file fails in sqlite3_open_v2 instead.
RecordStore::RecordStore(const std::string& file, const StoreOptions& options) : file_(file) {
    if (!options.readOnly) CreateOwnerOnly(file);
    const int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      SQLITE_OPEN_NOMUTEX;  // the store's own mutex serialises its use
    const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    try {
        // sqlite3_open_v2 can return a handle even when it fails; StoreReason reads that handle
        // and the catch below closes it.
        if (rc != SQLITE_OK) throw StoreError(file_, StoreReason(db_, rc), rc);
        // A lock held by another connection is waited on for up to busyTimeoutMs before a
        // statement fails with SQLITE_BUSY.
        sqlite3_busy_timeout(db_, options.busyTimeoutMs);
        // SQLite opens a write-protected file read-only even when asked for read-write, so that
        // case is caught here rather than at the first write.
        if (!options.readOnly && sqlite3_db_readonly(db_, "main") == 1)
            throw StoreError(file_, "read-only", SQLITE_READONLY);
        if (!options.readOnly) {
            {
                Statement wal(db_, file_, "PRAGMA journal_mode = WAL");
                if (wal.Step() != SQLITE_ROW || TextAt(wal.get(), 0) != "wal")
                    throw StoreError(file_, "cannot keep a write-ahead log");
            }  // finished: a statement still running would hold a read lock
            // In WAL mode NORMAL loses no committed transaction when the
            // program dies, only possibly the last ones when the machine does.
            Exec(db_, file_, "PRAGMA synchronous = NORMAL");
            Migrate();
        } else {
            // A read-only open cannot migrate, so it only checks. A newer schema is refused, and
            // so is a table without mtime_ns, which includes a file that has no welds table at
            // all.
            const int v = UserVersion(db_, file_);
            if (v > kStoreSchemaVersion)
                throw StoreError(file_, "written by a newer version of the program (schema " +
                                            std::to_string(v) + ")");
            if (!Contains(ColumnsOfTable(db_, file_), "mtime_ns"))
                throw StoreError(file_, "not a weld store");
        }
        // tableColumns_ keeps RecordColumns' order. A read-only open of an older store may lack
        // some columns, and Prepare selects NULL in their place.
        const std::vector<std::string> have = ColumnsOfTable(db_, file_);
        for (const RecordColumn& c : RecordColumns())
            if (Contains(have, c.name)) tableColumns_.push_back(c.name);
        Prepare();
    } catch (...) {
        // The prepared statements are released before the connection is closed, and db_ is cleared
        // so the failed object keeps no handle.
        find_ = Statement();
        put_ = Statement();
        findMany_ = Statement();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

RecordStore::~RecordStore() {
    // The statements are released before sqlite3_close_v2, so the close does not have to wait on
    // them.
    find_ = Statement();
    put_ = Statement();
    findMany_ = Statement();
    sqlite3_close_v2(db_);
}

void RecordStore::Migrate() {
    // When the store is already at the current version with every column, no write transaction is
    // taken, so other connections are not blocked.
    if (UserVersion(db_, file_) == kStoreSchemaVersion) {
        const std::vector<std::string> have = ColumnsOfTable(db_, file_);
        bool complete = true;
        for (const RecordColumn& c : RecordColumns()) complete = complete && Contains(have, c.name);
        if (complete) return;  // no write lock needed
    }
    // BEGIN IMMEDIATE takes the write lock before the version is read, so two runs cannot both
    // migrate; the wait for the lock is bounded by the busy timeout.
    Exec(db_, file_, "BEGIN IMMEDIATE");
    try {
        // Another run may have migrated while this one waited for the lock.
        int v = UserVersion(db_, file_);
        if (v > kStoreSchemaVersion)
            throw StoreError(file_, "written by a newer version of the program (schema " +
                                        std::to_string(v) + ")");
        // Version 0 with no tables is a new file and gets the first schema. Each step then raises
        // v by one, so a new file passes through every migration.
        if (v == 0) {
            if (HasTables(db_, file_))
                throw StoreError(file_, "not a weld store (an SQLite database of other data)");
            CreateSchemaV1(db_, file_);
            v = 1;
        }
        if (v == 1) {
            MigrateV1ToV2(db_, file_);
            v = 2;
        }
        // This runs at every version, so a field added to the record becomes a column even when
        // the version number stays the same.
        AddMissingColumns(db_, file_);
        SetUserVersion(db_, file_, v);
        Exec(db_, file_, "COMMIT");
    } catch (...) {
        // The ROLLBACK undoes a partial migration; its result is ignored so that the original
        // error is the one rethrown.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void RecordStore::Prepare() {
    const std::vector<RecordColumn>& columns = RecordColumns();
    std::string select = std::string("SELECT ") + kKeyColumns;
    // After the six key columns comes every record field from the second on, since path is already
    // a key, with NULL in place of any column the table lacks. This keeps RowAt's positions the
    // same for every table.
    for (size_t i = 1; i < columns.size(); ++i)
        select += ", " + (Contains(tableColumns_, columns[i].name) ? columns[i].name : "NULL");
    select += " FROM welds";
    selectList_ = select;
    find_ = Statement(db_, file_, select + " WHERE path = ?1");

    // Parameters ?1 to ?7 are the key columns and date, and field i goes to ?(i + 7), so field 1
    // is ?8. For a path already stored, the upsert rewrites every column except path.
    if (tableColumns_.size() != columns.size()) return;  // read-only and old: no writes
    std::string names = "path, folder, size, mtime_ns, fingerprint, measured_at, date";
    std::string values = "?1, ?2, ?3, ?4, ?5, ?6, ?7";
    std::string update =
        "folder = excluded.folder, size = excluded.size, mtime_ns = excluded.mtime_ns, "
        "fingerprint = excluded.fingerprint, measured_at = excluded.measured_at, "
        "date = excluded.date";
    for (size_t i = 1; i < columns.size(); ++i) {
        names += ", " + columns[i].name;
        values += ", ?" + std::to_string(i + 7);
        update += ", " + columns[i].name + " = excluded." + columns[i].name;
    }
    put_ = Statement(db_, file_,
                     "INSERT INTO welds (" + names + ") VALUES (" + values +
                         ") ON CONFLICT(path) DO UPDATE SET " + update);
}

// values[0] is the path again, because path is the record's first field. Field i is read from
// column first + 5 + i; with first = 0, field 1 comes from column 6, right after the six key
// columns.
StoredRecord RecordStore::RowAt(sqlite3_stmt* s, int first) const {
    StoredRecord r;
    r.path = TextAt(s, first);
    r.folder = TextAt(s, first + 1);
    r.stamp.size = sqlite3_column_int64(s, first + 2);
    r.stamp.mtimeNs = sqlite3_column_int64(s, first + 3);
    r.fingerprint = TextAt(s, first + 4);
    r.measuredAt = sqlite3_column_int64(s, first + 5);
    const size_t n = RecordColumns().size();
    r.values.reserve(n);
    r.values.emplace_back(r.path);
    for (size_t i = 1; i < n; ++i)
        r.values.push_back(ValueAt(s, first + kKeyCount - 1 + static_cast<int>(i)));
    return r;
}

std::optional<StoredRecord> RecordStore::Find(const std::string& path) {
    std::lock_guard lock(mu_);
    // The shared find_ statement is reset on both paths, so it can run again and holds no read.
    sqlite3_bind_text(find_.get(), 1, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
    std::optional<StoredRecord> r;
    try {
        if (find_.Step() == SQLITE_ROW) r = RowAt(find_.get(), 0);
    } catch (...) {
        find_.Reset();
        throw;
    }
    find_.Reset();
    return r;
}

// Only rows stored with this fingerprint come back; a path without such a row never reaches take.
// Rows arrive in no set order.
void RecordStore::FindMany(const std::vector<std::string>& paths, const std::string& fingerprint,
                           const std::function<void(StoredRecord&)>& take) {
    if (paths.empty()) return;
    std::lock_guard lock(mu_);
    if (!findMany_.get()) {
        // sqlite3_limit with -1 only reads the limit. One parameter is kept for the fingerprint,
        // and n stays between 1 and kManyPaths.
        const int most = sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1) - 1;
        const int n = std::max(1, std::min(kManyPaths, most));
        std::string sql = selectList_ + " WHERE fingerprint = ?1 AND path IN (?2";
        for (int i = 1; i < n; ++i) sql += ", ?" + std::to_string(i + 2);
        sql += ")";
        findMany_ = Statement(db_, file_, sql);
        findManyPaths_ = n;
    }
    sqlite3_stmt* s = findMany_.get();
    const size_t n = static_cast<size_t>(findManyPaths_);
    try {
        // With 600 paths and n = 256 the statement runs three times, starting at 0, 256 and 512.
        // The last run binds 88 paths and fills its other 168 parameters with the 600th path,
        // which IN matches only once.
        for (size_t at = 0; at < paths.size(); at += n) {
            sqlite3_bind_text(s, 1, fingerprint.data(), static_cast<int>(fingerprint.size()),
                              SQLITE_STATIC);
            // A short last part names its last path again: one statement serves all.
            for (size_t i = 0; i < n; ++i) {
                const std::string& p = paths[std::min(at + i, paths.size() - 1)];
                sqlite3_bind_text(s, static_cast<int>(i + 2), p.data(), static_cast<int>(p.size()),
                                  SQLITE_STATIC);
            }
            while (findMany_.Step() == SQLITE_ROW) {
                StoredRecord r = RowAt(s, 0);
                // take gets a non-const reference, so it may move the record out.
                take(r);
            }
            findMany_.Reset();
        }
    } catch (...) {
        findMany_.Reset();
        throw;
    }
}

void RecordStore::Put(const std::vector<StoredRecord>& batch) {
    // The whole batch is one transaction: either every row is written or, on an exception, none
    // is.
    if (batch.empty()) return;
    std::lock_guard lock(mu_);
    // put_ exists only when the table has every record column.
    if (!put_.get()) throw StoreError(file_, "opened for reading only", SQLITE_READONLY);
    Exec(db_, file_, "BEGIN IMMEDIATE");
    try {
        sqlite3_stmt* s = put_.get();
        for (const StoredRecord& r : batch) {
            sqlite3_bind_text(s, 1, r.path.data(), static_cast<int>(r.path.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 2, r.folder.data(), static_cast<int>(r.folder.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(s, 3, r.stamp.size);
            sqlite3_bind_int64(s, 4, r.stamp.mtimeNs);
            sqlite3_bind_text(s, 5, r.fingerprint.data(), static_cast<int>(r.fingerprint.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(s, 6, r.measuredAt);
            // The date column holds mtime in whole seconds, rounded toward minus infinity.
            sqlite3_bind_int64(s, 7, FloorSeconds(r.stamp.mtimeNs));
            // The path is already bound from r.path, so values[0] is skipped. The bound on
            // RecordColumns keeps every parameter number within those Prepare created.
            for (size_t i = 1; i < r.values.size() && i < RecordColumns().size(); ++i)
                BindValue(s, static_cast<int>(i + 7), r.values[i]);
            put_.Step();
            put_.Reset();
        }
        Exec(db_, file_, "COMMIT");
    } catch (...) {
        put_.Reset();
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void RecordStore::ForEach(const RecordFilter& filter,
                          const std::function<void(StoredRecord&)>& take) {
    std::lock_guard lock(mu_);
    // The statement is prepared per call because its conditions vary. WHERE 1 lets every condition
    // start with AND, and each condition has its own fixed parameter number, so those not added
    // are never bound. fromNs is inclusive, toNs is exclusive, and ordering by path after mtime_ns
    // gives equal times a stable order.
    std::string sql = selectList_ + " WHERE 1";
    if (filter.fromNs) sql += " AND mtime_ns >= ?1";
    if (filter.toNs) sql += " AND mtime_ns < ?2";
    // SQLite's GLOB is case-sensitive and uses the * and ? wildcards.
    if (filter.folderGlob) sql += " AND folder GLOB ?3";
    if (filter.folder) sql += " AND folder = ?4";
    sql += " ORDER BY mtime_ns, path";
    Statement s(db_, file_, sql);
    if (filter.fromNs) sqlite3_bind_int64(s.get(), 1, *filter.fromNs);
    if (filter.toNs) sqlite3_bind_int64(s.get(), 2, *filter.toNs);
    if (filter.folderGlob)
        sqlite3_bind_text(s.get(), 3, filter.folderGlob->data(),
                          static_cast<int>(filter.folderGlob->size()), SQLITE_STATIC);
    if (filter.folder)
        sqlite3_bind_text(s.get(), 4, filter.folder->data(),
                          static_cast<int>(filter.folder->size()), SQLITE_STATIC);
    while (s.Step() == SQLITE_ROW) {
        StoredRecord r = RowAt(s.get(), 0);
        take(r);
    }
}

}  // namespace vx
