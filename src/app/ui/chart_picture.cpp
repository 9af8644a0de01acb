#include "app/ui/chart_picture.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QToolButton>
#include <algorithm>

#include "common/atomic_file.h"
#include "common/ui/fonts.h"
#include "common/ui/qt_text.h"
#include "common/ui/whole_text.h"
#include "display/ui/wave_chart.h"

namespace vx {
namespace {

// The overlay series of slot i in column p, as the chart names them.
QString OverlayName(int column, int slot) {
    return QString("Series%1%2").arg(column + 1).arg(slot + 1, 2, 10, QChar('0'));
}

const std::vector<double>& Values(const WaveColumns& c, int column) {
    return column == 0 ? c.y1 : column == 1 ? c.y2 : c.y3;
}

}  // namespace

QString PictureFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return FromNativePath(slash == std::string::npos ? path : path.substr(slash + 1));
}

PictureScene SceneOf(const LoadedWave& wave, const QString& fileName,
                     std::optional<TimeSpan> range) {
    PictureScene s;
    s.wave = &wave;
    s.fileName = fileName;
    s.left = wave.axes.left;
    s.right = wave.axes.right;
    s.labels = wave.axisSetup.labels;
    s.view.SetHome(wave.axes.time);
    if (range) s.view.Show(*range);
    return s;
}

PictureScene FittedSceneOf(const LoadedWave& wave, const QString& fileName) {
    PictureScene s = SceneOf(wave, fileName);
    s.view.FitTimes(wave.samples.t);
    return s;
}

ChartPicture::ChartPicture() : panel_(MakeMainPanel(nullptr)) {
    panel_->setFont(GothicFont(19, true));  // as the window, whose panel inherits it
    area_ = BuildChartArea(panel_.get());
    // Shown, but not on a screen: the widgets get their sizes and styles as
    // in the window.
    panel_->setAttribute(Qt::WA_DontShowOnScreen);
    panel_->show();
}

ChartPicture::~ChartPicture() = default;

void ChartPicture::Show(const PictureScene& s) {
    if (!s.wave || !s.wave->loaded) return;
    const LoadedWave& w = *s.wave;
    WaveChart& chart = *area_.chart;
    chart.LeftAxis() = s.left;
    chart.RightAxis() = s.right;
    const TimeSpan r = s.view.Range();
    chart.BottomAxis() = s.view.Axis(chart.TimeTickRoom(r.lo, r.hi));
    chart.ApplyAxes();
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 11; ++k)
            area_.scale[p][k]->setText(QString::fromStdString(s.labels[p][k]));
        area_.titles[p]->setText(FromCp932(w.titles[p].title));
        area_.units[p]->setText(FromCp932(w.titles[p].unit));
        area_.toggles[p]->setChecked(s.shown[p]);
    }
    const QString names[3] = {"Series001", "Series002", "Series003"};
    for (int p = 0; p < 3; ++p) {
        ChartSeries* series = chart.Series(names[p]);
        series->SetSortedPoints(w.samples.t, Values(w.samples, p), p == 2 ? &w.map3 : nullptr);
        series->SetActive(s.shown[p]);
        for (int i = 0; i < 10; ++i) {
            ChartSeries* o = chart.Series(OverlayName(p, i));
            const LoadedWave* overlay = s.overlays[i];
            if (overlay)
                o->SetSortedPoints(overlay->samples.t, Values(overlay->samples, p),
                                   p == 2 ? &overlay->map3 : nullptr);
            else
                o->Clear();
            o->SetActive(overlay && s.shown[p]);
        }
    }
    chart.SetCursors(s.cursorA, s.cursorB);
    chart.SetReferenceBands(s.bands, s.shown);
    // No replot: the painting lays the plot out and draws it into its painter.
    fileName_ = s.fileName;
}

QSize ChartPicture::NaturalSize() { return ChartPictureRect().size(); }

QRect ChartPicture::FileNameLine() const {
    const QRect list = FileListRect();
    const QPoint at = area_.right->pos() - ChartPictureRect().topLeft() + list.topLeft();
    return QRect(at, QSize(kFileNameWidth, list.height()));
}

