#include "app/dump.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <system_error>

#include "common/encoding.h"
#include "common/json_text.h"
#include "common/output_chunks.h"
#include "common/output_status.h"
#include "display/loaded_wave.h"
#include "display/range_axis.h"
#include "settings/settings_file.h"
#include "settings/weld_wave_setting.h"
#include "wavefile/wave_read.h"

namespace vx {

namespace {

// Minimum, maximum and mean of each value column, fed a piece at a time.
class ValueStats {
  public:
    // The three sums are independent, so they overlap instead of waiting on
    // each other. They run in locals, which no column can alias, so they
    // stay in registers.
    void Add(const WaveColumns& c) {
        const size_t n = c.size();
        if (n == 0) return;
        const double* y[3] = {c.y1.data(), c.y2.data(), c.y3.data()};
        if (n_ == 0)
            for (int k = 0; k < 3; ++k) lo_[k] = hi_[k] = y[k][0];
        double lo[3] = {lo_[0], lo_[1], lo_[2]}, hi[3] = {hi_[0], hi_[1], hi_[2]};
        long double sum[3] = {sum_[0], sum_[1], sum_[2]};
        for (size_t i = 0; i < n; ++i) {
            for (int k = 0; k < 3; ++k) {
                const double x = y[k][i];
                lo[k] = std::min(lo[k], x);
                hi[k] = std::max(hi[k], x);
                sum[k] += x;
            }
        }
        for (int k = 0; k < 3; ++k) {
            lo_[k] = lo[k];
            hi_[k] = hi[k];
            sum_[k] = sum[k];
        }
        n_ += n;
    }
    size_t Count() const { return n_; }
    nlohmann::ordered_json ToJson() const;

