#include "app/ui/window_picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "app/ui/weld_main.h"
#include "common/ui/qt_text.h"
#include "display/ui/wave_chart.h"

namespace vx {

PictureScene WindowScene(const TFormWeldMain& w) {
    PictureScene s;
    const LoadedWave& wave = w.CurrentWave();
    if (!wave.loaded) return s;
    s.wave = &wave;
    // The drawn weld's name: the selected file may be one that could not be read.
    s.fileName = FromNativePath(w.DrawnFileName());
    s.left = w.ChtWave()->LeftAxis();
    s.right = w.ChtWave()->RightAxis();
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 11; ++k) s.labels[p][k] = w.ScaleLabel(p, k)->text().toStdString();
        s.shown[p] = w.SeriesAt(p)->Active();
    }
    s.view = w.View();
    for (int i = 0; i < 10; ++i) {
        // A slot's series are active while the overlay is on and its column shown.
        const bool on = w.SeriesAt(3 + i)->Active() || w.SeriesAt(13 + i)->Active() ||
                        w.SeriesAt(23 + i)->Active();
        if (on && w.OverlayWave(i).readable) s.overlays[i] = &w.OverlayWave(i);
    }
    s.cursorA = w.Cursors().A();
    s.cursorB = w.Cursors().B();
    // The band as the window shows it.
    if (w.ChkBoxReference()->isEnabled() && w.ChkBoxReference()->isChecked())
        s.bands = w.Session().Judged().bands;
    return s;
}

QImage WindowImage(const TFormWeldMain& w, QSize size) {
    const PictureScene scene = WindowScene(w);
    if (!scene.wave) return {};
    ChartPicture picture;
    picture.Show(scene);
    return picture.Image(size);
}

void SaveWindowPicture(const TFormWeldMain& w, const std::string& path, QSize size) {
    const PictureScene scene = WindowScene(w);
    if (!scene.wave) return;
    ChartPicture picture;
    picture.Show(scene);
    picture.Save(path, size);
}

}  // namespace vx
