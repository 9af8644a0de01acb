#include "app/ui/chart_area.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "app/ui/pictures.h"
#include "common/ui/fonts.h"
#include "common/ui/form_tools.h"
#include "display/ui/wave_chart.h"

namespace vx {
namespace {

constexpr int kPanelWidth = 953, kPanelHeight = 641;
constexpr int kLabelTops[11] = {472, 427, 382, 337, 293, 248, 203, 154, 114, 69, 24};
constexpr int kLabelHeights[11] = {24, 21, 18, 23, 19, 24, 21, 27, 22, 19, 24};
constexpr int kLabelLefts[3] = {113, 64, 15};
constexpr int kUnitLefts[3] = {98, 49, 0};
constexpr int kGridTops[9] = {431, 386, 341, 297, 252, 207, 162, 118, 73};
constexpr int kToggleTops[3] = {50, 88, 130};

// A horizontal grey dotted line over the chart; lets the mouse through.
class DottedLine : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        p.drawLine(0, 0, width(), 0);
    }
};

QFrame* MakeSidePanel(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    auto* f = Make<QFrame>(parent, name, l, t, w, h);
    f->setFrameStyle(QFrame::NoFrame);
    f->setAutoFillBackground(true);
    return f;
}

void BuildScaleColumns(ChartArea& a) {
    // 4 px lower than the form's 90, so that each label's text centre sits on
    // its grid line; and short enough to leave the time axis' first label whole.
    a.left = MakeSidePanel(a.panel, "PnlBaseLelfAxisHor", 6, 94, 151, 497);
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
            auto* l = Make<QLabel>(
                a.left, QString("LblAxisHor%1%2").arg(p + 1).arg(s + 1, 2, 10, QChar('0')),
                kLabelLefts[p], kLabelTops[s], 36, kLabelHeights[s]);
            l->setFont(scaleFont);
            l->setPalette(pal);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            a.scale[p][s] = l;
        }
    }
}

void BuildTitles(ChartArea& a) {
    a.right = MakeSidePanel(a.panel, "PnlBaseRightAxisHor", 694, 95, 220, 471);
    for (int k = 0; k < 3; ++k) {
        auto* b = Make<QToolButton>(a.right, QString("SpdBtnExp%1").arg(k + 1, 2, 10, QChar('0')),
                                    0, kToggleTops[k], 20, 20);
        b->setCheckable(true);
        b->setChecked(true);
        b->setAutoRaise(true);
        b->setIcon(SquareGlyph(WaveChart::TraceColor(k)));
        b->setIconSize(QSize(16, 16));
        b->setProperty("Tag", k + 1);
        a.toggles[k] = b;
    }
    a.titles[0] = Make<QLabel>(a.right, "LblExpTitle01", 25, 48, 192, 41);
    a.titles[1] = Make<QLabel>(a.right, "LblExpTitle02", 25, 88, 192, 41);
    a.titles[2] = Make<QLabel>(a.right, "LblExpTitle03", 26, 135, 192, 47);
    for (QLabel* l : a.titles) {
        l->setWordWrap(true);
        l->setFont(GothicFont(19, true));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
    }
}

}  // namespace

QFrame* MakeMainPanel(QWidget* parent) {
    auto* panel = Make<QFrame>(parent, "PnlBase", 0, 0, kPanelWidth, kPanelHeight);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    return panel;
}

ChartArea BuildChartArea(QFrame* panel) {
    ChartArea a;
    a.panel = panel;
    a.chart = new WaveChart(panel);
    a.chart->setGeometry(71, 102, 706, 531);
    for (int i = 0; i < 9; ++i) {
        auto* line = new DottedLine(a.chart);
        line->setObjectName(QString("ShpAxisHor%1").arg(i + 1, 2, 10, QChar('0')));
        line->setGeometry(WaveChart::kPlotLeft, kGridTops[i], WaveChart::kPlotWidth, 1);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        a.grid[i] = line;
    }
    BuildScaleColumns(a);
    BuildTitles(a);
    return a;
}

QRect ChartPictureRect() {
    const QRect panel = QRect(0, 0, kPanelWidth, kPanelHeight).adjusted(3, 0, -3, -3);
    return panel.intersected(QRect(0, 92, panel.right() + 1, panel.bottom() + 1 - 92));
}

QRect FileListRect() { return QRect(0, 247, 125, 24); }

QFont FileListFont() { return GothicFont(16, true); }

}  // namespace vx
