/*
 * Draws one wave file into a picture file without a window. It reads the wave settings, checks
 * that the path is a wave file, loads it, shows it in a ChartPicture (fitted, or over a given time
 * range), and saves the picture in the format its extension names. Each failure writes one
 * "varmonix:" line to err and yields 1.
 */
#include "app/ui/render_run.h"

#include <cstdlib>
#include <ostream>

#include "app/ui/chart_picture.h"
#include "app/ui/headless.h"
#include "common/atomic_file.h"
#include "common/output_status.h"
#include "settings/settings_file.h"
#include "wavefile/folder_scan.h"
#include "wavefile/wave_csv.h"

namespace vx {
namespace {

int Render(const CommandLine& cl, const std::string& settingsPath, std::ostream& err) {
    // Only the first file is drawn; at() throws std::out_of_range when the command line gave none.
    const std::string file = AbsolutePath(cl.files.at(0));
    WeldWaveSetting setting;
    LoadWaveSetting(settingsPath, setting);
    // A wave file as a folder would list it; no folder is scanned.
    if (ClassifyOpenPath(file, ParseFormatCheck(setting.Format.Check)).kind !=
        OpenTarget::Kind::WaveFile) {
        err << "varmonix: " << cl.files[0] << " is not a readable wave file\n";
        return 1;
    }
    LineList lines;
    const LoadedWave wave = LoadWave(file, setting, InitialAxes(setting), lines);
    if (!wave.loaded) {
        err << "varmonix: " << cl.files[0] << " could not be drawn\n";
        return 1;
    }
    SayDrawingMessages(wave, settingsPath, err);

    const QString name = PictureFileName(file);
    std::optional<TimeSpan> range;
    // The range matters only without fit, because the fitted scene is built without it.
    if (cl.timeRange) range = TimeSpan{cl.timeRange->min, cl.timeRange->max};
    ChartPicture picture;
    picture.Show(cl.fit ? FittedSceneOf(wave, name) : SceneOf(wave, name, range));
    // An empty QSize makes Save use the picture's natural size.
    const QSize size = cl.size ? QSize(cl.size->width, cl.size->height) : QSize();
    try {
        picture.Save(cl.outPath, size);
    } catch (const FileWriteError& e) {
        err << "varmonix: cannot write " << e.Path() << ": " << e.Reason() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace

// Qt reads this when the application object is created, so it must be set before that for widgets
// to lay out and render with no display.
void UseOffscreenPlatform() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

int RunRender(const CommandLine& cl, const std::string& settingsPath, std::ostream& err) {
    return GuardedRun(err, [&] { return Render(cl, settingsPath, err); });
}

}  // namespace vx