  private:
    size_t n_ = 0;
    double lo_[3] = {0, 0, 0}, hi_[3] = {0, 0, 0};
    long double sum_[3] = {0, 0, 0};  // wide enough that a sum of finite doubles stays finite
};

// What the window holds after reading one file right after start-up, the
// samples in file order.
struct FileDump {
    bool waveFile = false;
    LoadedWave wave;  // without samples for a summary that streamed
    ValueStats stats;
};

FileDump ReadForDump(const std::string& path, const WeldWaveSetting& setting,
                     const std::vector<std::string>& acceptedNames, LineList& lines, bool summary) {
    FileDump d;
    if (summary) {
        // The summary needs only running figures: the file streams by.
        WaveRead head;
        FirstTwoTimes first;
        const SampleSink sink = [&](const WaveColumns& piece) {
            d.stats.Add(piece);
            first.Add(piece.t);
            return true;
        };
        if (StreamWave(path, lines, head, sink) == StreamEnd::Done) {
            head.sampleCode = first.SampleCode(d.stats.Count() + 1);
            d.wave = WaveWithAxes(std::move(head), path, setting, InitialAxes(setting));
            d.waveFile = IsWaveFile(d.wave, acceptedNames);
            return d;
        }
        d.stats = ValueStats();
    }
    d.wave = LoadWave(path, setting, InitialAxes(setting), lines, SampleOrder::File);
    d.waveFile = IsWaveFile(d.wave, acceptedNames);
    if (summary) {
        d.stats.Add(d.wave.samples);
        d.wave.samples = WaveColumns();
    }
    return d;
}

using Json = nlohmann::ordered_json;

Json AxisJson(const RangeAxis& a) { return Json::array({a.Minimum(), a.Maximum(), a.Increment()}); }

Json AxesJson(const LoadedWave& w) {
    Json labels = Json::array();
    for (const auto& column : w.axisSetup.labels) labels.push_back(column);
    Json axes;
    axes["time"] = AxisJson(w.axes.time);
    axes["left"] = AxisJson(w.axes.left);
    axes["right"] = AxisJson(w.axes.right);
    axes["labels"] = std::move(labels);
    axes["axis_factor"] = w.axisSetup.AxisFactor;
    axes["time_refused"] = w.axisSetup.timeRefused;
    return axes;
}

nlohmann::ordered_json ValueStats::ToJson() const {
    Json all = Json::array();
    for (int k = 0; k < 3; ++k) {
        Json stats;
        stats["min"] = lo_[k];
        stats["max"] = hi_[k];
        stats["mean"] = static_cast<double>(sum_[k] / static_cast<long double>(n_));
        all.push_back(std::move(stats));
    }
    return all;
}

// Everything of a file's line but its samples, which are streamed.
Json DumpHead(const std::string& path, const FileDump& d, bool summary) {
    const LoadedWave& w = d.wave;
    Json j;
    j["path"] = path;
    j["readable"] = w.readable;
    j["wave_file"] = d.waveFile;
    j["fields"] = nullptr;
    if (w.readable) {
        j["fields"] = Json::array();
        for (int i = 0; i < w.fieldCount; ++i) j["fields"].push_back(Cp932ToUtf8(w.fields[i]));
    }
    // The rest is null when the load stops before it.
    const auto loaded = [&w](Json v) { return w.loaded ? std::move(v) : Json(nullptr); };
    j["layout"] = loaded(int{w.layout});
    j["sample_code"] = loaded(int{w.sampleCode});
    // The three titles or units as shown.
    const auto triple = [&](std::string TitleUnit::*part) {
        Json t = Json::array();
        for (const TitleUnit& tu : w.titles) t.push_back(Cp932ToUtf8(tu.*part));
        return loaded(std::move(t));
    };
    j["titles"] = triple(&TitleUnit::title);
    j["units"] = triple(&TitleUnit::unit);
    j["axes"] = w.loaded ? AxesJson(w) : Json(nullptr);
    if (summary) {
        const size_t n = d.stats.Count();
        j["count"] = loaded(static_cast<std::uint64_t>(n));
        j["stats"] = nullptr;
        if (w.loaded && n > 0) j["stats"] = d.stats.ToJson();
    } else if (!w.loaded) {
        j["samples"] = nullptr;
    }
    return j;
}

// The samples as [[t,y1,y2,y3],...], written straight to the output: a file
// can hold millions of them.
void AppendSamples(OutputChunks& sink, const WaveColumns& c) {
    std::string& out = sink.buf();
    out += '[';
    for (size_t i = 0; i < c.size(); ++i) {
        if (i) out += ',';
        out += '[';
        AppendJsonNumber(out, c.t[i]);
        out += ',';
        AppendJsonNumber(out, c.y1[i]);
        out += ',';
        AppendJsonNumber(out, c.y2[i]);
        out += ',';
        AppendJsonNumber(out, c.y3[i]);
        out += ']';
        sink.MaybeFlush();
    }
    out += ']';
}

void WriteDump(OutputChunks& sink, const std::string& path, const FileDump& d, bool summary) {
    const Json head = DumpHead(path, d, summary);
    if (summary || !d.wave.loaded) {
        AppendJson(sink.buf(), head);
    } else {
        AppendJsonObjectOpen(sink.buf(), head);
        sink.buf() += ",\"samples\":";
        AppendSamples(sink, d.wave.samples);
        sink.buf() += '}';
    }
    sink.buf() += '\n';
    sink.MaybeFlush();
}

void WriteUnreadable(OutputChunks& sink, const std::string& path, bool summary) {
    FileDump none;
    WriteDump(sink, path, none, summary);
}

int RunDumpUnguarded(const CommandLine& o, std::ostream& out, std::ostream& err,
                     const std::string& defaultSettingsPath, bool cp932Available) {
    // The files are still read, but their text may be wrong: say so once.
    if (!cp932Available) err << "varmonix: warning: " << kCp932MissingText << '\n';
    const std::string settingsPath = SettingsPathOf(o, defaultSettingsPath, err);
    WeldWaveSetting setting;
    LoadWaveSetting(settingsPath, setting);
    const std::vector<std::string> accepted = ParseFormatCheck(setting.Format.Check);

    OutputChunks sink(out);
    LineList lines;
    bool allReadable = true;
    for (const std::string& path : o.files) {
        try {
            const FileDump d = ReadForDump(path, setting, accepted, lines, o.summary);
            if (!d.wave.readable) allReadable = false;
            WriteDump(sink, path, d, o.summary);
        } catch (const std::exception& e) {
            // Out of memory on a huge file, most likely: the file counts as unread.
            allReadable = false;
            err << "varmonix: " << path << ": " << e.what() << '\n';
            WriteUnreadable(sink, path, o.summary);
        }
    }
    sink.Flush();
    return FinishOutput(out, err, allReadable);
}

}  // namespace

int RunDump(const CommandLine& options, std::ostream& out, std::ostream& err,
            const std::string& defaultSettingsPath, bool cp932Available) {
    return GuardedRun(err, [&] {
        return RunDumpUnguarded(options, out, err, defaultSettingsPath, cp932Available);
    });
}

int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const std::string& defaultSettingsPath) {
    std::vector<std::string> all{"--dump"};
    all.insert(all.end(), args.begin(), args.end());
    const CommandLine cl = ParseCommandLine(all);
    if (const auto status = AnswerWithText(cl, out, err)) return *status;
    return RunDump(cl, out, err, defaultSettingsPath);
}

}  // namespace vx
