/*
 * Computes the chart's plot margins and where its grid lines and scale labels go, using the
 * hand-placed positions at the designed plot height and evenly spread tenths otherwise.
 */
#include "display/plot_layout.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

// The designed chart's positions, placed by hand in the form: close to the
// tenths, not on a rule.
constexpr std::array<int, 9> kGridTops = {431, 386, 341, 297, 252, 207, 162, 118, 73};
constexpr std::array<int, 11> kLabelTops = {472, 427, 382, 337, 293, 248, 203, 154, 114, 69, 24};
constexpr std::array<int, 11> kLabelHeights = {24, 21, 18, 23, 19, 24, 21, 27, 22, 19, 24};

}  // namespace

PlotMargins PlotMarginsFor(int width, int height) {
    PlotMargins m;
    // With width 706 the right margin is 89, as designed; 800 keeps it at 89 and widens the plot;
    // 650 shrinks it to 33.
    m.right = std::clamp(width - m.left - kDesignedPlotWidth, 0, m.right);
    m.bottom = std::clamp(height - m.top - kDesignedPlotHeight, 0, m.bottom);
    return m;
}

std::array<int, 11> ScaleLineYs(int plotHeight) {
    std::array<int, 11> ys{};
    const int top = PlotMargins{}.top;
    for (int s = 0; s <= 10; ++s)
        ys[static_cast<size_t>(s)] =
            top + static_cast<int>(std::lround(plotHeight * (10 - s) / 10.0));
    return ys;
}

ScaleColumnLayout LayOutScaleColumns(int plotHeight, int columnOffset,
                                     const std::function<double(int height)>& inkCentre) {
    ScaleColumnLayout l;
    l.labelHeights = kLabelHeights;
    if (plotHeight == kDesignedPlotHeight) {
        l.gridTops = kGridTops;
        l.labelTops = kLabelTops;
        return l;
    }
    const std::array<int, 11> lines = ScaleLineYs(plotHeight);
    for (size_t i = 0; i < 9; ++i) l.gridTops[i] = lines[i + 1];
    for (size_t s = 0; s < 11; ++s)
        l.labelTops[s] =
            static_cast<int>(std::lround(lines[s] + columnOffset - inkCentre(l.labelHeights[s])));
    return l;
}

}  // namespace vx
