// The main window at its designed size, larger, and maximized on a Full HD
// screen (this class runs on a screen of 1920 x 1080): the plot grows, the
// scale labels stand by their grid lines, the right column keeps to the
// right edge and the read-out follows the wider axis. With QT_SCALE_FACTOR=2
// (WindowHiDpiTest) the same holds at twice the pixels.
#include <qcustomplot.h>

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <cmath>

#include "analysis/ui/metrics_panel.h"
#include "app/ui/status_bar.h"
#include "chart_driver.h"
#include "common/ui/picture_box.h"
#include "common/ui/qt_text.h"
#include "display/ui/wave_chart.h"
#include "gui_test.h"

namespace vx::test {

namespace {

QString Example(const char* name) {
    return QStringLiteral(VX_TEST_DATA "/../../examples/datalog/") + name;
}

// Rows of `image` (a grab, in device pixels) holding ink: any pixel unlike
// the background at its top left corner. Gives the middle row in the
// widget's own pixels, or -1 without ink.
double InkMiddle(const QImage& image) {
    const QRgb back = image.pixel(0, 0);
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    if (first < 0) return -1;
    return (first + last + 1) / 2.0 / image.devicePixelRatio();
}

// Line s of the scale (0 the plot's bottom edge, 10 its top, the grid lines
// between), in the chart's pixels.
double ScaleLineY(TFormWeldMain& m, int s) {
    const QRect plot = m.ChtWave()->PlotRect();
    if (s == 0) return plot.top() + plot.height();
    if (s == 10) return plot.top();
    return m.ShpAxisHor(s - 1)->y() + 0.5;
}

// Every label's digits within 1 px of their line, in all three columns.
void CheckLabelsOnTheirLines(TFormWeldMain& m) {
    for (int p = 0; p < 3; ++p)
        for (int s = 0; s <= 10; ++s) {
            QLabel* l = m.ScaleLabel(p, s);
            QVERIFY(!l->text().isEmpty());
            const double ink = InkMiddle(l->grab().toImage());
            QVERIFY2(ink >= 0, qPrintable(l->objectName()));
            const double y = l->mapTo(m.PnlBase(), QPoint(0, 0)).y() -
                             m.ChtWave()->mapTo(m.PnlBase(), QPoint(0, 0)).y() + ink;
            QVERIFY2(std::abs(y - ScaleLineY(m, s)) <= 1.0,
                     qPrintable(QString("%1: digits at %2, line at %3")
                                    .arg(l->objectName())
                                    .arg(y)
                                    .arg(ScaleLineY(m, s))));
        }
}

// The designed places of grid lines and labels, which the designed height
// keeps; the picture recorded of the designed window shows the rest.
void CheckDesignedScale(TFormWeldMain& m) {
    const int tops[11] = {472, 427, 382, 337, 293, 248, 203, 154, 114, 69, 24};
    const int gridTops[9] = {431, 386, 341, 297, 252, 207, 162, 118, 73};
    for (int p = 0; p < 3; ++p)
        for (int s = 0; s < 11; ++s) QCOMPARE(m.ScaleLabel(p, s)->y(), tops[s]);
    for (int i = 0; i < 9; ++i) QCOMPARE(m.ShpAxisHor(i)->y(), gridTops[i]);
}

// The window's size beyond the designed one, and what follows from it.
void CheckLayout(TFormWeldMain& m) {
    const QSize grow = m.size() - QSize(951, 663);
    QVERIFY(grow.width() >= 0 && grow.height() >= 0);
    QCOMPARE(m.ChtWave()->PlotRect().size(), QSize(533, 448) + grow);
    QCOMPARE(m.PnlBase()->size(), QSize(953, 641) + grow);
    // The right column keeps its width and its distance to the panel's right edge.
    QCOMPARE(m.PnlBaseRightAxisHor()->geometry(),
             QRect(694 + grow.width(), 95, 220, 471 + grow.height()));
    QCOMPARE(m.PnlMetrics()->parentWidget(), m.PnlBaseRightAxisHor());
    QCOMPARE(m.CmbBoxCsvFile()->parentWidget(), m.PnlBaseRightAxisHor());
    QCOMPARE(m.ImgLogoKORVEN()->x(), 726 + grow.width());
    QCOMPARE(m.GrpBoxMenu()->width(), 684 + grow.width());
    QCOMPARE(m.PnlBaseLelfAxisHor()->height(), 497 + grow.height());
    QCOMPARE(m.StsBarWave()->geometry(), QRect(0, m.height() - 22, m.width(), 22));
    QCOMPARE(m.StsBarWave()->PanelWidth(0), m.width() - 100);
    for (int i = 0; i < 9; ++i) QCOMPARE(m.ShpAxisHor(i)->width(), 533 + grow.width());
}

// The read-out's time at the plot's left edge, middle and right edge is the
// axis' own there; a pixel past the right edge reads nothing.
void CheckReadout(TFormWeldMain& m) {
    m.TimToolTipTimer();  // the chart takes the mouse, as a second after the open
    const QRect plot = m.ChtWave()->PlotRect();
    const auto hintAt = [&](int x) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 200),
                         PlotOf(m)->mapToGlobal(QPointF(x, 200)), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(PlotOf(m), &move);
        return m.ChtWave()->Hint().section("\r\n", 0, 0);
    };
    QCOMPARE(hintAt(plot.left()), QString("0ms"));
    if (plot.width() % 2 == 0) QCOMPARE(hintAt(plot.left() + plot.width() / 2), QString("5000ms"));
    QCOMPARE(hintAt(plot.left() + plot.width()), QString("10000ms"));
    QCOMPARE(hintAt(plot.left() + plot.width() + 1), QString());
}

