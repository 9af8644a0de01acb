// The metrics records as JSON lines and CSV, and the --metrics run over files
// and folders.
#include "analysis/metrics_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/metrics_run.h"
#include "text_lines.h"
#include "wave_test_files.h"

namespace vx {
namespace {

using test::Sj;
using test::TempFolder;

// Root of the test data, taken from VX_TEST_DATA; every fixture path below is built on it.
const std::string kData = VX_TEST_DATA;
const std::string kSteady = kData + "/metrics/steady_row0.csv";
const std::string kSetActual = kData + "/metrics/set_actual_row2.csv";
// The time column of this header is accepted under the default settings, so files with it count as
// wave files in a folder listing, while files headed Zeit[ms] do not.
const std::string kEnglishHeader =
    "Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\r\n";

// Outcome of one RunMetrics call: its return value and everything it wrote to the record stream
// and the message stream.
struct MetricsRun {
    int status;
    std::string out;
    std::string err;
};

// Settings from `settings`, or a path that does not exist.
MetricsRun Metrics(std::vector<std::string> paths, bool csv = false,
                   const std::string& settings = {}) {
    // With the nonexistent path, the expectations below assume the run's defaults, for example an
    // arc threshold of 10 and the Time[msec] column accepted.
    MetricsOptions o;
    o.settingsPath = settings.empty() ? "/nonexistent/Varmonix.ini" : settings;
    o.csv = csv;
    o.paths = std::move(paths);
    std::ostringstream out, err;
    // Records go to `out` and messages to `err`; both are captured whole, so the checks can
    // compare complete text.
    const int status = RunMetrics(o, out, err);
    return {status, out.str(), err.str()};
}

// Splits a CSV row without quoted fields.
std::vector<std::string> Fields(const std::string& row) {
    // Starts with one empty field, so a row always has one field more than it has commas: "a,,b"
    // gives {"a", "", "b"} and a trailing comma gives a last empty field.
    std::vector<std::string> f(1);
    for (char c : row) {
        if (c == ',')
            f.emplace_back();
        else
            f.back() += c;
    }
    return f;
}

// 57 columns in the order the CSV form writes them; a record with no figures is its path,
// readable, wave_file and 54 empty fields.
const std::string kCsvHeader =
    "path,readable,wave_file,layout,count,duration_ms,interval_ms,gaps,"
    "arc.source,arc.threshold,arc.start_ms,arc.end_ms,arc.time_ms,arc.breaks,"
    "current.source,current.mean,current.rms,current.std,current.min,current.max,"
    "voltage.source,voltage.mean,voltage.rms,voltage.std,voltage.min,voltage.max,"
    "wire_feed.source,wire_feed.mean,wire_feed.rms,wire_feed.std,wire_feed.min,wire_feed.max,"
    "power_w,energy_j,energy_avg_j,wire_m,wire_g,heat_input_kj_per_mm,"
    "deviation.current.mean_abs,deviation.current.max_abs,deviation.voltage.mean_abs,"
    "deviation.voltage.max_abs,deviation.wire_feed.mean_abs,deviation.wire_feed.max_abs,"
    "reference.file,reference.arc_time_diff_ms,reference.current.outside_pct,"
    "reference.current.max_excursion,reference.current.at_ms,reference.voltage.outside_pct,"
    "reference.voltage.max_excursion,reference.voltage.at_ms,reference.wire_feed.outside_pct,"
    "reference.wire_feed.max_excursion,reference.wire_feed.at_ms,"
    "limits.pass,limits.failed";

// Every figure after wave_file set to null, with the closing brace, so a record without metrics
// ends with this exact text.
const std::string kAllNull =
    R"("layout":null,"count":null,"duration_ms":null,"interval_ms":null,"gaps":null,)"
    R"("arc":null,"current":null,"voltage":null,"wire_feed":null,"power_w":null,)"
    R"("energy_j":null,"energy_avg_j":null,"wire_m":null,"wire_g":null,)"
    R"("heat_input_kj_per_mm":null,"deviation":null,"reference":null,"limits":null})";

TEST(MetricsRecord, JsonLineOfAKnownFile) {
    // 5 samples of 10 ms; on at 10, 20, 30 (200 A, 20 V, 6 m/min), idle around.
    const MetricsRun r = Metrics({kSteady});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Worked numbers: time_ms 30 = 40 - 10; power 200 A x 20 V = 4000 W; energy 4000 W x 30 ms =
    // 120 J; wire 6 m/min = 0.1 m/s, and 0.1 m/s x 0.03 s = 0.003 m. wire_g and heat_input stay
    // null here; the settings test gives them values.
    EXPECT_EQ(r.out,
              R"({"path":")" + kSteady +
                  R"(","readable":true,"wave_file":true,"layout":0,"count":5,)"
                  R"("duration_ms":50,"interval_ms":10,"gaps":0,)"
                  R"("arc":{"source":"CurrentActual","threshold":10,"start_ms":10,"end_ms":40,)"
                  R"("time_ms":30,"breaks":0},)"
                  R"("current":{"source":"CurrentActual","mean":200,"rms":200,"std":0,)"
                  R"("min":200,"max":200},)"
                  R"("voltage":{"source":"VoltageActual","mean":20,"rms":20,"std":0,)"
                  R"("min":20,"max":20},)"
                  R"("wire_feed":{"source":"FeedingActual","mean":6,"rms":6,"std":0,)"
                  R"("min":6,"max":6},)"
                  R"("power_w":4000,"energy_j":120,"energy_avg_j":120,"wire_m":0.003,)"
                  R"("wire_g":null,"heat_input_kj_per_mm":null,)"
                  R"("deviation":{"current":null,"voltage":null,"wire_feed":null},)"
                  R"("reference":null,"limits":null})"
                  "\n");
}

