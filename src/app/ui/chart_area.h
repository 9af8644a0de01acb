#pragma once
// The chart area of the main panel: the wave chart with its nine dotted grid
// lines, the scale columns with their units on the left, the trace toggles
// and titles on the right, each at its fixed place in the panel. The window
// and the off-screen picture build theirs with the same functions, so a
// picture is laid out as the window is.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <array>

#include "app/window_layout.h"

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

namespace vx {

class WaveChart;

struct ChartArea {
    QFrame* panel = nullptr;                         // PnlBase, the main panel the area lies in
    WaveChart* chart = nullptr;                      // ChtWave
    std::array<QFrame*, 9> grid{};                   // ShpAxisHor01..09, over the plot
    QFrame* left = nullptr;                          // PnlBaseLelfAxisHor: units and scale labels
    QFrame* right = nullptr;                         // PnlBaseRightAxisHor: toggles and titles
    std::array<std::array<QLabel*, 11>, 3> scale{};  // [column][s], s = 0 at the bottom
    std::array<QLabel*, 3> units{};
    std::array<QToolButton*, 3> toggles{};  // SpdBtnExp01..03, checked: the trace is shown
    std::array<QLabel*, 3> titles{};        // LblExpTitle01..03
};

// A layout box as a widget's geometry.
QRect RectOf(const Box& b);

// The main panel, PnlBase, at the top left of `parent` (none: a window of
// its own); empty until BuildChartArea fills it.
QFrame* MakeMainPanel(QWidget* parent);

// The area's widgets as children of `panel`, above what it holds already.
ChartArea BuildChartArea(QFrame* panel);

// Puts the chart, its grid lines and scale labels and the two side columns
// where `layout` has them; the designed layout gives the designed places.
void PlaceChartArea(ChartArea& area, const MainPanelLayout& layout);

// The part of the main panel a picture shows: below the menu, without the
// panel's frame and the pixel beside it (a PDF viewer would show it as a
// hairline). Its size is a picture's natural size.
QRect ChartPictureRect();

// Where the right column shows the file list, in its own pixels, and the
// list's font: a picture writes the drawn file's name there.
QRect FileListRect();
QFont FileListFont();

}  // namespace vx
