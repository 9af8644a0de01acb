/*
 * Builds folder-overview rows from the store. FilterOfAsk turns the typed days and folder pattern
 * into a RecordFilter. ReadStoredRows opens the store read-only and walks ForEach, turning each
 * row into an OverviewRow with OverviewRowOf and delivering the rows in batches. A cancel is
 * honoured by throwing Cancelled out of the ForEach callback.
 */
#include "store/stored_overview.h"

#include <exception>
#include <filesystem>
#include <string_view>

#include "store/history.h"

namespace vx {
namespace {

// Thrown through ForEach to end a cancelled read.
struct Cancelled {};

std::string_view Trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

HistoryTrouble FilterOfAsk(const HistoryAsk& ask, RecordFilter& filter) {
    // The filter is reset first, so no bound from an earlier use survives an early error return.
    filter = {};
    const std::string_view from = Trimmed(ask.from), to = Trimmed(ask.to);
    std::optional<Day> first, last;
    if (!from.empty() && !(first = ParseDay(from))) return HistoryTrouble::BadFrom;
    if (!to.empty() && !(last = ParseDay(to))) return HistoryTrouble::BadTo;
    if (first) filter.fromNs = LocalDayStartNs(*first);
    // The upper bound is exclusive and set to the start of the day after the last day, so that day
    // is included whole. With from and to on the same day, the range runs from that day's start to
    // the next day's start.
    if (last) filter.toNs = LocalDayStartNs(NextDay(*last));
    if (filter.fromNs && filter.toNs && *filter.fromNs >= *filter.toNs)
        return HistoryTrouble::Reversed;
    const std::string_view glob = Trimmed(ask.folderGlob);
    if (!glob.empty()) filter.folderGlob = std::string(glob);
    return HistoryTrouble::None;
}

std::optional<OverviewRow> OverviewRowOf(const StoredRecord& r, int32_t number) {
    std::optional<FileMetrics> f = MetricsOfValues(r.values);
    if (!f) return std::nullopt;
    OverviewRow row;
    row.number = number;
    row.name = std::filesystem::path(r.path).filename().native();
    row.folder = r.folder;
    row.dateNs = r.stamp.mtimeNs;
    row.file = std::move(*f);
    return row;
}

HistoryOutcome ReadStoredRows(const std::string& storeFile, const HistoryAsk& ask,
                              const std::atomic<bool>& cancel,
                              const std::function<void(std::vector<OverviewRow>&&)>& deliver,
                              size_t batch) {
    HistoryOutcome out;
    RecordFilter filter;
    out.trouble = FilterOfAsk(ask, filter);
    if (out.trouble != HistoryTrouble::None) return out;
    std::error_code ec;
    // A missing file is reported as NoStore rather than Unreadable; a read-only open does not
    // create the file.
    if (!std::filesystem::exists(storeFile, ec)) {
        out.trouble = HistoryTrouble::NoStore;
        return out;
    }
    try {
        StoreOptions options;
        options.readOnly = true;
        RecordStore store(storeFile, options);
        std::vector<OverviewRow> rows;
        const auto handOn = [&] {
            // Once cancelled, collected rows are no longer delivered, and out.rows counts only
            // rows that were delivered.
            if (rows.empty() || cancel) return;
            out.rows += rows.size();
            deliver(std::move(rows));
            // The vector is reassigned after the move so it is surely empty for the next batch.
            rows = {};
        };
        int32_t number = 0;
        store.ForEach(filter, [&](StoredRecord& r) {
            if (cancel) throw Cancelled{};
            // number grows only for rows that made a record, so rows are numbered 1, 2, 3 without
            // gaps where rows were skipped.
            if (std::optional<OverviewRow> row = OverviewRowOf(r, number + 1)) {
                ++number;
                rows.push_back(std::move(*row));
            } else {
                ++out.skipped;
            }
            // Skipped rows add nothing, so an empty list is never handed on.
            if (rows.size() >= batch) handOn();
        });
        handOn();
    } catch (const Cancelled&) {
    } catch (const std::exception& e) {  // the store's trouble, or out of memory
        out.trouble = HistoryTrouble::Unreadable;
        out.detail = e.what();
    }
    return out;
}

}  // namespace vx
