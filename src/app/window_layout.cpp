#include "app/window_layout.h"

#include <algorithm>

namespace vx {

std::optional<PanelMove> PnlBasePositionAfterResize(WindowState state, bool& firstResize,
                                                    int outerWidth, int outerHeight, int panelWidth,
                                                    int panelHeight) {
    switch (state) {
        case WindowState::Normal:
            if (firstResize) {
                firstResize = false;
                return std::nullopt;
            }
            // Integer division truncates toward zero, also for a negative difference.
            return PanelMove{(outerWidth - panelWidth) / 2, (outerHeight - panelHeight - 53) / 2};
        case WindowState::Maximized:
            return PanelMove{0, 0};
        case WindowState::Minimized:
            return std::nullopt;
    }
    return std::nullopt;
}

MainPanelLayout LayOutMainPanel(int clientWidth, int clientHeight) {
    MainPanelLayout l;
    const int dw = std::max(0, clientWidth - kDesignedClientWidth);
    const int dh = std::max(0, clientHeight - kDesignedClientHeight);
    l.growWidth = dw;
    l.growHeight = dh;
    l.panel = {0, 0, kDesignedPanelWidth + dw, kDesignedPanelHeight + dh};
    l.menu = {21, 7, 684 + dw, 82};
    l.logo = {726 + dw, 16, 145, 66};
    l.sub = {6, 98, 939 + dw, 511 + dh};
    l.chart = {71, 102, 706 + dw, 531 + dh};
    // The label column is 4 px lower than the form has it, so that its
    // captions stand by their lines; the time axis' first caption stays whole.
    l.leftColumn = {6, 94, 151, 497 + dh};
    l.rightColumn = {694 + dw, 95, 220, 471 + dh};
    return l;
}

std::optional<PanelMove> PanelPositionAfterResize(WindowState state, bool& firstResize,
                                                  int outerWidth, int outerHeight,
                                                  const MainPanelLayout& layout) {
    return PnlBasePositionAfterResize(
        state, firstResize, outerWidth - layout.growWidth, outerHeight - layout.growHeight,
        layout.panel.width - layout.growWidth, layout.panel.height - layout.growHeight);
}

}  // namespace vx
