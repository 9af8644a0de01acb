#pragma once
// One wave file read for what any use of it needs: header, layout, titles and
// samples. The chart adds its axes on top (display/loaded_wave.h); the
// analysis and the command line take it as it is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "wavefile/wave_csv.h"
#include "wavefile/wave_samples.h"
#include "wavefile/wave_stream.h"
#include "wavefile/wave_tables.h"

namespace vx {

enum class SampleOrder {
    Time,  // in time order, equal times in file order
    File,  // as the lines stand
};

struct WaveRead {
    bool readable = false;  // the file could be read and holds a line
    WaveVariant variant;
    int fieldCount = 0;                 // fields of the header, at most 4
    std::array<std::string, 4> fields;  // CP932 bytes
    // The header has four fields: the viewer draws the file. Nothing below
    // is set otherwise.
    bool loaded = false;
    uint8_t layout = 0;
    uint8_t sampleCode = 0;
    std::array<TitleUnit, 3> titles;  // from the header, CP932 bytes
    // Values in their own units, in the order asked for.
    WaveColumns samples;
    // In time order, element k: the data line (0 = first) that sample k came
    // from; empty when the file was in time order or file order was asked.
    std::vector<uint32_t> fileOrder;

    size_t size() const { return samples.size(); }
};

// Reads `path`. `lines` is scratch space whose memory the next read reuses.
WaveRead ReadWave(const std::string& path, LineList& lines, SampleOrder order = SampleOrder::Time);

// ReadWave without keeping the samples: `w` gets all else but the sample
// code, and `sink` the samples in file order, a piece at a time. While the
// pieces come, w.layout is the layout the header will most likely have; the
// one it has is set at the end (it differs only for a header in UTF-8 in a
// file that turns out not to be).
StreamEnd StreamWave(const std::string& path, LineList& lines, WaveRead& w, const SampleSink& sink);

// Whether a read file is a wave file: the same test as the folder scan's.
bool IsWaveFile(const WaveRead& w, const std::vector<std::string>& acceptedNames);

}  // namespace vx
