#pragma once
// Where the content panel goes when the main window changes size, and how
// the panel's parts share a window larger than its designed size.
#include <optional>

namespace vx {

enum class WindowState { Normal, Maximized, Minimized };

struct PanelMove {
    int left = 0;
    int top = 0;
};

// The panel position after a resize, or nullopt when it stays where it is.
// `firstResize` is cleared by the first resize in the normal state.
std::optional<PanelMove> PnlBasePositionAfterResize(WindowState state, bool& firstResize,
                                                    int outerWidth, int outerHeight, int panelWidth,
                                                    int panelHeight);

inline constexpr int kDesignedClientWidth = 951, kDesignedClientHeight = 663;
inline constexpr int kDesignedPanelWidth = 953, kDesignedPanelHeight = 641;
inline constexpr int kStatusBarHeight = 22;

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};

// The main panel and the parts of it that move or grow, in the panel's
// pixels, for a window whose client area is `clientWidth` x `clientHeight`.
// The designed size (and anything smaller) gives the designed layout; a
// larger window gives its extra width and height to the panel, the menu row,
// the chart and the scale columns, and keeps the logo and the right column
// (toggles, titles, file list, figures) at its right edge.
struct MainPanelLayout {
    int growWidth = 0, growHeight = 0;  // beyond the designed client size
    Box panel;                          // its size; PanelPositionAfterResize places it
    Box menu, logo, sub, chart, leftColumn, rightColumn;
};
MainPanelLayout LayOutMainPanel(int clientWidth, int clientHeight);

// PnlBasePositionAfterResize for a panel that has grown with its window: the
// panel sits where the designed panel would in a window smaller by the growth.
std::optional<PanelMove> PanelPositionAfterResize(WindowState state, bool& firstResize,
                                                  int outerWidth, int outerHeight,
                                                  const MainPanelLayout& layout);

// Status bar panel 0 takes all but the 100 pixels of the version panel.
inline int StatusPanel0Width(int barWidth) { return barWidth - 100; }

}  // namespace vx
