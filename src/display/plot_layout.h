#pragma once
// Where the wave chart's plot, its nine dotted grid lines and the scale labels
// beside it go, for a chart of any size. The designed chart keeps every
// designed position; a larger one grows its plot and spreads the grid lines
// and labels over its height.
#include <array>
#include <functional>

namespace vx {

// The plot inside the chart widget, in the chart's pixels.
struct PlotMargins {
    int left = 84, top = 28, right = 89, bottom = 55;
};
inline constexpr int kDesignedChartWidth = 706, kDesignedChartHeight = 531;
inline constexpr int kDesignedPlotWidth = 533, kDesignedPlotHeight = 448;

// The plot's margins in a chart `width` x `height`: the designed ones for the
// designed chart and larger ones, whose plot grows; a smaller chart gives up
// its right and bottom margins first.
PlotMargins PlotMarginsFor(int width, int height);

// Scale line s of a plot `plotHeight` high, in the chart's pixels: s = 0 the
// plot's bottom edge, 10 its top edge, the nine between at the tenths.
std::array<int, 11> ScaleLineYs(int plotHeight);

struct ScaleColumnLayout {
    std::array<int, 9> gridTops{};       // ShpAxisHor01..09, lowest first, in the chart's pixels
    std::array<int, 11> labelTops{};     // the labels of a column, s = 0 at the bottom,
    std::array<int, 11> labelHeights{};  // in the label column's pixels
};

// `columnOffset`: the chart's top less the label column's top, in the panel
// both lie in. `inkCentre(h)`: how far below the top of a label h pixels high
// the middle of its digits is drawn. The designed plot height gives the
// designed positions; any other centres the digits of label s on line s.
ScaleColumnLayout LayOutScaleColumns(int plotHeight, int columnOffset,
                                     const std::function<double(int height)>& inkCentre);

}  // namespace vx
