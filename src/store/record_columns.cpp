#include "store/record_columns.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "analysis/metrics.h"

namespace vx {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kQuantityKey[3] = {"current", "voltage", "wire_feed"};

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
    for (const std::string& field : MetricsCsvColumns()) {
        std::string name = field;
        for (char& c : name)
            if (c == '.') c = '_';
        columns.push_back({field, std::move(name), KindOf(field)});
    }
    return columns;
}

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
    size_t operator()(const std::string& field) const { return index_.at(field); }

  private:
    std::unordered_map<std::string, size_t> index_;
};

const Fields& FieldIndex() {
    static const Fields f;
    return f;
}

// A value that does not fit its field: the row makes no record.
struct Mismatch {};

class Reader {
  public:
    explicit Reader(const StoredValues& v) : v_(v) {}

    bool IsNull(const std::string& field) const {
        return std::holds_alternative<std::monostate>(At(field));
    }
    int64_t Int(const std::string& field) const {
        if (const auto* i = std::get_if<int64_t>(&At(field))) return *i;
        throw Mismatch{};
    }
    std::optional<double> OptReal(const std::string& field) const {
        const StoredValue& v = At(field);
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        if (const auto* d = std::get_if<double>(&v)) return *d;
        if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
        throw Mismatch{};
    }
    // A figure written as null only when it was not finite.
    double Real(const std::string& field) const {
        return OptReal(field).value_or(std::numeric_limits<double>::quiet_NaN());
    }
    std::optional<std::string> OptText(const std::string& field) const {
        const StoredValue& v = At(field);
        if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
        throw Mismatch{};
    }

  private:
    const StoredValue& At(const std::string& field) const {
        const size_t i = FieldIndex()(field);
        if (i >= v_.size()) throw Mismatch{};
        return v_[i];
    }
    const StoredValues& v_;
};

QuantityStats StatsOf(const Reader& r, const std::string& q, std::string source) {
    QuantityStats s;
    s.source = std::move(source);
    s.mean = r.OptReal(q + ".mean");
    s.rms = r.OptReal(q + ".rms");
    s.std = r.OptReal(q + ".std");
    s.min = r.OptReal(q + ".min");
    s.max = r.OptReal(q + ".max");
    return s;
}

FileMetrics Metrics(const Reader& r) {
    FileMetrics f;
    f.readable = r.Int("readable") != 0;
    f.waveFile = r.Int("wave_file") != 0;
    if (r.IsNull("layout")) {
        if (!r.IsNull("count")) throw Mismatch{};
        return f;
    }
    const int64_t layout = r.Int("layout");
    if (layout < 0 || layout > 255) throw Mismatch{};
    f.layout = static_cast<uint8_t>(layout);
    WeldMetrics& m = f.metrics.emplace();
    const int64_t count = r.Int("count");
    if (count < 0) throw Mismatch{};
    m.count = static_cast<size_t>(count);
    m.durationMs = r.OptReal("duration_ms");
    m.intervalMs = r.Real("interval_ms");
    m.gaps = r.Int("gaps");
    // Sources are never null in a present part, so they tell which parts there are.
    if (std::optional<std::string> source = r.OptText("arc.source")) {
        ArcStats& a = m.arc.emplace();
        a.source = std::move(*source);
        a.threshold = r.Real("arc.threshold");
        a.startMs = r.OptReal("arc.start_ms");
        a.endMs = r.OptReal("arc.end_ms");
        a.timeMs = r.Real("arc.time_ms");
        a.breaks = r.Int("arc.breaks");
    }
    for (int q = 0; q < 3; ++q)
        if (std::optional<std::string> source = r.OptText(std::string(kQuantityKey[q]) + ".source"))
            m.quantity[q] = StatsOf(r, kQuantityKey[q], std::move(*source));
    m.powerW = r.OptReal("power_w");
    m.energyJ = r.OptReal("energy_j");
    m.energyAvgJ = r.OptReal("energy_avg_j");
    m.wireM = r.OptReal("wire_m");
    m.wireG = r.OptReal("wire_g");
    m.heatInputKjPerMm = r.OptReal("heat_input_kj_per_mm");
    // A deviation may be present with both figures null (no sample on), so
    // which ones there are comes from the layout: a quantity with both a
    // command and a measured column.
    const auto columns = ColumnsOfLayout(f.layout.value());
    for (int q = 0; q < 3; ++q) {
        const std::string d = std::string("deviation.") + kQuantityKey[q];
        const bool paired = columns[q].command >= 0 && columns[q].measured >= 0;
        if (!paired) {
            if (!r.IsNull(d + ".mean_abs") || !r.IsNull(d + ".max_abs")) throw Mismatch{};
            continue;
        }
        DeviationStats& s = m.deviation[q].emplace();
        s.meanAbs = r.OptReal(d + ".mean_abs");
        s.maxAbs = r.OptReal(d + ".max_abs");
    }
    // A judged weld always has its arc time's difference.
    if (!r.IsNull("reference.arc_time_diff_ms")) {
        ReferenceJudgement& j = f.reference.emplace();
        j.arcTimeDiffMs = r.Real("reference.arc_time_diff_ms");
        for (int q = 0; q < 3; ++q) {
            const std::string k = std::string("reference.") + kQuantityKey[q];
            if (r.IsNull(k + ".outside_pct")) continue;
            QuantityJudgement& g = j.quantity[q].emplace();
            g.outsidePct = r.Real(k + ".outside_pct");
            g.maxExcursion = r.Real(k + ".max_excursion");
            g.atMs = r.OptReal(k + ".at_ms");
        }
    }
    return f;
}

}  // namespace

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
        return Metrics(Reader(v));
    } catch (const Mismatch&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {  // a field this build does not know
        return std::nullopt;
    }
}

Json LimitsOfValues(const StoredValues& v) {
    const Reader r(v);
    try {
        if (r.IsNull("limits.pass")) return nullptr;
        Json j = Json::object();
        j["pass"] = r.Int("limits.pass") != 0;
        Json failed = Json::array();
        const std::string names = r.OptText("limits.failed").value_or("");
        size_t start = 0;
        while (start < names.size()) {
            size_t end = names.find(' ', start);
            if (end == std::string::npos) end = names.size();
            if (end > start) failed.push_back(names.substr(start, end - start));
            start = end + 1;
        }
        j["failed"] = std::move(failed);
        return j;
    } catch (const Mismatch&) {
        return nullptr;
    }
}

}  // namespace vx
