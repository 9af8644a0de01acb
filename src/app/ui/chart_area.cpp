/*
 * Creates the widgets of the chart area under the main panel and puts them in place from a
 * MainPanelLayout. BuildChartArea makes the chart, nine dotted grid lines as the chart's children,
 * then the left column (a unit and eleven scale labels per trace, in the trace's colour) and the
 * right column (three toggles and three titles), and ends by calling PlaceChartArea.
 * PlaceChartArea can run again with another layout to move the same widgets. The x positions of
 * the labels and the tops of the toggles are fixed. The label heights and tops come from
 * LayOutScaleColumns, given a function that finds where the digits' ink is centred.
 */
#include "app/ui/chart_area.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "app/ui/pictures.h"
#include "common/ui/fonts.h"
#include "common/ui/form_tools.h"
#include "display/plot_layout.h"
#include "display/ui/wave_chart.h"

namespace vx {
namespace {

// Index p is the trace. Trace 0's labels lie rightmost, nearest the chart, and the columns are 49
// pixels apart. Each unit is 49 wide and right-aligned, so its right edge, 147, comes close to the
// labels' right edge, 149.
constexpr int kLabelLefts[3] = {113, 64, 15};
constexpr int kUnitLefts[3] = {98, 49, 0};
// These match the tops of the titles beside them (48, 88, 135).
constexpr int kToggleTops[3] = {50, 88, 130};

// A horizontal grey dotted line over the chart; lets the mouse through.
class DottedLine : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    // PlaceChartArea gives the widget a height of 1, so the line at y 0 is all there is to see.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        p.drawLine(0, 0, width(), 0);
    }
};

QFrame* MakeSidePanel(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    auto* f = Make<QFrame>(parent, name, l, t, w, h);
    f->setFrameStyle(QFrame::NoFrame);
    // With auto-fill on, the column paints its palette's window colour over whatever lies under
    // it.
    f->setAutoFillBackground(true);
    return f;
}

void BuildScaleColumns(ChartArea& a, const MainPanelLayout& layout) {
    a.left =
        MakeSidePanel(a.panel, "PnlBaseLelfAxisHor", layout.leftColumn.left, layout.leftColumn.top,
                      layout.leftColumn.width, layout.leftColumn.height);
    const QFont scaleFont = GothicFont(16, true);
    for (int p = 0; p < 3; ++p) {
        QPalette pal;
        pal.setColor(QPalette::WindowText, WaveChart::TraceColor(p));
        auto* unit =
            Make<QLabel>(a.left, QString("LblAxisHor%1Unit").arg(p + 1), kUnitLefts[p], 5, 49, 20);
        unit->setFont(scaleFont);
        unit->setPalette(pal);
        unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        a.units[p] = unit;
        for (int s = 0; s < 11; ++s) {
            // Names carry the trace from 1 and a two-digit scale index, for example LblAxisHor103.
            // Their y stays 0 until PlaceChartArea sets it.
            auto* l = Make<QLabel>(
                a.left, QString("LblAxisHor%1%2").arg(p + 1).arg(s + 1, 2, 10, QChar('0')),
                kLabelLefts[p], 0, 36, 20);
            l->setFont(scaleFont);
            l->setPalette(pal);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            a.scale[p][s] = l;
        }
    }
}

void BuildTitles(ChartArea& a, const MainPanelLayout& layout) {
    a.right =
        MakeSidePanel(a.panel, "PnlBaseRightAxisHor", layout.rightColumn.left,
                      layout.rightColumn.top, layout.rightColumn.width, layout.rightColumn.height);
    for (int k = 0; k < 3; ++k) {
        auto* b = Make<QToolButton>(a.right, QString("SpdBtnExp%1").arg(k + 1, 2, 10, QChar('0')),
                                    0, kToggleTops[k], 20, 20);
        b->setCheckable(true);
        b->setChecked(true);
        b->setAutoRaise(true);
        b->setIcon(SquareGlyph(WaveChart::TraceColor(k)));
        b->setIconSize(QSize(16, 16));
        // Holds the trace's number from 1, whereas the array index starts at 0.
        b->setProperty("Tag", k + 1);
        a.toggles[k] = b;
    }
    a.titles[0] = Make<QLabel>(a.right, "LblExpTitle01", 25, 48, 192, 41);
    a.titles[1] = Make<QLabel>(a.right, "LblExpTitle02", 25, 88, 192, 41);
    a.titles[2] = Make<QLabel>(a.right, "LblExpTitle03", 26, 135, 192, 47);
    // Plain text stops a title read from a file from being taken as markup. Word wrap lets a long
    // title run over several lines within the 192-pixel width.
    for (QLabel* l : a.titles) {
        l->setWordWrap(true);
        l->setFont(GothicFont(19, true));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
    }
}

}  // namespace

