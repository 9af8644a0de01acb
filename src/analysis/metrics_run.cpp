/*
 * Runs --metrics. The settings are read once into a MetricsContext, the given paths are expanded
 * into a file list, and each file's record is made on worker threads and handed on in list order.
 * MetricsRecords joins the context, the output format and the optional reuse store, in a fixed
 * order: Start at construction, Expect before the list, Find inside Make on any thread, Keep from
 * the emit step in output order, and Finish after the last record. Each file is first measured as
 * it streams; if that fails, the whole file is read. RunMetrics returns an exit status based on
 * readability, the loaded reference and the output.
 */
#include "analysis/metrics_run.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <limits>
#include <ostream>
#include <system_error>

#include "analysis/analysis_settings.h"
#include "analysis/limits.h"
#include "analysis/metrics_reuse.h"
#include "analysis/reference_file.h"
#include "analysis/weld_pass.h"
#include "common/ordered_work.h"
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

}  // namespace

MetricsContext LoadMetricsContext(const std::string& settingsPath) {
    MetricsContext c;
    LoadWaveSetting(settingsPath, c.setting);
    // The accepted time-column names come from the wave setting just loaded, so that setting must
    // be read first.
    c.accepted = ParseFormatCheck(c.setting.Format.Check);
    c.params = LoadAnalysisParams(settingsPath);
    c.limits = LoadLimits(settingsPath);
    c.reference = LoadReferenceOf(settingsPath);
    return c;
}

nlohmann::ordered_json ContextRecord(const MetricsContext& c, const std::string& path,
                                     const FileMetrics& f) {
    // When a reference is set but failed to load, Judging() is null. The record still gets a
    // reference object carrying the file name, but without judgements.
    const ReferenceInUse inUse{c.reference.file, c.Judging()};
    return MetricsRecord(path, f, c.limits, c.reference.Set() ? &inUse : nullptr);
}

MetricsRecords::MetricsRecords(const MetricsOptions& o, std::ostream& err)
    : c_(LoadMetricsContext(o.settingsPath)), csv_(o.csv) {
    // The load error is reported once, here, not once per file.
    if (c_.ReferenceFailed()) err << "varmonix: " << c_.reference.error << '\n';
    // Records stored without a judgement would lack one: a reference that
    // cannot be read leaves the store out.
    reuse_ = c_.ReferenceFailed() ? nullptr : o.reuse;
    const ReferenceInUse inUse{c_.reference.file, c_.Judging()};
    // Start sees a reference only when one is actually judged against.
    if (reuse_) reuse_->Start(c_.accepted, c_.params, c_.limits, c_.Judging() ? &inUse : nullptr);
}

std::string MetricsRecords::Header() const { return csv_ ? MetricsCsvHeader() : std::string(); }

FileRecord MetricsRecords::Make(const std::string& path, size_t at,
                                LineList& lines) const noexcept {
    FileRecord d;
    // Reused and measured metrics both go through this same builder, so both give identical text.
    const auto text = [&](const FileMetrics& f) {
        const nlohmann::ordered_json r = ContextRecord(c_, path, f);
        return csv_ ? MetricsCsvRow(r) : MetricsJsonLine(r);
    };
    try {
        if (reuse_)
            if (std::optional<FileMetrics> kept = reuse_->Find(path, at, d.stamp)) {
                d.readable = kept->readable;
                d.waveFile = kept->waveFile;
                d.text = text(*kept);
                return d;
            }
        FileMetrics f = MeasureFile(path, c_.setting, c_.accepted, c_.params, lines, c_.Judging());
        d.readable = f.readable;
        d.waveFile = f.waveFile;
        d.text = text(f);
        // Only measured metrics are handed on. A reused record has no fresh, so Keep skips it.
        if (reuse_) d.fresh = std::move(f);
    } catch (const std::exception& e) {
        // Out of memory on a huge file, most likely: the file counts as unread.
        try {
            d.readable = false;
            d.waveFile = false;
            d.note = "varmonix: " + path + ": " + e.what() + '\n';
            d.text = text(FileMetrics{});
        } catch (...) {
        }
    } catch (...) {
    }
    // After an exception that no handler could deal with, the record is the default one:
    // unreadable and with empty text.
    return d;
}

void MetricsRecords::Expect(const std::vector<std::string>& files) const {
    if (reuse_) reuse_->Expect(files);
}

void MetricsRecords::Keep(const std::string& path, const FileRecord& r) const {
    if (reuse_ && r.fresh) reuse_->Keep(path, r.stamp, *r.fresh);
}

void MetricsRecords::Finish() const {
    if (reuse_) reuse_->Finish();
}

bool ForEachRecord(const MetricsRecords& records, const std::vector<std::string>& files,
                   const std::function<bool(const std::string&, FileRecord&)>& take,
                   const std::function<void()>& idle) {
    // emit assumes ForEachInOrder calls it in index order, so next always names the record being
    // emitted.
    size_t next = 0;  // records come in list order
    bool stopped = false;
    const auto emit = [&](FileRecord& r) {
        const std::string& path = files[next++];
        records.Keep(path, r);
        // When take returns false, later records are not emitted, and the result says so.
        stopped = !take(path, r);
        return !stopped;
    };
    // The index is passed as `at`, the file's place in the list given to Expect.
    const auto work = [&](size_t i, LineList& lines) { return records.Make(files[i], i, lines); };
    // Expect runs before any worker starts, so the reuse knows the whole list before the first
    // Find.
    records.Expect(files);
    ForEachInOrder<FileRecord, LineList>(files.size(), work, emit, idle, kFlushPause);
    return !stopped;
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
            // A folder that lists wave files needs no note.
            if (!scan.names.empty()) continue;
            // An empty scan is either a folder without wave files or one that
            // cannot be listed.
            std::error_code listEc;
            // The iterator is opened only to tell a folder that cannot be listed, which fails the
            // run, from an empty one, which does not.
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
            // The error code's message is used when there is one; otherwise a generic text.
            err << "varmonix: " << p << ": "
                << (ec ? ec.message() : std::string("no such file or folder")) << '\n';
            ok = false;
        }
        // A missing path is still listed, so it also gets an unreadable record in the output.
        files.push_back(p);  // its record tells whether it could be read
    }
    return ok;
}