// The CSV form holds the same figures as the JSON line, each null becoming an empty field.
TEST(MetricsRecord, CsvRowOfAKnownFile) {
    const MetricsRun r = Metrics({kSteady}, true);
    EXPECT_EQ(r.status, 0);
    // wire_m is field 36; the 21 commas after it leave fields 37 to 57 empty, from wire_g to
    // limits.failed, with no comma after the last.
    EXPECT_EQ(r.out, kCsvHeader + "\n" + kSteady +
                         ",true,true,0,5,50,10,0,CurrentActual,10,10,40,30,0,"
                         "CurrentActual,200,200,0,200,200,VoltageActual,20,20,0,20,20,"
                         "FeedingActual,6,6,0,6,6,4000,120,120,0.003,,,,,,,,,," +
                         std::string(11, ',') + "\n");
}

TEST(MetricsRecord, DeviationAndFractionsInBothForms) {
    // Row 2: command 200 A, measured 190 A at 20 V and 210 A at 25 V.
    const MetricsRun csv = Metrics({kSetActual}, true);
    const std::vector<std::string> lines = Lines(csv.out);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> names = Fields(lines[0]);
    const std::vector<std::string> row = Fields(lines[1]);
    // Equal sizes keep every header index inside the row for the lookup below.
    ASSERT_EQ(row.size(), names.size());
    auto field = [&](const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return row[i];
        return std::string("<none>");
    };
    EXPECT_EQ(field("layout"), "2");
    EXPECT_EQ(field("arc.source"), "CurrentActual");
    EXPECT_EQ(field("current.source"), "CurrentActual");
    EXPECT_EQ(field("current.std"), "10");
    EXPECT_EQ(field("voltage.mean"), "22.5");
    EXPECT_EQ(field("voltage.std"), "2.5");
    EXPECT_EQ(field("wire_feed.source"), "");
    EXPECT_EQ(field("power_w"), "4525");  // (190 x 20 + 210 x 25) / 2
    EXPECT_EQ(field("energy_j"), "90.5");
    EXPECT_EQ(field("energy_avg_j"), "90");  // 22.5 V x 200 A x 20 ms
    EXPECT_EQ(field("wire_m"), "");
    EXPECT_EQ(field("deviation.current.mean_abs"), "10");
    EXPECT_EQ(field("deviation.current.max_abs"), "10");
    EXPECT_EQ(field("deviation.voltage.mean_abs"), "");

    // parse throws on text that is not one JSON value, which fails the test; the fields left empty
    // in the CSV come back as nulls here.
    const nlohmann::json j = nlohmann::json::parse(Metrics({kSetActual}).out);
    EXPECT_EQ(j["deviation"]["current"]["mean_abs"], 10);
    EXPECT_TRUE(j["deviation"]["voltage"].is_null());
    EXPECT_TRUE(j["wire_feed"].is_null());
    // rms is sqrt((36100 + 44100) / 2), about 200.25, not a whole number, so it is compared within
    // a tolerance.
    EXPECT_NEAR(j["current"]["rms"].get<double>(), std::sqrt((190.0 * 190 + 210 * 210) / 2), 1e-12);
}

