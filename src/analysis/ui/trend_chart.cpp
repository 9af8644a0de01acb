/*
 * Wraps a QCustomPlot holding four graphs (grey connecting line, passing points, failing points,
 * selection rings) and five horizontal line items (two limits, three control lines). Every setter
 * stores its input and ends in Rescale, which fits the y range to points, limits and control
 * lines, fits the x range to the first and last point, and queues a replot. SetSelected rebuilds
 * the rings from the stored points, so SetPoints calls it again with the kept selection. Points
 * must be ordered by x: the graphs are given them as already sorted, the x range reads only the
 * ends, and picking searches them by x.
 */
#include "analysis/ui/trend_chart.h"

#include <qcustomplot.h>

#include <QDateTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/ui/fonts.h"
#include "common/ui/verdict_colors.h"

namespace vx {
namespace {

const QColor kPointColor(30, 90, 200);  // a weld within its limits
const QColor kSelectColor(255, 150, 0);
const QColor kControlColor(0, 120, 120);  // apart from the limits' red and the points' blue

QCPItemStraightLine* LimitLine(QCustomPlot* plot) {
    auto* l = new QCPItemStraightLine(plot);
    l->setPen(QPen(kFailColor, 1.5, Qt::DashLine));
    l->setSelectable(false);
    l->setVisible(false);
    return l;
}

QCPGraph* ScatterGraph(QCustomPlot* plot, const QColor& color, QCPScatterStyle::ScatterShape s,
                       double size) {
    QCPGraph* g = plot->addGraph();
    g->setLineStyle(QCPGraph::lsNone);
    g->setScatterStyle(QCPScatterStyle(s, color, color, size));
    g->setPen(QPen(color));
    return g;
}

}  // namespace

TrendChart::TrendChart(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    setObjectName("ChtTrend");
    plot_->setObjectName("ChtTrendPlot");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plot_);
    plot_->setInteractions({});
    plot_->setNoAntialiasingOnDrag(true);
    const QFont font = GothicFont(12);
    plot_->xAxis->setTickLabelFont(font);
    plot_->yAxis->setTickLabelFont(font);
    plot_->xAxis->setLabelFont(font);
    plot_->yAxis->setLabelFont(font);
    // Forcing the flag to true makes SetDateAxis(false) get past its early return and install the
    // whole-number ticker.
    dateAxis_ = true;
    SetDateAxis(false);

    // In QCustomPlot, graphs added later draw over earlier ones, so this order keeps the line
    // under the points and the rings on top.
    line_ = plot_->addGraph();
    line_->setPen(QPen(QColor(150, 150, 150), 1));
    line_->setLineStyle(QCPGraph::lsLine);
    passing_ = ScatterGraph(plot_, kPointColor, QCPScatterStyle::ssDisc, 6);
    failing_ = ScatterGraph(plot_, kFailColor, QCPScatterStyle::ssDisc, 8);
    selected_ = plot_->addGraph();
    selected_->setLineStyle(QCPGraph::lsNone);
    selected_->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kSelectColor, 2.5), Qt::NoBrush, 14));
    minLine_ = LimitLine(plot_);
    maxLine_ = LimitLine(plot_);
    for (size_t k = 0; k < controlLines_.size(); ++k) {
        auto* l = new QCPItemStraightLine(plot_);
        // Index 1 is the mean in controlLines_ order (LCL, mean, UCL), so only it is solid.
        l->setPen(QPen(kControlColor, 1, k == 1 ? Qt::SolidLine : Qt::DashDotLine));
        l->setSelectable(false);
        l->setVisible(false);
        controlLines_[k] = l;
    }
    connect(plot_, &QCustomPlot::mousePress, this, [this](QMouseEvent* e) { OnMousePress(e); });
    Rescale();
}

TrendChart::~TrendChart() = default;

QWidget* TrendChart::Surface() const { return plot_; }

