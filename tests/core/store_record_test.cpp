// A weld's record through the store and back: every field, in its column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/limits.h"
#include "analysis/metrics_output.h"
#include "settings/settings_file.h"
#include "store/fingerprint.h"
#include "store/record_columns.h"
#include "store_test_support.h"

namespace vx {
namespace {

using test::RawDb;
using test::TempFolder;

// One file to measure, with the parameters and limits its record is built with.
struct RoundTripCase {
    const char* name;
    std::string file;
    AnalysisParams params;
    Limits limits;
};

// Bounds are "low,high" with either side left empty for no bound. With these limits weld 000003
// fails arc.time_ms and current.mean, as the SQL test below expects.
Limits SomeLimits() {
    Limits l;
    l.bound[1] = ParseBound("180,250");  // CURRENT_MEAN
    l.bound[7] = ParseBound(",0");       // BREAKS
    l.bound[0] = ParseBound("1e9,");     // ARC_TIME_MS: fails every weld
    return l;
}

// The settings path does not exist, so the wave setting keeps its defaults. The accepted formats
// come from its Format.Check, and the lines MeasureFile fills are dropped.
FileMetrics Measure(const std::string& path, const AnalysisParams& params) {
    WeldWaveSetting setting;
    LoadWaveSetting("/nonexistent/Varmonix.ini", setting);
    LineList lines;
    return MeasureFile(path, setting, ParseFormatCheck(setting.Format.Check), params, lines);
}

// Each case is measured, made a record, stored as column values, found again and rebuilt from
// those values. The rebuilt record must give the same JSON line, CSV row and limits as the first.
TEST(StoreRecord, EveryFieldComesBackAsItWasMeasured) {
    TempFolder dir;
    const std::string zeit =
        dir.Write("zeit.csv",
                  "Zeit[ms],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\n0,200,20,5\n");
    AnalysisParams neverOn;
    neverOn.arcThreshold = 1e9;  // no sample on: figures of present parts are null
    AnalysisParams full;
    full.travelSpeed = 300;
    full.wireDiameter = 1.2;
    const std::vector<RoundTripCase> cases = {
        {"measured row 0", test::kStoreData + "/metrics/steady_row0.csv", {}, {}},
        {"command and measured, row 2", test::kStoreData + "/metrics/set_actual_row2.csv", {}, {}},
        {"row 2 with no sample on", test::kStoreData + "/metrics/set_actual_row2.csv", neverOn, {}},
        {"heat input and wire weight", test::kDatalog + "/000003.csv", full, {}},
        {"failed limits", test::kDatalog + "/000003.csv", {}, SomeLimits()},
        {"three fields, not drawn", test::kStoreData + "/dump_three_fields.csv", {}, SomeLimits()},
        {"time column not accepted", zeit, {}, {}},
    };
    // One store serves every case. Two pairs of cases share a file, so the checks expect a second
    // Put under the same path to replace the row that Find then returns.
    RecordStore store(dir / "welds.sqlite");
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FileMetrics f = Measure(c.file, c.params);
        ASSERT_TRUE(f.readable);
        const nlohmann::ordered_json record = MetricsRecord(c.file, f, c.limits);
        StoredRecord r;
        r.path = c.file;
        r.folder = dir.path();
        // Any stamp serves; it only has to come back unchanged.
        r.stamp = {123, 456};
        r.fingerprint = "f";
        r.values = ValuesOfRecord(record);
        store.Put({r});

        const std::optional<StoredRecord> back = store.Find(c.file);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->stamp, r.stamp);
        // nullopt here would mean the stored values could not be made into metrics again.
        const std::optional<FileMetrics> again = MetricsOfValues(back->values);
        ASSERT_TRUE(again);
        const nlohmann::ordered_json rebuilt = MetricsRecord(c.file, *again, c.limits);
        EXPECT_EQ(MetricsJsonLine(rebuilt), MetricsJsonLine(record));
        EXPECT_EQ(MetricsCsvRow(rebuilt), MetricsCsvRow(record));
        // The limits are read from the stored columns on their own, not from the rebuilt record.
        EXPECT_EQ(LimitsOfValues(back->values), record["limits"]);
    }
}

