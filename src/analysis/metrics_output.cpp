/*
 * Builds one file's metrics record as an ordered JSON object and writes it either as a JSON line
 * or as a CSV row. MetricsRecord fills the object from FileMetrics, the reference in use and the
 * limits verdict, with small builders that turn every missing value into null. The CSV side never
 * reads FileMetrics: a fixed list of dotted column names, built once, is walked into the record
 * with RecordField, and the leaf found is printed. JSON lines and CSV rows therefore carry the
 * same values and digits, as long as the column names match the keys the builders write.
 */
#include "analysis/metrics_output.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "common/encoding.h"
#include "common/json_text.h"
#include "settings/weld_wave_setting.h"

namespace vx {
namespace {

using Json = nlohmann::ordered_json;

// The index q used for the quantity, deviation and judgement arrays follows this order, and the
// CSV columns are built from it too.
constexpr const char* kQuantityKey[3] = {"current", "voltage", "wire_feed"};

// Whole numbers go in as integers so that they print as in the CSV and in
// --dump ("4000", not "4000.0").
Json Num(double v) {
    // Integers up to 2^53 fit int64_t exactly, so the cast below loses nothing: 4000.0 becomes
    // 4000, while 2.5 or 1e20 stay floating.
    constexpr double kExactInts = 9007199254740992.0;  // 2^53
    // JSON has no NaN or infinity, so those become null.
    if (!std::isfinite(v)) return nullptr;
    if (v == std::trunc(v) && std::abs(v) < kExactInts) return static_cast<int64_t>(v);
    return v;
}

// An empty optional is null; a value goes through Num, so 12.0 prints as 12.
Json Number(const std::optional<double>& v) { return v ? Num(*v) : Json(nullptr); }

Json ArcJson(const ArcStats& a) {
    Json j = Json::object();
    j["source"] = a.source;
    j["threshold"] = Num(a.threshold);
    j["start_ms"] = Number(a.startMs);
    j["end_ms"] = Number(a.endMs);
    j["time_ms"] = Num(a.timeMs);
    j["breaks"] = a.breaks;
    return j;
}

Json StatsJson(const QuantityStats& s) {
    Json j = Json::object();
    j["source"] = s.source;
    j["mean"] = Number(s.mean);
    j["rms"] = Number(s.rms);
    j["std"] = Number(s.std);
    j["min"] = Number(s.min);
    j["max"] = Number(s.max);
    return j;
}

Json DeviationJson(const WeldMetrics& m) {
    Json j = Json::object();
    for (int q = 0; q < 3; ++q) {
        Json& d = j[kQuantityKey[q]];
        // operator[] above has already created the key as null, so the quantity stays in the
        // object and its CSV columns find a null leaf, which prints empty.
        if (!m.deviation[q]) continue;  // stays null
        d["mean_abs"] = Number(m.deviation[q]->meanAbs);
        d["max_abs"] = Number(m.deviation[q]->maxAbs);
    }
    return j;
}

Json ReferenceJson(const ReferenceInUse& ref, const std::optional<ReferenceJudgement>& judged) {
    Json j = Json::object();
    // The file is kept as bytes; whatever is not UTF-8 in it is replaced, as for the record's
    // path.
    j["file"] = ToValidUtf8(ref.file);
    j["arc_time_diff_ms"] = judged ? Num(judged->arcTimeDiffMs) : Json(nullptr);
    for (int q = 0; q < 3; ++q) {
        Json& d = j[kQuantityKey[q]];
        // No judgement at all and no judgement for this quantity both leave it null.
        if (!judged || !judged->quantity[q]) continue;  // stays null
        const QuantityJudgement& g = *judged->quantity[q];
        d["outside_pct"] = Num(g.outsidePct);
        d["max_excursion"] = Num(g.maxExcursion);
        d["at_ms"] = Number(g.atMs);
    }
    return j;
}

Json LimitsJson(const Limits& limits, const FileMetrics& f, const ReferenceInUse* ref) {
    // Absent metrics, reference or judgement are passed as null pointers; no verdict means that no
    // limit is set.
    const std::optional<LimitVerdict> v =
        CheckLimits(limits, f.metrics ? &*f.metrics : nullptr, ref ? ref->reference : nullptr,
                    f.reference ? &*f.reference : nullptr);
    if (!v) return nullptr;
    Json j = Json::object();
    j["pass"] = v->pass;
    Json failed = Json::array();
    // The failed list holds the plain limit figures first, then the reference figures per
    // quantity, in the order the verdict gives them.
    for (int k : v->failed) failed.push_back(kLimitKeys[k].figure);
    for (int q : v->failedReference) failed.push_back(ReferenceLimitFigure(q));
    j["failed"] = std::move(failed);
    return j;
}

void AppendCsvField(std::string& out, const Json& v) {
    // Null leaves nothing between the commas, so a missing value is an empty field.
    switch (v.type()) {
        case Json::value_t::string:
            AppendCsvText(out, v.get_ref<const std::string&>());
            break;
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::number_float:
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            // Numbers take the JSON digits, so an integer-valued double prints as in the JSON
            // line.
            AppendJson(out, v);  // the same digits as the JSON lines
            break;
        case Json::value_t::array: {
            // A list becomes one field of names joined by spaces, then quoted if needed.
            AppendCsvText(out, JoinedTexts(v));
            break;
        }
        default:  // null; objects never reach a leaf column
            break;
    }
}

std::vector<std::string> MakeCsvColumns() {
    // The column order follows the key order MetricsRecord writes; objects are expanded into one
    // column per leaf.
    std::vector<std::string> c = {"path",  "readable",    "wave_file",   "layout",
                                  "count", "duration_ms", "interval_ms", "gaps"};
    for (const char* k : {"source", "threshold", "start_ms", "end_ms", "time_ms", "breaks"})
        c.push_back(std::string("arc.") + k);
    for (const char* q : kQuantityKey)
        for (const char* k : {"source", "mean", "rms", "std", "min", "max"})
            c.push_back(std::string(q) + "." + k);
    for (const char* k :
         {"power_w", "energy_j", "energy_avg_j", "wire_m", "wire_g", "heat_input_kj_per_mm"})
        c.push_back(k);
    for (const char* q : kQuantityKey)
        for (const char* k : {"mean_abs", "max_abs"})
            c.push_back(std::string("deviation.") + q + "." + k);
    c.push_back("reference.file");
    c.push_back("reference.arc_time_diff_ms");
    for (const char* q : kQuantityKey)
        for (const char* k : {"outside_pct", "max_excursion", "at_ms"})
            c.push_back(std::string("reference.") + q + "." + k);
    c.push_back("limits.pass");
    c.push_back("limits.failed");
    return c;
}

}  // namespace

// Entries that are not strings are skipped; an empty list gives "". For ["a", "b"] the result is
// "a b".
std::string JoinedTexts(const Json& list) {
    std::string joined;
    for (const Json& e : list) {
        if (!e.is_string()) continue;
        if (!joined.empty()) joined += ' ';
        joined += e.get_ref<const std::string&>();
    }
    return joined;
}

void AppendCsvText(std::string& out, std::string_view s) {
    // Text without ',', '"', CR or LF goes in as it is. Otherwise it is quoted and each quote is
    // doubled: a"b becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += s;
        return;
    }
    out += '"';
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Walks the record one dotted step at a time. "deviation.voltage.max_abs" goes record → deviation
// → voltage → max_abs. If a step lands on null, such as "arc" for a file without metrics, the next
// step finds no object and returns null. An empty column returns the record itself.
const Json* RecordField(const Json& record, std::string_view column) {
    const Json* node = &record;
    while (!column.empty()) {
        const size_t dot = column.find('.');
        const std::string key(column.substr(0, dot));
        // Without a dot this is the last key, and the empty rest ends the loop.
        column = dot == std::string_view::npos ? std::string_view() : column.substr(dot + 1);
        if (!node->is_object()) return nullptr;
        const auto it = node->find(key);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

Json MetricsRecord(const std::string& path, const FileMetrics& f, const Limits& limits,
                   const ReferenceInUse* ref) {
    Json j = Json::object();
    j["path"] = ToValidUtf8(path);
    j["readable"] = f.readable;
    j["wave_file"] = f.waveFile;
    j["layout"] = f.layout ? Json(*f.layout) : Json(nullptr);
    // Without metrics, every field from count to deviation is null.
    const WeldMetrics* m = f.metrics ? &*f.metrics : nullptr;
    j["count"] = m ? Json(m->count) : Json(nullptr);
    j["duration_ms"] = m ? Number(m->durationMs) : Json(nullptr);
    j["interval_ms"] = m ? Num(m->intervalMs) : Json(nullptr);
    j["gaps"] = m ? Json(m->gaps) : Json(nullptr);
    // The arc and each quantity can also be missing on their own, inside metrics that do exist.
    j["arc"] = m && m->arc ? ArcJson(*m->arc) : Json(nullptr);
    for (int q = 0; q < 3; ++q)
        j[kQuantityKey[q]] = m && m->quantity[q] ? StatsJson(*m->quantity[q]) : Json(nullptr);
    j["power_w"] = m ? Number(m->powerW) : Json(nullptr);
    j["energy_j"] = m ? Number(m->energyJ) : Json(nullptr);
    j["energy_avg_j"] = m ? Number(m->energyAvgJ) : Json(nullptr);
    j["wire_m"] = m ? Number(m->wireM) : Json(nullptr);
    j["wire_g"] = m ? Number(m->wireG) : Json(nullptr);
    j["heat_input_kj_per_mm"] = m ? Number(m->heatInputKjPerMm) : Json(nullptr);
    j["deviation"] = m ? DeviationJson(*m) : Json(nullptr);
    // Given a reference, the object is written even without a judgement, so the file name shows
    // while its quantities stay null.
    j["reference"] = ref ? ReferenceJson(*ref, f.reference) : Json(nullptr);
    // This is computed even without metrics; CheckLimits then gets null for them.
    j["limits"] = LimitsJson(limits, f, ref);
    return j;
}

std::string MetricsJsonLine(const Json& record) {
    std::string out;
    AppendJson(out, record);
    return out + '\n';
}

const std::vector<std::string>& MetricsCsvColumns() {
    // Built once, on the first call; static initialization in C++ is thread-safe.
    static const std::vector<std::string> columns = MakeCsvColumns();
    return columns;
}

std::string MetricsCsvHeader() {
    std::string out;
    for (const std::string& c : MetricsCsvColumns()) {
        // Column names contain no characters that need quoting.
        if (!out.empty()) out += ',';
        out += c;
    }
    return out + '\n';
}

std::string MetricsCsvRow(const Json& record) {
    std::string out;
    bool first = true;
    for (const std::string& c : MetricsCsvColumns()) {
        if (!first) out += ',';
        first = false;
        // A column that cannot be resolved still gets its comma, so every row has as many fields
        // as the header.
        if (const Json* v = RecordField(record, c)) AppendCsvField(out, *v);
    }
    return out + '\n';
}

}  // namespace vx
