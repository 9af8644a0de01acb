#pragma once
// A window's place on the desktop as section VIEW keeps it, read off a
// window and put back on one.
#include <QSize>

#include "settings/view_settings.h"

class QWidget;

namespace vx {

// Where `w` is: its normal place when maximized, and whether it is.
WindowPlace PlaceOf(const QWidget& w);
// Puts `w` at `place`, moved and shrunk onto its screen's available area but
// not below `minimum`, maximized when the place says so.
void PutAt(QWidget& w, const WindowPlace& place, QSize minimum);

}  // namespace vx