// Stores one record and then reads the table with plain SQL, as a user's query would, without the
// store's own code.
TEST(StoreRecord, TheTableHasAColumnPerCsvFieldThatSqlReads) {
    TempFolder dir;
    const std::string file = dir / "welds.sqlite";
    const std::string weld = test::kDatalog + "/000003.csv";
    const FileMetrics f = Measure(weld, {});
    const nlohmann::ordered_json record = MetricsRecord(weld, f, SomeLimits());
    {
        RecordStore store(file);
        StoredRecord r;
        r.path = weld;
        r.folder = "/cell/2026-12-01";
        // The stamp is {size, modification time in nanoseconds}. The date column is that time
        // truncated to seconds, so 1765000000123456789 ns gives 1765000000.
        r.stamp = {1000, 1765000000123456789};
        r.fingerprint = "f";
        r.measuredAt = 1765000100;
        r.values = ValuesOfRecord(record);
        store.Put({r});
    }
    RawDb db(file);
    std::vector<std::string> columns = db.Column("SELECT name FROM pragma_table_info('welds')");
    for (const std::string& field : MetricsCsvColumns()) {
        std::string name = field;
        // For example, "current.mean" becomes the column "current_mean".
        for (char& c : name)
            if (c == '.') c = '_';
        EXPECT_NE(std::find(columns.begin(), columns.end(), name), columns.end()) << name;
    }
    const auto one = [&](const std::string& column) {
        return db.One("SELECT " + column + " FROM welds");
    };
    // Numbers as exact as in the record (the literal reads back as the same double).
    EXPECT_EQ(one("current_mean = " + record["current"]["mean"].dump()), "1");
    EXPECT_EQ(one("voltage_std = " + record["voltage"]["std"].dump()), "1");
    // typeof shows the column holds a real and not text that merely compares equal.
    EXPECT_EQ(one("typeof(arc_time_ms) || ' ' || (arc_time_ms = " +
                  record["arc"]["time_ms"].dump() + ")"),
              "real 1");
    EXPECT_EQ(one("current_source"), "CurrentActual");
    EXPECT_EQ(one("layout"), record["layout"].dump());
    EXPECT_EQ(one("readable"), "1");
    EXPECT_EQ(one("limits_pass"), "0");
    EXPECT_EQ(one("limits_failed"), "arc.time_ms current.mean");  // joined by a space
    EXPECT_EQ(one("wire_g"), "");                                 // null
    EXPECT_EQ(one("folder"), "/cell/2026-12-01");
    EXPECT_EQ(one("size"), "1000");
    EXPECT_EQ(one("mtime_ns"), "1765000000123456789");
    EXPECT_EQ(one("date"), "1765000000");  // the modification time in whole seconds
    EXPECT_EQ(one("measured_at"), "1765000100");
    // The date column works directly with SQLite's unixepoch modifier.
    EXPECT_EQ(one("datetime(date, 'unixepoch')"), "2025-12-06 05:46:40");
}

// Starting from values that do rebuild, each edit spoils one column, and MetricsOfValues must then
// refuse the whole row.
TEST(StoreRecord, ValuesThatMakeNoRecordAreNotUsed) {
    const std::string weld = test::kStoreData + "/metrics/set_actual_row2.csv";
    const StoredValues good = ValuesOfRecord(MetricsRecord(weld, Measure(weld, {}), {}));
    ASSERT_TRUE(MetricsOfValues(good));
    // Gives the column index of a field, or c.size() when no column has it, so that v.at throws
    // instead of writing past the end.
    const auto at = [](const std::string& field) {
        const auto& c = RecordColumns();
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i].field == field) return i;
        return c.size();
    };
    struct Edit {
        const char* field;
        StoredValue value;
    };
    const std::vector<Edit> edits = {
        {"readable", StoredValue{}},                  // a field that is never null
        {"layout", StoredValue{std::string("two")}},  // text in a number column
        {"layout", StoredValue{int64_t{300}}},        // no such layout
        {"count", StoredValue{int64_t{-1}}},
        {"deviation.voltage.mean_abs", StoredValue{1.5}},  // row 2 pairs no voltage
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.field);
        StoredValues v = good;
        v.at(at(e.field)) = e.value;
        EXPECT_FALSE(MetricsOfValues(v));
    }
    // Three values, fewer than there are columns.
    EXPECT_FALSE(MetricsOfValues(StoredValues(3)));  // a row of another build
}

// The fingerprint is 16 characters long and the same for the same input. It changes with analysis
// parameters, limits and the list of accepted names.
TEST(Fingerprint, ChangesWithEverySettingThatShapesARecordOnly) {
    const std::vector<std::string> names = {"Time", "時間"};
    const std::string base = SettingsFingerprint(names, {}, {});
    EXPECT_EQ(base.size(), 16u);
    EXPECT_EQ(SettingsFingerprint(names, {}, {}), base);
    AnalysisParams p;
    p.efficiency = 0.7;
    EXPECT_NE(SettingsFingerprint(names, p, {}), base);
    Limits l;
    l.bound[3] = ParseBound("5,");
    EXPECT_NE(SettingsFingerprint(names, {}, l), base);
    EXPECT_NE(SettingsFingerprint({"Time"}, {}, {}), base);
    // One name "Time 時間" must differ from the two names "Time" and "時間", so the names are kept
    // apart in the fingerprint, not simply joined by a space.
    EXPECT_NE(SettingsFingerprint({"Time 時間"}, {}, {}),
              SettingsFingerprint({"Time", "時間"}, {}, {}));
    // The same limit however it was spelt in the file.
    Limits spelt;
    // Spaces and "5.0" for "5" parse to the same bound, and the fingerprint is taken from the
    // parsed bound.
    spelt.bound[3] = ParseBound(" 5.0 , ");
    EXPECT_EQ(SettingsFingerprint(names, {}, spelt), SettingsFingerprint(names, {}, l));
}

}  // namespace
}  // namespace vx
