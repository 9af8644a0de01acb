/*
 * Builds the metrics panel at fixed pixel positions: a title row with two tool buttons, kPanelRows
 * label and value rows for the whole weld, a note line, and a range page widget laid over the same
 * rows. ShowPage decides which of the two pages is visible and picks the matching title, note and
 * tooltip, and a pending notice replaces the note on either page. Show, Clear and ShowRange fill
 * in their values and then call ShowPage, so the visible page follows the last of these calls.
 * SetCaptions only stores texts and redraws the current page.
 */
#include "analysis/ui/metrics_panel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>

#include "common/text_table.h"
#include "common/ui/fonts.h"
#include "common/weld_common.h"
#include "settings/weld_wave_setting.h"

namespace vx {
namespace {

constexpr int kWidth = 218;
constexpr int kRowTop = 24;
constexpr int kRowHeight = 18;
// The range table: a column for the unit, then four of figures.
constexpr int kUnitWidth = 42;
// (218 - 42) / kRangeStats; with four statistics each column is 44 px, filling the 176 px exactly.
constexpr int kStatWidth = (kWidth - kUnitWidth) / kRangeStats;

// Every label is vertically centred and plain text, so file names and figures are never read as
// rich text.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& r, Qt::Alignment a) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setAlignment(a | Qt::AlignVCenter);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Row and StatCell are in the range page's own coordinates starting at 0, because range_ itself is
// placed at kRowTop.
QRect Row(int r) { return QRect(0, r * kRowHeight, kWidth, kRowHeight); }
QRect StatCell(int r, int k) {
    return QRect(kUnitWidth + k * kStatWidth, r * kRowHeight, kStatWidth, kRowHeight);
}

}  // namespace

MetricsPanel::MetricsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName("PnlMetrics");
    // Height: a 24 px title band, kPanelRows rows of 18 px, and 20 px for the note, which sits 2
    // px below the rows and is 16 high.
    resize(kWidth, kRowTop + kPanelRows * kRowHeight + 20);
    setFont(GothicFont(14, true));

    // The title leaves 98 px on the right for the overview button (70 wide at 122) and the
    // settings button (22 wide at 194).
    title_ = MakeLabel(this, "LblMetricsTitle", QRect(0, 0, kWidth - 98, 20), Qt::AlignLeft);
    title_->setFont(GothicFont(16, true));
    overview_ = new QToolButton(this);
    overview_->setObjectName("BtnOverview");
    overview_->setGeometry(kWidth - 96, 0, 70, 20);
    overview_->setFont(GothicFont(12, true));
    settings_ = new QToolButton(this);
    settings_->setObjectName("BtnAnalysisSet");
    settings_->setGeometry(kWidth - 24, 0, 22, 20);
    settings_->setText(QStringLiteral("..."));

    for (int r = 0; r < kPanelRows; ++r) {
        const int top = kRowTop + r * kRowHeight;
        labels_[r] = MakeLabel(this, QString("LblMetric%1").arg(r + 1),
                               QRect(0, top, 110, kRowHeight), Qt::AlignLeft);
        // Values start at 108, 2 px before the label's end, and are right-aligned.
        values_[r] = MakeLabel(this, QString("LblMetricValue%1").arg(r + 1),
                               QRect(108, top, kWidth - 110, kRowHeight), Qt::AlignRight);
    }
    note_ = MakeLabel(this, "LblMetricsNote",
                      QRect(0, kRowTop + kPanelRows * kRowHeight + 2, kWidth, 16), Qt::AlignLeft);
    note_->setFont(GothicFont(11));

    // The range page covers the eight rows: two rows of times, a heading and
    // three quantities, energy and arc time.
    range_ = new QWidget(this);
    range_->setObjectName("PnlMetricsRange");
    range_->setGeometry(0, kRowTop, kWidth, kPanelRows * kRowHeight);
    // Maps the RangeRow order to panel rows: cursors and span go to rows 0 and 1, energy and arc
    // time to rows 6 and 7. Row 2 holds the statistic headings and rows 3 to 5 the quantity table
    // built below. The array must follow the enum order.
    const int rowOf[kRangeRows] = {0, 1, 6, 7};
    for (int r = 0; r < kRangeRows; ++r) {
        rangeLabels_[r] =
            MakeLabel(range_, QString("LblRange%1").arg(r + 1), Row(rowOf[r]), Qt::AlignLeft);
        // The value starts 70 px in, leaving that much for the label on its left.
        QRect v = Row(rowOf[r]).adjusted(70, 0, 0, 0);
        rangeValues_[r] =
            MakeLabel(range_, QString("LblRangeValue%1").arg(r + 1), v, Qt::AlignRight);
    }
    for (int k = 0; k < kRangeStats; ++k) {
        statHeadings_[k] =
            MakeLabel(range_, QString("LblRangeStat%1").arg(k + 1), StatCell(2, k), Qt::AlignRight);
        statHeadings_[k]->setFont(GothicFont(12));
    }
    // One row per quantity at rows 3 to 5: the unit on the left, then one cell per statistic.
    for (int q = 0; q < 3; ++q) {
        quantities_[q] =
            MakeLabel(range_, QString("LblRangeUnit%1").arg(q + 1),
                      QRect(0, (3 + q) * kRowHeight, kUnitWidth, kRowHeight), Qt::AlignLeft);
        for (int k = 0; k < kRangeStats; ++k)
            stats_[q][k] = MakeLabel(range_, QString("LblRangeValue%1%2").arg(q + 1).arg(k + 1),
                                     StatCell(3 + q, k), Qt::AlignRight);
    }
    // Starts on the whole-weld page with empty values; titles and notes stay empty until
    // SetCaptions.
    ShowPage(false);
    Clear();
}

