#pragma once
// What lets a metrics run take a file's figures from an earlier run instead
// of reading the file again. The analysis layer only knows this interface;
// the record store provides it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/limits.h"
#include "analysis/metrics.h"
#include "analysis/metrics_output.h"

namespace vx {

// A file's size and modification time when it was looked up; what a kept
// record is matched against later.
struct FileStamp {
    int64_t size = -1;  // -1: the file could not be looked at
    int64_t mtimeNs = 0;
    bool Valid() const { return size >= 0; }
    bool operator==(const FileStamp&) const = default;
};

class MetricsReuse {
  public:
    virtual ~MetricsReuse() = default;
    // Once, before any file, with everything that shapes the run's records:
    // also the reference they are judged against (null: none).
    virtual void Start(const std::vector<std::string>& acceptedNames, const AnalysisParams& params,
                       const Limits& limits, const ReferenceInUse* ref) = 0;
    // From the run's own thread, before the lookups of a list of files: the
    // list, so that its records can be read together, a stretch at a time.
    virtual void Expect(const std::vector<std::string>& paths) = 0;
    // From any thread, before `path` is read: the file's metrics from before
    // when they still hold. Otherwise none, and `stamp` is what Keep needs.
    // `at` is the path's place in the expected list; a path not there is
    // looked up on its own.
    virtual std::optional<FileMetrics> Find(const std::string& path, size_t at,
                                            FileStamp& stamp) = 0;
    // From the run's own thread, in list order: the metrics just measured.
    virtual void Keep(const std::string& path, const FileStamp& stamp, const FileMetrics& f) = 0;
    // After the last file: whatever is still held is written.
    virtual void Finish() = 0;
};

}  // namespace vx
