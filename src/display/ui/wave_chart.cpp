/*
 * Links the program's traces to a QCustomPlot. ChartSeries wraps one graph. Its points are either
 * copied into the graph's container or, for a trace with an owner and at least g_envelopeFrom
 * samples, kept as an EnvelopedTrace that points into the caller's arrays. That trace is rebuilt
 * before every replot from a TraceEnvelope for the current range and width. ChartPoints lets a
 * container and its envelope be taken out of a series (Lend) and handed back (TakeBack). WaveChart
 * builds the plot with its fixed series, cursor lines and labels, drag band and reference bands,
 * and feeds plot mouse events through gestures_ into signals.
 */
#include "display/ui/wave_chart.h"

#include <qcustomplot.h>

#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "common/prefault.h"
#include "common/ui/fonts.h"
#include "display/cursor_labels.h"
#include "display/plot_layout.h"
#include "display/readout.h"
#include "display/trace_envelope.h"
#include "display/ui/reference_bands.h"

namespace vx {

// ---------------------------------------------------------------- ChartSeries

ChartSeries::ChartSeries(QCPGraph* graph, QString name) : graph_(graph), name_(std::move(name)) {}

namespace {

// Gives the old block the small-page advice before it is released.
void ClearPoints(QCPGraphDataContainer& have) {
    if (!have.isEmpty())  // as FillPoints asked for them
        AdviseSmallPages(&*have.constBegin(),
                         static_cast<size_t>(have.size()) * sizeof(QCPGraphData));
    have.set(QVector<QCPGraphData>(), true);
}

void FillPoints(QCPGraphDataContainer& have, const std::vector<double>& t,
                const std::vector<double>& y, const Trace3Mapping* map) {
    // The shorter of the two vectors sets the count.
    const size_t n = std::min(t.size(), y.size());
    // As many points as before, as when stepping through welds of one
    // length: written over the old ones, no fresh memory.
    if (n > 0 && static_cast<size_t>(have.size()) == n) {
        // Writes keys in place, so t must be ascending like the points it replaces.
        auto it = have.begin();
        for (size_t i = 0; i < n; ++i, ++it) {
            it->key = t[i];
            it->value = map ? map->Map(y[i]) : y[i];
        }
        return;
    }
    ClearPoints(have);  // the old points go before the new ones take memory
    // Each point written once: a sized vector would first fill a million
    // points through the library's out-of-line constructor.
    QVector<QCPGraphData> data;
    // reserve plus append writes each point once.
    data.reserve(static_cast<qsizetype>(n));
    // 48 MB of points for a million-line file: in 2 MB pages, 512 times
    // fewer first touches.
    AdviseLargePages(data.constData(), n * sizeof(QCPGraphData));
    PrefaultForWrite(data.constData(), n * sizeof(QCPGraphData));
    QCPGraphData point;
    for (size_t i = 0; i < n; ++i) {
        point.key = t[i];
        point.value = map ? map->Map(y[i]) : y[i];
        data.append(point);
    }
    // true marks the keys as already sorted, so t must be ascending.
    have.set(data, true);  // shares the vector, no copy
}

// A shift's log of ten million samples would take 160 MB of points per
// trace; the viewer keeps its samples anyway.
size_t g_envelopeFrom = 2000000;

// Returns nothing without an owner, for no samples, or below the threshold. With the default of 2
// 000 000, a trace of 1 999 999 samples is copied. Otherwise the result holds owner beside raw
// pointers into t and y, which must stay valid as long as the owner does.
std::optional<EnvelopedTrace> EnvelopeOf(std::shared_ptr<const void> owner,
                                         const std::vector<double>& t, const std::vector<double>& y,
                                         const Trace3Mapping* map) {
    const size_t n = std::min(t.size(), y.size());
    if (!owner || n == 0 || n < g_envelopeFrom) return std::nullopt;
    EnvelopedTrace e;
    e.owner = std::move(owner);
    e.t = t.data();
    e.y = y.data();
    // The mapping is copied, so it holds after the caller's map is gone.
    if (map) e.map = *map;
    // Building scans all n samples once here, not on every frame.
    e.envelope = std::make_shared<const TraceEnvelope>(e.t, e.y, n);
    return e;
}

// The points of a trace `owner` keeps: none for an enveloped one (each frame
// makes its own), else a copy.
std::optional<EnvelopedTrace> FillOrEnvelope(QCPGraphDataContainer& have,
                                             std::shared_ptr<const void> owner,
                                             const std::vector<double>& t,
                                             const std::vector<double>& y,
                                             const Trace3Mapping* map) {
    std::optional<EnvelopedTrace> e = EnvelopeOf(std::move(owner), t, y, map);
    // An enveloped trace keeps no stored points; DrawFrame fills them before each replot.
    if (e)
        ClearPoints(have);
    else
        FillPoints(have, t, y, map);
    return e;
}

}  // namespace

// The container exists from the start, so Fill and FillOwned never meet a null.
ChartPoints::ChartPoints() : data_(new QCPGraphDataContainer) {}
ChartPoints::~ChartPoints() = default;
ChartPoints::ChartPoints(ChartPoints&&) noexcept = default;
ChartPoints& ChartPoints::operator=(ChartPoints&&) noexcept = default;

void ChartPoints::Fill(const std::vector<double>& t, const std::vector<double>& y,
                       const Trace3Mapping* map) {
    // Fill always copies and drops any envelope.
    envelope_.reset();
    FillPoints(*data_, t, y, map);
}

void ChartPoints::FillOwned(std::shared_ptr<const void> owner, const std::vector<double>& t,
                            const std::vector<double>& y, const Trace3Mapping* map) {
    envelope_ = FillOrEnvelope(*data_, std::move(owner), t, y, map);
}

size_t ChartSeries::EnvelopeFrom() { return g_envelopeFrom; }
// One threshold is shared by every series and affects only later calls.
void ChartSeries::SetEnvelopeFrom(size_t samples) { g_envelopeFrom = std::max<size_t>(samples, 1); }

void ChartSeries::Clear() {
    envelope_.reset();
    ClearPoints(*graph_->data());
}

void ChartSeries::SetOwnedPoints(std::shared_ptr<const void> owner, const std::vector<double>& t,
                                 const std::vector<double>& y, const Trace3Mapping* map) {
    envelope_ = FillOrEnvelope(*graph_->data(), std::move(owner), t, y, map);
}

// Does nothing for a copied trace or a graph with no key axis.
void ChartSeries::DrawFrame() {
    if (!envelope_ || !graph_->keyAxis()) return;
    EnvelopedTrace& e = *envelope_;
    const QCPRange r = graph_->keyAxis()->range();
    const auto columns = static_cast<size_t>(std::max(graph_->keyAxis()->axisRect()->width(), 1));
    // Skips the work when neither the range nor the pixel width changed since the last frame.
    if (e.lo == r.lower && e.hi == r.upper && e.columns == columns) return;
    e.lo = r.lower;
    e.hi = r.upper;
    e.columns = columns;
    std::vector<size_t> at;
    e.envelope->PointsFor(r.lower, r.upper, columns, at);
    QVector<QCPGraphData> data;
    data.reserve(static_cast<qsizetype>(at.size()));
    // The mapping is applied only to the picked samples.
    for (size_t i : at) data.append(QCPGraphData(e.t[i], e.map ? e.map->Map(e.y[i]) : e.y[i]));
    graph_->data()->set(data, true);
}

void ChartSeries::AddXY(double x, double y) {
    envelope_.reset();  // the points of the last frame stay
    // Copies every point, so each added point costs time in proportion to the series length.
    QVector<QCPGraphData> data(graph_->data()->constBegin(), graph_->data()->constEnd());
    // upper_bound puts the new point after any points with an equal key, keeping the order sorted.
    auto pos = std::upper_bound(data.begin(), data.end(), x,
                                [](double key, const QCPGraphData& d) { return key < d.key; });
    data.insert(pos, QCPGraphData(x, y));
    graph_->data()->set(data, true);
}

void ChartSeries::SetSortedPoints(const std::vector<double>& t, const std::vector<double>& y,
                                  const Trace3Mapping* map) {
    envelope_.reset();
    FillPoints(*graph_->data(), t, y, map);
}

// Hands out the graph's container and envelope and leaves the graph a fresh empty container. The
// series draws nothing until TakeBack.
ChartPoints ChartSeries::Lend() {
    ChartPoints p;
    p.data_ = graph_->data();
    p.envelope_ = std::move(envelope_);
    // A moved-from std::optional stays engaged. Without this reset, Enveloped would still report
    // true.
    envelope_.reset();
    graph_->setData(QSharedPointer<QCPGraphDataContainer>(new QCPGraphDataContainer));
    return p;
}

void ChartSeries::TakeBack(ChartPoints&& points) {
    // A ChartPoints already handed back carries no container and leaves the graph's data as it is.
    if (points.data_) graph_->setData(points.data_);
    points.data_.reset();
    envelope_ = std::move(points.envelope_);
    // Reset for the same reason as in Lend: points must not keep an engaged envelope.
    points.envelope_.reset();
}

size_t ChartSeries::Count() const { return static_cast<size_t>(graph_->data()->size()); }
double ChartSeries::XValue(size_t i) const { return graph_->data()->at(static_cast<int>(i))->key; }
double ChartSeries::YValue(size_t i) const {
    return graph_->data()->at(static_cast<int>(i))->value;
}

bool ChartSeries::Active() const { return graph_->visible(); }
void ChartSeries::SetActive(bool active) { graph_->setVisible(active); }

ptrdiff_t ChartSeries::LastVisibleIndex() const {
    const QCPRange r = graph_->keyAxis()->range();
    const auto& data = *graph_->data();
    // Step back to the last point at or before the maximum. Keys 0..10 with range 2.5..7.5 give
    // index 7; no point inside gives -1.
    auto end = data.findEnd(r.upper, false);  // first point after the axis maximum
    if (end == data.constBegin()) return -1;
    --end;
    return end->key >= r.lower ? end - data.constBegin() : -1;
}

double ChartSeries::XScreenToValue(double px) const { return graph_->keyAxis()->pixelToCoord(px); }
QColor ChartSeries::Color() const { return graph_->pen().color(); }
bool ChartSeries::Dotted() const { return graph_->pen().style() == Qt::DotLine; }
bool ChartSeries::OnRightAxis() const {
    return graph_->valueAxis() == graph_->parentPlot()->yAxis2;
}

// ----------------------------------------------------------------- WaveChart

namespace {

void SetAxisRange(QCPAxis* axis, const RangeAxis& model) {
    double lo = model.Minimum(), hi = model.Maximum();
    // Example: minimum = maximum = 5 draws 5..6.
    if (hi <= lo) hi = lo + 1;  // a zero range cannot be drawn
    axis->setRange(lo, hi);
}

}  // namespace

WaveChart::WaveChart(QWidget* parent) : QWidget(parent), plot_(new QCustomPlot(this)) {
    setObjectName("ChtWave");
    plot_->setObjectName("ChtWavePlot");
    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
    plot_->setInteractions({});  // no zoom, no panning, no selection
    plot_->setNoAntialiasingOnDrag(true);
    plot_->setAntialiasedElements(QCP::aeNone);
    plot_->setPlottingHint(QCP::phCacheLabels, true);
    plot_->setBackground(palette().color(QPalette::Button));
    // A long trace's points are made for each frame, at its zoom.
    connect(plot_, &QCustomPlot::beforeReplot, this, [this] {
        for (const auto& s : series_)
            if (s->Enveloped() && s->Active()) s->DrawFrame();
    });

    QCPAxisRect* rect = plot_->axisRect();
    // Margins are not automatic; resizeEvent sets them from PlotMarginsFor.
    rect->setAutoMargins(QCP::msNone);
    rect->setMinimumMargins(QMargins(0, 0, 0, 0));
    rect->setBackground(QBrush(QColor(255, 255, 206)));
    plot_->plotLayout()->setMargins(QMargins(0, 0, 0, 0));

    const QFont axisFont = GothicFont(16, true);
    QCPAxis* x = plot_->xAxis;
    x->setTickLabelFont(axisFont);
    x->setLabelFont(axisFont);
    x->setLabel("msec");
    x->setLabelPadding(2);
    x->setTickLabelPadding(12);  // clear of the bottom scale labels beside the plot
    x->grid()->setPen(QPen(QColor(128, 128, 128), 0, Qt::DotLine));
    x->setSubTicks(false);
    for (QCPAxis* y : {plot_->yAxis, plot_->yAxis2}) {
        y->setVisible(true);
        y->setTickLabels(false);  // the scale label columns replace them
        y->setTicks(false);
        y->setSubTicks(false);
        y->grid()->setVisible(false);  // the window's own grid lines sit at the tenths
    }

    const QColor red = TraceColor(0), blue = TraceColor(1), green = TraceColor(2);
    // Five base series come first, then 30 dotted overlays named by column and a two-digit number.
    // Column 1 with i = 3 gives "Series103". Overlay column 2 is blue on the right axis.
    AddSeries("Series001", ChartAxis::Left, red, false);
    AddSeries("Series002", ChartAxis::Right, blue, false);
    AddSeries("Series003", ChartAxis::Left, green, false);
    AddSeries("SeriesDummyL", ChartAxis::Left, red, false);
    AddSeries("SeriesDummyR", ChartAxis::Right, blue, false);
    const struct {
        int column;
        ChartAxis axis;
        QColor color;
    } overlays[] = {
        {1, ChartAxis::Left, red}, {2, ChartAxis::Right, blue}, {3, ChartAxis::Left, green}};
    for (const auto& o : overlays)
        for (int i = 1; i <= 10; ++i)
            AddSeries(QString("Series%1%2").arg(o.column).arg(i, 2, 10, QChar('0')), o.axis,
                      o.color, true);

    // Single-shot: the hint shows once the mouse has rested kHintPauseMs.
    hintTimer_.setSingleShot(true);
    hintTimer_.setInterval(kHintPauseMs);
    connect(&hintTimer_, &QTimer::timeout, this, &WaveChart::ShowHintNow);

    // Must come before ApplyAxes, whose UpdateCursorItems uses the cursor items.
    MakeCursorItems();
    bands_ = std::make_unique<ReferenceBands>(plot_);
    ApplyAxes();
}

void WaveChart::SetReferenceBands(const std::vector<ChartBand>& bands,
                                  const std::array<bool, 3>& shown) {
    bands_->Set(bands, shown);
    Replot();
}

namespace {

// An item position: x a time on the bottom axis, y a share of the plot's height.
void PlaceAt(QCPItemPosition* p, double t, double heightShare) {
    // On the y side, 0 is the top of the axis rect and 1 its bottom.
    p->setTypeX(QCPItemPosition::ptPlotCoords);
    p->setTypeY(QCPItemPosition::ptAxisRectRatio);
    p->setCoords(t, heightShare);
}

}  // namespace

void WaveChart::MakeCursorItems() {
    for (Cursor c : {Cursor::A, Cursor::B}) {
        const int i = static_cast<int>(c);
        const QColor color = CursorColor(c);
        auto* line = new QCPItemLine(plot_);
        line->setPen(QPen(color, 1, Qt::DashLine));
        line->setVisible(false);
        cursorLines_[i] = line;
        // The label stands in the margin above the plot, clear of the traces.
        auto* label = new QCPItemText(plot_);
        label->setClipToAxisRect(false);
        label->setText(c == Cursor::A ? "A" : "B");
        label->setFont(GothicFont(16, true));
        label->setColor(Qt::white);
        label->setBrush(QBrush(color));
        label->setPadding(QMargins(4, 0, 4, 0));
        label->setVisible(false);
        cursorLabels_[i] = label;
    }
    // One rectangle serves every band a gesture shows.
    band_ = new QCPItemRect(plot_);
    band_->setPen(QPen(QColor(0, 0, 160), 1, Qt::DotLine));
    band_->setBrush(QBrush(QColor(0, 0, 255, 40)));
    band_->setVisible(false);
}

QColor WaveChart::TraceColor(int k) {
    static const QColor colors[3] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
    // Out-of-range k gets the nearest colour: -1 gives red and 5 gives green.
    return colors[std::clamp(k, 0, 2)];
}

QColor WaveChart::CursorColor(Cursor c) {
    // Apart from the red, blue and green of the traces, and dark enough on the
    // chart's pale yellow.
    return c == Cursor::A ? QColor(200, 0, 200) : QColor(170, 95, 0);
}

void WaveChart::SetCursors(std::optional<double> a, std::optional<double> b) {
    // Stored even when outside the range; UpdateCursorItems decides visibility.
    cursorTimes_ = {a, b};
    UpdateCursorItems();
    Replot();
}

void WaveChart::UpdateCursorItems() {
    const QCPRange r = plot_->xAxis->range();
    std::array<CursorLabelIn, 2> in;
    for (int i = 0; i < 2; ++i) {
        const std::optional<double>& t = cursorTimes_[i];
        // A cursor outside the current time range is hidden and keeps no pixel, so the label
        // placement skips it.
        const bool shown = t && *t >= r.lower && *t <= r.upper;
        cursorLines_[i]->setVisible(shown);
        cursorLabels_[i]->setVisible(shown);
        if (!shown) continue;
        PlaceAt(cursorLines_[i]->start, *t, 0);
        PlaceAt(cursorLines_[i]->end, *t, 1);
        const QMargins pad = cursorLabels_[i]->padding();
        in[i].pixel = plot_->xAxis->coordToPixel(*t);
        in[i].width =
            QFontMetrics(cursorLabels_[i]->font()).horizontalAdvance(cursorLabels_[i]->text()) +
            pad.left() + pad.right();
    }
    const QRect plot = PlotRect();
    // Both labels' left edges come from CursorLabelLefts, given their pixels, their widths and the
    // plot's left and right edges.
    const std::array<double, 2> lefts = CursorLabelLefts(in, plot.left(), plot.right());
    for (int i = 0; i < 2; ++i) {
        if (!in[i].pixel) continue;
        QCPItemPosition* p = cursorLabels_[i]->position;
        p->setTypeX(QCPItemPosition::ptAbsolute);
        p->setTypeY(QCPItemPosition::ptAxisRectRatio);
        // x is an absolute pixel. y = 0 is the top of the axis rect, and bottom alignment sets the
        // label just above it.
        p->setCoords(lefts[i], 0);
        cursorLabels_[i]->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }
}

std::optional<int> WaveChart::CursorPixel(Cursor c) const {
    const int i = static_cast<int>(c);
    if (!cursorLines_[i]->visible()) return std::nullopt;
    // Only reached with a visible line, which UpdateCursorItems allows only when a time is set.
    return static_cast<int>(std::lround(plot_->xAxis->coordToPixel(*cursorTimes_[i])));
}

QString WaveChart::CursorLabel(Cursor c) const {
    return cursorLabels_[static_cast<int>(c)]->visible()
               ? cursorLabels_[static_cast<int>(c)]->text()
               : QString();
}

std::optional<QRect> WaveChart::CursorLabelRect(Cursor c) const {
    const QCPItemText* label = cursorLabels_[static_cast<int>(c)];
    if (!label->visible()) return std::nullopt;
    // Item positions are worked out when drawn.
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    return QRectF(label->topLeft->pixelPosition(), label->bottomRight->pixelPosition())
        .toAlignedRect();
}

bool WaveChart::BandShown() const { return band_->visible(); }

PlotMapping WaveChart::Mapping() const {
    const QRect r = PlotRect();
    const QCPRange x = plot_->xAxis->range();
    return PlotMapping{static_cast<double>(r.left()), static_cast<double>(r.width()),
                       TimeSpan{x.lower, x.upper}};
}

std::optional<double> WaveChart::MouseTime() const {
    if (!mouseInPlot_ || !isEnabled()) return std::nullopt;
    return Mapping().TimeAt(lastMouse_.x());
}

int WaveChart::TimeTickRoom(double lo, double hi) const {
    const QFontMetrics fm(plot_->xAxis->tickLabelFont());
    // The widest caption comes from the range ends rounded outward to whole numbers.
    const int widest = std::max(fm.horizontalAdvance(QString::number(std::floor(lo), 'f', 0)),
                                fm.horizontalAdvance(QString::number(std::ceil(hi), 'f', 0)));
    // Half a caption's width between two captions, at least 16 px.
    // A chart smaller than designed counts as designed: the captions of a
    // picture and of the window are those of the designed plot.
    const PlotMargins m = PlotMarginsFor(width(), height());
    const int plotWidth = std::max(kPlotWidth, width() - m.left - m.right);
    // With captions 40 px wide the spacing is 40 + 20 = 60 px, so a 600 px plot gets 10 ticks. The
    // result is held between 2 and 10.
    return std::clamp(plotWidth / std::max(1, widest + std::max(16, widest / 2)), 2, 10);
}

// ShowBand places the band and returns without a signal. HideBand and ZoomBand hide it, but only
// ZoomBand is then emitted. None returns at once, and every other kind is emitted.
void WaveChart::Carry(const Gesture& g) {
    switch (g.kind) {
        case GestureKind::None:
            return;
        case GestureKind::ShowBand:
            PlaceAt(band_->topLeft, g.t0, 0);
            PlaceAt(band_->bottomRight, g.t1, 1);
            band_->setVisible(true);
            Replot();
            return;
        case GestureKind::HideBand:
        case GestureKind::ZoomBand:
            band_->setVisible(false);
            Replot();
            break;
        default:
            break;
    }
    if (g.kind != GestureKind::HideBand) emit Gestured(g);
}

namespace {

MouseButton ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return MouseButton::Left;
        case Qt::MiddleButton:
            return MouseButton::Middle;
        case Qt::RightButton:
            return MouseButton::Right;
        default:
            return MouseButton::Other;
    }
}

}  // namespace

