#pragma once
// `varmonix --history`: the stored records, in the order of the welds'
// dates, as JSON lines or CSV.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "common/local_time.h"

namespace vx {

// A calendar day, as given on the command line.
struct Day {
    int year = 0, month = 0, day = 0;
    bool operator==(const Day&) const = default;
};

// "YYYY-MM-DD", a day that exists (2024-02-29 yes, 2023-02-29 no); else none.
std::optional<Day> ParseDay(std::string_view text);

// The first instant of `day` in local time, in ns since the epoch; the day
// after follows with `day` plus one (a DST day lasts 23 or 25 hours).
int64_t LocalDayStartNs(const Day& day);
Day NextDay(const Day& day);

struct HistoryOptions {
    std::string storeFile;
    std::optional<Day> from, to;            // inclusive, local time
    std::optional<std::string> folderGlob;  // SQLite GLOB on the folder
    bool csv = false;
};

// Each record: the --metrics fields (its limits as judged when it was
// measured), then "folder" and "date". CSV: the --metrics columns, then
// folder and date. Returns 0, or 1 when the store cannot be read, a row
// makes no record or `out` fails. Never throws.
int RunHistory(const HistoryOptions& o, std::ostream& out, std::ostream& err);

}  // namespace vx
