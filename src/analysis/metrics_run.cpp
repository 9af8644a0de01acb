#include "analysis/metrics_run.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "analysis/analysis_settings.h"
#include "analysis/limits.h"
#include "analysis/metrics_reuse.h"
#include "analysis/ordered_work.h"
#include "analysis/reference_file.h"
#include "common/output_chunks.h"
#include "common/output_status.h"
#include "settings/settings_file.h"
#include "wavefile/folder_scan.h"
#include "wavefile/wave_read.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A file that keeps the writer waiting this long lets out what is done.
constexpr std::chrono::milliseconds kFlushPause{200};

struct Context : MetricsContext {
    bool csv = false;
    MetricsReuse* reuse = nullptr;
};

// One file's output, made by a worker, written by the caller's thread.
struct Done {
    std::string text;  // the record's line
    std::string note;  // for `err`
    bool readable = false;
    // Measured rather than reused: what the reuse keeps.
    std::optional<FileMetrics> fresh;
    FileStamp stamp;
};

std::string RecordText(const Context& c, const std::string& path, const FileMetrics& f) {
    const nlohmann::ordered_json r = ContextRecord(c, path, f);
    return c.csv ? MetricsCsvRow(r) : MetricsJsonLine(r);
}

Done Process(const Context& c, const std::string& path, LineList& lines) noexcept {
    Done d;
    try {
        if (c.reuse)
            if (std::optional<FileMetrics> kept = c.reuse->Find(path, d.stamp)) {
                d.readable = kept->readable;
                d.text = RecordText(c, path, *kept);
                return d;
            }
        FileMetrics f = MeasureFile(path, c.setting, c.accepted, c.params, lines, c.Judging());
        d.readable = f.readable;
        d.text = RecordText(c, path, f);
        if (c.reuse) d.fresh = std::move(f);
    } catch (const std::exception& e) {
        // Out of memory on a huge file, most likely: the file counts as unread.
        try {
            d.readable = false;
            d.note = "varmonix: " + path + ": " + e.what() + '\n';
            d.text = RecordText(c, path, FileMetrics{});
        } catch (...) {
        }
    } catch (...) {
    }
    return d;
}

}  // namespace

MetricsContext LoadMetricsContext(const std::string& settingsPath) {
    MetricsContext c;
    LoadWaveSetting(settingsPath, c.setting);
    c.accepted = ParseFormatCheck(c.setting.Format.Check);
    c.params = LoadAnalysisParams(settingsPath);
    c.limits = LoadLimits(settingsPath);
    c.reference = LoadReferenceOf(settingsPath);
    return c;
}

nlohmann::ordered_json ContextRecord(const MetricsContext& c, const std::string& path,
                                     const FileMetrics& f) {
    const ReferenceInUse inUse{c.reference.file, c.Judging()};
    return MetricsRecord(path, f, c.limits, c.reference.Set() ? &inUse : nullptr);
}

bool ExpandPaths(const std::vector<std::string>& paths, const std::vector<std::string>& accepted,
                 std::vector<std::string>& files, std::ostream& err) {
    bool ok = true;
    for (const std::string& p : paths) {
        std::error_code ec;
        const fs::file_status st = fs::status(p, ec);
        if (fs::is_directory(st)) {
            FolderScanResult scan = ScanCsvFolder(p, accepted);
            for (const std::string& name : scan.names) files.push_back(JoinPath(p, name));
            if (!scan.names.empty()) continue;
            // An empty scan is either a folder without wave files or one that
            // cannot be listed.
            std::error_code listEc;
            fs::directory_iterator probe(p, listEc);
            if (listEc) {
                err << "varmonix: " << p << ": " << listEc.message() << '\n';
                ok = false;
            } else {
                err << "varmonix: " << p << ": no wave files\n";
            }
            continue;
        }
        if (!fs::exists(st)) {
            err << "varmonix: " << p << ": "
                << (ec ? ec.message() : std::string("no such file or folder")) << '\n';
            ok = false;
        }
        files.push_back(p);  // its record tells whether it could be read
    }
    return ok;
}

namespace {

int RunMetricsUnguarded(const MetricsOptions& o, std::ostream& out, std::ostream& err) {
    Context c{LoadMetricsContext(o.settingsPath)};
    c.csv = o.csv;
    // A reference that cannot be read judges nothing; every other figure is
    // still written, and the run fails.
    const bool referenceFailed = c.ReferenceFailed();
    if (referenceFailed) err << "varmonix: " << c.reference.error << '\n';
    // Stored records carry no judgement against a reference: with one in
    // use every file is measured.
    c.reuse = c.reference.Set() ? nullptr : o.reuse;
    if (c.reuse) c.reuse->Start(c.accepted, c.params, c.limits);

    std::vector<std::string> files;
    bool allReadable = ExpandPaths(o.paths, c.accepted, files, err);

    OutputChunks sink(out);
    if (c.csv) sink.buf() = MetricsCsvHeader();
    size_t next = 0;  // records come in list order
    const auto emit = [&](Done& d) {
        if (d.fresh) c.reuse->Keep(files[next], d.stamp, *d.fresh);
        ++next;
        if (!d.readable) allReadable = false;
        if (!d.note.empty()) err << d.note;
        sink.buf() += d.text;
        return sink.MaybeFlush();
    };
    // A reader at the other end of a pipe sees the records of fast files
    // while a slow one is read.
    const auto idle = [&] {
        if (sink.Flush()) out.flush();
    };
    const auto work = [&](size_t i, LineList& lines) { return Process(c, files[i], lines); };
    ForEachInOrder<Done, LineList>(files.size(), work, emit, idle, kFlushPause);

    sink.Flush();
    if (c.reuse) c.reuse->Finish();
    return FinishOutput(out, err, allReadable && !referenceFailed);
}

}  // namespace

// The chart's settings do not enter the figures: the file is read without axes.
FileMetrics MeasureFile(const std::string& path, const WeldWaveSetting& /*setting*/,
                        const std::vector<std::string>& acceptedNames, const AnalysisParams& params,
                        LineList& lines, const Reference* ref) {
    return MeasureLoadedWave(ReadWave(path, lines), acceptedNames, params, ref);
}

bool IsListedWaveFile(const WaveRead& w, const std::vector<std::string>& acceptedNames) {
    return w.readable && IsWaveFile(w, acceptedNames);
}

FileMetrics MeasureLoadedWave(const WaveRead& w, const std::vector<std::string>& acceptedNames,
                              const AnalysisParams& params, const Reference* ref) {
    FileMetrics f;
    f.readable = w.readable;
    if (!w.readable) return f;
    f.waveFile = IsListedWaveFile(w, acceptedNames);
    if (!w.loaded) return f;
    f.layout = w.layout;
    f.metrics = ComputeMetrics(w.samples, w.layout, params);
    if (ref) f.reference = Judge(*ref, WeldCurves{{}, &w.samples, w.layout, &*f.metrics}, params);
    return f;
}

int RunMetrics(const MetricsOptions& o, std::ostream& out, std::ostream& err) {
    return GuardedRun(err, [&] { return RunMetricsUnguarded(o, out, err); });
}

}  // namespace vx
