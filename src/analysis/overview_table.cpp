/*
 * Derives from each OverviewRow what the folder overview shows and sorts by: path, result,
 * captions, figure cells, limits, sort order, trend points, stored column widths and CSV. The
 * figure columns kColArcTime..kColGaps map onto limit keys by subtracting kColArcTime, while
 * kColRefOutside is judged by limits.refOutsidePct. ResultOf and CellFails read the verdict that
 * JudgeRows sets. ColumnFigure is the one source of a column's number, shared by cells, sorting
 * and trends.
 */
#include "analysis/overview_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "common/fixed_text.h"
#include "common/number_text.h"
#include "common/text_table.h"
#include "wavefile/folder_scan.h"

namespace vx {
namespace {

// Decimals by figure column, kColArcTime first.
constexpr int kDecimals[] = {0, 1, 1, 2, 0, 0, 3, 0, 0, 1};
// One decimal count per figure column from kColArcTime to kColRefOutside. A figure column added
// without extending the table stops the build.
static_assert(std::size(kDecimals) == kColRefOutside - kColArcTime + 1);

// The rank is the result column's sort order: failing rows first, then unreadable, not drawn,
// passing, and rows without limits last.
int ResultRank(RowResult r) {
    switch (r) {
        case RowResult::Fail:
            return 0;
        case RowResult::Unreadable:
            return 1;
        case RowResult::NotDrawn:
            return 2;
        case RowResult::Pass:
            return 3;
        case RowResult::NoLimits:
            return 4;
    }
    // A value outside the enum ranks after all others.
    return 5;
}

}  // namespace

std::string RowPath(const OverviewRow& row) {
    return row.folder.empty() ? row.name : JoinPath(row.folder, row.name);
}

// The order of the checks matters: an unreadable file is Unreadable whatever its verdict, and the
// verdict is consulted only once metrics exist.
RowResult ResultOf(const OverviewRow& row) {
    if (!row.file.readable) return RowResult::Unreadable;
    if (!row.file.metrics) return RowResult::NotDrawn;
    if (!row.verdict) return RowResult::NoLimits;
    return row.verdict->pass ? RowResult::Pass : RowResult::Fail;
}

int ColumnCaptionId(int column) {
    // The result's caption came before the reference column did.
    if (column == kColRefOutside) return kTextColumnRefOutside;
    if (column == kColFolder) return kTextFolderPattern;
    if (column == kColDate) return kTextDate;
    // Other columns take consecutive ids from kTextColumnNumber, but the result column takes the
    // id at offset kColRefOutside. kColResult (12) therefore uses kTextColumnNumber + 11, and the
    // reference column has its own id.
    return kTextColumnNumber + (column == kColResult ? kColRefOutside : column);
}

void JudgeRows(std::vector<OverviewRow>& rows, const Limits& limits, const Reference* ref) {
    // A row lacking metrics or a reference judgement passes null for it, and CheckLimits judges
    // without it.
    for (OverviewRow& r : rows)
        r.verdict = CheckLimits(limits, r.file.metrics ? &*r.file.metrics : nullptr, ref,
                                r.file.reference ? &*r.file.reference : nullptr);
}

int LimitKeyOfColumn(int column) {
    // kColArcTime gives key 0 and kColGaps key 8. kColRefOutside and the non-figure columns give
    // -1.
    return column >= kColArcTime && column <= kColGaps ? column - kColArcTime : -1;
}

int ColumnOfLimitKey(int key) {
    const int column = key + kColArcTime;
    // Negative keys, and keys of 9 or more that would land past kColGaps, give -1.
    return key >= 0 && column <= kColGaps ? column : -1;
}

Bound ColumnLimit(const Limits& limits, int column) {
    if (column == kColRefOutside) return limits.refOutsidePct;
    const int key = LimitKeyOfColumn(column);
    // A column without a limit key gets a default Bound, which has neither min nor max.
    return key >= 0 ? limits.bound[key] : Bound{};
}

// The reference column shows the worst quantity's outside share.
std::optional<double> ColumnFigure(const OverviewRow& row, int column) {
    if (column == kColRefOutside)
        return row.file.reference ? row.file.reference->MaxOutsidePct() : std::nullopt;
    const int key = LimitKeyOfColumn(column);
    if (key < 0 || !row.file.metrics) return std::nullopt;
    return LimitFigure(*row.file.metrics, key);
}

std::string FigureText(const OverviewRow& row, int column) {
    const std::optional<double> v = ColumnFigure(row, column);
    // The figure is shown with ColumnDecimals places, e.g. 2 for wire feed and 0 for arc time.
    if (v) return FormatFixed(*v, ColumnDecimals(column), 0);
    // Empty rather than a column of dashes while no reference is in use.
    return column == kColRefOutside ? std::string() : std::string("-");
}

int ColumnDecimals(int column) {
    // Non-figure columns get 0 instead of an index outside kDecimals.
    return IsFigureColumn(column) ? kDecimals[column - kColArcTime] : 0;
}

bool CellFails(const OverviewRow& row, int column) {
    if (!row.verdict) return false;
    // The reference cell fails when any quantity failed REF_OUTSIDE_PCT.
    if (column == kColRefOutside) return !row.verdict->failedReference.empty();
    const int key = LimitKeyOfColumn(column);
    // Columns without a limit key, such as number or file, never fail.
    if (key < 0) return false;
    const std::vector<int>& f = row.verdict->failed;
    return std::find(f.begin(), f.end(), key) != f.end();
}

std::string BoundRangeText(const Bound& b) {
    // Min 180 and max 250 give "180 .. 250". A bound with neither gives empty text.
    if (b.min && b.max) return ShortestText(*b.min) + " .. " + ShortestText(*b.max);
    if (b.min) return ">= " + ShortestText(*b.min);
    if (b.max) return "<= " + ShortestText(*b.max);
    return {};
}

bool OverviewLess(const OverviewRow& a, const OverviewRow& b, int column) {
    if (column == kColFile) {
        if (a.name != b.name) return FileNameLess(a.name, b.name);
    } else if (column == kColResult) {
        const int ra = ResultRank(ResultOf(a)), rb = ResultRank(ResultOf(b));
        if (ra != rb) return ra < rb;
    } else if (column == kColFolder) {
        if (a.folder != b.folder) return FileNameLess(a.folder, b.folder);
    } else if (column == kColDate) {
        // Rows without a date sort after dated ones. A dated a before an undated b is true, an
        // undated a is never less, and two missing dates fall through to the number.
        if (a.dateNs != b.dateNs) return a.dateNs && (!b.dateNs || *a.dateNs < *b.dateNs);
    } else if (IsFigureColumn(column)) {
        const std::optional<double> x = ColumnFigure(a, column), y = ColumnFigure(b, column);
        // Two figures compare by value. When exactly one row has a figure, that row comes first.
        // Equal or both missing fall through.
        if (x && y && *x != *y) return *x < *y;
        if (x.has_value() != y.has_value()) return x.has_value();
    }
    // Ties order by weld number.
    return a.number < b.number;
}

std::vector<TrendPoint> TrendPoints(const std::vector<OverviewRow>& rows, int column) {
    std::vector<TrendPoint> points;
    points.reserve(rows.size());
    // x is the weld number, so points keep row order.
    for (const OverviewRow& r : rows)
        if (const std::optional<double> v = ColumnFigure(r, column))
            points.push_back({r.number, *v, CellFails(r, column), static_cast<double>(r.number)});
    return points;
}

std::vector<TrendPoint> TrendPointsOverDate(const std::vector<OverviewRow>& rows, int column) {
    std::vector<std::pair<int64_t, TrendPoint>> dated;
    dated.reserve(rows.size());
    // x is seconds from nanoseconds: 1.5e18 ns gives 1.5e9 s.
    for (const OverviewRow& r : rows)
        if (const std::optional<double> v = ColumnFigure(r, column); v && r.dateNs)
            dated.push_back({*r.dateNs, {r.number, *v, CellFails(r, column), *r.dateNs / 1e9}});
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) {
        // Equal dates order by weld number, so the result does not depend on row order.
        return a.first != b.first ? a.first < b.first : a.second.number < b.second.number;
    });
    std::vector<TrendPoint> points;
    points.reserve(dated.size());
    for (auto& d : dated) points.push_back(d.second);
    return points;
}

std::vector<int> ColumnsOfStoredWidths(size_t count) {
    std::vector<int> columns;
    // A list one short is read as lacking the reference column: 12 widths map to columns 0..10,
    // then kColResult.
    if (count == kOverviewColumns - 1) {
        for (int c = 0; c < kColRefOutside; ++c) columns.push_back(c);
        columns.push_back(kColResult);
        return columns;
    }
    // Any other count maps widths to columns in order, and widths past kOverviewColumns are
    // dropped.
    for (int c = 0; c < kOverviewColumns && static_cast<size_t>(c) < count; ++c)
        columns.push_back(c);
    return columns;
}

std::string OverviewCsv(const std::string& folder, const std::vector<const OverviewRow*>& rows,
                        const Limits& limits, const ReferenceInUse* ref) {
    std::string out = MetricsCsvHeader();
    for (const OverviewRow* r : rows) {
        // Rows with a folder of their own use RowPath. The others are files of the given folder.
        const std::string path = r->folder.empty() ? JoinPath(folder, r->name) : RowPath(*r);
        out += MetricsCsvRow(MetricsRecord(path, r->file, limits, ref));
    }
    return out;
}

}  // namespace vx