// The gestures of the plot; true when the event was one.
bool WaveChart::MouseGesture(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(event);
            const QPoint p = me->position().toPoint();
            // Presses outside the plot rect are not gestures and go on to the plot.
            if (!PlotRect().contains(p)) return false;
            const bool shift = me->modifiers() & Qt::ShiftModifier;
            const bool ctrl = me->modifiers() & Qt::ControlModifier;
            const MouseButton b = ButtonOf(me->button());
            // The mapping is taken at press time, from the current range and plot rect.
            Carry(event->type() == QEvent::MouseButtonPress
                      ? gestures_.Press(b, shift, ctrl, p.x(), Mapping())
                      : gestures_.DoubleClick(b, shift, ctrl, p.x(), Mapping()));
            return true;
        }
        case QEvent::MouseMove:
            if (gestures_.Held())
                Carry(gestures_.Move(static_cast<QMouseEvent*>(event)->position().x()));
            return false;  // the read-out follows the mouse as well
        case QEvent::MouseButtonRelease: {
            if (!gestures_.Held()) return false;
            auto* me = static_cast<QMouseEvent*>(event);
            Carry(gestures_.Release(ButtonOf(me->button()), me->position().x()));
            return true;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(event);
            const int delta = we->angleDelta().y();
            // A purely horizontal wheel leaves the zoom alone.
            if (delta == 0) return false;
            const double anchor = Mapping().TimeAt(we->position().x());
            // 120 units is one notch. Two notches zoom by kWheelZoomIn squared, and turning back
            // gives its inverse.
            emit WheelZoom(anchor, std::pow(kWheelZoomIn, delta / 120.0));
            return true;
        }
        default:
            return false;
    }
}