// Three kinds of figureless input: a path that does not exist, a readable file with only three
// fields, and an empty file.
TEST(MetricsRecord, FilesWithoutMetricsHoldNulls) {
    TempFolder dir;
    const std::string missing = dir / "missing.csv";
    const std::string three = kData + "/dump_three_fields.csv";
    const std::string empty = kData + "/bad/empty.csv";
    const MetricsRun r = Metrics({missing, three, empty});
    // The unreadable paths make the status 1; the three-field file is readable and is not counted
    // as a failure.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, R"({"path":")" + missing + R"(","readable":false,"wave_file":false,)" +
                         kAllNull + "\n" + R"({"path":")" + three +
                         R"(","readable":true,"wave_file":false,)" + kAllNull + "\n" +
                         R"({"path":")" + empty + R"(","readable":false,"wave_file":false,)" +
                         kAllNull + "\n");
    // A readable file that is not a wave file gets a record but no message.
    EXPECT_NE(r.err.find(missing), std::string::npos);  // the missing path is named
    EXPECT_EQ(r.err.find(three), std::string::npos);

    const MetricsRun csv = Metrics({missing}, true);
    EXPECT_EQ(Lines(csv.out).at(1), missing + ",false,false" + std::string(54, ','));
}

TEST(MetricsRecord, UnacceptedTimeColumnIsMeasuredButNoWaveFile) {
    // The viewer draws a four-field file it is given; the folder scan would
    // leave it out.
    TempFolder dir;
    const std::string path =
        dir.Write("zeit.csv",
                  "Zeit[ms],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\n"
                  "0,200,20,5\n");
    // The file is still measured into figures although wave_file is false.
    const nlohmann::json j = nlohmann::json::parse(Metrics({path}).out);
    EXPECT_EQ(j["wave_file"], false);
    EXPECT_EQ(j["layout"], 0);
    EXPECT_EQ(j["energy_j"], 40);
}

// Invalid UTF-8 in a path must not break either output form.
TEST(MetricsRecord, PathBytesAlwaysGiveValidJsonAndQuotedCsv) {
    TempFolder dir;
    const std::string body = kEnglishHeader + "0,200,20,5\r\n";
    const std::string bad = dir.Write("bad\xff\xfe name.csv", body);
    const nlohmann::json j = nlohmann::json::parse(Metrics({bad}).out);  // throws if invalid
    // Each of the two invalid bytes becomes U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(j["path"], dir.path() + "/bad\xEF\xBF\xBD\xEF\xBF\xBD name.csv");
    EXPECT_EQ(j["readable"], true);

    const std::string odd = dir.Write("a,\"b\"\nc.csv", body);
    const std::vector<std::string> lines = Lines(Metrics({odd}, true).out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "\"" + dir.path() + "/a,\"\"b\"\"");
    EXPECT_EQ(lines[2].substr(0, 7), "c.csv\",");
}

