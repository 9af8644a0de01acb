/*
 * Teaches a reference from weld files and writes it for the --teach command. TeachFromFiles reads
 * every file and computes its metrics with the settings' analysis parameters. It then refuses the
 * whole teach if any file cannot be taught from, and otherwise calls Teach with the settings'
 * tolerances. RunTeach reports each refusal and any error on `err` and returns 0 only when the
 * file was written.
 */
#include "analysis/teach_run.h"

#include <exception>
#include <memory>
#include <ostream>

#include "analysis/analysis_settings.h"
#include "analysis/reference_file.h"
#include "common/atomic_file.h"
#include "wavefile/wave_read.h"

namespace vx {

TaughtFiles TeachFromFiles(const std::string& settingsPath, const std::vector<std::string>& files) {
    const AnalysisParams params = LoadAnalysisParams(settingsPath);
    const ReferenceSettings refSettings = LoadReferenceSettings(settingsPath);

    // Each weld's samples are kept until the band is made: a few welds, as a
    // reference is taught from.
    std::vector<std::unique_ptr<WaveRead>> waves;
    std::vector<WeldMetrics> metrics;
    metrics.reserve(files.size());
    LineList lines;
    TaughtFiles t;
    for (const std::string& path : files) {
        auto w = std::make_unique<WaveRead>(ReadWave(path, lines));
        // An unread file gets empty metrics so metrics stays indexed like files.
        metrics.push_back(w->loaded ? ComputeMetrics(w->samples, w->layout, params)
                                    : WeldMetrics{});
        const std::optional<TeachProblem> why =
            w->loaded ? TeachProblemOf(WeldCurves{path, &w->samples, w->layout, &metrics.back()})
            : w->readable ? TeachProblem::NotWave
                          : TeachProblem::Unreadable;
        if (why) t.refused.push_back({path, *why});
        waves.push_back(std::move(w));
    }
    // Every file is still checked, so each refusal is reported. An empty file list teaches nothing
    // and reports no refusal.
    if (!t.refused.empty() || files.empty()) return t;
    std::vector<WeldCurves> curves;
    for (size_t k = 0; k < waves.size(); ++k)
        curves.push_back(WeldCurves{files[k], &waves[k]->samples, waves[k]->layout, &metrics[k]});
    t.reference = Teach(curves, refSettings.tolerance);
    return t;
}

namespace {

// Returns 1 both when nothing was taught and when writing fails; other exceptions reach RunTeach.
int TeachAndWrite(const TeachOptions& o, std::ostream& err) {
    const TaughtFiles t = TeachFromFiles(o.settingsPath, o.files);
    for (const RefusedWeld& r : t.refused)
        err << "varmonix: " << r.path << " " << TeachProblemText(r.why)
            << ", nothing taught from it\n";
    if (!t.reference) {
        err << "varmonix: " << o.outPath << " not written\n";
        return 1;
    }
    try {
        SaveReference(o.outPath, *t.reference);
    } catch (const FileWriteError& e) {
        err << "varmonix: cannot write " << e.Path() << ": " << e.Reason() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

// Any std::exception, such as one from reading the settings, becomes one message and exit code 1.
int RunTeach(const TeachOptions& o, std::ostream& err) {
    try {
        return TeachAndWrite(o, err);
    } catch (const std::exception& e) {
        err << "varmonix: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace vx
