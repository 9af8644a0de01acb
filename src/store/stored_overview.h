#pragma once
// The folder overview's rows from the store: the welds of a range of days
// and of matching folders, as `varmonix --history --from --to --folder`
// picks them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/overview_history.h"
#include "store/record_store.h"

namespace vx {

// The filter of the typed days and pattern (surrounding blanks ignored); a
// day that is no date, or a first day after the last, is the trouble.
HistoryTrouble FilterOfAsk(const HistoryAsk& ask, RecordFilter& filter);

// A stored row as the overview shows it: the file's name, folder and date;
// none when its values make no record.
std::optional<OverviewRow> OverviewRowOf(const StoredRecord& r, int32_t number);

// The rows of `storeFile` (opened for reading only) that `ask` picks, in
// date order, handed on `batch` at a time. Never throws.
HistoryOutcome ReadStoredRows(const std::string& storeFile, const HistoryAsk& ask,
                              const std::atomic<bool>& cancel,
                              const std::function<void(std::vector<OverviewRow>&&)>& deliver,
                              size_t batch = 256);

}  // namespace vx
