#include "wavefile/wave_read.h"

#include <optional>
#include <string_view>

#include "common/encoding.h"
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

StreamEnd StreamWave(const std::string& path, LineList& lines, WaveRead& w,
                     const SampleSink& sink) {
    w = WaveRead{};
    bool first = true;
    const HeaderRule rule = [&w, &first](std::string_view header) -> std::optional<DataRule> {
        WaveHeader h = SplitWaveHeader(header);
        w.variant = h.variant;
        w.fieldCount = h.fieldCount;
        for (int i = 0; i < 4; ++i) w.fields[i] = std::move(h.fields[i]);
        const bool guessUtf8 = first && HasNonAscii(header) && IsValidUtf8(header);
        first = false;
        if (w.fieldCount != 4) return std::nullopt;
        w.loaded = true;
        // Until the whole file is seen, a header that is valid UTF-8 is taken
        // as UTF-8, as nearly always the rest of the file agrees.
        if (guessUtf8) {
            const WaveHeader decoded = SplitWaveHeader(Utf8ToCp932(header));
            w.layout = DetectWaveLayout(decoded.fields);
        } else {
            w.layout = DetectWaveLayout(w.fields.data());
        }
        return RuleOf(w.variant);
    };
    const StreamEnd end = StreamWaveSamples(path, rule, sink, lines);
    if (end == StreamEnd::Unreadable) {
        w = WaveRead{};
        return end;
    }
    w.readable = true;
    if (!w.loaded) return end;
    w.layout = DetectWaveLayout(w.fields.data());
    for (int k = 0; k < 3; ++k) w.titles[k] = TitleAndUnitOf(w.fields[k + 1]);
    return end;
}

bool IsWaveFile(const WaveRead& w, const std::vector<std::string>& acceptedNames) {
    return w.readable && IsWaveHeader(w.fieldCount, w.fields[0], acceptedNames);
}

}  // namespace vx
