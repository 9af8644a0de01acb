/*
 * Implements the history command. It reads each stored record that passes a date and folder filter
 * from the record store, opened read-only, and writes it as a JSON line or as a CSV row with
 * folder and date columns appended. Output builds up in a buffer that is flushed whenever it
 * reaches 64 KiB and once more at the end, so rows read before a store error are still written.
 * ParseDay, NextDay and LocalDayStartNs turn YYYY-MM-DD options into local-midnight nanosecond
 * bounds for the filter. RunHistory runs the command through GuardedRun and returns its exit code.
 */
#include "store/history.h"

#include <ctime>
#include <filesystem>
#include <ostream>

#include "analysis/metrics_output.h"
#include "common/encoding.h"
#include "common/output_status.h"
#include "store/record_store.h"

namespace vx {
namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kOutChunk = size_t{1} << 16;

bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; a year divisible by 100 is a leap year only when it is also divisible by
    // 400.
    return m == 2 && Leap(y) ? 29 : kDays[m - 1];
}

// One row as the history writes it; false when the row makes no record.
bool AppendRecord(std::string& buf, const StoredRecord& r, bool csv) {
    const std::optional<FileMetrics> f = MetricsOfValues(r.values);
    // The caller reports a row that yields no metrics, and keeps going.
    if (!f) return false;
    // The record is built with empty Limits, and its "limits" entry is then replaced with the
    // stored values.
    Json record = MetricsRecord(r.path, *f, Limits{});
    record["limits"] = LimitsOfValues(r.values);
    const std::string folder = ToValidUtf8(r.folder);
    const std::string date = LocalDateText(r.stamp.mtimeNs);
    if (!csv) {
        record["folder"] = folder;
        record["date"] = date;
        buf += MetricsJsonLine(record);
        return true;
    }
    std::string row = MetricsCsvRow(record);
    // The row comes back ending in '\n', which is removed so the two extra columns can follow it.
    row.pop_back();  // its '\n'
    buf += row;
    buf += ',';
    AppendCsvText(buf, folder);
    buf += ',';
    buf += date;
    buf += '\n';
    return true;
}

int Run(const HistoryOptions& o, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // A missing store file returns 1 before any store is opened.
    if (!std::filesystem::exists(o.storeFile, ec)) {
        err << "varmonix: store " << o.storeFile << ": no such file (nothing stored yet)\n";
        return 1;
    }
    RecordFilter filter;
    if (o.from) filter.fromNs = LocalDayStartNs(*o.from);
    // The upper bound is the start of the following day, so the whole of the `to` day falls before
    // it.
    if (o.to) filter.toNs = LocalDayStartNs(NextDay(*o.to));
    filter.folderGlob = o.folderGlob;

    std::string buf;
    if (o.csv) {
        buf = MetricsCsvHeader();
        // The header's '\n' is removed so the extra column names go on the same line.
        buf.pop_back();
        buf += ",folder,date\n";
    }
    bool ok = true;
    try {
        StoreOptions options;
        options.readOnly = true;
        RecordStore store(o.storeFile, options);
        store.ForEach(filter, [&](StoredRecord& r) {
            // A failed row makes the final status a failure, but reading goes on.
            if (!AppendRecord(buf, r, o.csv)) {
                err << "varmonix: store " << o.storeFile << ": the row of " << r.path
                    << " makes no record\n";
                ok = false;
            }
            if (buf.size() >= kOutChunk) {
                out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
                buf.clear();
            }
        });
    } catch (const StoreError& e) {
        err << "varmonix: store " << e.what() << '\n';
        ok = false;
    }
    // Whatever is left in the buffer is written even after a store error.
    out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
    return FinishOutput(out, err, ok);
}

}  // namespace

std::optional<Day> ParseDay(std::string_view t) {
    // Only the exact form of 4, 2 and 2 digits joined by '-' is accepted.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
    const auto num = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    const Day d{num(0, 4), num(5, 2), num(8, 2)};
    // The day is checked against the real length of its month, so February 29 passes only in leap
    // years.
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month))
        return std::nullopt;
    return d;
}

Day NextDay(const Day& d) {
    // For example, day 31 of month 12 rolls over to day 1 of month 1 of the next year.
    if (d.day < DaysIn(d.year, d.month)) return {d.year, d.month, d.day + 1};
    if (d.month < 12) return {d.year, d.month + 1, 1};
    return {d.year + 1, 1, 1};
}

int64_t LocalDayStartNs(const Day& d) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_isdst = -1;  // whatever holds at that midnight
    // mktime reads the fields as local time and returns seconds, which are scaled here to
    // nanoseconds.
    return static_cast<int64_t>(std::mktime(&tm)) * 1000000000;
}

int RunHistory(const HistoryOptions& o, std::ostream& out, std::ostream& err) {
    // Run's exit code is returned through GuardedRun, which also receives err.
    return GuardedRun(err, [&] { return Run(o, out, err); });
}

}  // namespace vx
