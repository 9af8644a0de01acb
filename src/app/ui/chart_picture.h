#pragma once
// The chart as a picture: the plot with its three scale columns, units, trace
// titles and the file name, laid out as the window shows them, painted into
// any painter (the clipboard, PNG, SVG and PDF files, a report page). It is
// drawn from a loaded wave in a chart area of its own, never on a screen.
#include <QImage>
#include <QSize>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/chart_area.h"
#include "display/chart_band.h"
#include "display/loaded_wave.h"
#include "display/time_view.h"

class QCPPainter;

namespace vx {

enum class PictureFormat { Png, Svg, Pdf };

// By the file name's extension, in any letter case; none for another one.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

// What a picture shows. The waves are only looked at while it is shown.
struct PictureScene {
    const LoadedWave* wave = nullptr;  // traces, titles and units; a loaded wave
    QString fileName;                  // below the titles; empty: none
    // The vertical axes and the scale columns' captions; the time axis is the view's.
    RangeAxis left, right;
    std::array<std::array<std::string, 11>, 3> labels;
    TimeView view;
    std::array<bool, 3> shown{true, true, true};  // the trace toggles
    // Overlay slots, dotted in the columns shown; null: an empty slot.
    std::array<const LoadedWave*, 10> overlays{};
    std::optional<double> cursorA, cursorB;
    // Reference bands behind the traces shown; none: no reference drawn.
    std::vector<ChartBand> bands;
};

// The name a picture shows for the file at `path`: its own, without the folder.
QString PictureFileName(const std::string& path);

// `wave` as the window draws it once read: the axes and captions of its
// set-up, the time axis at home, or showing `range` as far as the zoom
// limits allow.
PictureScene SceneOf(const LoadedWave& wave, const QString& fileName,
                     std::optional<TimeSpan> range = std::nullopt);
// The same with the time axis over the whole weld, its first to last sample,
// as the window's fit does; at home for a wave without a time.
PictureScene FittedSceneOf(const LoadedWave& wave, const QString& fileName);

class ChartPicture {
  public:
    ChartPicture();
    ~ChartPicture();
    ChartPicture(const ChartPicture&) = delete;
    ChartPicture& operator=(const ChartPicture&) = delete;

    // Draws `scene` in the area; nothing for a scene without a loaded wave.
    void Show(const PictureScene& scene);
    // The picture's natural size: the chart area in the panel's pixels.
    static QSize NaturalSize();
    // The area fitted into (0,0)..`target` of `p`, centred on white.
    void PaintFitted(QCPPainter& p, QSize target);
    // Fitted into `size` (the natural size when empty).
    QImage Image(QSize size = {});
    // The picture as the bytes of a file of `format`.
    std::string Bytes(PictureFormat format, QSize size = {});
    // Writes the picture to `path`, its format by extension, whole or not at
    // all. Throws FileWriteError (also for an extension that is no picture format).
    void Save(const std::string& path, QSize size = {});
    // The area, for tests that look at what a picture is made of.
    const ChartArea& Area() const { return area_; }

    // How wide the file name beside the chart may be; a longer one wraps.
    static constexpr int kFileNameWidth = 220;
    // Where the file name's first line stands in the picture at its natural size.
    QRect FileNameLine() const;

  private:
    void PaintArea(QCPPainter& p);
    void PaintFileName(QCPPainter& p);

    std::unique_ptr<QFrame> panel_;
    ChartArea area_;
    QString fileName_;
};

}  // namespace vx