void MetricsPanel::SetCaptions(const WeldCommon& common) {
    auto text = [&common](int id) { return QString::fromStdString(common.LoadTextUtf8(id)); };
    wholeTitle_ = text(kTextMetricsTitle);
    rangeTitle_ = text(kTextRangeTitle);
    settings_->setToolTip(text(kTextAnalysisSettings));
    overview_->setText(text(kTextOverviewButton));
    overview_->setToolTip(text(kTextOverviewTitle) + QStringLiteral(" (Ctrl+T)"));
    for (int r = 0; r < kPanelRows; ++r) labels_[r]->setText(text(kTextArcTime + r));
    wholeNote_ = text(kTextEstimateNote);
    rangeNote_ = text(kTextRangeNote);
    wholeNoteTip_ = text(kTextEstimateExplained);
    rangeNoteTip_ = text(kTextRangeNoteExplained);
    // Rows 4 and 5 carry the estimate explanation as their tooltip, like the note itself.
    for (QLabel* l : {labels_[4], labels_[5], values_[4], values_[5]}) l->setToolTip(wholeNoteTip_);

    rangeLabels_[kRangeCursors]->setText(text(kTextRangeCursors));
    rangeLabels_[kRangeSpan]->setText(text(kTextRangeSpan));
    rangeLabels_[kRangeEnergy]->setText(text(kTextArcTime + 5));  // "Arc energy"
    rangeLabels_[kRangeArcTime]->setText(text(kTextArcTime));
    for (int k = 0; k < kRangeStats; ++k) statHeadings_[k]->setText(text(kTextStatMean + k));
    const int units[3] = {kTextUnitAmpere, kTextUnitVolt, kTextUnitMeterPerMinute};
    const int names[3] = {kTextCurrent, kTextVoltage, kTextWireFeedSpeed};
    for (int q = 0; q < 3; ++q) {
        quantities_[q]->setText(text(units[q]));
        quantities_[q]->setToolTip(text(names[q]));
    }
    rangeValues_[kRangeEnergy]->setToolTip(rangeNoteTip_);
    // Redrawing the current page applies the new title and note to whichever page is visible.
    ShowPage(RangeShown());
}

void MetricsPanel::ShowPage(bool range) {
    for (int r = 0; r < kPanelRows; ++r) {
        labels_[r]->setVisible(!range);
        values_[r]->setVisible(!range);
    }
    range_->setVisible(range);
    title_->setText(range ? rangeTitle_ : wholeTitle_);
    // A notice takes the note's place while it lasts, in a font small enough
    // for the line (file names can be long).
    int px = 11;
    if (!notice_.isEmpty())
        while (px > 8 && QFontMetrics(GothicFont(px)).horizontalAdvance(notice_) > kWidth) --px;
    note_->setFont(GothicFont(px));
    note_->setText(!notice_.isEmpty() ? notice_ : range ? rangeNote_ : wholeNote_);
    note_->setToolTip(!notice_.isEmpty() ? notice_ : range ? rangeNoteTip_ : wholeNoteTip_);
}

void MetricsPanel::ShowNotice(const QString& text) {
    notice_ = text;
    ShowPage(RangeShown());
}

// isHidden reflects the page's own flag, so the answer holds even while the whole panel is not
// shown.
bool MetricsPanel::RangeShown() const { return !range_->isHidden(); }

void MetricsPanel::Show(const WeldMetrics& m) {
    const auto v = MetricsPanelValues(m);
    for (int r = 0; r < kPanelRows; ++r) values_[r]->setText(QString::fromStdString(v[r]));
    // Showing a weld always returns to the whole-weld page, even when the range page was up.
    ShowPage(false);
}

void MetricsPanel::Clear() {
    // Only the whole-weld values are emptied; the range labels keep their last texts, hidden.
    for (QLabel* l : values_) l->clear();
    ShowPage(false);
}

void MetricsPanel::ShowRange(const RangePanelText& r) {
    auto set = [](QLabel* l, const std::string& s) { l->setText(QString::fromStdString(s)); };
    set(rangeValues_[kRangeCursors], r.cursors);
    set(rangeValues_[kRangeSpan], r.span);
    set(rangeValues_[kRangeEnergy], r.energy);
    set(rangeValues_[kRangeArcTime], r.arcTime);
    for (int q = 0; q < 3; ++q)
        for (int k = 0; k < kRangeStats; ++k) set(stats_[q][k], r.stats[q][k]);
    ShowPage(true);
}

}  // namespace vx
