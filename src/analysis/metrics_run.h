#pragma once
// `varmonix --metrics`: the metrics of wave files and data-log folders, one
// record per file, without any window.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "analysis/limits.h"
#include "analysis/metrics.h"
#include "analysis/metrics_output.h"
#include "analysis/metrics_reuse.h"
#include "analysis/reference.h"
#include "analysis/reference_file.h"
#include "settings/weld_wave_setting.h"
#include "wavefile/wave_csv.h"
#include "wavefile/wave_read.h"

namespace vx {

// What measuring a file needs from the settings file, read once per run and
// shared by --metrics and the Python module.
struct MetricsContext {
    WeldWaveSetting setting;
    std::vector<std::string> accepted;
    AnalysisParams params;
    Limits limits;
    LoadedReference reference;

    // The reference welds are judged against; null when none is set or it
    // could not be read.
    const Reference* Judging() const {
        return reference.reference ? &*reference.reference : nullptr;
    }
    // A reference is set but could not be read: nothing is judged against it.
    bool ReferenceFailed() const { return reference.Set() && !reference.reference; }
};
MetricsContext LoadMetricsContext(const std::string& settingsPath);

// The --metrics record of `path` measured as `f`.
nlohmann::ordered_json ContextRecord(const MetricsContext& c, const std::string& path,
                                     const FileMetrics& f);

struct MetricsOptions {
    std::string settingsPath;  // scales, time-column names, analysis parameters, limits
    bool csv = false;          // CSV instead of JSON lines
    std::vector<std::string> paths;
    // Earlier records to take instead of measuring, and where new ones are
    // kept; none measures every file.
    MetricsReuse* reuse = nullptr;
};

// Reads `path` as the viewer reads the file it draws, right after start-up,
// and measures the whole file. `lines` is scratch space reused between calls.
// With `ref`, the weld is judged against it too.
FileMetrics MeasureFile(const std::string& path, const WeldWaveSetting& setting,
                        const std::vector<std::string>& acceptedNames, const AnalysisParams& params,
                        LineList& lines, const Reference* ref = nullptr);

// MeasureFile's way for a file in time order: measured as it streams by, in
// the memory of one piece. None when the file is not in time order (or had to
// be read twice to decode its header); MeasureFile then reads it whole and
// sorts it, with the same figures.
std::optional<FileMetrics> MeasureStreamed(const std::string& path,
                                           const std::vector<std::string>& acceptedNames,
                                           const AnalysisParams& params, LineList& lines,
                                           const Reference* ref = nullptr);

// The header of `w` passes the folder scan's wave-file test: four fields,
// the first an accepted time-column name.
bool IsListedWaveFile(const WaveRead& w, const std::vector<std::string>& acceptedNames);

// What MeasureFile says of a file read as `w`.
FileMetrics MeasureLoadedWave(const WaveRead& w, const std::vector<std::string>& acceptedNames,
                              const AnalysisParams& params, const Reference* ref = nullptr);

// The files `paths` stand for, in order: a folder its wave files in the
// order of the viewer's file list, anything else itself. False when a path
// does not exist or a folder cannot be listed; each such path, and each
// folder without wave files, is noted on `err`.
bool ExpandPaths(const std::vector<std::string>& paths, const std::vector<std::string>& accepted,
                 std::vector<std::string>& files, std::ostream& err);

// One file's record as --metrics writes it, made on a worker thread and
// written by the run's own.
struct FileRecord {
    std::string text;  // the record's line (JSON or CSV)
    std::string note;  // for `err`: why the file could not be measured
    bool readable = false;
    bool waveFile = false;  // a scan of its folder would list it
    // Measured rather than reused: what the reuse keeps.
    std::optional<FileMetrics> fresh;
    FileStamp stamp;
};

// What makes the records of a run: the settings read once, the record format
// and the reuse of earlier records. Shared by --metrics and --watch, so that
// both write the same record for the same file.
class MetricsRecords {
  public:
    // Reads the settings; a reference that cannot be read is said on `err`
    // and leaves the reuse out (its records would carry no judgement).
    MetricsRecords(const MetricsOptions& o, std::ostream& err);

    const MetricsContext& Context() const { return c_; }
    // A reference is set and could not be read: every figure is still
    // written, and the run fails.
    bool ReferenceFailed() const { return c_.ReferenceFailed(); }
    // What comes before the first record: the CSV header, or nothing.
    std::string Header() const;
    // From the run's thread, before the records of `files` are made: the
    // reuse reads their earlier records together.
    void Expect(const std::vector<std::string>& files) const;
    // From any thread: the record of `path`, the file at `at` in the list
    // given to Expect. Never throws.
    FileRecord Make(const std::string& path, size_t at, LineList& lines) const noexcept;
    // From the run's thread, in output order: a measured record is kept.
    void Keep(const std::string& path, const FileRecord& r) const;
    // Whatever the reuse still holds is written (it may go on after).
    void Finish() const;

  private:
    MetricsContext c_;
    bool csv_ = false;
    MetricsReuse* reuse_ = nullptr;
};

// The records of `files` made on every core and handed to take(path, record)
// in the order of `files`, each after it is kept; take returning false stops
// them. When the next record keeps take waiting a while, idle() is called
// (to pass on what was written so far). Returns false when take stopped it.
bool ForEachRecord(const MetricsRecords& records, const std::vector<std::string>& files,
                   const std::function<bool(const std::string&, FileRecord&)>& take,
                   const std::function<void()>& idle);

// Each path is a wave file or a data-log folder, which stands for its wave
// files in the order of the viewer's file list. Files are measured in
// parallel and written in list order as they are done (CSV: header first);
// a window of a few records per core is all that is held, however many
// files there are.
// A path that does not exist gets an unreadable record and a note on `err`;
// a folder that cannot be listed gets a note only; a folder without wave
// files a note, and counts as nothing.
// Returns 0 when every file could be read, 1 otherwise or when `out` fails.
// Never throws.
int RunMetrics(const MetricsOptions& o, std::ostream& out, std::ostream& err);

}  // namespace vx