// Paints the chart area at (0,0) of `p` in the area's own pixels. The plot is
// drawn by the chart library into the painter, so SVG and PDF get lines, not
// a bitmap; what lies above it (grid lines, scale columns, titles) is drawn
// after it, in the panel's stacking order.
void ChartPicture::PaintArea(QCPPainter& p) {
    QFrame& panel = *area_.panel;
    const QRect area = ChartPictureRect();
    QCustomPlot* plot = area_.chart->Plot();
    const QPoint plotAt = plot->mapTo(&panel, QPoint(0, 0)) - area.topLeft();

    p.save();
    p.fillRect(QRect(QPoint(0, 0), area.size()), panel.palette().window());
    const QWidget::RenderFlags flags = QWidget::DrawWindowBackground | QWidget::DrawChildren;
    plot->setVisible(false);
    panel.render(&p, QPoint(0, 0), QRegion(area), flags);
    plot->setVisible(true);

    p.save();
    p.translate(plotAt);
    p.setClipRect(QRect(QPoint(0, 0), plot->size()));
    plot->toPainter(&p, plot->width(), plot->height());
    p.restore();
    // Over the plot inside the chart: its dotted grid lines.
    for (QFrame* line : area_.grid) {
        const QPoint at = line->mapTo(&panel, QPoint(0, 0)) - area.topLeft();
        line->render(&p, at, QRegion(), flags);
    }
    // Over the chart in the panel: the scale columns and the titles.
    for (QWidget* side : {static_cast<QWidget*>(area_.left), static_cast<QWidget*>(area_.right)})
        side->render(&p, side->pos() - area.topLeft(), QRegion(), flags);

    if (!fileName_.isEmpty()) PaintFileName(p);
    p.restore();
}

// The file name where the window has its file list: on one line as the list
// shows it, or a long one wrapped onto the lines below, down to the bottom of
// the column, and never cut.
void ChartPicture::PaintFileName(QCPPainter& p) {
    const QRect line = FileNameLine();
    p.setPen(area_.panel->palette().color(QPalette::WindowText));
    const WholeText name = LayOutWhole(fileName_, FileListFont(), line.width(),
                                       area_.right->height() - FileListRect().top(), 8, p.device());
    if (name.lines.size() == 1 && name.font == FileListFont()) {
        p.setFont(FileListFont());
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fileName_);
        return;
    }
    // The first line where a short name stands, the rest below it.
    DrawWhole(p, name, QPointF(line.left(), line.top() + (line.height() - name.lineHeight) / 2));
}

void ChartPicture::PaintFitted(QCPPainter& p, QSize target) {
    const QSize natural = NaturalSize();
    const double scale = std::min(double(target.width()) / natural.width(),
                                  double(target.height()) / natural.height());
    p.save();
    // Nothing the widgets draw outside the area may reach the page around it.
    p.setClipRect(QRect(QPoint(0, 0), target), Qt::IntersectClip);
    p.fillRect(QRect(QPoint(0, 0), target), Qt::white);
    p.translate((target.width() - natural.width() * scale) / 2,
                (target.height() - natural.height() * scale) / 2);
    p.scale(scale, scale);
    PaintArea(p);
    p.restore();
}

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
    const QString suffix = QFileInfo(FromNativePath(path)).suffix().toLower();
    if (suffix == "png") return PictureFormat::Png;
    if (suffix == "svg") return PictureFormat::Svg;
    if (suffix == "pdf") return PictureFormat::Pdf;
    return std::nullopt;
}

QImage ChartPicture::Image(QSize size) {
    if (size.isEmpty()) size = NaturalSize();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QCPPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintFitted(p, size);
    p.end();
    return image;
}

std::string ChartPicture::Bytes(PictureFormat format, QSize size) {
    if (size.isEmpty()) size = NaturalSize();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
        case PictureFormat::Png:
            Image(size).save(&buffer, "PNG");
            break;
        case PictureFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            svg.setSize(size);
            svg.setViewBox(QRect(QPoint(0, 0), size));
            svg.setTitle(fileName_);
            QCPPainter p(&svg);
            p.setMode(QCPPainter::pmVectorized);
            PaintFitted(p, size);
            break;
        }
        case PictureFormat::Pdf: {
            // One page of the picture's size, a pixel to a point.
            QPdfWriter pdf(&buffer);
            pdf.setResolution(72);
            pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            pdf.setTitle(fileName_);
            pdf.setCreator(QStringLiteral("Varmonix"));
            QCPPainter p(&pdf);
            p.setMode(QCPPainter::pmVectorized);
            PaintFitted(p, size);
            break;
        }
    }
    buffer.close();
    return bytes.toStdString();
}

void ChartPicture::Save(const std::string& path, QSize size) {
    const std::optional<PictureFormat> format = PictureFormatOf(path);
    if (!format) throw FileWriteError(path, "not a .png, .svg or .pdf file name");
    const std::string bytes = Bytes(*format, size);
    if (bytes.empty()) throw FileWriteError(path, "the picture could not be made");
    WriteFileAtomically(path, bytes);
}

}  // namespace vx
