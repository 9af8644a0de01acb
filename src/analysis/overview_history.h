#pragma once
// The folder overview's "All stored welds": the stored rows of welds dated
// within a range of days and kept for folders matching a pattern. The
// analysis layer only knows this interface; the record store reads them.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "analysis/overview_table.h"

namespace vx {

// As typed: days "YYYY-MM-DD" (inclusive, local time; empty: no bound) and
// an SQLite GLOB on the folder (empty: every folder).
struct HistoryAsk {
    std::string from, to;
    std::string folderGlob;
};

enum class HistoryTrouble { None, BadFrom, BadTo, Reversed, NoStore, Unreadable };

struct HistoryOutcome {
    HistoryTrouble trouble = HistoryTrouble::None;
    std::string detail;  // the store's own words, for Unreadable
    size_t rows = 0;     // handed on
    size_t skipped = 0;  // stored rows that make no record
};

// Reads the rows (numbered from 1 in date order, not judged) and hands
// them to `deliver` in batches; setting `cancel` stops it before the next
// batch. Never throws.
using HistoryReader =
    std::function<HistoryOutcome(const HistoryAsk& ask, const std::atomic<bool>& cancel,
                                 const std::function<void(std::vector<OverviewRow>&&)>& deliver)>;

}  // namespace vx