WaveChart::~WaveChart() = default;

ChartSeries* WaveChart::AddSeries(const QString& name, ChartAxis axis, QColor color, bool dotted) {
    QCPGraph* g =
        plot_->addGraph(plot_->xAxis, axis == ChartAxis::Left ? plot_->yAxis : plot_->yAxis2);
    g->setName(name);
    g->setPen(QPen(color, 1, dotted ? Qt::DotLine : Qt::SolidLine));
    g->setLineStyle(QCPGraph::lsLine);
    g->setScatterStyle(QCPScatterStyle::ssNone);
    // Adaptive sampling thins copied points when drawn; enveloped points are already thinned.
    g->setAdaptiveSampling(true);
    series_.push_back(std::make_unique<ChartSeries>(g, name));
    return series_.back().get();
}

// Linear search; the first series with the name wins, and an unknown name gives nullptr.
ChartSeries* WaveChart::Series(const QString& name) const {
    for (const auto& s : series_)
        if (s->Name() == name) return s.get();
    return nullptr;
}

void WaveChart::ApplyAxes() {
    SetAxisRange(plot_->xAxis, bottom_);
    // Plain numbers at every zoom, never "1e+06": the places the step needs,
    // or as many significant digits as a time can have for the chart's own
    // steps.
    if (bottom_.Increment() > 0) {
        plot_->xAxis->setNumberFormat("f");
        // The precision follows the increment's decimals, so every tick shows the same places.
        plot_->xAxis->setNumberPrecision(StepDecimals(bottom_.Increment()));
    } else {
        plot_->xAxis->setNumberFormat("g");
        plot_->xAxis->setNumberPrecision(15);
    }
    SetAxisRange(plot_->yAxis, left_);
    SetAxisRange(plot_->yAxis2, right_);
    if (bottom_.Increment() > 0) {
        auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
        ticker->setTickStep(bottom_.Increment());
        // Keep the labels readable when a hand-made increment is tiny.
        ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        // With ssMultiples the step may grow to a whole multiple of the increment, guided by this
        // tick count.
        ticker->setTickCount(50);
        plot_->xAxis->setTicker(ticker);
    } else {
        plot_->xAxis->setTicker(QSharedPointer<QCPAxisTicker>::create());
    }
    // A new range moves the cursors, so their items are placed again before the replot.
    UpdateCursorItems();
    Replot();
}

