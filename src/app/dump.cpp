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

// What the window holds after reading one file right after start-up, the
// samples in file order.
struct FileDump {
    bool waveFile = false;
    LoadedWave wave;
};

FileDump ReadForDump(const std::string& path, const WeldWaveSetting& setting,
                     const std::vector<std::string>& acceptedNames, LineList& lines) {
    FileDump d;
    d.wave = LoadWave(path, setting, InitialAxes(setting), lines, SampleOrder::File);
    d.waveFile = IsWaveFile(d.wave, acceptedNames);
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

// Minimum, maximum and mean of each value column, in one pass: the three sums
// are independent, so they overlap instead of waiting on each other.
Json StatsJson(const WaveColumns& c) {
    const std::vector<double>* cols[3] = {&c.y1, &c.y2, &c.y3};
    double lo[3], hi[3];
    long double sum[3] = {0, 0, 0};  // wide enough that a sum of finite doubles stays finite
    for (int k = 0; k < 3; ++k) lo[k] = hi[k] = (*cols[k])[0];
    const size_t n = c.size();
    const double* y[3] = {c.y1.data(), c.y2.data(), c.y3.data()};
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const double x = y[k][i];
            lo[k] = std::min(lo[k], x);
            hi[k] = std::max(hi[k], x);
            sum[k] += x;
        }
    }
    Json all = Json::array();
    for (int k = 0; k < 3; ++k) {
        Json stats;
        stats["min"] = lo[k];
        stats["max"] = hi[k];
        stats["mean"] = static_cast<double>(sum[k] / static_cast<long double>(n));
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
        j["count"] = loaded(static_cast<std::uint64_t>(w.size()));
        j["stats"] = nullptr;
        if (w.loaded && w.size() > 0) j["stats"] = StatsJson(w.samples);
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
            const FileDump d = ReadForDump(path, setting, accepted, lines);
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
