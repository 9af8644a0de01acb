// The chart as a picture: the traces where the axes put their values, SVG and
// PDF files, and `varmonix --render` run as a process without a display.
#include <qcustomplot.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>

#include "app/ui/chart_area.h"
#include "app/ui/chart_picture.h"
#include "app/ui/window_picture.h"
#include "chart_driver.h"
#include "common/atomic_file.h"
#include "common/ui/qt_text.h"
#include "common/ui/whole_text.h"
#include "display/loaded_wave.h"
#include "display/ui/wave_chart.h"
#include "display_driver.h"
#include "program_driver.h"
#include "settings/settings_file.h"

namespace vx::test {

namespace {

// 5 s at 200 A, 25 V and 8 m/min, 10 ms apart.
QByteArray ConstantWeld() {
    std::vector<std::array<double, 4>> rows;
    for (int i = 0; i <= 500; ++i) rows.push_back({10.0 * i, 200.0, 25.0, 8.0});
    return Row0File(rows);
}

// 30 s of samples whose arc, 200 A, burns from 15 to 28 s: beyond a time
// scale of 0..10 s.
QByteArray LateArcWeld() {
    std::vector<std::array<double, 4>> rows;
    for (int t = 0; t <= 30000; t += 10) {
        const bool arc = t >= 15000 && t <= 28000;
        rows.push_back({double(t), arc ? 200.0 : 0.0, arc ? 25.0 : 0.0, arc ? 8.0 : 0.0});
    }
    return Row0File(rows);
}

// Pixels darker than the panel's grey: text.
int InkIn(const QImage& image, QRect r) {
    int ink = 0;
    r = r.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

struct TracePixel {
    QColor color;
    QPoint at;  // in the picture at its natural size
};

// Where each trace crosses time t in the picture, through the chart's axes.
std::vector<TracePixel> TracePixels(TFormWeldMain& m, double t) {
    QCustomPlot* plot = m.ChtWave()->Plot();
    const QPoint offset = plot->mapTo(m.PnlBase(), QPoint(0, 0)) - ChartPictureRect().topLeft();
    const double values[3] = {m.CurrentWave().samples.y1.at(0), m.CurrentWave().samples.y2.at(0),
                              m.CurrentWave().map3.Map(m.CurrentWave().samples.y3.at(0))};
    std::vector<TracePixel> out;
    for (int i = 0; i < 3; ++i) {
        QCPAxis* y = m.SeriesAt(i)->OnRightAxis() ? plot->yAxis2 : plot->yAxis;
        out.push_back(
            {m.SeriesAt(i)->Color(), offset + QPoint(qRound(plot->xAxis->coordToPixel(t)),
                                                     qRound(y->coordToPixel(values[i])))});
    }
    return out;
}

// The trace colour over the background, as an antialiased line leaves it:
// every channel the same share of the way from the background to the colour.
bool Blended(QColor pixel, QColor color, QColor background) {
    const int px[3] = {pixel.red(), pixel.green(), pixel.blue()};
    const int c[3] = {color.red(), color.green(), color.blue()};
    const int bg[3] = {background.red(), background.green(), background.blue()};
    double lo = 2, hi = -1;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(c[k] - bg[k]) < 40) continue;
        const double share = double(px[k] - bg[k]) / (c[k] - bg[k]);
        lo = std::min(lo, share);
        hi = std::max(hi, share);
    }
    return lo >= 0.3 && hi <= 1.05 && hi - lo <= 0.05;
}

// The colour within a pixel of `at` (the line's width and antialiasing).
bool ColorNear(const QImage& image, QPoint at, QColor color, QColor background) {
    for (int dy = -1; dy <= 1; ++dy) {
        const QPoint p = at + QPoint(0, dy);
        if (image.rect().contains(p) && Blended(image.pixelColor(p), color, background))
            return true;
    }
    return false;
}

// The colour most of the plot area has.
QColor Background(const QImage& image, QRect area) {
    std::map<QRgb, int> count;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3) ++count[image.pixel(x, y)];
    return QColor(std::max_element(count.begin(), count.end(), [](auto& a, auto& b) {
                      return a.second < b.second;
                  })->first);
}

// A weld of `ConstantWeld` drawn in a window with the time scale 0..10 s.
struct ConstantFixture {
    MainFixture f{ZoomSettings()};
    QString dir = f.makeFolder("log");
    QString file = WriteFile(dir, "000001.csv", ConstantWeld());
    ConstantFixture() {
        f.main().OpenPath(ToNativePath(file));
        f.main().ChtWave()->ReplotNow();
    }
};