void TrendChart::SetTitles(const QString& number, const QString& value) {
    plot_->xAxis->setLabel(number);
    plot_->yAxis->setLabel(value);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TrendChart::SetDateAxis(bool dates) {
    if (dates == dateAxis_) return;
    dateAxis_ = dates;
    if (dates) {
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd\nHH:mm"));
        ticker->setDateTimeSpec(Qt::LocalTime);
        plot_->xAxis->setTicker(ticker);
    } else {
        // Weld numbers are whole.
        QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
        ticker->setTickStep(1);
        // ssMultiples lets the ticker step by whole multiples of 1 when one tick per weld would
        // crowd the axis.
        ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        plot_->xAxis->setTicker(ticker);
    }
    Rescale();
}

void TrendChart::SetPoints(std::vector<TrendPoint> points) {
    points_ = std::move(points);
    QVector<double> x, y, fx, fy, px, py;
    x.reserve(static_cast<qsizetype>(points_.size()));
    y.reserve(static_cast<qsizetype>(points_.size()));
    for (const TrendPoint& p : points_) {
        x << p.x;
        y << p.value;
        (p.fails ? fx : px) << p.x;
        (p.fails ? fy : py) << p.value;
    }
    // The true flag tells QCustomPlot the keys are sorted; the passing and failing subsets keep
    // that order too.
    line_->setData(x, y, true);
    passing_->setData(px, py, true);
    failing_->setData(fx, fy, true);
    SetSelected(selection_);  // the points under the rings may have moved
    Rescale();
}

void TrendChart::SetLimit(const Bound& b) {
    limit_ = b;
    minLine_->setVisible(b.min.has_value());
    maxLine_->setVisible(b.max.has_value());
    if (b.min) {
        // Two points with x 0 and 1 at the same y give an endless horizontal line, independent of
        // the x range.
        minLine_->point1->setCoords(0, *b.min);
        minLine_->point2->setCoords(1, *b.min);
    }
    if (b.max) {
        maxLine_->point1->setCoords(0, *b.max);
        maxLine_->point2->setCoords(1, *b.max);
    }
    Rescale();
}

void TrendChart::SetControl(const ControlFigures& c) {
    control_ = c;
    const std::optional<double> at[3] = {c.lcl, c.mean, c.ucl};
    for (size_t k = 0; k < controlLines_.size(); ++k) {
        // The mean alone says little on a chart that shows the points.
        const bool shown = at[k] && std::isfinite(*at[k]) && c.s;
        controlLines_[k]->setVisible(shown);
        if (!shown) continue;
        controlLines_[k]->point1->setCoords(0, *at[k]);
        controlLines_[k]->point2->setCoords(1, *at[k]);
    }
    Rescale();
}

void TrendChart::SetSelected(const std::vector<int>& numbers) {
    selection_ = numbers;
    // Sorting allows the binary search per point below.
    std::sort(selection_.begin(), selection_.end());
    QVector<double> sx, sy;
    for (const TrendPoint& p : points_)
        if (std::binary_search(selection_.begin(), selection_.end(), p.number)) {
            sx << p.x;
            sy << p.value;
        }
    selected_->setData(sx, sy, true);
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void TrendChart::Rescale() {
    // Start empty (lo = +inf, hi = -inf); if nothing finite widens it, the range falls back to 0
    // to 1.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const TrendPoint& p : points_) {
        lo = std::min(lo, p.value);
        hi = std::max(hi, p.value);
    }
    for (const std::optional<double>& v : {limit_.min, limit_.max, control_.lcl, control_.ucl})
        if (v && std::isfinite(*v)) {
            lo = std::min(lo, *v);
            hi = std::max(hi, *v);
        }
    if (!std::isfinite(lo)) {
        lo = 0;
        hi = 1;
    }
    // For values 10 to 20 the margin is 0.8, giving 9.2 to 20.8; for a single value of 50 it is
    // max(1, 2.5) = 2.5, giving 47.5 to 52.5.
    const double margin = hi > lo ? (hi - lo) * 0.08 : std::max(1.0, std::abs(hi) * 0.05);
    plot_->yAxis->setRange(lo - margin, hi + margin);
    if (dateAxis_) {
        // With no points the date axis is centred on the current time.
        const double now = static_cast<double>(QDateTime::currentSecsSinceEpoch());
        const double first = points_.empty() ? now : points_.front().x;
        const double last = points_.empty() ? now : points_.back().x;
        // Welds of one instant still get an hour around them.
        const double pad = last > first ? (last - first) * 0.03 : 1800;
        plot_->xAxis->setRange(first - pad, last + pad);
    } else {
        const double first = points_.empty() ? 1 : points_.front().x;
        const double last = points_.empty() ? 1 : points_.back().x;
        // A lone weld 7 gives 6.5 to 8.5, welds 3 to 10 give 2.5 to 10.5, and no points give 0.5
        // to 2.5.
        plot_->xAxis->setRange(first - 0.5, std::max(last, first + 1) + 0.5);
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

std::optional<QPoint> TrendChart::PointPixel(int number) const {
    const auto it = std::find_if(points_.begin(), points_.end(),
                                 [number](const TrendPoint& p) { return p.number == number; });
    if (it == points_.end()) return std::nullopt;
    const QPointF px(plot_->xAxis->coordToPixel(it->x), plot_->yAxis->coordToPixel(it->value));
    // coordToPixel gives pixels within plot_, which mapTo turns into this widget's coordinates.
    return plot_->mapTo(this, px.toPoint());
}

void TrendChart::ReplotNow() { plot_->replot(QCustomPlot::rpImmediateRefresh); }

void TrendChart::PaintInto(QCPPainter& p, QSize size) {
    plot_->toPainter(&p, size.width(), size.height());
}

void TrendChart::OnMousePress(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || points_.empty()) return;
    const QPointF at = e->position();
    // Only the points near the click's place along the axis can be near it.
    const double key = plot_->xAxis->pixelToCoord(at.x());
    // The key width that kPickRadius pixels cover, widened by half; abs keeps it positive on a
    // reversed axis. At 2 pixels per weld the window is 4 * 1.5 = 6 welds either side.
    const double span = std::abs(plot_->xAxis->pixelToCoord(at.x() + kPickRadius) - key) * 1.5;
    // Skips, by binary search on x, every point left of the window; this needs points_ sorted by
    // x.
    auto it = std::lower_bound(points_.begin(), points_.end(), key - span,
                               [](const TrendPoint& p, double k) { return p.x < k; });
    // Only points within kPickRadius pixels can win; a point 5 px across and 3 px up scores 34
    // against 64, and with <= a tie goes to the later point.
    double best = kPickRadius * kPickRadius;
    std::optional<int> hit;
    for (; it != points_.end() && it->x <= key + span; ++it) {
        const double dx = plot_->xAxis->coordToPixel(it->x) - at.x();
        const double dy = plot_->yAxis->coordToPixel(it->value) - at.y();
        if (dx * dx + dy * dy <= best) {
            best = dx * dx + dy * dy;
            hit = it->number;
        }
    }
    if (hit) emit PointClicked(*hit);
}

}  // namespace vx