// Only the accepted .csv files of the folder are listed, with the extension matched in any case
// and names sorted ignoring case (a, b.CSV, C); notes.txt and other.csv are left out, and the file
// named after the folder keeps its place.
TEST(RunMetrics, FolderGivesItsWaveFilesInListOrder) {
    TempFolder dir;
    const std::string body = kEnglishHeader + "0,200,20,5\r\n";
    dir.Write("b.CSV", body);
    dir.Write("a.csv", body);
    dir.Write("C.csv", body);
    dir.Write("notes.txt", body);
    dir.Write("other.csv", "Zeit,x,y,z\r\n0,1,2,3\r\n");  // no accepted time column
    const MetricsRun r = Metrics({dir.path(), kSteady});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> paths;
    for (const std::string& line : Lines(r.out))
        paths.push_back(nlohmann::json::parse(line)["path"]);
    EXPECT_EQ(paths,
              (std::vector<std::string>{dir / "a.csv", dir / "b.CSV", dir / "C.csv", kSteady}));
}

// Counts run from 1 (k % 7 == 0) to 241 (k % 7 == 6); the zero-padded names make the listing order
// the order of k.
TEST(RunMetrics, ManyFilesComeOutInOrderWhateverTheirSize) {
    // File k holds 40 x (k % 7) + 1 samples, so workers finish out of order.
    TempFolder dir;
    const int kFiles = 150;
    std::vector<size_t> want;
    for (int k = 0; k < kFiles; ++k) {
        std::string body = kEnglishHeader;
        const int n = 40 * (k % 7) + 1;
        for (int i = 0; i < n; ++i) body += std::to_string(i * 10) + ",200,20,5\r\n";
        // "%06d.csv" is ten characters plus the terminator, well within the buffer for any k below
        // a million.
        char name[16];
        std::snprintf(name, sizeof name, "%06d.csv", k);
        dir.Write(name, body);
        want.push_back(static_cast<size_t>(n));
    }
    // Both forms are checked; in CSV the header line is dropped and field 4 is count, while in
    // JSON dump() of the integer gives the same text as to_string.
    for (bool csv : {false, true}) {
        const MetricsRun r = Metrics({dir.path()}, csv);
        EXPECT_EQ(r.status, 0);
        std::vector<std::string> lines = Lines(r.out);
        if (csv) lines.erase(lines.begin());
        ASSERT_EQ(lines.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            const std::string count =
                csv ? Fields(lines[k]).at(4) : nlohmann::json::parse(lines[k])["count"].dump();
            EXPECT_EQ(count, std::to_string(want[k])) << k;
        }
    }
}

// A folder with no wave files is not a failure: status 0, no records, only a message.
TEST(RunMetrics, FoldersWithoutWaveFilesAndMissingPaths) {
    TempFolder dir;
    dir.Write("readme.txt", "x");
    const MetricsRun empty = Metrics({dir.path()});
    EXPECT_EQ(empty.status, 0);  // nothing unreadable, nothing to say
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("no wave files"), std::string::npos);

    // The CSV form still writes the header line.
    const MetricsRun csv = Metrics({dir.path()}, true);
    EXPECT_EQ(csv.out, kCsvHeader + "\n");  // the header even without rows

    // A missing path still gets its record, so two lines come out for the two paths, and the
    // status becomes 1.
    const MetricsRun missing = Metrics({dir / "nothing", kSteady});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(Lines(missing.out).size(), 2u);
    EXPECT_NE(missing.err.find(dir / "nothing"), std::string::npos);
}