QRect RectOf(const Box& b) { return QRect(b.left, b.top, b.width, b.height); }

QFrame* MakeMainPanel(QWidget* parent) {
    auto* panel = Make<QFrame>(parent, "PnlBase", 0, 0, kDesignedPanelWidth, kDesignedPanelHeight);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    return panel;
}

ChartArea BuildChartArea(QFrame* panel) {
    // This is the designed client size, so the first placement gives the designed places.
    const MainPanelLayout layout = LayOutMainPanel(kDesignedClientWidth, kDesignedClientHeight);
    ChartArea a;
    a.panel = panel;
    a.chart = new WaveChart(panel);
    for (int i = 0; i < 9; ++i) {
        auto* line = new DottedLine(a.chart);
        line->setObjectName(QString("ShpAxisHor%1").arg(i + 1, 2, 10, QChar('0')));
        // The lines lie over the plot, but the chart still receives every mouse event under them.
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        a.grid[i] = line;
    }
    BuildScaleColumns(a, layout);
    BuildTitles(a, layout);
    PlaceChartArea(a, layout);
    return a;
}

void PlaceChartArea(ChartArea& a, const MainPanelLayout& layout) {
    a.chart->setGeometry(RectOf(layout.chart));
    a.left->setGeometry(RectOf(layout.leftColumn));
    a.right->setGeometry(RectOf(layout.rightColumn));
    // Grid lines start at the left margin in the chart's own coordinates and span only the plot's
    // width.
    const PlotMargins m = PlotMarginsFor(layout.chart.width, layout.chart.height);
    const int plotWidth = layout.chart.width - m.left - m.right;
    const int plotHeight = layout.chart.height - m.top - m.bottom;
    const QFontMetrics fm(a.scale[0][0]->font());
    // The box is measured from the baseline, so its top is negative: it is the digits' ink, not
    // the font's full line.
    const QRect digits = fm.tightBoundingRect(QStringLiteral("0123456789"));
    // A label centres its line of text (the font's height) in itself; the
    // digits' middle lies that far below the line's top.
    const auto inkCentre = [&](int h) {
        // Example: label height 20, font height 16, ascent 13, digits top -12 and bottom -1 give 2
        // + 13 + (-12 - 1 + 1) / 2 = 9 pixels below the label's top. The +1 turns QRect's
        // inclusive bottom into an edge.
        return (h - fm.height()) / 2 + fm.ascent() + (digits.top() + digits.bottom() + 1) / 2.0;
    };
    const ScaleColumnLayout scale =
        LayOutScaleColumns(plotHeight, layout.chart.top - layout.leftColumn.top, inkCentre);
    for (size_t i = 0; i < 9; ++i) a.grid[i]->setGeometry(m.left, scale.gridTops[i], plotWidth, 1);
    for (size_t p = 0; p < 3; ++p)
        for (size_t s = 0; s < 11; ++s)
            a.scale[p][s]->setGeometry(kLabelLefts[p], scale.labelTops[s], 36,
                                       scale.labelHeights[s]);
}

QRect ChartPictureRect() {
    const QRect panel =
        QRect(0, 0, kDesignedPanelWidth, kDesignedPanelHeight).adjusted(3, 0, -3, -3);
    // The panel is cut 3 pixels on the left, right and bottom for the frame, and everything above
    // y 92 is dropped. The picture is therefore panel width − 6 wide and panel height − 95 high.
    return panel.intersected(QRect(0, 92, panel.right() + 1, panel.bottom() + 1 - 92));
}

QRect FileListRect() { return QRect(0, 247, 125, 24); }

QFont FileListFont() { return GothicFont(16, true); }

}  // namespace vx