// Queued, so several changes in one pass of the event loop are drawn once.
void WaveChart::Replot() { plot_->replot(QCustomPlot::rpQueuedReplot); }
void WaveChart::ReplotNow() { plot_->replot(QCustomPlot::rpImmediateRefresh); }

QString WaveChart::BottomAxisTitle() const { return plot_->xAxis->label(); }

QRect WaveChart::PlotRect() const { return plot_->axisRect()->rect(); }

void WaveChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The plot fills the widget, and its margins are worked out for each size.
    plot_->setGeometry(rect());
    const PlotMargins m = PlotMarginsFor(width(), height());
    plot_->axisRect()->setMargins(QMargins(m.left, m.top, m.right, m.bottom));
}

void WaveChart::SetHint(const QString& hint) {
    hint_ = hint;
    // An empty hint stops the timer and hides any tip. Otherwise a tip already up moves at once,
    // or the timer restarts.
    if (hint_.isEmpty()) {
        hintTimer_.stop();
        if (QToolTip::isVisible()) QToolTip::hideText();
    } else if (QToolTip::isVisible() && underMouse()) {
        ShowHintNow();  // follow the mouse while the tip is up
    } else {
        hintTimer_.start();
    }
}

void WaveChart::ShowHintNow() {
    if (hint_.isEmpty() || !isEnabled()) return;
    // A fixed-pitch face keeps the decimal points of the values in one column.
    QToolTip::setFont(GothicFont(14));
    // The tip is shown 12 px right of and 16 px below the last mouse point for kHintHideMs.
    QToolTip::showText(plot_->mapToGlobal(lastMouse_ + QPoint(12, 16)), hint_, plot_, QRect(),
                       kHintHideMs);
}

void WaveChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        hintTimer_.stop();
        if (QToolTip::isVisible()) QToolTip::hideText();
        // Disabling ends a drag without emitting its gesture.
        Carry(gestures_.Cancel());  // a drag under way ends without effect
    }
}

bool WaveChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_) {
        switch (event->type()) {
            case QEvent::MouseMove: {
                // Filters see the moves of a disabled widget too; a suspended
                // chart must not rewrite its read-out.
                if (!isEnabled()) break;
                auto* me = static_cast<QMouseEvent*>(event);
                lastMouse_ = me->position().toPoint();
                mouseInPlot_ = PlotRect().contains(lastMouse_);
                // Moves also go on to the plot, so the return value is not used.
                MouseGesture(event);
                emit MouseMoved(lastMouse_.x(), lastMouse_.y());
                break;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::Wheel:
                // A suspended chart takes no gesture either.
                if (!isEnabled()) return true;
                if (MouseGesture(event)) return true;
                break;
            case QEvent::ToolTip:
                return true;  // the hint timer shows the tip
            case QEvent::Leave:
                // Leaving the plot clears mouseInPlot_, so MouseTime reports nothing.
                mouseInPlot_ = false;
                hintTimer_.stop();
                break;
            case QEvent::EnabledChange:
                hintTimer_.stop();
                break;
            default:
                break;
        }
    }
    // Everything not swallowed above goes to the base filter and on to the plot.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vx
