/*
 * Writes a multi-page A4 landscape PDF report on many wave files without a window. Run expands the
 * paths, measures every weld, splits the overview table into pages, then paints the overview pages
 * (the first one with a trend of the kColCurrent column and its control figures) and one page per
 * weld with its fitted chart and a figures column. The PDF streams through AtomicDevice into an
 * AtomicFile that is committed only after the last page, so a stop signal or a write error leaves
 * no output. The exit status is 0 only when every file was read.
 */
#include "app/ui/report_run.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <atomic>
#include <csignal>
#include <optional>
#include <ostream>

#include "analysis/control_chart.h"
#include "analysis/limit_edit.h"
#include "analysis/metrics_run.h"
#include "analysis/report.h"
#include "analysis/ui/trend_chart.h"
#include "app/ui/chart_picture.h"
#include "app/ui/headless.h"
#include "app/version.h"
#include "common/atomic_file.h"
#include "common/output_status.h"
#include "common/text_table.h"
#include "common/ui/fonts.h"
#include "common/ui/qt_text.h"
#include "common/ui/verdict_colors.h"
#include "common/ui/whole_text.h"
#include "session/reference_view.h"
#include "wavefile/wave_csv.h"

namespace vx {
namespace {

// A4 landscape in points, the painter's unit at 72 dpi.
constexpr int kPageW = 842;
constexpr int kPageH = 595;
constexpr int kMargin = 28;
constexpr int kContentW = kPageW - 2 * kMargin;
// The footer sits 6 points into the bottom margin, at y = 595 - 28 + 6 = 573.
constexpr int kFooterY = kPageH - kMargin + 6;
constexpr int kRowH = 13;
constexpr int kTrendTop = 104;
constexpr int kTrendH = 160;
constexpr int kControlH = 14;  // the control-chart figures under the trend
// On the first overview page the table starts below the trend and its figures: 104 + 160 + 14 + 14
// = 292.
constexpr int kFirstTableTop = kTrendTop + kTrendH + kControlH + 14;
constexpr int kLaterTableTop = kMargin + 60;  // below the title, paths and summary
// Table rows end at 595 - 28 - 8 = 559, clear of the footer at 573.
constexpr int kTableBottom = kPageH - kMargin - 8;

// Overview table column widths, in table order; together within kContentW.
// The report's welds are not judged against a reference: no column for it.
constexpr int kColumnW[kOverviewColumns] = {34, 136, 64, 58, 58, 86, 62, 68, 52, 46, 42, 0, 64};

// Set by Ctrl+C or a kill: the report stops and nothing is written. Lock-free,
// so the signal handler may set it.
std::atomic<bool> gStop{false};
// A signal handler may only touch lock-free atomics, so the build fails rather than allowing a
// locking one.
static_assert(std::atomic<bool>::is_always_lock_free);
// The handler only sets the flag; the measuring and page loops poll it.
extern "C" void OnStopSignal(int) { gStop = true; }

// The stop signals lead to gStop for as long as this lives.
class StopOnSignals {
  public:
    StopOnSignals() {
        // Cleared first, so a stop from an earlier run does not end this one.
        gStop = false;
        // The previous handlers are kept so the destructor can put them back.
        sigint_ = std::signal(SIGINT, OnStopSignal);
        sigterm_ = std::signal(SIGTERM, OnStopSignal);
    }
    ~StopOnSignals() {
        std::signal(SIGINT, sigint_);
        std::signal(SIGTERM, sigterm_);
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

  private:
    void (*sigint_)(int) = nullptr;
    void (*sigterm_)(int) = nullptr;
};

const QColor kGrey(110, 110, 110);
const QColor kControlTextColor(0, 100, 100);  // as the trend draws its control lines

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
// Report texts are taken at the kEnglish offset of each text id, whatever language the settings
// hold.
QString English(int id) { return Q(std::string(LoadStrUtf8(id + kEnglish))); }

// The PDF's bytes go into the atomic file as they come, so a report of
// thousands of pages is never held whole; pieces keep the calls few.
class AtomicDevice : public QIODevice {
  public:
    // It opens itself write-only at once, so QPdfWriter can write to it without opening it.
    explicit AtomicDevice(AtomicFile& file) : file_(file) { open(QIODevice::WriteOnly); }
    // Throws the first write error.
    void Finish() {
        // Writes the last piece, which is under 1 MiB, before any stored error is thrown.
        Flush();
        if (error_) throw *error_;
    }

