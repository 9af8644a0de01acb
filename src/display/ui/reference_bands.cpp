/*
 * Draws reference bands on a QCustomPlot. Each shown band becomes three step graphs on a layer
 * below "main": the low edge, the high edge filled down to the low edge, and a dashed mean. Each
 * band's spans outside it are stored as one row of an OutsideMarks layerable, which paints them as
 * pixel rectangles along the bottom of the axis rect. Set rebuilds both from scratch. MarkRects
 * uses the same Rects as painting, so it returns what the next frame shows.
 */
#include "display/ui/reference_bands.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "display/ui/wave_chart.h"

namespace vx {
namespace {

// Returns a copy of the colour with the given alpha.
QColor Shade(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Pairs t[i] with y[i]; y must hold at least as many values as t.
QVector<QCPGraphData> Points(const std::vector<double>& t, const std::vector<double>& y) {
    QVector<QCPGraphData> d(static_cast<qsizetype>(t.size()));
    for (size_t i = 0; i < t.size(); ++i) d[static_cast<qsizetype>(i)] = {t[i], y[i]};
    return d;
}

}  // namespace

// Painted by hand rather than as graphs: a row of marks keeps its pixel
// height at any value scale, and neighbouring spans closer than a pixel
// are drawn as one.
class OutsideMarks : public QCPLayerable {
  public:
    explicit OutsideMarks(QCustomPlot* plot) : QCPLayerable(plot, QStringLiteral("main")) {}

    struct Row {
        int quantity = 0;
        QColor color;
        std::vector<TimeSpan> spans;
    };
    std::vector<Row> rows;

    std::vector<QRect> Rects(const Row& row) const {
        std::vector<QRect> out;
        const QCPAxisRect* ar = mParentPlot->axisRect();
        const QCPAxis* x = mParentPlot->xAxis;
        // Quantity q's row lies (3 - q) rows of kMarkHeight + kMarkGap = 6 px above the axis
        // rect's bottom. Quantity 0 is 18 px up and quantity 2 is 6 px up.
        const int top = ar->bottom() - (3 - row.quantity) *
                                           (ReferenceBands::kMarkHeight + ReferenceBands::kMarkGap);
        // right + 1 lets a span reach the last pixel column.
        const double left = ar->left(), right = ar->right() + 1;
        for (const TimeSpan& s : row.spans) {
            double a = std::max(x->coordToPixel(s.lo), left);
            double b = std::min(x->coordToPixel(s.hi), right);
            // Drops spans wholly left or right of the plot and spans that are reversed or NaN.
            if (!(b > left) || !(a < right) || !(b >= a)) continue;
            if (b - a < 2) b = a + 2;  // a single sample stays visible
            const int l = static_cast<int>(std::floor(a)), r = static_cast<int>(std::ceil(b));
            // Spans are taken in their stored order. A span starting within one pixel of the
            // previous rectangle's right edge widens that rectangle instead of adding one. For
            // example, a right edge of 40 and l = 41 merge.
            if (!out.empty() && l <= out.back().right() + 1)
                out.back().setRight(std::max(out.back().right(), r - 1));
            else
                out.emplace_back(l, top, r - l, ReferenceBands::kMarkHeight);
        }
        return out;
    }

  protected:
    // Clipped to the axis rect so marks never spill into the margins.
    QRect clipRect() const override { return mParentPlot->axisRect()->rect(); }
    void applyDefaultAntialiasingHint(QCPPainter* p) const override {
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    void draw(QCPPainter* p) override {
        for (const Row& row : rows) {
            p->setPen(Qt::NoPen);
            p->setBrush(row.color);
            for (const QRect& r : Rects(row)) p->drawRect(r);
        }
    }
};

ReferenceBands::ReferenceBands(QCustomPlot* plot) : plot_(plot) {
    // Behind the traces, above the grid.
    plot_->addLayer(QStringLiteral("reference"), plot_->layer(QStringLiteral("main")),
                    QCustomPlot::limBelow);
    marks_ = new OutsideMarks(plot_);  // the plot owns it
}

void ReferenceBands::Set(const std::vector<ChartBand>& bands, const std::array<bool, 3>& shown) {
    // The old graphs go before new ones are added, so Count reflects only this call.
    for (QCPGraph* g : graphs_) plot_->removeGraph(g);
    graphs_.clear();
    marks_->rows.clear();
    QCPLayer* layer = plot_->layer(QStringLiteral("reference"));
    for (const ChartBand& b : bands) {
        // Columns outside 0..2 and columns switched off in shown are skipped.
        if (b.column < 0 || b.column > 2 || !shown[static_cast<size_t>(b.column)]) continue;
        const QColor color = WaveChart::TraceColor(b.column);
        QCPAxis* value = b.column == 1 ? plot_->yAxis2 : plot_->yAxis;
        // made[0] is the low edge, made[1] the high edge filled down to made[0], and made[2] the
        // mean.
        QCPGraph* made[3];
        for (QCPGraph*& g : made) {
            g = plot_->addGraph(plot_->xAxis, value);
            g->setLayer(layer);
            g->setLineStyle(QCPGraph::lsStepLeft);
            g->setAdaptiveSampling(false);
        }
        made[0]->setPen(QPen(Shade(color, 70), 1));
        made[1]->setPen(QPen(Shade(color, 70), 1));
        made[1]->setBrush(QBrush(Shade(color, 38)));
        made[1]->setChannelFillGraph(made[0]);
        made[2]->setPen(QPen(Shade(color, 150), 1, Qt::DashLine));
        made[0]->data()->set(Points(b.t, b.low), true);
        made[1]->data()->set(Points(b.t, b.high), true);
        made[2]->data()->set(Points(b.t, b.mean), true);
        // Graphs are kept in groups of three, which Count depends on.
        graphs_.insert(graphs_.end(), made, made + 3);
        // The row takes the band's colour; it appears on the next replot.
        marks_->rows.push_back({b.quantity, color, b.outside});
    }
}

// Returns the first row with quantity q, or nothing.
std::vector<QRect> ReferenceBands::MarkRects(int q) const {
    for (const OutsideMarks::Row& row : marks_->rows)
        if (row.quantity == q) return marks_->Rects(row);
    return {};
}

}  // namespace vx
