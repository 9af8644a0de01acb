#pragma once
// The record store as the memory of metrics runs: a file whose size,
// modification time and settings fingerprint are those of its stored row is
// not read again; every file measured is stored, in batches.
#include <atomic>
#include <chrono>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/metrics_reuse.h"
#include "analysis/metrics_run.h"
#include "store/record_store.h"

namespace vx {

// A store's trouble never stops a run: the first error is said once, and
// the run goes on without the store.
class StoredMetrics final : public MetricsReuse {
  public:
    // Records written in one transaction, unless a batch grows old first.
    static constexpr size_t kBatch = 256;
    static constexpr std::chrono::seconds kBatchAge{2};
    // Records of expected files read together, ahead of their lookups.
    static constexpr size_t kAhead = 256;

    // `err` is written from the run's own thread only.
    StoredMetrics(RecordStore& store, std::ostream& err);
    ~StoredMetrics() override;

    void Start(const std::vector<std::string>& acceptedNames, const AnalysisParams& params,
               const Limits& limits, const ReferenceInUse* ref) override;
    void Expect(const std::vector<std::string>& paths) override;
    std::optional<FileMetrics> Find(const std::string& path, size_t at, FileStamp& stamp) override;
    void Keep(const std::string& path, const FileStamp& stamp, const FileMetrics& f) override;
    void Finish() override;

    size_t Reused() const { return reused_; }
    size_t Stored() const { return stored_; }

  private:
    struct Ahead;
    struct AheadBatch;

    std::optional<StoredRecord> Row(const std::string& path, size_t at, FileStamp& stamp);
    void Read(size_t batch);
    void Commit();
    void Fail(const StoreError& e);
    void SayTrouble();

    RecordStore& store_;
    std::ostream& err_;
    std::string fingerprint_;
    Limits limits_;
    std::optional<ReferenceInUse> ref_;  // kept records carry their judgement
    std::vector<StoredRecord> pending_;
    std::chrono::steady_clock::time_point batchStart_;
    std::atomic<bool> failed_{false};
    std::atomic<size_t> reused_{0};
    size_t stored_ = 0;
    std::mutex troubleMu_;
    std::string trouble_;           // the first error, until said
    std::unique_ptr<Ahead> ahead_;  // the expected files' records, until Finish
};

// The absolute form of `path` the store knows a file by: symbolic links
// and "." or ".." resolved as far as the file exists.
std::string StoreKeyOf(const std::string& path);

// The file's size and modification time; invalid when it cannot be looked at.
FileStamp StampOf(const std::string& path);

// Opens the store for a run that writes; a store that cannot be used is
// said on `err` (the run then goes on without it): none.
std::unique_ptr<RecordStore> OpenStoreForRun(const std::string& file, std::ostream& err,
                                             const StoreOptions& options = {});

// The records of `storeFile` for a run of the window's (the folder
// overview's fill): the store is opened now and lives as long as the
// result; none when it cannot be used. Its trouble is not said: the window
// measures without it.
std::unique_ptr<MetricsReuse> OpenStoredMetrics(const std::string& storeFile);

// RunMetrics with the records of `storeFile`, or without a store when none.
int RunMetricsWithStore(MetricsOptions o, const std::optional<std::string>& storeFile,
                        std::ostream& out, std::ostream& err, const StoreOptions& options = {});

}  // namespace vx