void OpenExample(MainFixture& f) {
    f.main().OpenPath(ToNativePath(Example("000003.csv")));
    QVERIFY(f.main().CurrentWave().loaded);
    f.main().ChtWave()->ReplotNow();
}

}  // namespace

class WindowSizeTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    void theScreenIsFullHd() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    }

    void designedSize() {
        MainFixture f;
        OpenExample(f);
        TFormWeldMain& m = f.main();
        QCOMPARE(m.size(), QSize(951, 663));
        CheckLayout(m);
        CheckDesignedScale(m);
        CheckReadout(m);
    }

    void larger_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
        QTest::newRow("a little larger") << QSize(960, 700);
        QTest::newRow("wide and low") << QSize(1800, 663);
    }

    void larger() {
        QFETCH(QSize, size);
        MainFixture f;
        OpenExample(f);
        TFormWeldMain& m = f.main();
        m.resize(size);
        QTRY_COMPARE(m.size(), size);
        CheckLayout(m);
        if (size.height() == 663)
            CheckDesignedScale(m);
        else
            CheckLabelsOnTheirLines(m);
        CheckReadout(m);
        // Cursors and the zoom band work on the wider plot.
        const QRect plot = m.ChtWave()->PlotRect();
        const int x = plot.left() + plot.width() / 3;
        Click(m, x);
        QVERIFY(m.Cursors().A());
        QCOMPARE(m.ChtWave()->CursorPixel(Cursor::A), std::optional<int>(x));
        Drag(m, Qt::LeftButton, plot.left() + plot.width() / 2, plot.right() - 10);
        QVERIFY(m.View().Zoomed());
        QVERIFY(m.View().Range().lo > 4000);
        // Back to the designed size, the designed places come back.
        m.resize(951, 663);
        QTRY_COMPARE(m.size(), QSize(951, 663));
        QCOMPARE(m.ScaleLabel(2, 7)->geometry(), QRect(15, 154, 36, 27));
        QCOMPARE(m.ShpAxisHor(3)->geometry(), QRect(84, 297, 533, 1));
    }

    void neverSmallerThanDesigned() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        m.resize(700, 500);
        QCOMPARE(m.size(), QSize(951, 663));
    }

    void maximized() {
        MainFixture f;
        OpenExample(f);
        TFormWeldMain& m = f.main();
        m.showMaximized();
        QTRY_VERIFY(m.isMaximized());
        QTRY_COMPARE(m.size(), QGuiApplication::primaryScreen()->availableGeometry().size());
        QCOMPARE(m.PnlBase()->pos(), QPoint(0, 0));
        CheckLayout(m);
        CheckLabelsOnTheirLines(m);
        CheckReadout(m);
    }
};

VX_GUI_TEST(WindowSizeTest);

class WindowHiDpiTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    void twiceThePixels() {
        MainFixture f;
        OpenExample(f);
        TFormWeldMain& m = f.main();
        QCOMPARE(m.devicePixelRatioF(), 2.0);
        // The plot is drawn at the screen's pixels, not scaled up from half of them.
        QCOMPARE(PlotOf(m)->grab().devicePixelRatio(), 2.0);
        QCOMPARE(m.ChtWave()->Plot()->bufferDevicePixelRatio(), 2.0);
        m.resize(1400, 900);
        QTRY_COMPARE(m.size(), QSize(1400, 900));
        CheckLayout(m);
        CheckLabelsOnTheirLines(m);
        CheckReadout(m);
    }
};

VX_GUI_TEST(WindowHiDpiTest);

}  // namespace vx::test

#include "window_size_test.moc"
