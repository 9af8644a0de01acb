#pragma once
// The picture of what the main window draws: its drawn weld with the window's
// axes, zoom, trace toggles, overlays and cursors, made by the chart picture.
#include <QImage>
#include <QSize>
#include <string>

#include "app/ui/chart_picture.h"

namespace vx {

class TFormWeldMain;

// What the window shows of its drawn weld; no wave before one is drawn. The
// scene borrows the window's waves.
PictureScene WindowScene(const TFormWeldMain& w);

// The window's picture fitted into `size` (natural size when empty); a null
// image before a weld is drawn.
QImage WindowImage(const TFormWeldMain& w, QSize size = {});

// Writes the window's picture to `path` as ChartPicture::Save does; nothing
// before a weld is drawn.
void SaveWindowPicture(const TFormWeldMain& w, const std::string& path, QSize size = {});

}  // namespace vx