  protected:
    // Write-only: any read fails.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // After the first failure every write fails, so no later bytes reach the file.
        if (error_) return -1;
        pending_.append(data, static_cast<size_t>(size));
        // Bytes gather until 1 MiB (1 << 20 = 1048576) and then go to the file in one write.
        if (pending_.size() >= (size_t{1} << 20)) Flush();
        return error_ ? -1 : size;
    }

  private:
    // The error is stored rather than thrown from inside the PDF writer's writes; Finish throws it
    // later.
    void Flush() {
        if (error_ || pending_.empty()) return;
        try {
            file_.Write(pending_);
        } catch (const FileWriteError& e) {
            error_ = e;
        }
        // Cleared even after a failure, so the buffer never grows past one piece.
        pending_.clear();
    }
    AtomicFile& file_;
    std::string pending_;
    std::optional<FileWriteError> error_;
};

// Only the family and weight come from GothicFont; the size is then set to fractional points, such
// as 7.5 for table headers.
QFont Font(double points, bool bold = false) {
    QFont f = GothicFont(12, bold);
    f.setPointSizeF(points);
    return f;
}

void Text(QPainter& p, const QRectF& r, const QString& s, double points, bool bold = false,
          QColor color = Qt::black, int align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(Font(points, bold));
    p.setPen(color);
    // Text too wide for the rectangle loses its middle, so long paths keep both their start and
    // their end.
    const QString shown = QFontMetricsF(p.font()).elidedText(s, Qt::ElideMiddle, r.width());
    p.drawText(r, align, shown);
}

// A file name in its table cell, whole: in a smaller font, or on two lines
// of one, rather than shortened.
void WholeName(QPainter& p, const QRectF& r, const QString& s, double points, QColor color) {
    const WholeText t = LayOutWhole(s, Font(points), r.width(), r.height(), 3, p.device());
    p.setPen(color);
    // The laid-out lines are centred vertically in the cell by their total height.
    DrawWhole(p, t, QPointF(r.left(), r.top() + (r.height() - t.Height()) / 2));
}

void Footer(QPainter& p, int page, int pages) {
    // The version takes the left half of the content width and the page count the right half, each
    // 786 / 2 = 393 wide.
    Text(p, QRectF(kMargin, kFooterY, kContentW / 2, 12), kProgramVersionText, 7, false, kGrey);
    Text(p, QRectF(kMargin + kContentW / 2, kFooterY, kContentW / 2, 12),
         QStringLiteral("Page %1 of %2").arg(page).arg(pages), 7, false, kGrey,
         Qt::AlignRight | Qt::AlignVCenter);
}

class ReportWriter {
  public:
    ReportWriter(const CommandLine& cl, const std::string& settingsPath, std::ostream& err)
        : cl_(cl), settingsPath_(settingsPath), err_(err) {}
    int Run();

  private:
    void OverviewPage(size_t page, std::pair<size_t, size_t> rows);
    void TableRows(int top, std::pair<size_t, size_t> rows);
    void WeldPageDrawn(size_t i);
    void ChartOf(size_t i, const QRect& area, bool drawn);
    // The wave weld i's page draws: as measured, or read again when it was
    // not kept; null when it is not drawn.
    std::shared_ptr<const LoadedWave> WaveOf(size_t i);
    void FiguresColumn(const WeldPageText& t, const QRect& area);

