#include "store/stored_metrics.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>
#include <unordered_map>

#include "store/fingerprint.h"

namespace vx {

std::string StoreKeyOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) p = fs::absolute(path, ec).lexically_normal();
    return p.string();
}

namespace {

FileStamp StampOfStat(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return {};
    return {static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Folder keys by folder as written, most lists being of one folder.
class FolderKeys {
  public:
    const std::string& Of(std::string_view folder) {
        if (!last_ || last_->first != folder)
            last_ = &*keys_.try_emplace(std::string(folder), StoreKeyOf(std::string(folder))).first;
        return last_->second;
    }

  private:
    std::unordered_map<std::string, std::string> keys_;
    const std::pair<const std::string, std::string>* last_ = nullptr;
};

// The key StoreKeyOf gives `path` while the file itself is no link, from
// its folder's key: one look at each folder rather than at each file.
// Empty when the path names no file.
std::string LikelyKeyOf(const std::string& path, FolderKeys& folders) {
    const size_t slash = path.find_last_of('/');
    const std::string_view all(path);
    const std::string_view name = slash == std::string::npos ? all : all.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return {};
    const std::string& folder = folders.Of(slash == std::string::npos ? std::string_view(".")
                                           : slash == 0               ? std::string_view("/")
                                                                      : all.substr(0, slash));
    std::string key;
    key.reserve(folder.size() + 1 + name.size());
    key += folder;
    if (key.empty() || key.back() != '/') key += '/';
    key += name;
    return key;
}

}  // namespace

FileStamp StampOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return StampOfStat(st);
}

// The records of one stretch of the expected list, read when a file of it
// is first looked up, or when the stretch before it is begun.
struct StoredMetrics::AheadBatch {
    std::mutex mu;                  // held while reading
    std::atomic<bool> read{false};  // what follows is set
    bool whole = false;             // read without trouble: a slot without a row has none
    std::vector<std::string> keys;  // by slot; empty: no file's
    std::vector<std::optional<StoredRecord>> rows;  // by slot, each let go once taken
    std::unique_ptr<std::atomic<bool>[]> taken;     // a second lookup asks the store
};

struct StoredMetrics::Ahead {
    std::vector<std::string> paths;  // batch k: from paths[k * kAhead], kAhead of them
    std::deque<AheadBatch> batches;
};

StoredMetrics::StoredMetrics(RecordStore& store, std::ostream& err) : store_(store), err_(err) {}

StoredMetrics::~StoredMetrics() = default;

void StoredMetrics::Start(const std::vector<std::string>& acceptedNames,
                          const AnalysisParams& params, const Limits& limits,
                          const ReferenceInUse* ref) {
    fingerprint_ =
        SettingsFingerprint(acceptedNames, params, limits, ref ? ref->reference : nullptr);
    limits_ = limits;
    ref_.reset();
    if (ref) ref_ = *ref;
    batchStart_ = std::chrono::steady_clock::now();
}

void StoredMetrics::Expect(const std::vector<std::string>& paths) {
    ahead_.reset();
    if (failed_ || paths.empty()) return;
    try {
        auto ahead = std::make_unique<Ahead>();
        ahead->paths = paths;
        for (size_t k = 0; k < (paths.size() + kAhead - 1) / kAhead; ++k)
            ahead->batches.emplace_back();
        ahead_ = std::move(ahead);
    } catch (const std::exception&) {
        // out of memory: each file is looked up on its own
    }
}

void StoredMetrics::Read(size_t batch) {
    AheadBatch& b = ahead_->batches[batch];
    if (b.read.load(std::memory_order_acquire)) return;
    std::lock_guard lock(b.mu);
    if (b.read.load(std::memory_order_relaxed)) return;
    try {
        const size_t first = batch * kAhead;
        const size_t n = std::min(kAhead, ahead_->paths.size() - first);
        FolderKeys folders;
        b.keys.reserve(n);
        for (size_t i = 0; i < n; ++i)
            b.keys.push_back(LikelyKeyOf(ahead_->paths[first + i], folders));
        b.rows.resize(n);
        b.taken = std::make_unique<std::atomic<bool>[]>(n);
        // One file listed twice, or under two spellings: each slot gets the row.
        constexpr size_t kNone = static_cast<size_t>(-1);
        std::unordered_map<std::string_view, size_t> slotOf;
        slotOf.reserve(n);
        std::vector<size_t> sameKey(n, kNone);
        for (size_t i = 0; i < n; ++i) {
            const auto [it, fresh] = slotOf.try_emplace(b.keys[i], i);
            if (!fresh) {
                sameKey[i] = sameKey[it->second];
                sameKey[it->second] = i;
            }
        }
        store_.FindMany(b.keys, fingerprint_, [&](StoredRecord& r) {
            const auto it = slotOf.find(r.path);
            if (it == slotOf.end()) return;
            for (size_t i = sameKey[it->second]; i != kNone; i = sameKey[i]) b.rows[i] = r;
            b.rows[it->second] = std::move(r);
        });
        b.whole = true;
    } catch (const StoreError& e) {
        Fail(e);
    } catch (const std::exception&) {
        // out of memory: its files are looked up on their own
    }
    if (!b.whole) std::vector<std::optional<StoredRecord>>().swap(b.rows);
    b.read.store(true, std::memory_order_release);
}

// The stored row of the file at `path`, and the file's stamp: from the rows
// read ahead when the path is the expected one and the file is no link,
// else from the store.
std::optional<StoredRecord> StoredMetrics::Row(const std::string& path, size_t at,
                                               FileStamp& stamp) {
    struct stat st;
    if (ahead_ && at < ahead_->paths.size() && ahead_->paths[at] == path &&
        ::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        stamp = StampOfStat(st);
        if (!stamp.Valid()) return std::nullopt;
        const size_t batch = at / kAhead, slot = at % kAhead;
        Read(batch);
        // The next batch is read while the other threads go on with this one.
        if (slot == 0 && batch + 1 < ahead_->batches.size()) Read(batch + 1);
        AheadBatch& b = ahead_->batches[batch];
        if (b.whole && !b.keys[slot].empty() && !b.taken[slot].exchange(true)) {
            std::optional<StoredRecord> r = std::move(b.rows[slot]);
            b.rows[slot].reset();
            return r;
        }
        if (failed_) return std::nullopt;
    }
    const std::string key = StoreKeyOf(path);
    stamp = StampOf(key);
    if (!stamp.Valid()) return std::nullopt;
    return store_.Find(key);
}

std::optional<FileMetrics> StoredMetrics::Find(const std::string& path, size_t at,
                                               FileStamp& stamp) {
    if (failed_) return std::nullopt;
    try {
        const std::optional<StoredRecord> r = Row(path, at, stamp);
        if (!r || r->stamp != stamp || r->fingerprint != fingerprint_) return std::nullopt;
        std::optional<FileMetrics> f = MetricsOfValues(r->values);
        if (f && f->readable) {
            ++reused_;
            return f;
        }
    } catch (const StoreError& e) {
        Fail(e);
    } catch (const std::exception&) {
        // out of memory: this file is measured
    }
    return std::nullopt;
}

void StoredMetrics::Keep(const std::string& path, const FileStamp& stamp, const FileMetrics& f) {
    SayTrouble();
    // An unreadable file is read again next time: it may be readable then.
    if (failed_ || !stamp.Valid() || !f.readable) return;
    const std::string key = StoreKeyOf(path);
    // Changed while it was read: the figures may be of neither version.
    if (StampOf(key) != stamp) return;
    try {
        StoredRecord r;
        r.path = key;
        r.folder = std::filesystem::path(key).parent_path().string();
        r.stamp = stamp;
        r.fingerprint = fingerprint_;
        r.measuredAt = static_cast<int64_t>(std::time(nullptr));
        r.values = ValuesOfRecord(MetricsRecord(key, f, limits_, ref_ ? &*ref_ : nullptr));
        if (pending_.empty()) batchStart_ = std::chrono::steady_clock::now();
        pending_.push_back(std::move(r));
    } catch (const std::exception&) {
        return;  // out of memory: this record is only not kept
    }
    if (pending_.size() >= kBatch || std::chrono::steady_clock::now() - batchStart_ >= kBatchAge)
        Commit();
    SayTrouble();
}

void StoredMetrics::Finish() {
    Commit();
    SayTrouble();
    ahead_.reset();
}

void StoredMetrics::Commit() {
    if (failed_ || pending_.empty()) {
        pending_.clear();
        return;
    }
    try {
        store_.Put(pending_);
        stored_ += pending_.size();
    } catch (const StoreError& e) {
        Fail(e);
    }
    pending_.clear();
}

void StoredMetrics::Fail(const StoreError& e) {
    std::lock_guard lock(troubleMu_);
    if (failed_.exchange(true)) return;
    trouble_ = std::string("varmonix: store ") + e.what() + "; measuring without it\n";
}

void StoredMetrics::SayTrouble() {
    std::lock_guard lock(troubleMu_);
    if (trouble_.empty()) return;
    err_ << trouble_;
    trouble_.clear();
}

std::unique_ptr<RecordStore> OpenStoreForRun(const std::string& file, std::ostream& err,
                                             const StoreOptions& options) {
    try {
        return std::make_unique<RecordStore>(file, options);
    } catch (const StoreError& e) {
        err << "varmonix: store " << e.what() << "; measuring without it\n";
    } catch (const std::exception& e) {
        err << "varmonix: store " << file << ": " << e.what() << "; measuring without it\n";
    }
    return nullptr;
}

int RunMetricsWithStore(MetricsOptions o, const std::optional<std::string>& storeFile,
                        std::ostream& out, std::ostream& err, const StoreOptions& options) {
    std::unique_ptr<RecordStore> store;
    if (storeFile) store = OpenStoreForRun(*storeFile, err, options);
    if (!store) return RunMetrics(o, out, err);
    StoredMetrics reuse(*store, err);
    o.reuse = &reuse;
    return RunMetrics(o, out, err);
}

namespace {

// A store and its reuse, owned together.
class OwnedStoredMetrics final : public MetricsReuse {
  public:
    explicit OwnedStoredMetrics(std::unique_ptr<RecordStore> store)
        : store_(std::move(store)), reuse_(*store_, quiet_) {}
    void Start(const std::vector<std::string>& acceptedNames, const AnalysisParams& params,
               const Limits& limits, const ReferenceInUse* ref) override {
        reuse_.Start(acceptedNames, params, limits, ref);
    }
    void Expect(const std::vector<std::string>& paths) override { reuse_.Expect(paths); }
    std::optional<FileMetrics> Find(const std::string& path, size_t at, FileStamp& stamp) override {
        return reuse_.Find(path, at, stamp);
    }
    void Keep(const std::string& path, const FileStamp& stamp, const FileMetrics& f) override {
        reuse_.Keep(path, stamp, f);
    }
    void Finish() override { reuse_.Finish(); }

  private:
    std::ostringstream quiet_;
    std::unique_ptr<RecordStore> store_;
    StoredMetrics reuse_;
};

}  // namespace

std::unique_ptr<MetricsReuse> OpenStoredMetrics(const std::string& storeFile) {
    std::ostringstream quiet;
    std::unique_ptr<RecordStore> store = OpenStoreForRun(storeFile, quiet);
    if (!store) return nullptr;
    return std::make_unique<OwnedStoredMetrics>(std::move(store));
}

}  // namespace vx
