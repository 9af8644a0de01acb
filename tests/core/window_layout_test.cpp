/*
 * Checks where the main panel sits after a window resize and how its boxes grow with the client
 * area, using the designed 953 x 641 panel. The first group drives PnlBasePositionAfterResize with
 * the window state, a first-resize flag shared across calls, the outer size and the panel size.
 * The second group builds a MainPanelLayout from a client size and passes it to
 * PanelPositionAfterResize, so that a grown panel is centred by the same rule as the designed one.
 */
#include "app/window_layout.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(PnlBasePosition, FirstNormalResizeOnlyClearsTheFlag) {
    bool first = true;
    // The first normal resize returns nothing and clears the flag; only the second call, with the
    // same sizes, gives a position.
    EXPECT_FALSE(PnlBasePositionAfterResize(WindowState::Normal, first, 957, 700, 953, 641));
    EXPECT_FALSE(first);
    auto pos = PnlBasePositionAfterResize(WindowState::Normal, first, 957, 700, 953, 641);
    ASSERT_TRUE(pos);
    // Left is half the width difference: (957 - 953) / 2 = 2.
    EXPECT_EQ(pos->left, 2);
    EXPECT_EQ(pos->top, 3);
}

TEST(PnlBasePosition, NegativeDifferenceTruncatesTowardZero) {
    bool first = false;
    auto pos = PnlBasePositionAfterResize(WindowState::Normal, first, 950, 690, 953, 641);
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->left, -1);  // -3 / 2
    // The outer height went from 700 to 690, and top moved by half of that, from 3 to -2.
    EXPECT_EQ(pos->top, -2);   // -4 / 2
}

TEST(PnlBasePosition, MaximizedGoesToTheCornerMinimizedStays) {
    bool first = true;
    auto pos = PnlBasePositionAfterResize(WindowState::Maximized, first, 1920, 1080, 953, 641);
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->left, 0);
    EXPECT_EQ(pos->top, 0);
    EXPECT_TRUE(first);  // only a normal resize clears it
    // A minimized window gives no position at all.
    EXPECT_FALSE(PnlBasePositionAfterResize(WindowState::Minimized, first, 0, 0, 953, 641));
    // For 951 the width is 100 less, at 851.
    EXPECT_EQ(StatusPanel0Width(951), 851);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(MainPanelLayout, TheDesignedSizeAndSmallerGiveTheDesignedPlaces) {
    // The designed client is 951 x 663, and 800 x 600 is smaller: neither may shrink the layout
    // below its designed boxes.
    for (const auto& [w, h] : {std::pair{951, 663}, std::pair{800, 600}}) {
        const MainPanelLayout l = LayOutMainPanel(w, h);
        EXPECT_EQ(l.panel, (Box{0, 0, 953, 641}));
        EXPECT_EQ(l.menu, (Box{21, 7, 684, 82}));
        EXPECT_EQ(l.logo, (Box{726, 16, 145, 66}));
        EXPECT_EQ(l.sub, (Box{6, 98, 939, 511}));
        EXPECT_EQ(l.chart, (Box{71, 102, 706, 531}));
        EXPECT_EQ(l.leftColumn, (Box{6, 94, 151, 497}));
        EXPECT_EQ(l.rightColumn, (Box{694, 95, 220, 471}));
    }
}

TEST(MainPanelLayout, ALargerWindowGrowsTheChartAndKeepsTheRightColumnAtTheEdge) {
    const MainPanelLayout l = LayOutMainPanel(1600, 1000);
    // The growth is taken over the designed client: 1600 - 951 = 649 and 1000 - 663 = 337.
    EXPECT_EQ(l.growWidth, 649);
    EXPECT_EQ(l.growHeight, 337);
    EXPECT_EQ(l.panel, (Box{0, 0, 1602, 978}));  // the window's width + 2, as designed
    // The chart takes all of the growth: 706 + 649 = 1355 and 531 + 337 = 868.
    EXPECT_EQ(l.chart, (Box{71, 102, 1355, 868}));
    EXPECT_EQ(l.menu.width, 684 + 649);
    // The right column and the logo keep their distance to the panel's right edge.
    EXPECT_EQ(l.panel.width - (l.rightColumn.left + l.rightColumn.width), 953 - 914);
    // The right column moves with the edge, 39 px in from it, without widening.
    EXPECT_EQ(l.rightColumn.width, 220);
    EXPECT_EQ(l.panel.width - l.logo.left, 953 - 726);
    EXPECT_EQ(l.leftColumn.height, 497 + 337);
}

TEST(MainPanelLayout, AGrownPanelSitsWhereTheDesignedOneWouldInTheSmallerWindow) {
    bool first = false;
    // Outer 957 x 700 around a client of 951 x 663: the designed window.
    auto designed =
        PanelPositionAfterResize(WindowState::Normal, first, 957, 700, LayOutMainPanel(951, 663));
    ASSERT_TRUE(designed);
    EXPECT_EQ(designed->left, 2);
    EXPECT_EQ(designed->top, 3);
    // The same frame around a client of 1600 x 1000.
    auto grown = PanelPositionAfterResize(WindowState::Normal, first, 1606, 1037,
                                          LayOutMainPanel(1600, 1000));
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->left, 2);
    EXPECT_EQ(grown->top, 3);
    auto maximized = PanelPositionAfterResize(WindowState::Maximized, first, 1920, 1080,
                                              LayOutMainPanel(1920, 1050));
    ASSERT_TRUE(maximized);
    EXPECT_EQ(maximized->left, 0);
    EXPECT_EQ(maximized->top, 0);
}

}  // namespace
}  // namespace vx
