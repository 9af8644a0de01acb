#include "analysis/teach_run.h"

#include <exception>
#include <memory>
#include <ostream>

#include "analysis/analysis_settings.h"
#include "analysis/reference_file.h"
#include "common/atomic_file.h"
#include "wavefile/wave_read.h"

namespace vx {
namespace {

int Teach(const TeachOptions& o, std::ostream& err) {
    const AnalysisParams params = LoadAnalysisParams(o.settingsPath);
    const ReferenceSettings refSettings = LoadReferenceSettings(o.settingsPath);

    // Each weld's samples are kept until the band is made: a few welds, as a
    // reference is taught from.
    std::vector<std::unique_ptr<WaveRead>> waves;
    std::vector<WeldMetrics> metrics;
    metrics.reserve(o.files.size());
    LineList lines;
    bool failed = false;
    for (const std::string& path : o.files) {
        auto w = std::make_unique<WaveRead>(ReadWave(path, lines));
        metrics.push_back(w->loaded ? ComputeMetrics(w->samples, w->layout, params)
                                    : WeldMetrics{});
        const std::string why =
            w->loaded ? TeachRefusal(WeldCurves{path, &w->samples, w->layout, &metrics.back()})
                      : std::string(w->readable ? "is no wave file" : "cannot be read");
        if (!why.empty()) {
            err << "varmonix: " << path << " " << why << ", nothing taught from it\n";
            failed = true;
        }
        waves.push_back(std::move(w));
    }
    if (failed) {
        err << "varmonix: " << o.outPath << " not written\n";
        return 1;
    }
    std::vector<WeldCurves> curves;
    for (size_t k = 0; k < waves.size(); ++k)
        curves.push_back(WeldCurves{o.files[k], &waves[k]->samples, waves[k]->layout, &metrics[k]});
    try {
        SaveReference(o.outPath, vx::Teach(curves, refSettings.tolerance));
    } catch (const FileWriteError& e) {
        err << "varmonix: cannot write " << e.Path() << ": " << e.Reason() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

int RunTeach(const TeachOptions& o, std::ostream& err) {
    try {
        return Teach(o, err);
    } catch (const std::exception& e) {
        err << "varmonix: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace vx
