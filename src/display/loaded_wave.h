#pragma once
// One wave file as the viewer holds it once read: header, layout, axes, titles
// and the samples in time order. The chart, the read-out and --dump read
// this; the chart library only draws a copy of it, with trace 3 moved through
// map3 as it is copied.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "display/axes.h"
#include "display/plot_data.h"
#include "display/range_axis.h"
#include "display/trace_map.h"
#include "settings/weld_wave_setting.h"
#include "wavefile/wave_csv.h"
#include "wavefile/wave_read.h"
#include "wavefile/wave_tables.h"

namespace vx {

// The three chart axes. Defaults are those of a fresh chart.
struct ChartAxes {
    RangeAxis time{0, 100000, 250};
    RangeAxis left{519, 3388, 0};
    RangeAxis right{0, 2000, 0};
};

// The axes after the window's first set-up, before any file is drawn (a
// refused time limit depends on the axes' earlier state).
ChartAxes InitialAxes(const WeldWaveSetting& setting);

// A read file with what the chart needs on top: its axes after the set-up
// for this file and the mapping of trace 3. Samples are in time order.
struct LoadedWave : WaveRead {
    std::string path;           // the file as given to LoadWave, once drawn
    ChartAxes axes;             // after the set-up for this file
    AxisSetupResult axisSetup;  // captions, AxisFactor, refused time limit
    Trace3Mapping map3;         // trace 3 onto trace 1's scale
};

// Reads `path` as the viewer reads the file it draws. `before` are the
// chart's axes before this file; `lines` is scratch space whose memory the
// next read reuses (it holds no lines afterwards).
LoadedWave LoadWave(const std::string& path, const WeldWaveSetting& setting,
                    const ChartAxes& before, LineList& lines);
// The same with the samples in the order asked for.
LoadedWave LoadWave(const std::string& path, const WeldWaveSetting& setting,
                    const ChartAxes& before, LineList& lines, SampleOrder order);

// A wave read elsewhere, with the axes set up as LoadWave sets them.
LoadedWave WaveWithAxes(WaveRead read, const std::string& path, const WeldWaveSetting& setting,
                        const ChartAxes& before);

// Reads an overlay file (no header test; each line chooses its own
// delimiter); trace 3 is to be drawn through the current file's mapping.
LoadedWave LoadOverlayWave(const std::string& path, const Trace3Mapping& map3, LineList& lines);

}  // namespace vx