    const CommandLine& cl_;
    std::string settingsPath_;
    std::ostream& err_;
    MetricsContext settings_;
    std::vector<std::string> files_;
    std::vector<OverviewRow> rows_;
    std::vector<std::shared_ptr<const LoadedWave>> waves_;
    std::vector<std::pair<size_t, size_t>> overviewPages_;
    // Known before any page is painted, because every footer shows "Page n of N".
    int pages_ = 0;
    // Set only while Run paints; it points at Run's local painter.
    QCPPainter* p_ = nullptr;
    std::unique_ptr<ChartPicture> picture_;
    LineList lines_;  // scratch of the files read again
};

int ReportWriter::Run() {
    AtomicFile file(cl_.outPath);  // an output that cannot be written fails before any work
    settings_ = LoadMetricsContext(settingsPath_);
    // allRead starts from path expansion and later also requires every measured row to be
    // readable.
    bool allRead = ExpandPaths(cl_.files, settings_.accepted, files_, err_);
    if (files_.empty()) {
        err_ << "varmonix: no wave files to report\n";
        return 1;
    }
    // Stop signals are caught from here on, while measuring and painting; earlier they keep their
    // previous handlers.
    const StopOnSignals stop;
    const auto stopped = [this] {
        if (!gStop) return false;
        err_ << "varmonix: report stopped, nothing written\n";
        return true;
    };
    ReportProgress progress(files_.size(), err_);
    // Measuring polls gStop itself, so a stop is reported just after it returns.
    ReportWelds welds = MeasureReportWelds(files_, settings_, gStop);
    rows_ = std::move(welds.rows);
    waves_ = std::move(welds.waves);
    if (stopped()) return 1;
    progress.Measured();
    for (const OverviewRow& r : rows_) allRead = allRead && r.file.readable;

    // One row is left for the header: (559 - 292) / 13 - 1 = 19 body rows on the first page, and
    // (559 - 88) / 13 - 1 = 35 on later pages.
    const int firstRows = (kTableBottom - kFirstTableTop) / kRowH - 1;
    const int laterRows = (kTableBottom - kLaterTableTop) / kRowH - 1;
    overviewPages_ = SplitRows(rows_.size(), firstRows, laterRows);
    // One page per weld follows the overview pages, e.g. 50 welds give 3 overview pages (19 + 35 ≥
    // 50 needs 2 only if SplitRows packs them so) plus 50.
    pages_ = static_cast<int>(overviewPages_.size() + rows_.size());

    // One chart picture serves every weld page; Show replaces its contents each time.
    picture_ = std::make_unique<ChartPicture>();
    AtomicDevice device(file);
    QPdfWriter pdf(&device);
    // At 72 dpi one painter unit is one point, which is what the kPage, kMargin and row constants
    // assume.
    pdf.setResolution(72);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    pdf.setTitle(QStringLiteral("Weld report"));
    pdf.setCreator(QStringLiteral("Varmonix"));
    QCPPainter painter(&pdf);
    // Vector mode lets the chart library draw lines into the PDF rather than bitmaps.
    painter.setMode(QCPPainter::pmVectorized);
    p_ = &painter;
    for (size_t k = 0; k < overviewPages_.size(); ++k) {
        // The painter begins on the first page, so only later pages need newPage.
        if (k > 0) pdf.newPage();
        OverviewPage(k, overviewPages_[k]);
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        // Stops are checked before each weld page only; the overview pages are painted without a
        // check.
        if (stopped()) return 1;  // the atomic file leaves nothing behind
        pdf.newPage();
        WeldPageDrawn(i);
        progress.PageDone(i + 1);
    }
    // Ending the painter writes the PDF's tail into the device; Finish then throws any write error
    // before Commit, so a failed write is never committed.
    painter.end();
    p_ = nullptr;
    device.Finish();
    file.Commit();
    // The report is still written when some file could not be read, but the status is then 1.
    return allRead ? 0 : 1;
}

void ReportWriter::OverviewPage(size_t page, std::pair<size_t, size_t> rows) {
    QPainter& p = *p_;
    Text(p, QRectF(kMargin, kMargin, kContentW * 0.7, 22), QStringLiteral("Weld report"), 16, true);
    Text(p, QRectF(kMargin + kContentW * 0.7, kMargin, kContentW * 0.3, 22),
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")), 9, false, kGrey,
         Qt::AlignRight | Qt::AlignVCenter);
    QStringList paths;
    for (const std::string& f : cl_.files) paths << FromNativePath(f);
    Text(p, QRectF(kMargin, kMargin + 24, kContentW, 13), paths.join(QStringLiteral(", ")), 8,
         false, kGrey);
    QString summary = Q(ReportSummary(rows_));
    // Tells the reader that no limits were set, so no weld could fail on them.
    if (!settings_.limits.AnySet()) summary += QStringLiteral("; no quality limits set");
    Text(p, QRectF(kMargin, kMargin + 38, kContentW, 14), summary, 10);

    int top = kLaterTableTop;
    // Only the first overview page carries the trend chart.
    if (page == 0) {
        Text(p, QRectF(kMargin, kTrendTop - 16, kContentW, 14),
             English(kTextTrend) + QStringLiteral(": ") + English(kTextLimitArcTime + 1), 10, true);
        TrendChart trend;
        // The trend widget gets the size it is painted at before its contents are set.
        trend.resize(kContentW, kTrendH);
        trend.SetTitles(English(kTextColumnNumber), English(kTextLimitArcTime + 1));
        const Bound& limit = settings_.limits.bound[LimitKeyOfColumn(kColCurrent)];
        trend.SetLimit(limit);
        std::vector<TrendPoint> points = TrendPoints(rows_, kColCurrent);
        std::vector<double> values;
        for (const TrendPoint& t : points) values.push_back(t.value);
        // The control figures are computed from the trend points' values against the same limit
        // the trend shows.
        const ControlFigures control = ComputeControlFigures(values, limit);
        trend.SetControl(control);
        trend.SetPoints(std::move(points));
        p.save();
        // The trend paints from its own origin, so the painter is moved to its place on the page
        // and restored after.
        p.translate(kMargin, kTrendTop);
        trend.PaintInto(*p_, QSize(kContentW, kTrendH));
        p.restore();
        Text(p, QRectF(kMargin, kTrendTop + kTrendH + 2, kContentW, kControlH),
             Q(ControlFiguresText(control, LimitDecimals(LimitKeyOfColumn(kColCurrent)))), 8, false,
             kControlTextColor);
        // With the trend drawn, the table starts lower on this page.
        top = kFirstTableTop;
    }
    TableRows(top, rows);
    Footer(p, static_cast<int>(page) + 1, pages_);
}

void ReportWriter::TableRows(int top, std::pair<size_t, size_t> rows) {
    QPainter& p = *p_;
    const std::array<std::string, kOverviewColumns> headers = ReportHeaders();
    const auto row = [&](int y, const auto& cellAt, bool header) {
        double x = kMargin;
        for (int c = 0; c < kOverviewColumns; ++c) {
            if (kColumnW[c] == 0) continue;
            const auto [text, fails] = cellAt(c);
            // File and result cells read left to right; the numeric cells line up on the right.
            const int align = (c == kColFile || c == kColResult ? Qt::AlignLeft : Qt::AlignRight) |
                              Qt::AlignVCenter;
            // Each cell leaves 2 points on the left and 4 on the right of its column width.
            const QRectF cell(x + 2, y, kColumnW[c] - 6, kRowH);
            const QColor color = fails ? kFailColor : Qt::black;
            // Body file names are never shortened; headers and other cells may lose their middle.
            if (c == kColFile && !header)
                WholeName(p, cell, Q(text), 8, color);
            else
                Text(p, cell, Q(text), header ? 7.5 : 8, header, color, align);
            x += kColumnW[c];
        }
    };
    row(
        top,
        [&](int c) {
            return ReportCell{headers[c], false};
        },
        true);
    p.setPen(QPen(kGrey, 0.5));
    // A 0.5-point rule under the header row spans the content width.
    p.drawLine(QPointF(kMargin, top + kRowH), QPointF(kMargin + kContentW, top + kRowH));
    int y = top + kRowH + 1;
    for (size_t i = rows.first; i < rows.second; ++i, y += kRowH) {
        const std::array<ReportCell, kOverviewColumns> cells = ReportCells(rows_[i]);
        // Shading counts from the page's first row, so each page starts with an unshaded row and
        // shades every second one.
        if ((i - rows.first) % 2 == 1)
            p.fillRect(QRectF(kMargin, y, kContentW, kRowH), QColor(242, 242, 242));
        row(
            y, [&](int c) { return cells[c]; }, false);
    }
}

void ReportWriter::WeldPageDrawn(size_t i) {
    QPainter& p = *p_;
    const OverviewRow& row = rows_[i];
    const WeldPageText t = WeldPage(row, rows_.size(), files_[i], settings_.limits);
    Text(p, QRectF(kMargin, kMargin, kContentW * 0.7, 22), Q(t.title), 14, true);
    Text(p, QRectF(kMargin + kContentW * 0.7, kMargin, kContentW * 0.3, 22), Q(t.number), 9, false,
         kGrey, Qt::AlignRight | Qt::AlignVCenter);
    Text(p, QRectF(kMargin, kMargin + 22, kContentW, 12), FromNativePath(t.path), 8, false, kGrey);

    // The figures column starts at x = 28 + 612 = 640; the chart gets 640 - 28 - 16 = 596 points
    // and the column 842 - 28 - 640 = 174.
    constexpr int kColumnX = kMargin + 612;
    ChartOf(i, QRect(kMargin, kMargin + 42, kColumnX - kMargin - 16, 470), t.drawn);
    FiguresColumn(t, QRect(kColumnX, kMargin + 42, kPageW - kMargin - kColumnX, 470));
    // Weld pages are numbered after the overview pages: weld i is on page overview count + i + 1.
    Footer(p, static_cast<int>(overviewPages_.size() + i) + 1, pages_);
}

std::shared_ptr<const LoadedWave> ReportWriter::WaveOf(size_t i) {
    std::shared_ptr<const LoadedWave> wave = waves_[i];
    // Releasing the kept wave after its one use lets its memory go as the pages are drawn.
    waves_[i].reset();  // each page is drawn once
    if (!wave) {
        auto again = std::make_shared<LoadedWave>(
            LoadWave(files_[i], settings_.setting, InitialAxes(settings_.setting), lines_));
        // A reload that fails returns null, and the page then shows the placeholder instead of a
        // chart.
        if (again->loaded) wave = std::move(again);
    }
    return wave;
}

void ReportWriter::ChartOf(size_t i, const QRect& area, bool drawn) {
    QPainter& p = *p_;
    const OverviewRow& row = rows_[i];
    bool shown = false;
    if (drawn && row.file.waveFile) {
        if (const std::shared_ptr<const LoadedWave> wave = WaveOf(i)) {
            shown = true;
            SayDrawingMessages(*wave, settingsPath_, err_);
            // Each page shows its whole weld, whatever the settings' time scale,
            // with the band of the reference in use.
            PictureScene scene = FittedSceneOf(*wave, PictureFileName(files_[i]));
            // Bands are drawn only when the settings judge against a reference and the weld has
            // metrics.
            if (const Reference* ref = settings_.Judging(); ref && row.file.metrics)
                scene.bands = JudgeWave(*ref, *wave, *row.file.metrics, settings_.params).bands;
            picture_->Show(scene);
            p.save();
            p.translate(area.topLeft());
            // The picture keeps its proportions; it sits at the top.
            const QSize natural = ChartPicture::NaturalSize();
            // The scale is the one PaintFitted will use, so the target's height is cut to the
            // picture's own; the chart then sits at the top of the 596 × 470 area, with no empty
            // band above it.
            const double scale = std::min(double(area.width()) / natural.width(),
                                          double(area.height()) / natural.height());
            picture_->PaintFitted(*p_,
                                  QSize(area.width(), static_cast<int>(natural.height() * scale)));
            p.restore();
        }
    }
    // Without a chart the area gets a grey frame with the row's result text, or the not-drawn text
    // when the result is empty.
    if (!shown) {
        p.setPen(QPen(kGrey, 0.5));
        p.drawRect(area);
        const QString why = Q(ReportCells(row)[kColResult].text);
        Text(p, area, why.isEmpty() ? English(kTextNotDrawn) : why, 12, false, kGrey,
             Qt::AlignCenter);
    }
}

void ReportWriter::FiguresColumn(const WeldPageText& t, const QRect& area) {
    QPainter& p = *p_;
    double y = area.top();
    const auto line = [&](const ReportLine& l, double points) {
        const QColor color = l.fails ? kFailColor : Qt::black;
        Text(p, QRectF(area.left(), y, area.width() * 0.58, 14), Q(l.label), points, false, color);
        Text(p, QRectF(area.left() + area.width() * 0.58, y, area.width() * 0.42, 14), Q(l.value),
             points, l.fails, color, Qt::AlignRight | Qt::AlignVCenter);
        y += 14;
        if (!l.limit.empty()) {
            Text(p, QRectF(area.left() + 8, y, area.width() - 8, 11),
                 QStringLiteral("limit ") + Q(l.limit), 7, false, kGrey);
            y += 12;
        }
    };
    if (!t.result.empty()) {
        Text(p, QRectF(area.left(), y, area.width(), 24), Q(t.result), 18, true,
             t.fails ? kFailColor : kPassColor);
        // The result heading takes 32 points, leaving 8 below its 24-point text.
        y += 32;
    }
    if (!t.metrics.empty()) {
        Text(p, QRectF(area.left(), y, area.width(), 16), English(kTextMetricsTitle), 11, true);
        y += 20;
        for (const ReportLine& l : t.metrics) line(l, 9);
        Text(p, QRectF(area.left(), y, area.width(), 12), English(kTextEstimateNote), 7, false,
             kGrey);
        y += 22;
    }
    if (!t.limits.empty()) {
        Text(p, QRectF(area.left(), y, area.width(), 16), English(kTextLimitsTitle), 11, true);
        y += 20;
        for (const ReportLine& l : t.limits) line(l, 9);
        y += 8;
    }
    if (!t.reference.empty()) {
        Text(p, QRectF(area.left(), y, area.width(), 16), English(kTextReferenceTitle), 11, true);
        y += 20;
        for (const ReportLine& l : t.reference) line(l, 9);
    }
}

}  // namespace

int RunReport(const CommandLine& cl, const std::string& settingsPath, std::ostream& err) {
    // Write errors get the same "cannot write" line as the render mode, and status 1; other
    // exceptions are left to GuardedRun.
    return GuardedRun(err, [&] {
        try {
            ReportWriter w(cl, settingsPath, err);
            return w.Run();
        } catch (const FileWriteError& e) {
            err << "varmonix: cannot write " << e.Path() << ": " << e.Reason() << '\n';
            return 1;
        }
    });
}

}  // namespace vx
