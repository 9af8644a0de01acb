#include "wavefile/wave_read.h"

#include <optional>
#include <string_view>

#include "wavefile/data_block.h"
#include "wavefile/wave_layout.h"
#include "wavefile/wave_stream.h"

namespace vx {

WaveRead ReadWave(const std::string& path, LineList& lines, SampleOrder order) {
    WaveRead w;
    const HeaderRule rule = [&w](std::string_view header) -> std::optional<DataRule> {
        WaveHeader h = SplitWaveHeader(header);
        w.variant = h.variant;
        w.fieldCount = h.fieldCount;
        for (int i = 0; i < 4; ++i) w.fields[i] = std::move(h.fields[i]);
        if (w.fieldCount != 4) return std::nullopt;
        return RuleOf(w.variant);
    };
    w.readable = ReadWaveSamples(path, rule, w.samples, lines);
    if (!w.readable) return WaveRead{};
    if (w.fieldCount != 4) return w;

    w.loaded = true;
    w.layout = DetectWaveLayout(w.fields.data());
    const size_t lineCount = w.samples.size() + 1;  // the header is a line too
    if (order == SampleOrder::Time) {
        w.fileOrder = SortColumnsByTime(w.samples);
        w.sampleCode = SampleCodeOf(w.samples.t, lineCount);
    } else {
        w.sampleCode = SampleCodeOfUnsorted(w.samples.t, lineCount);
    }
    for (int k = 0; k < 3; ++k) w.titles[k] = TitleAndUnitOf(w.fields[k + 1]);
    return w;
}

bool IsWaveFile(const WaveRead& w, const std::vector<std::string>& acceptedNames) {
    return w.readable && IsWaveHeader(w.fieldCount, w.fields[0], acceptedNames);
}

}  // namespace vx
