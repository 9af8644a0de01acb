#include "store/stored_metrics.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <ostream>

#include "store/fingerprint.h"

namespace vx {

std::string StoreKeyOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) p = fs::absolute(path, ec).lexically_normal();
    return p.string();
}

FileStamp StampOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

StoredMetrics::StoredMetrics(RecordStore& store, std::ostream& err) : store_(store), err_(err) {}

StoredMetrics::~StoredMetrics() = default;

void StoredMetrics::Start(const std::vector<std::string>& acceptedNames,
                          const AnalysisParams& params, const Limits& limits) {
    fingerprint_ = SettingsFingerprint(acceptedNames, params, limits);
    limits_ = limits;
    batchStart_ = std::chrono::steady_clock::now();
}

std::optional<FileMetrics> StoredMetrics::Find(const std::string& path, FileStamp& stamp) {
    if (failed_) return std::nullopt;
    const std::string key = StoreKeyOf(path);
    stamp = StampOf(key);
    if (!stamp.Valid()) return std::nullopt;
    try {
        const std::optional<StoredRecord> r = store_.Find(key);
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
        r.values = ValuesOfRecord(MetricsRecord(key, f, limits_));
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
               const Limits& limits) override {
        reuse_.Start(acceptedNames, params, limits);
    }
    std::optional<FileMetrics> Find(const std::string& path, FileStamp& stamp) override {
        return reuse_.Find(path, stamp);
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