void ExpectTraces(TFormWeldMain& m, const QImage& image) {
    QCOMPARE(image.size(), ChartPicture::NaturalSize());
    const QPoint plotAt =
        m.ChtWave()->Plot()->mapTo(m.PnlBase(), QPoint(0, 0)) - ChartPictureRect().topLeft();
    const QColor background = Background(
        image, m.ChtWave()->Plot()->axisRect()->rect().translated(plotAt).adjusted(2, 2, -2, -2));
    const std::vector<TracePixel> inside = TracePixels(m, 2500);
    for (size_t i = 0; i < inside.size(); ++i) {
        QVERIFY(m.ChtWave()->PlotRect().height() > 0);
        for (size_t k = 0; k < i; ++k)  // apart, so no trace hides another
            QVERIFY(std::abs(inside[i].at.y() - inside[k].at.y()) > 4);
        QVERIFY2(ColorNear(image, inside[i].at, inside[i].color, background),
                 qPrintable(QString("trace %1 not at %2,%3")
                                .arg(i + 1)
                                .arg(inside[i].at.x())
                                .arg(inside[i].at.y())));
    }
    // After the weld's last sample the rows are empty.
    for (const TracePixel& p : TracePixels(m, 7500))
        QVERIFY(!ColorNear(image, p.at, p.color, background));
}

}  // namespace

class RenderTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    void picturePutsTheTracesWhereTheAxesPutTheirValues() {
        ConstantFixture c;
        TFormWeldMain& m = c.f.main();
        QVERIFY(m.CurrentWave().loaded);
        ExpectTraces(m, WindowImage(m));
        // The controls hidden for the picture are back.
        QVERIFY(m.CmbBoxCsvFile()->isVisible());
        QVERIFY(m.ChtWave()->Plot()->isVisible());
    }

    void svgIsXmlWithPathsAndPdfOnePage() {
        ConstantFixture c;
        TFormWeldMain& m = c.f.main();
        const QString svg = c.f.tempPath("w.svg"), pdf = c.f.tempPath("w.PDF");
        SaveWindowPicture(m, ToNativePath(svg));
        SaveWindowPicture(m, ToNativePath(pdf));

        QXmlStreamReader xml(ReadAll(svg));
        // Each trace as a vector line in its colour, not the plot as a bitmap.
        std::map<QString, int> lines;  // by stroke colour
        std::vector<QString> strokes{QString()};
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const QString stroke = xml.attributes().value("stroke").toString();
                strokes.push_back(stroke.isEmpty() ? strokes.back() : stroke);
                if (xml.name() == u"path" || xml.name() == u"polyline") ++lines[strokes.back()];
            } else if (token == QXmlStreamReader::EndElement) {
                strokes.pop_back();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        for (int i = 0; i < 3; ++i) QVERIFY(lines[m.SeriesAt(i)->Color().name()] > 0);

        const QByteArray bytes = ReadAll(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(PdfPages(bytes), 1);
    }

    void aFailedSaveLeavesNoFile() {
        ConstantFixture c;
        TFormWeldMain& m = c.f.main();
        WriteFile(c.f.tempPath(""), "x", "a file where a folder should be");
        const struct {
            QString path;
        } cases[] = {{c.f.tempPath("x/w.png")}, {c.f.tempPath("w.jpg")}};
        for (const auto& k : cases) {
            bool thrown = false;
            try {
                SaveWindowPicture(m, ToNativePath(k.path));
            } catch (const FileWriteError& e) {
                thrown = true;
                QCOMPARE(QString::fromStdString(e.Path()), k.path);
            }
            QVERIFY(thrown);
            QVERIFY(!QFile::exists(k.path));
        }
    }

    void renderDrawsTheFileAsTheWindowDoes() {
        ConstantFixture c;
        TFormWeldMain& m = c.f.main();
        const QString png = c.f.tempPath("r.png");
        QByteArray err;
        QCOMPARE(RunProgram({"--render", png, "--settings", c.f.iniPath(), c.file}, &err), 0);
        QVERIFY2(!err.contains("varmonix:"), err.constData());
        ExpectTraces(m, QImage(png));
        QCOMPARE(QImage(png), WindowImage(m));

        const QString small = c.f.tempPath("s.png");
        QCOMPARE(RunProgram(
                     {"--size", "640x400", "--render", small, "--settings", c.f.iniPath(), c.file}),
                 0);
        QCOMPARE(QImage(small).size(), QSize(640, 400));
    }

    void renderExitStatus() {
        ConstantFixture c;
        const QString ini = c.f.iniPath();
        const QString notWave = WriteFile(c.dir, "notes.csv", "no wave here\r\n");
        WriteFile(c.f.tempPath(""), "x", "a file where a folder should be");
        const struct {
            QStringList args;
            int status;
            QString out;  // not there afterwards unless the status is 0
            const char* err;
        } cases[] = {
            {{"--render", c.f.tempPath("a.svg"), "--settings", ini, c.file},
             0,
             c.f.tempPath("a.svg"),
             ""},
            {{"--render", c.f.tempPath("b.pdf"), "--time", "1000,2000", c.file},
             0,
             c.f.tempPath("b.pdf"),
             ""},
            {{"--render", c.f.tempPath("c.png"), c.f.tempPath("missing.csv")},
             1,
             c.f.tempPath("c.png"),
             "not a readable wave file"},
            {{"--render", c.f.tempPath("d.png"), notWave},
             1,
             c.f.tempPath("d.png"),
             "not a readable wave file"},
            {{"--render", c.f.tempPath("x/e.png"), c.file},
             1,
             c.f.tempPath("x/e.png"),
             "cannot write"},
            {{"--render", c.f.tempPath("f.gif"), c.file},
             2,
             c.f.tempPath("f.gif"),
             "writes .png, .svg or .pdf"},
            {{"--render", c.f.tempPath("g.png")}, 2, c.f.tempPath("g.png"), "needs a FILE"},
            {{"--render", c.f.tempPath("h.png"), "--size", "big", c.file},
             2,
             c.f.tempPath("h.png"),
             "--size is WxH"},
            {{"--render", c.f.tempPath("i.png"), "--fit", "--time", "0,5000", c.file},
             2,
             c.f.tempPath("i.png"),
             "--time and --fit cannot be combined"},
            {{"--render", c.f.tempPath("j.png"), "--fit", c.file}, 0, c.f.tempPath("j.png"), ""},
        };
        for (const auto& k : cases) {
            QByteArray err;
            QCOMPARE(RunProgram(k.args, &err), k.status);
            QVERIFY2(err.contains(k.err), err.constData());
            QCOMPARE(QFile::exists(k.out), k.status == 0);
        }
        QVERIFY(ReadAll(c.f.tempPath("b.pdf")).startsWith("%PDF"));
    }

    // The arc lies beyond the settings' 0..10 s: --fit draws the weld from
    // its first to its last sample, where the settings' scale shows no arc.
    void fitDrawsTheWholeWeld() {
        QTemporaryDir tmp;
        const QString ini = WriteFile(tmp.path(), "Varmonix.ini", ZoomSettings().toUtf8());
        const QString file = WriteFile(tmp.path(), "late.csv", LateArcWeld());
        const QString fitted = tmp.filePath("fit.png"), home = tmp.filePath("home.png");
        QByteArray err;
        QCOMPARE(RunProgram({"--render", fitted, "--fit", "--settings", ini, file}, &err), 0);
        QVERIFY2(!err.contains("varmonix:"), err.constData());
        QCOMPARE(RunProgram({"--render", home, "--settings", ini, file}), 0);

        WeldWaveSetting setting;
        LoadWaveSetting(ToNativePath(ini), setting);
        LineList lines;
        const LoadedWave wave = LoadWave(ToNativePath(file), setting, InitialAxes(setting), lines);
        QVERIFY(wave.loaded);
        ChartPicture picture;
        picture.Show(FittedSceneOf(wave, PictureFileName(ToNativePath(file))));
        const QImage drawn = picture.Image();
        QCOMPARE(QImage(fitted).convertToFormat(QImage::Format_RGB32),
                 drawn.convertToFormat(QImage::Format_RGB32));
        // First to last sample and the fit's margin, slid in at 0.
        QCustomPlot* plot = picture.Area().chart->Plot();
        QCOMPARE(plot->xAxis->range().lower, 0.0);
        QCOMPARE(plot->xAxis->range().upper, 31200.0);

        // The current at 20 s: drawn in the fitted picture; the same pixel
        // is at 6.4 s in the settings' scale, before the arc.
        ChartSeries* current = picture.Area().chart->Series("Series001");
        QCPAxis* y = current->OnRightAxis() ? plot->yAxis2 : plot->yAxis;
        const QPoint plotAt =
            plot->mapTo(picture.Area().panel, QPoint(0, 0)) - ChartPictureRect().topLeft();
        const QPoint at =
            plotAt + QPoint(qRound(plot->xAxis->coordToPixel(20000)), qRound(y->coordToPixel(200)));
        const QColor background =
            Background(drawn, plot->axisRect()->rect().translated(plotAt).adjusted(2, 2, -2, -2));
        QVERIFY(ColorNear(QImage(fitted), at, current->Color(), background));
        QVERIFY(!ColorNear(QImage(home), at, current->Color(), background));
    }

    // A 36-character name goes on over a second line beside the chart, its
    // end drawn and nothing beyond the column; a short one is drawn on one.
    void aLongFileNameIsDrawnWhole() {
        QTemporaryDir tmp;
        const QString ini = WriteFile(tmp.path(), "Varmonix.ini", ZoomSettings().toUtf8());
        const QString longName = "intel_good_weld_02-16-23-008_001.csv";
        QCOMPARE(longName.size(), 36);
        const QString shortFile = WriteFile(tmp.path(), "000001.csv", ConstantWeld());
        const QString longFile = WriteFile(tmp.path(), longName, ConstantWeld());
        const QString shortPng = tmp.filePath("short.png"), longPng = tmp.filePath("long.png");
        QCOMPARE(RunProgram({"--render", shortPng, "--settings", ini, shortFile}), 0);
        QCOMPARE(RunProgram({"--render", longPng, "--settings", ini, longFile}), 0);
        const QImage shortImage(shortPng), longImage(longPng);

        const QRect first = ChartPicture().FileNameLine();
        const QFontMetrics metrics(FileListFont());
        const WholeText name =
            LayOutWhole(longName, FileListFont(), first.width(), 1000, FileListFont().pixelSize());
        QCOMPARE(name.lines.size(), size_t{2});
        QCOMPARE(name.lines[0] + name.lines[1], longName);
        // Line i of the name, the first where a short name stands.
        const int lineH = qRound(name.lineHeight);
        const auto line = [&](int i) {
            return QRect(first.left(), first.top() + (first.height() - lineH) / 2 + i * lineH,
                         first.width(), lineH);
        };
        QVERIFY(InkIn(shortImage, line(0)) > 0);
        QCOMPARE(InkIn(shortImage, line(1)), 0);
        QVERIFY(InkIn(longImage, line(1)) > 0);
        // The name's last character, where the font puts it on the second line.
        const int end = first.left() + metrics.horizontalAdvance(name.lines[1]);
        const int last = metrics.horizontalAdvance(longName.right(1));
        QVERIFY(InkIn(longImage, QRect(end - last, line(1).top(), last, lineH)) > 0);
        // Nothing right of the column or below the second line.
        QCOMPARE(InkIn(longImage, QRect(first.right() + 1, first.top(), 100, 3 * lineH)), 0);
        QCOMPARE(InkIn(longImage, line(2)), 0);
    }

    // A copy of the program without its window module, then with a library
    // that is no window module in its place: the message names what failed.
    void programWithoutItsWindowModuleSaysWhy() {
        const QString lib = "/lib/x86_64-linux-gnu/libz.so.1";
        if (!QFile::exists(lib)) QSKIP("no system library to stand in for the module");
        ConstantFixture c;
        const QString program = c.f.tempPath("bin/varmonix");
        QVERIFY(QDir().mkpath(c.f.tempPath("bin")));
        QVERIFY(QFile::copy(Varmonix(), program));
        const QStringList args{"--render", c.f.tempPath("a.png"), c.file};
        // Away from the build folder: the build's library path holds the
        // working folder.
        const QString away = c.f.tempPath("bin");
        QByteArray err;
        QCOMPARE(RunProgramAt(program, args, &err, away), 1);
        QVERIFY2(err.contains("the window cannot be started") && err.contains("varmonix-window.so"),
                 err.constData());

        QVERIFY(QFile::copy(lib, c.f.tempPath("bin/varmonix-window.so")));
        QCOMPARE(RunProgramAt(program, args, &err, away), 1);
        QVERIFY2(err.contains("the window module is an unknown version"), err.constData());
        QVERIFY(!QFile::exists(c.f.tempPath("a.png")));
        // The program's own module is of its version.
        QCOMPARE(RunProgram(args, &err), 0);
    }
};

VX_GUI_TEST(RenderTest);

}  // namespace vx::test

#include "render_test.moc"
