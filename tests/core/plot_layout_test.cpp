/*
 * Checks the chart geometry helpers against fixed pixel figures: the margins for a chart size, the
 * eleven scale line heights over a plot, and where the nine grid marks and eleven scale labels go
 * in the scale columns. Every case expects a left margin of 84 and a top margin of 28, so the line
 * heights all start from y 28. The label test measures each label's digits through a caller-given
 * ink function, so it holds for any font.
 */
#include "display/plot_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vx {
namespace {

TEST(PlotMargins, DesignedAndLargerChartsKeepThemSmallerOnesGiveUpRightAndBottom) {
    struct Case {
        int width, height, right, bottom;
    } cases[] = {
        {706, 531, 89, 55},   // designed
        {1400, 900, 89, 55},  // larger: the plot grows
        {650, 500, 33, 24},   // smaller: the margins give first
        {300, 200, 0, 0},
    };
    for (const Case& c : cases) {
        // Left and top stay the same at every size; only right and bottom shrink below the
        // designed 706 by 531, down to 0 at 300 by 200.
        const PlotMargins m = PlotMarginsFor(c.width, c.height);
        EXPECT_EQ(m.left, 84);
        EXPECT_EQ(m.top, 28);
        EXPECT_EQ(m.right, c.right) << c.width;
        EXPECT_EQ(m.bottom, c.bottom) << c.height;
    }
}

TEST(ScaleLines, TenthsOfThePlotFromItsBottomEdgeUp) {
    const std::array<int, 11> ys = ScaleLineYs(1000);
    EXPECT_EQ(ys[0], 1028);  // the bottom edge
    EXPECT_EQ(ys[5], 528);
    EXPECT_EQ(ys[10], 28);  // the top edge
    const std::array<int, 11> odd = ScaleLineYs(455);
    EXPECT_EQ(odd[1], 28 + 410);  // 409.5 rounds up
    EXPECT_EQ(odd[9], 28 + 46);   // 45.5
}

TEST(ScaleColumns, TheDesignedHeightKeepsTheDesignedPlaces) {
    // Whatever the font: these are the form's own.
    const ScaleColumnLayout l = LayOutScaleColumns(448, 8, [](int h) { return h / 2.0 + 3; });
    EXPECT_EQ(l.gridTops, (std::array<int, 9>{431, 386, 341, 297, 252, 207, 162, 118, 73}));
    EXPECT_EQ(l.labelTops,
              (std::array<int, 11>{472, 427, 382, 337, 293, 248, 203, 154, 114, 69, 24}));
    EXPECT_EQ(l.labelHeights, (std::array<int, 11>{24, 21, 18, 23, 19, 24, 21, 27, 22, 19, 24}));
}

TEST(ScaleColumns, AnotherHeightPutsEachLabelsDigitsOnItsLine) {
    for (const int height : {449, 600, 997}) {
        for (const double inkBelowMiddle : {0.0, 2.5, -1.0}) {
            const auto ink = [&](int h) { return h / 2.0 + inkBelowMiddle; };
            const ScaleColumnLayout l = LayOutScaleColumns(height, 8, ink);
            const std::array<int, 11> lines = ScaleLineYs(height);
            // The grid tops are the nine inner scale lines, 1 to 9, without the bottom and top
            // edges.
            for (size_t i = 0; i < 9; ++i) EXPECT_EQ(l.gridTops[i], lines[i + 1]);
            for (size_t s = 0; s < 11; ++s) {
                // The digits' middle in the chart's pixels: the column lies 8 px higher.
                const double digits = l.labelTops[s] - 8 + ink(l.labelHeights[s]);
                EXPECT_LE(std::abs(digits - lines[s]), 0.5) << height << " label " << s;
            }
        }
    }
}

}  // namespace
}  // namespace vx
