#include "wavefile/wave_read.h"

#include <optional>
#include <string_view>

#include "common/encoding.h"
#include "wavefile/data_block.h"
#include "wavefile/wave_layout.h"
#include "wavefile/wave_stream.h"

namespace vx {

namespace {

// The header split into w; the rule for its data lines when it has the four
// fields of a drawn file.
std::optional<DataRule> TakeHeader(WaveRead& w, std::string_view header) {
    WaveHeader h = SplitWaveHeader(header);
    w.variant = h.variant;
    w.fieldCount = h.fieldCount;
    for (int i = 0; i < 4; ++i) w.fields[i] = std::move(h.fields[i]);
    if (w.fieldCount != 4) return std::nullopt;
    return RuleOf(w.variant);
}

// What the four fields of a read file tell: its layout and trace titles.
void TakeFields(WaveRead& w) {
    w.loaded = true;
    w.layout = DetectWaveLayout(w.fields.data());
    for (int k = 0; k < 3; ++k) w.titles[k] = TitleAndUnitOf(w.fields[k + 1]);
}

}  // namespace

WaveRead ReadWave(const std::string& path, LineList& lines, SampleOrder order) {
    WaveRead w;
    const HeaderRule rule = [&w](std::string_view header) { return TakeHeader(w, header); };
    w.readable = ReadWaveSamples(path, rule, w.samples, lines);
    if (!w.readable) return WaveRead{};
    if (w.fieldCount != 4) return w;

    TakeFields(w);
    const size_t lineCount = w.samples.size() + 1;  // the header is a line too
    if (order == SampleOrder::Time) {
        w.fileOrder = SortColumnsByTime(w.samples);
        w.sampleCode = SampleCodeOf(w.samples.t, lineCount);
    } else {
        w.sampleCode = SampleCodeOfUnsorted(w.samples.t, lineCount);
    }
    return w;
}

StreamEnd StreamWave(const std::string& path, LineList& lines, WaveRead& w,
                     const SampleSink& sink) {
    w = WaveRead{};
    bool first = true;
    const HeaderRule rule = [&w, &first](std::string_view header) {
        const std::optional<DataRule> r = TakeHeader(w, header);
        // Until the whole file is seen, a header that is valid UTF-8 is taken
        // as UTF-8, as nearly always the rest of the file agrees.
        if (r && first && HasNonAscii(header) && IsValidUtf8(header))
            w.layout = DetectWaveLayout(SplitWaveHeader(Utf8ToCp932(header)).fields);
        else if (r)
            w.layout = DetectWaveLayout(w.fields.data());
        first = false;
        return r;
    };
    const StreamEnd end = StreamWaveSamples(path, rule, sink, lines);
    if (end == StreamEnd::Unreadable) {
        w = WaveRead{};
        return end;
    }
    w.readable = true;
    if (w.fieldCount == 4) TakeFields(w);
    return end;
}

bool IsWaveFile(const WaveRead& w, const std::vector<std::string>& acceptedNames) {
    return w.readable && IsWaveHeader(w.fieldCount, w.fields[0], acceptedNames);
}

}  // namespace vx
