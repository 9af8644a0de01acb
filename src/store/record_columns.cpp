/*
 * Converts a metrics record into one row of column values and back again. RecordColumns, built
 * once from MetricsCsvColumns, fixes the order of the columns and the kind of each, and
 * ValuesOfRecord fills that order from a record's fields. The way back goes through Reader, which
 * reads values at positions that Slots looks up once by field name. Reader throws Mismatch on a
 * value of the wrong type or range, and MetricsOfValues and LimitsOfValues turn that into no
 * record or null. Every values vector must therefore be indexed exactly like RecordColumns.
 */
#include "store/record_columns.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "analysis/metrics.h"

namespace vx {
namespace {

using Json = nlohmann::ordered_json;

// Index q here is the q of the Slots arrays, and Metrics uses it for the metrics' own per-quantity
// arrays and for the layout's columns, so this order has to match theirs.
constexpr const char* kQuantityKey[3] = {"current", "voltage", "wire_feed"};

// Decides the kind by name alone. "path", every field ending in "source" (arc.source,
// current.source, ...) and limits.failed are Text; the listed counts and flags are Integer; all
// others, such as current.mean, are Real.
ColumnKind KindOf(std::string_view field) {
    const auto endsWith = [&](std::string_view end) {
        return field.size() >= end.size() && field.substr(field.size() - end.size()) == end;
    };
    if (field == "path" || endsWith("source") || field == "limits.failed") return ColumnKind::Text;
    for (const char* f :
         {"readable", "wave_file", "layout", "count", "gaps", "arc.breaks", "limits.pass"})
        if (field == f) return ColumnKind::Integer;
    return ColumnKind::Real;
}

std::vector<RecordColumn> MakeColumns() {
    std::vector<RecordColumn> columns;
    // Dots become underscores, which is how CreateSchemaV1 spells its columns:
    // "deviation.wire_feed.mean_abs" gives deviation_wire_feed_mean_abs.
    for (const std::string& field : MetricsCsvColumns()) {
        std::string name = field;
        for (char& c : name)
            if (c == '.') c = '_';
        columns.push_back({field, std::move(name), KindOf(field)});
    }
    return columns;
}

// True and false become 1 and 0, an integer in a Real column is kept as a double, an array is
// joined by JoinedTexts, and a null or an object becomes a null value.
StoredValue ValueOf(const Json& v, ColumnKind kind) {
    switch (v.type()) {
        case Json::value_t::boolean:
            return int64_t{v.get<bool>() ? 1 : 0};
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            if (kind == ColumnKind::Real) return v.get<double>();
            return v.get<int64_t>();
        case Json::value_t::number_float:
            return v.get<double>();
        case Json::value_t::string:
            return v.get<std::string>();
        case Json::value_t::array:
            return JoinedTexts(v);
        default:
            return std::monostate{};
    }
}

// Where each field sits in RecordColumns(); looked up once.
class Fields {
  public:
    Fields() {
        const auto& columns = RecordColumns();
        for (size_t i = 0; i < columns.size(); ++i) index_[columns[i].field] = i;
    }
    // at() throws std::out_of_range for a name that is not in RecordColumns; MetricsOfValues
    // catches it.
    size_t operator()(const std::string& field) const { return index_.at(field); }

  private:
    std::unordered_map<std::string, size_t> index_;
};

// The column of every field a record is made of, found by name once: a
// store reopening a folder turns 100,000 rows into figures, and looking
// each field up by name took a sixth of that.
struct Slots {
    size_t readable, waveFile, layout, count, durationMs, intervalMs, gaps;
    size_t arcSource, arcThreshold, arcStart, arcEnd, arcTime, arcBreaks;
    size_t source[3], mean[3], rms[3], std[3], min[3], max[3];
    size_t powerW, energyJ, energyAvgJ, wireM, wireG, heatInput;
    size_t devMeanAbs[3], devMaxAbs[3];
    size_t refArcTimeDiff, refOutside[3], refExcursion[3], refAt[3];
    size_t limitsPass, limitsFailed;

