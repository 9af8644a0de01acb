/*
 * Makes the command line report's content in English. Files are measured through MeasureFolder
 * with a measure callback that also keeps each loaded wave within a byte budget, shared across
 * threads under a mutex. After measuring, the kept waves are matched to rows by full path, row
 * names are cut to base names, and the rows are judged against the limits. The rest turns judged
 * rows into table cells, a summary, page ranges and the text of each weld's page. ReportProgress
 * prints progress on a stream only for reports of more than kQuietWelds welds.
 */
#include "analysis/report.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <ostream>

#include "analysis/analysis_settings.h"
#include "analysis/metrics_run.h"
#include "analysis/metrics_text.h"
#include "analysis/overview_fill.h"
#include "common/fixed_text.h"
#include "common/text_table.h"
#include "settings/settings_file.h"

namespace vx {
namespace {

// The report is made by the command line, in English as its other output.
std::string English(int id) { return std::string(LoadStrUtf8(id + kEnglish)); }

// Splits only at '/': "a/b/c.csv" gives "c.csv".
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// NoLimits gives empty text, so no result is shown.
std::string ResultText(RowResult r) {
    switch (r) {
        case RowResult::NoLimits:
            return {};
        case RowResult::Pass:
            return English(kTextPass);
        case RowResult::Fail:
            return English(kTextFail);
        case RowResult::NotDrawn:
            return English(kTextNotDrawn);
        case RowResult::Unreadable:
            return English(kTextUnreadable);
    }
    return {};
}

// Deviations have no table column; they read as the voltage and current do.
int LimitDecimals(int key) {
    const int column = ColumnOfLimitKey(key);
    return column >= 0 ? ColumnDecimals(column) : 2;
}

// "%1 welds, %2 failing" with its numbers put in.
std::string Filled(std::string text, const std::vector<std::string>& args) {
    for (size_t i = args.size(); i-- > 0;) {
        const std::string mark = "%" + std::to_string(i + 1);
        if (const size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

}  // namespace

std::vector<OverviewRow> MeasureReportRows(const std::vector<std::string>& files,
                                           const MetricsContext& s,
                                           const std::atomic<bool>& cancel) {
    // With a budget of 0, no wave with samples is kept, and the result's waves are dropped anyway.
    return MeasureReportWelds(files, s, cancel, 0).rows;
}

ReportWelds MeasureReportWelds(const std::vector<std::string>& files, const MetricsContext& s,
                               const std::atomic<bool>& cancel, size_t keepBytes) {
    // The waves kept so far, by path: a file given twice is read for each
    // row and kept once. The measuring threads fill it.
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const LoadedWave>> kept;
    size_t keptBytes = 0;
    // Called from the measuring threads, hence the lock. A wave that would pass the budget is
    // dropped, though a later smaller one may still fit. A path already kept is not replaced, so a
    // file given twice is held once.
    const auto keep = [&](const std::string& path, LoadedWave&& w) {
        const size_t bytes =
            w.samples.size() * 4 * sizeof(double) + w.fileOrder.size() * sizeof(uint32_t);
        const std::lock_guard lock(mutex);
        if (keptBytes + bytes > keepBytes || kept.count(path)) return;
        kept.emplace(path, std::make_shared<const LoadedWave>(std::move(w)));
        keptBytes += bytes;
    };

    OverviewJob job;
    // Rows keep full paths until the matching loop below, so the kept waves can be found by row
    // name.
    job.names = files;  // no folder: the names are the paths
    job.setting = s.setting;
    job.params = s.params;
    const std::vector<std::string> accepted = ParseFormatCheck(s.setting.Format.Check);
    job.measure = [&](const std::string& path, LineList& lines) {
        LoadedWave w = LoadWave(path, s.setting, InitialAxes(s.setting), lines);
        FileMetrics f = MeasureLoadedWave(w, accepted, s.params, s.Judging());
        // Metrics are taken before the move; only loaded wave files are kept.
        if (w.loaded && f.waveFile) keep(path, std::move(w));
        return f;
    };
    ReportWelds r;
    r.rows.reserve(files.size());
    MeasureFolder(job, cancel, [&r](std::vector<OverviewRow>&& batch) {
        for (OverviewRow& row : batch) r.rows.push_back(std::move(row));
    });
    r.waves.reserve(r.rows.size());
    // The lookup must happen before the name is cut to its base name, and waves stays indexed like
    // rows.
    for (OverviewRow& row : r.rows) {
        const auto it = kept.find(row.name);
        r.waves.push_back(it == kept.end() ? nullptr : it->second);
        row.name = BaseName(row.name);
    }
    JudgeRows(r.rows, s.limits, s.Judging());
    return r;
}

std::array<std::string, kOverviewColumns> ReportHeaders() {
    std::array<std::string, kOverviewColumns> h;
    for (int c = 0; c < kOverviewColumns; ++c) h[c] = English(ColumnCaptionId(c));
    return h;
}

// The figure columns are taken as the contiguous range kColArcTime..kColGaps. Any result other
// than Pass or NoLimits is marked, so unreadable and not-drawn welds are marked too.
std::array<ReportCell, kOverviewColumns> ReportCells(const OverviewRow& row) {
    std::array<ReportCell, kOverviewColumns> cells;
    cells[kColNumber].text = std::to_string(row.number);
    cells[kColFile].text = row.name;
    for (int c = kColArcTime; c <= kColGaps; ++c)
        cells[c] = {FigureText(row, c), CellFails(row, c)};
    const RowResult r = ResultOf(row);
    cells[kColResult] = {ResultText(r), r != RowResult::Pass && r != RowResult::NoLimits};
    return cells;
}

// The arguments are %1 total, %2 failing and %3 unreadable; a not-drawn weld counts in neither of
// the last two.
std::string ReportSummary(const std::vector<OverviewRow>& rows) {
    size_t failing = 0, unreadable = 0;
    for (const OverviewRow& r : rows) {
        const RowResult result = ResultOf(r);
        failing += result == RowResult::Fail;
        unreadable += result == RowResult::Unreadable;
    }
    return Filled(English(kTextFilled), {std::to_string(rows.size()), std::to_string(failing),
                                         std::to_string(unreadable)});
}

// Both sizes are raised to at least 1 so the loop always advances. Rows 25, first 10, later 8 give
// [0,10), [10,18), [18,25); rows 0 gives the single page [0,0).
std::vector<std::pair<size_t, size_t>> SplitRows(size_t rows, size_t first, size_t later) {
    first = std::max<size_t>(first, 1);
    later = std::max<size_t>(later, 1);
    std::vector<std::pair<size_t, size_t>> pages{{0, std::min(rows, first)}};
    for (size_t begin = pages.back().second; begin < rows; begin += later)
        pages.emplace_back(begin, std::min(rows, begin + later));
    return pages;
}

WeldPageText WeldPage(const OverviewRow& row, size_t count, const std::string& path,
                      const Limits& limits) {
    WeldPageText p;
    p.title = row.name;
    p.number = "Weld " + std::to_string(row.number) + " of " + std::to_string(count);
    p.path = path;
    const RowResult result = ResultOf(row);
    p.result = ResultText(result);
    p.fails = result != RowResult::Pass && result != RowResult::NoLimits;
    p.drawn = row.file.metrics.has_value();
    // Without metrics the page has only its heading fields: no metric, limit or reference lines.
    if (!row.file.metrics) return p;

    const WeldMetrics& m = *row.file.metrics;
    const std::array<std::string, kPanelRows> values = MetricsPanelValues(m);
    for (int r = 0; r < kPanelRows; ++r)
        p.metrics.push_back({English(kTextArcTime + r), values[r], {}, false});
    // Only set bounds get a line: "-" when the weld has no figure for it, and failing when the
    // verdict lists the key.
    for (int k = 0; k < kLimitCount; ++k) {
        const Bound& b = limits.bound[k];
        if (!b.Set()) continue;
        const std::optional<double> figure = LimitFigure(m, k);
        const bool fails =
            row.verdict && std::find(row.verdict->failed.begin(), row.verdict->failed.end(), k) !=
                               row.verdict->failed.end();
        p.limits.push_back({English(kTextLimitArcTime + k),
                            figure ? FormatFixed(*figure, LimitDecimals(k), 0) : std::string("-"),
                            BoundRangeText(b), fails});
    }
    // Only judged quantities get a line, and each is checked against the same REF_OUTSIDE_PCT
    // bound.
    if (const std::optional<ReferenceJudgement>& j = row.file.reference) {
        const auto& failed = row.verdict ? row.verdict->failedReference : std::vector<int>{};
        for (int q = 0; q < 3; ++q) {
            if (!j->quantity[q]) continue;
            const bool fails = std::find(failed.begin(), failed.end(), q) != failed.end();
            p.reference.push_back({English(kTextOutsideCurrent + q),
                                   FormatFixed(j->quantity[q]->outsidePct, 1, 0) + " %",
                                   BoundRangeText(limits.refOutsidePct), fails});
        }
        const double diff = j->arcTimeDiffMs;
        // A positive difference gets a '+' sign; this line has no limit and is never marked.
        p.reference.push_back({English(kTextArcTimeDiff),
                               (diff > 0 ? "+" : "") + FormatFixed(diff, 0, 0) + " ms",
                               {},
                               false});
    }
    return p;
}

ReportProgress::ReportProgress(size_t welds, std::ostream& err) : welds_(welds), err_(err) {}

void ReportProgress::Measured() {
    if (welds_ <= kQuietWelds) return;
    err_ << "varmonix: report: " << welds_ << " welds measured\n";
    err_.flush();
}

// Prints once the pages reach the next tenth, and always at the last page. With 40 welds, tenths
// fall at pages 4, 8 and so on. A jump from 3 to 9 prints once, and the loop advances nextTenth_
// past every tenth reached, here to 3.
void ReportProgress::PageDone(size_t done) {
    if (welds_ <= kQuietWelds) return;
    if (done < welds_ && done * 10 < nextTenth_ * welds_) return;
    while (nextTenth_ * welds_ <= done * 10) ++nextTenth_;
    err_ << "varmonix: report: " << done << " of " << welds_ << " weld pages\n";
    err_.flush();
}

}  // namespace vx
