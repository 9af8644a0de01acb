#pragma once
// The fields of a metrics record as the columns of the store's table: each
// CSV column of `--metrics` is one table column, dots turned into
// underscores ("current.mean" -> current_mean).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/metrics_output.h"

namespace vx {

enum class ColumnKind { Integer, Real, Text };

struct RecordColumn {
    std::string field;  // as in the CSV header, "current.mean"
    std::string name;   // the table's column, "current_mean"
    ColumnKind kind;
    const char* Type() const;  // "INTEGER", "REAL", "TEXT"
};

// In the order of MetricsCsvColumns(), "path" first.
const std::vector<RecordColumn>& RecordColumns();

// One stored value, as SQLite hands it out.
using StoredValue = std::variant<std::monostate, int64_t, double, std::string>;
using StoredValues = std::vector<StoredValue>;  // indexed like RecordColumns()

// The record's fields as column values: null stays null, true/false become
// 1/0, a list of names is joined by spaces, numbers keep their value.
StoredValues ValuesOfRecord(const nlohmann::ordered_json& record);

// The file's metrics back from its column values, such that MetricsRecord
// gives the same record again; none when the values do not make a record
// (edited by hand, a column of the wrong type, ...).
std::optional<FileMetrics> MetricsOfValues(const StoredValues& v);

// The judgement kept with the values: null, or {"pass", "failed"}.
nlohmann::ordered_json LimitsOfValues(const StoredValues& v);

}  // namespace vx