// FORMAT_CHECK names the accepted time column, so a.csv is listed and b.csv, headed Time[msec], is
// not.
TEST(RunMetrics, SettingsFileGivesTheParametersAndTimeColumnNames) {
    TempFolder dir;
    const std::string ini =
        dir.Write("Varmonix.ini",
                  "[FORMAT]\r\nFORMAT_CHECK=Zeit[ms]\r\n[ANALYSIS]\r\nARC_THRESHOLD=195\r\n"
                  "TRAVEL_SPEED=600\r\nWIRE_DIAMETER=1\r\nWIRE_DENSITY=8\r\nEFFICIENCY=0.5\r\n");
    TempFolder logs;
    logs.Write("a.csv",
               "Zeit[ms],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\n"
               "0,190,20,6\n10,200,20,6\n20,200,20,6\n");
    logs.Write("b.csv", kEnglishHeader + "0,200,20,6\r\n");  // not accepted by these settings
    const MetricsRun r = Metrics({logs.path()}, false, ini);
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json j = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(j["wave_file"], true);
    EXPECT_EQ(j["arc"]["threshold"], 195);
    // With the threshold at 195, only the samples at 10 and 20 are in the arc.
    EXPECT_EQ(j["arc"]["time_ms"], 20);  // 190 A is below 195 A
    // 200 A x 20 V = 4000 W over 20 ms = 80 J.
    EXPECT_EQ(j["energy_j"], 80);
    // 6 m/min for 20 ms = 0.002 m of 1 mm wire at 8 g/cm3.
    EXPECT_NEAR(j["wire_g"].get<double>(), 0.002 * std::acos(-1.0) / 4 * 8, 1e-15);
    // 0.5 x 0.08 kJ over 600 mm/min x 20 ms = 0.2 mm.
    EXPECT_NEAR(j["heat_input_kj_per_mm"].get<double>(), 0.2, 1e-15);
}

TEST(RunMetrics, RecordsAreJudgedAgainstTheLimitsOfTheSettings) {
    TempFolder dir;
    // kSteady: 200 A at 20 V without breaks; its current is above the maximum.
    const std::string ini = dir.Write(
        "Varmonix.ini", "[LIMITS]\r\nCURRENT_MEAN=,150\r\nBREAKS=,0\r\nVOLTAGE_MEAN=15,\r\n");
    const std::string missing = dir / "missing.csv";
    // kSteady fails only the current maximum; the missing file has no figures, so every set limit
    // fails.
    const MetricsRun r = Metrics({kSteady, missing}, false, ini);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    // The failed names do not follow the order of the ini, where BREAKS comes before VOLTAGE_MEAN.
    EXPECT_EQ(nlohmann::json::parse(lines[0])["limits"],
              nlohmann::json::parse(R"({"pass":false,"failed":["current.mean"]})"));
    // No figures at all: every set limit fails.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["limits"],
              nlohmann::json::parse(
                  R"({"pass":false,"failed":["current.mean","voltage.mean","arc.breaks"]})"));
    // The field closes the record.
    EXPECT_NE(lines[0].find(R"(,"limits":{"pass":false,"failed":["current.mean"]}})"),
              std::string::npos);

    // In CSV, limits.pass is the second to last field and limits.failed the last, its names joined
    // by spaces.
    const std::vector<std::string> csv = Lines(Metrics({kSteady, missing}, true, ini).out);
    ASSERT_EQ(csv.size(), 3u);
    const std::vector<std::string> names = Fields(csv[0]);
    ASSERT_EQ(names.back(), "limits.failed");
    EXPECT_EQ(Fields(csv[1]).end()[-2], "false");
    EXPECT_EQ(Fields(csv[1]).back(), "current.mean");
    EXPECT_EQ(Fields(csv[2]).back(), "current.mean voltage.mean arc.breaks");

    // 200 A lies inside 150..250, so the record passes with an empty failed list, which is an
    // empty field in CSV.
    const std::string met = dir.Write("met.ini", "[LIMITS]\r\nCURRENT_MEAN=150,250\r\n");
    EXPECT_EQ(nlohmann::json::parse(Metrics({kSteady}, false, met).out)["limits"],
              nlohmann::json::parse(R"({"pass":true,"failed":[]})"));
    const std::vector<std::string> metCsv = Lines(Metrics({kSteady}, true, met).out);
    EXPECT_EQ(Fields(metCsv.at(1)).end()[-2], "true");
    EXPECT_EQ(Fields(metCsv.at(1)).back(), "");
}

// badbit makes every write to `out` fail; the run returns 1 and says so on `err`.
TEST(RunMetrics, FailedOutputIsAFailure) {
    MetricsOptions o;
    o.paths = {kSteady};
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(RunMetrics(o, out, err), 1);
    EXPECT_NE(err.str().find("could not be written"), std::string::npos);
}

}  // namespace
}  // namespace vx