    // Every name asked for here must be a field of RecordColumns, else the first Slot() call
    // throws std::out_of_range.
    Slots() {
        const Fields at;
        readable = at("readable");
        waveFile = at("wave_file");
        layout = at("layout");
        count = at("count");
        durationMs = at("duration_ms");
        intervalMs = at("interval_ms");
        gaps = at("gaps");
        arcSource = at("arc.source");
        arcThreshold = at("arc.threshold");
        arcStart = at("arc.start_ms");
        arcEnd = at("arc.end_ms");
        arcTime = at("arc.time_ms");
        arcBreaks = at("arc.breaks");
        for (int q = 0; q < 3; ++q) {
            const std::string k = kQuantityKey[q];
            source[q] = at(k + ".source");
            mean[q] = at(k + ".mean");
            rms[q] = at(k + ".rms");
            std[q] = at(k + ".std");
            min[q] = at(k + ".min");
            max[q] = at(k + ".max");
            const std::string d = "deviation." + k;
            devMeanAbs[q] = at(d + ".mean_abs");
            devMaxAbs[q] = at(d + ".max_abs");
            const std::string r = "reference." + k;
            refOutside[q] = at(r + ".outside_pct");
            refExcursion[q] = at(r + ".max_excursion");
            refAt[q] = at(r + ".at_ms");
        }
        powerW = at("power_w");
        energyJ = at("energy_j");
        energyAvgJ = at("energy_avg_j");
        wireM = at("wire_m");
        wireG = at("wire_g");
        heatInput = at("heat_input_kj_per_mm");
        refArcTimeDiff = at("reference.arc_time_diff_ms");
        limitsPass = at("limits.pass");
        limitsFailed = at("limits.failed");
    }
};

// Built on the first call and shared by every later read; C++ runs this static's initialisation
// only once, even across threads.
const Slots& Slot() {
    static const Slots s;
    return s;
}

// A value that does not fit its field: the row makes no record.
struct Mismatch {};

// Reads one row's values by position, with the types Metrics expects. A position past the end or a
// value of another type throws Mismatch. Only OptReal accepts an integer where a real is wanted.
class Reader {
  public:
    explicit Reader(const StoredValues& v) : v_(v) {}

    bool IsNull(size_t field) const { return std::holds_alternative<std::monostate>(At(field)); }
    // Only an integer passes: a null or a real such as 1.0 throws, so a required flag or count can
    // never come back null.
    int64_t Int(size_t field) const {
        if (const auto* i = std::get_if<int64_t>(&At(field))) return *i;
        throw Mismatch{};
    }
    std::optional<double> OptReal(size_t field) const {
        const StoredValue& v = At(field);
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        if (const auto* d = std::get_if<double>(&v)) return *d;
        if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
        throw Mismatch{};
    }
    // A figure written as null only when it was not finite.
    double Real(size_t field) const {
        // A null interval, threshold or arc time therefore comes back as NaN rather than as no
        // value.
        return OptReal(field).value_or(std::numeric_limits<double>::quiet_NaN());
    }
    std::optional<std::string> OptText(size_t field) const {
        const StoredValue& v = At(field);
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
        throw Mismatch{};
    }

