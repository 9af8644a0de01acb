#pragma once
// The folder overview as a table: one row per wave file of the open folder,
// its figures, how they stand against the limits, the order of a sorted
// column, the points of a trend and the CSV of the rows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/limits.h"
#include "analysis/metrics_output.h"

namespace vx {

enum OverviewColumn : int {
    kColNumber,
    kColFile,
    kColArcTime,   // ms
    kColCurrent,   // mean, A
    kColVoltage,   // mean, V
    kColWireFeed,  // mean, m/min
    kColPower,     // W
    kColEnergy,    // J
    kColWire,      // m
    kColBreaks,
    kColGaps,
    kColRefOutside,  // the largest outside_pct against the reference, %
    kColResult,
    kOverviewColumns
};

// Rows of several folders also show each row's folder and date. These
// columns follow the others, so the report's table and stored column
// widths keep theirs.
enum : int { kColFolder = kOverviewColumns, kColDate, kOverviewViewColumns };

// The columns from kColArcTime to kColRefOutside hold figures.
inline bool IsFigureColumn(int column) { return column >= kColArcTime && column <= kColRefOutside; }

// The text id of a column's caption.
int ColumnCaptionId(int column);

struct OverviewRow {
    int32_t number = 0;  // 1-based position in the file list
    std::string name;    // file name, native bytes
    FileMetrics file;
    std::optional<LimitVerdict> verdict;  // null while no limit is set
    std::string folder;                   // the file's folder; empty: `name` is the path
    std::optional<int64_t> dateNs;        // the file's modification time, when known
};

// The file of a row: its folder joined with its name.
std::string RowPath(const OverviewRow& row);

// What the result column says of a row.
enum class RowResult { NoLimits, Pass, Fail, NotDrawn, Unreadable };
RowResult ResultOf(const OverviewRow& row);

// Judges every row against `limits`; REF_OUTSIDE_PCT judges the rows'
// judgements against `ref` (as CheckLimits does, all three quantities
// without one).
void JudgeRows(std::vector<OverviewRow>& rows, const Limits& limits,
               const Reference* ref = nullptr);

// The limit key a figure column is judged by, -1 for the other columns and
// for the reference column (judged by REF_OUTSIDE_PCT); and the column a
// limit key shows in, -1 for the deviations (no column).
int LimitKeyOfColumn(int column);
int ColumnOfLimitKey(int key);

// The band a figure column is judged by (REF_OUTSIDE_PCT for the reference
// column); no bound for the other columns.
Bound ColumnLimit(const Limits& limits, int column);

// The figure of a figure column, null when the weld has none: for the
// reference column the largest outside_pct of its judgement.
std::optional<double> ColumnFigure(const OverviewRow& row, int column);

// A figure column's cell: fixed decimals with '.'; without a figure "-",
// and empty in the reference column (no reference, or no judgement).
std::string FigureText(const OverviewRow& row, int column);

// Places a number of column's figures is shown (and a proposed limit rounded) to.
int ColumnDecimals(int column);

// The cell's figure fails its limit; the reference column's when any
// quantity fails REF_OUTSIDE_PCT.
bool CellFails(const OverviewRow& row, int column);

// A limit as a cell's tool tip shows it: "180 .. 250", ">= 180", "<= 0".
std::string BoundRangeText(const Bound& b);

// The order of a sorted column: by figure, a row without one after those
// with one; file names as the file list sorts them; results failing first.
// Ties keep the weld number order.
bool OverviewLess(const OverviewRow& a, const OverviewRow& b, int column);

struct TrendPoint {
    int32_t number;
    double value;
    bool fails;
    double x = 0;  // where along the axis: the weld number, or seconds since the epoch
};
// The rows' figures of `column` against the weld number; rows without one
// are left out.
std::vector<TrendPoint> TrendPoints(const std::vector<OverviewRow>& rows, int column);
// The same against the welds' dates, earliest first (equal dates by weld
// number); rows without a date are left out too.
std::vector<TrendPoint> TrendPointsOverDate(const std::vector<OverviewRow>& rows, int column);

// A stored list of column widths ([VIEW] OVERVIEW_COLUMNS) as the columns
// they belong to, in list order: a list saved before the reference column
// existed holds one width fewer, its last the result's.
std::vector<int> ColumnsOfStoredWidths(size_t count);

// The rows as `varmonix --metrics --format csv` writes the same files: the
// header, then one row per file in the order given; a row without a folder
// of its own is a file of `folder`. `ref` is the reference in use, as
// --metrics has it.
std::string OverviewCsv(const std::string& folder, const std::vector<const OverviewRow*>& rows,
                        const Limits& limits, const ReferenceInUse* ref = nullptr);

}  // namespace vx
