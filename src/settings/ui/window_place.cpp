/*
 * Reads a widget's window place and puts a saved place back, clipped onto the available area of
 * the widget's screen.
 */
#include "settings/ui/window_place.h"

#include <QScreen>
#include <QWidget>

namespace vx {

WindowPlace PlaceOf(const QWidget& w) {
    // When maximized, the normal geometry is used, so restoring the window later brings back its
    // unmaximized size.
    const QRect g = w.isMaximized() ? w.normalGeometry() : w.geometry();
    return WindowPlace{g.x(), g.y(), g.width(), g.height(), w.isMaximized()};
}

void PutAt(QWidget& w, const WindowPlace& place, QSize minimum) {
    const QRect screen = w.screen()->availableGeometry();
    const WindowPlace p =
        ClipToScreen(place, {screen.x(), screen.y(), screen.width(), screen.height()},
                     minimum.width(), minimum.height());
    w.setGeometry(p.x, p.y, p.width, p.height);
    if (p.maximized) w.setWindowState(w.windowState() | Qt::WindowMaximized);
}

}  // namespace vx