  private:
    const StoredValue& At(size_t i) const {
        // A values vector shorter than RecordColumns makes no record instead of being read past
        // its end.
        if (i >= v_.size()) throw Mismatch{};
        return v_[i];
    }
    const StoredValues& v_;
};

// Fills one quantity's figures, each of which may be null on its own; the caller has already found
// the source present.
QuantityStats StatsOf(const Reader& r, int q, std::string source) {
    const Slots& at = Slot();
    QuantityStats s;
    s.source = std::move(source);
    s.mean = r.OptReal(at.mean[q]);
    s.rms = r.OptReal(at.rms[q]);
    s.std = r.OptReal(at.std[q]);
    s.min = r.OptReal(at.min[q]);
    s.max = r.OptReal(at.max[q]);
    return s;
}

// Rebuilds FileMetrics part by part. Each optional part is present exactly when its marker column
// is non-null, and any combination a record could not have had is rejected with Mismatch.
FileMetrics Metrics(const Reader& r) {
    const Slots& at = Slot();
    FileMetrics f;
    // readable and wave_file are required: a null in either throws Mismatch.
    f.readable = r.Int(at.readable) != 0;
    f.waveFile = r.Int(at.waveFile) != 0;
    // A null layout means the file gave no metrics, so a count without a layout contradicts the
    // row.
    if (r.IsNull(at.layout)) {
        if (!r.IsNull(at.count)) throw Mismatch{};
        return f;
    }
    const int64_t layout = r.Int(at.layout);
    // The layout is held in a uint8_t, so a value such as 300 or -1 is refused rather than
    // truncated.
    if (layout < 0 || layout > 255) throw Mismatch{};
    f.layout = static_cast<uint8_t>(layout);
    WeldMetrics& m = f.metrics.emplace();
    const int64_t count = r.Int(at.count);
    if (count < 0) throw Mismatch{};
    m.count = static_cast<size_t>(count);
    m.durationMs = r.OptReal(at.durationMs);
    m.intervalMs = r.Real(at.intervalMs);
    m.gaps = r.Int(at.gaps);
    // Sources are never null in a present part, so they tell which parts there are.
    if (std::optional<std::string> source = r.OptText(at.arcSource)) {
        ArcStats& a = m.arc.emplace();
        a.source = std::move(*source);
        a.threshold = r.Real(at.arcThreshold);
        a.startMs = r.OptReal(at.arcStart);
        a.endMs = r.OptReal(at.arcEnd);
        a.timeMs = r.Real(at.arcTime);
        a.breaks = r.Int(at.arcBreaks);
    }
    for (int q = 0; q < 3; ++q)
        if (std::optional<std::string> source = r.OptText(at.source[q]))
            m.quantity[q] = StatsOf(r, q, std::move(*source));
    m.powerW = r.OptReal(at.powerW);
    m.energyJ = r.OptReal(at.energyJ);
    m.energyAvgJ = r.OptReal(at.energyAvgJ);
    m.wireM = r.OptReal(at.wireM);
    m.wireG = r.OptReal(at.wireG);
    m.heatInputKjPerMm = r.OptReal(at.heatInput);
    // A deviation may be present with both figures null (no sample on), so
    // which ones there are comes from the layout: a quantity with both a
    // command and a measured column.
    const auto columns = ColumnsOfLayout(f.layout.value());
    for (int q = 0; q < 3; ++q) {
        const bool paired = columns[q].command >= 0 && columns[q].measured >= 0;
        if (!paired) {
            // An unpaired quantity, such as one with a measured column but no command column, must
            // have both deviation figures null.
            if (!r.IsNull(at.devMeanAbs[q]) || !r.IsNull(at.devMaxAbs[q])) throw Mismatch{};
            continue;
        }
        DeviationStats& s = m.deviation[q].emplace();
        s.meanAbs = r.OptReal(at.devMeanAbs[q]);
        s.maxAbs = r.OptReal(at.devMaxAbs[q]);
    }
    // A judged weld always has its arc time's difference.
    if (!r.IsNull(at.refArcTimeDiff)) {
        ReferenceJudgement& j = f.reference.emplace();
        j.arcTimeDiffMs = r.Real(at.refArcTimeDiff);
        for (int q = 0; q < 3; ++q) {
            // A null outside_pct means this quantity was not judged, so its other two figures are
            // not read.
            if (r.IsNull(at.refOutside[q])) continue;
            QuantityJudgement& g = j.quantity[q].emplace();
            g.outsidePct = r.Real(at.refOutside[q]);
            g.maxExcursion = r.Real(at.refExcursion[q]);
            g.atMs = r.OptReal(at.refAt[q]);
        }
    }
    return f;
}

}  // namespace

// Any kind other than Integer and Text maps to REAL.
const char* RecordColumn::Type() const {
    switch (kind) {
        case ColumnKind::Integer:
            return "INTEGER";
        case ColumnKind::Text:
            return "TEXT";
        default:
            return "REAL";
    }
}

const std::vector<RecordColumn>& RecordColumns() {
    static const std::vector<RecordColumn> columns = MakeColumns();
    return columns;
}

// A field missing from the record gives a null value, so the result always holds one value per
// column, in RecordColumns' order.
StoredValues ValuesOfRecord(const Json& record) {
    StoredValues values;
    values.reserve(RecordColumns().size());
    for (const RecordColumn& c : RecordColumns()) {
        const Json* v = RecordField(record, c.field);
        values.push_back(v ? ValueOf(*v, c.kind) : StoredValue{});
    }
    return values;
}

std::optional<FileMetrics> MetricsOfValues(const StoredValues& v) {
    try {
        // A Mismatch means a value did not fit its field; std::out_of_range can only come from
        // building Slots on its first use.
        return Metrics(Reader(v));
    } catch (const Mismatch&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {  // a field this build does not know
        return std::nullopt;
    }
}

// Returns null when limits_pass is null or a value has the wrong type. Otherwise it returns the
// pass flag and the failed names, split on spaces with empty pieces dropped: "current  voltage"
// gives ["current", "voltage"], and a null or empty text gives [].
Json LimitsOfValues(const StoredValues& v) {
    const Reader r(v);
    try {
        if (r.IsNull(Slot().limitsPass)) return nullptr;
        Json j = Json::object();
        j["pass"] = r.Int(Slot().limitsPass) != 0;
        Json failed = Json::array();
        const std::string names = r.OptText(Slot().limitsFailed).value_or("");
        size_t start = 0;
        while (start < names.size()) {
            size_t end = names.find(' ', start);
            if (end == std::string::npos) end = names.size();
            if (end > start) failed.push_back(names.substr(start, end - start));
            // After the last name, start becomes size + 1, which also ends the loop.
            start = end + 1;
        }
        j["failed"] = std::move(failed);
        return j;
    } catch (const Mismatch&) {
        return nullptr;
    }
}

}  // namespace vx
