/*
 * Builds LoadedWave values: a read wave plus the chart axes set up for it and trace 3's mapping,
 * or an overlay wave that borrows the current file's mapping.
 */
#include "display/loaded_wave.h"

#include <utility>

#include "wavefile/overlay_file.h"

namespace vx {

ChartAxes InitialAxes(const WeldWaveSetting& setting) {
    ChartAxes a;
    SetupAxes(setting, 0, a.time, a.left, a.right);
    return a;
}

LoadedWave LoadWave(const std::string& path, const WeldWaveSetting& setting,
                    const ChartAxes& before, LineList& lines) {
    return LoadWave(path, setting, before, lines, SampleOrder::Time);
}

LoadedWave LoadWave(const std::string& path, const WeldWaveSetting& setting,
                    const ChartAxes& before, LineList& lines, SampleOrder order) {
    return WaveWithAxes(ReadWave(path, lines, order), path, setting, before);
}

LoadedWave WaveWithAxes(WaveRead read, const std::string& path, const WeldWaveSetting& setting,
                        const ChartAxes& before) {
    LoadedWave w;
    // Copies the read into the base part; an unloaded read returns with no path, default axes and
    // no set-up.
    static_cast<WaveRead&>(w) = std::move(read);
    if (!w.loaded) return w;
    w.path = path;
    // Starts from the previous axes because a refused time limit leaves the limits set so far.
    w.axes = before;
    w.axisSetup = SetupAxes(setting, w.layout, w.axes.time, w.axes.left, w.axes.right);
    w.map3 = MakeTrace3Mapping(setting, w.layout, w.axisSetup.AxisFactor[2]);
    return w;
}

LoadedWave LoadOverlayWave(const std::string& path, const Trace3Mapping& map3, LineList& lines) {
    LoadedWave w;
    w.map3 = map3;
    w.readable = ReadOverlayFile(path, lines, w.samples);
    if (w.readable) w.fileOrder = SortColumnsByTime(w.samples);  // as the drawn file
    return w;
}

}  // namespace vx