namespace {

int RunMetricsUnguarded(const MetricsOptions& o, std::ostream& out, std::ostream& err) {
    const MetricsRecords records(o, err);
    std::vector<std::string> files;
    // allReadable starts false when a path was missing or a folder could not be listed.
    bool allReadable = ExpandPaths(o.paths, records.Context().accepted, files, err);

    OutputChunks sink(out);
    // The CSV header sits in the buffer first, so it leaves with the first flush.
    sink.buf() = records.Header();
    const auto take = [&](const std::string&, FileRecord& r) {
        if (!r.readable) allReadable = false;
        if (!r.note.empty()) err << r.note;
        sink.buf() += r.text;
        // The flush result goes back to ForEachRecord; false stops the remaining records.
        return sink.MaybeFlush();
    };
    // A reader at the other end of a pipe sees the records of fast files
    // while a slow one is read.
    const auto idle = [&] {
        // The stream itself is flushed only when Flush reports that it passed something on.
        if (sink.Flush()) out.flush();
    };
    ForEachRecord(records, files, take, idle);

    // The output is flushed before the reuse writes what it still holds.
    sink.Flush();
    records.Finish();
    // A reference that failed to load fails the run even when every file was read.
    return FinishOutput(out, err, allReadable && !records.ReferenceFailed());
}

// The record of a read file as far as its header tells: readable, listed,
// layout. The figures are the caller's to add.
FileMetrics RecordOfHeader(const WaveRead& w, const std::vector<std::string>& acceptedNames) {
    FileMetrics f;
    f.readable = w.readable;
    f.waveFile = IsListedWaveFile(w, acceptedNames);
    // The layout is set only when the file was loaded; otherwise metrics stay empty as well.
    if (w.loaded) f.layout = w.layout;
    return f;
}

}  // namespace

std::optional<FileMetrics> MeasureStreamed(const std::string& path,
                                           const std::vector<std::string>& acceptedNames,
                                           const AnalysisParams& params, LineList& lines,
                                           const Reference* ref) {
    WaveRead w;
    std::optional<WeldPass> pass;
    uint8_t layout = 0;
    // Minus infinity lets the first piece's times pass the order check.
    double last = -std::numeric_limits<double>::infinity();
    const SampleSink sink = [&](const WaveColumns& piece) {
        // The pass is created at the first piece, because only then has StreamWave decoded the
        // header and its layout. That layout is remembered, to spot a header that was decoded
        // again.
        if (!pass) pass.emplace(layout = w.layout, params, WeldPass::kNoEnd, ref);
        // A piece out of time order stops the stream. The end is then not Done, and the file is
        // read whole instead.
        if (!ContinuesInOrder(piece.t, last)) return false;
        pass->Add(piece);
        return true;
    };
    const StreamEnd end = StreamWave(path, lines, w, sink);
    // An unreadable file gives the empty record directly, since reading it whole would fail the
    // same way.
    if (end == StreamEnd::Unreadable) return FileMetrics{};
    // If the layout changed since the first piece, the header was decoded again. The figures
    // already added do not fit, so the file is read whole instead.
    if (end != StreamEnd::Done || (pass && layout != w.layout)) return std::nullopt;
    FileMetrics f = RecordOfHeader(w, acceptedNames);
    if (!w.loaded) return f;
    // A file with a header but no samples still gets a pass, so Finish and Judgement have
    // something to work on.
    if (!pass) pass.emplace(w.layout, params, WeldPass::kNoEnd, ref);
    f.metrics = pass->Finish();
    f.reference = pass->Judgement();
    return f;
}

// The chart's settings do not enter the figures: the file is read without axes.
FileMetrics MeasureFile(const std::string& path, const WeldWaveSetting& /*setting*/,
                        const std::vector<std::string>& acceptedNames, const AnalysisParams& params,
                        LineList& lines, const Reference* ref) {
    if (std::optional<FileMetrics> f = MeasureStreamed(path, acceptedNames, params, lines, ref))
        return std::move(*f);
    // This fallback reads the whole file into memory before measuring it.
    return MeasureLoadedWave(ReadWave(path, lines), acceptedNames, params, ref);
}

bool IsListedWaveFile(const WaveRead& w, const std::vector<std::string>& acceptedNames) {
    // An unreadable read is never a listed wave file, whatever its header says.
    return w.readable && IsWaveFile(w, acceptedNames);
}

FileMetrics MeasureLoadedWave(const WaveRead& w, const std::vector<std::string>& acceptedNames,
                              const AnalysisParams& params, const Reference* ref) {
    FileMetrics f = RecordOfHeader(w, acceptedNames);
    if (!w.loaded) return f;
    MeasuredWeld m = MeasureWeld(w.samples, w.layout, params, ref);
    f.metrics = std::move(m.metrics);
    f.reference = std::move(m.judgement);
    return f;
}

int RunMetrics(const MetricsOptions& o, std::ostream& out, std::ostream& err) {
    // GuardedRun turns whatever the run throws into an outcome written to `err`, so RunMetrics
    // never throws.
    return GuardedRun(err, [&] { return RunMetricsUnguarded(o, out, err); });
}

}  // namespace vx
