// The reference band in the main window: drawn behind the traces on the
// drawn weld's arc start, marks where a trace left it, the share outside in
// the right column (failing shares in the fail colour), the check box and
// key R that show and hide it, and pictures that carry it.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <sstream>

#include "analysis/teach_run.h"
#include "analysis/ui/reference_row.h"
#include "app/ui/chart_picture.h"
#include "app/ui/window_picture.h"
#include "chart_driver.h"
#include "common/text_table.h"
#include "common/ui/verdict_colors.h"
#include "common/weld_common.h"
#include "display/ui/reference_bands.h"
#include "display/ui/wave_chart.h"

namespace vx::test {
namespace {

// Idle for `arcStart` ms, 5 s of arc at 200 A, 20 V, 8 m/min sampled every
// 10 ms, then idle for a second; `dip` takes 50 A off the current from 2 s
// to 2.2 s into the arc.
QByteArray ArcWeld(double arcStart, bool dip) {
    std::vector<std::array<double, 4>> rows;
    for (double t = 0; t < arcStart + 6000; t += 10) {
        const double a = t - arcStart;
        const bool on = a >= 0 && a < 5000;
        double amps = on ? 200 : 0;
        if (dip && a >= 2000 && a < 2200) amps -= 50;
        rows.push_back({t, amps, on ? 20.0 : 0.0, on ? 8.0 : 0.0});
    }
    return Row0File(rows);
}

// A folder of a good weld, a dipped one that starts 700 ms later and a
// third without arc, and a reference taught from the good one.
QString ReferenceFolder(MainFixture& f) {
    const QString dir = f.makeFolder("log");
    WriteFile(dir, "000001.csv", ArcWeld(1000, false));
    WriteFile(dir, "000002.csv", ArcWeld(1700, true));
    WriteFile(dir, "000003.csv", Row0File({{0, 0, 0, 0}, {10, 0, 0, 0}}));
    std::ostringstream err;
    const int rc = RunTeach(TeachOptions{f.iniPath().toStdString(),
                                         f.tempPath("good.csv").toStdString(),
                                         {(dir + "/000001.csv").toStdString()}},
                            err);
    if (rc != 0) qWarning("%s", err.str().c_str());
    return dir;
}

const char* kWithReference = "[REFERENCE]\r\nFILE=good.csv\r\n[LIMITS]\r\nREF_OUTSIDE_PCT=,2\r\n";

QString ViewSection(const QString& iniPath) {
    QFile f(iniPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

class ReferenceBandTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    void aWeldIsDrawnWithItsBandAndItsShareOutside() {
        MainFixture f(kWithReference);
        f.openFolder(ReferenceFolder(f));
        TFormWeldMain& m = f.main();
        WaveChart& chart = *m.ChtWave();
        QVERIFY(m.ChkBoxReference()->isEnabled());
        QVERIFY(m.ChkBoxReference()->isChecked());
        QVERIFY(m.RowReference()->isVisible());
        // The taught weld lies within its band throughout.
        QCOMPARE(chart.Bands().Count(), size_t{3});
        for (int q = 0; q < 3; ++q) {
            QCOMPARE(m.RowReference()->Value(q)->text(), QString("0.0"));
            QVERIFY(chart.Bands().MarkRects(q).empty());
        }

        // The dipped weld: 200 ms of 5 s outside, at its own times 3.7 s..3.9 s.
        m.BitBtnNext()->click();
        QCOMPARE(m.CsvFileNo(), 2);
        QCOMPARE(m.RowReference()->Value(0)->text(), QString("4.0"));
        QCOMPARE(m.RowReference()->Value(1)->text(), QString("0.0"));
        QCOMPARE(m.RowReference()->Value(0)->palette().color(QPalette::Window), kFailColor);
        QVERIFY(m.RowReference()->Value(1)->palette().color(QPalette::Window) != kFailColor);
        chart.ReplotNow();
        const std::vector<QRect> marks = chart.Bands().MarkRects(0);
        QCOMPARE(marks.size(), size_t{1});
        const PlotMapping map = chart.Mapping();
        const auto px = [&map](double t) {
            return map.left + (t - map.view.lo) / map.view.Width() * map.width;
        };
        QVERIFY(std::abs(marks[0].left() - px(3700)) <= 2);
        QVERIFY(std::abs(marks[0].right() - px(3900)) <= 2);
        QVERIFY(marks[0].bottom() < chart.PlotRect().bottom());
        QVERIFY(chart.Bands().MarkRects(1).empty());

        // A weld without arc gets no figures and no band.
        m.BitBtnNext()->click();
        QCOMPARE(m.CsvFileNo(), 3);
        QCOMPARE(chart.Bands().Count(), size_t{0});
        QVERIFY(m.RowReference()->Value(0)->text().isEmpty());
    }

    void keyRAndTheCheckBoxShowAndHideTheBandAndAreKept() {
        MainFixture f(kWithReference);
        f.openFolder(ReferenceFolder(f));
        TFormWeldMain& m = f.main();
        QVERIFY(Activate(m));
        Key(m, Qt::Key_R);
        QVERIFY(!m.ChkBoxReference()->isChecked());
        QCOMPARE(m.ChtWave()->Bands().Count(), size_t{0});
        QVERIFY(ViewSection(f.iniPath()).contains("SHOW_REFERENCE=0"));
        // The figures stay: only the drawing goes.
        QCOMPARE(m.RowReference()->Value(0)->text(), QString("0.0"));
        m.ChkBoxReference()->click();
        QCOMPARE(m.ChtWave()->Bands().Count(), size_t{3});
        QVERIFY(ViewSection(f.iniPath()).contains("SHOW_REFERENCE=1"));
        // A hidden trace takes its band along.
        m.SpdBtnExp01()->click();
        QCOMPARE(m.ChtWave()->Bands().Count(), size_t{2});
        m.SpdBtnExp01()->click();
        // A picture of the window shows the band as the window does.
        ChartPicture picture;
        picture.Show(WindowScene(m));
        QCOMPARE(picture.Area().chart->Bands().Count(), size_t{3});
        Key(m, Qt::Key_R);
        picture.Show(WindowScene(m));
        QCOMPARE(picture.Area().chart->Bands().Count(), size_t{0});
    }

    void withoutAReferenceTheBoxSaysHowToGetOne() {
        MainFixture f;
        f.openFolder(ReferenceFolder(f));
        TFormWeldMain& m = f.main();
        QVERIFY(!m.ChkBoxReference()->isEnabled());
        QCOMPARE(m.ChkBoxReference()->toolTip(),
                 QString::fromStdString(m.Common()->LoadTextUtf8(kTextNoReference)));
        QVERIFY(!m.RowReference()->isVisible());
        QCOMPARE(m.ChtWave()->Bands().Count(), size_t{0});
        // Key R does nothing then.
        QVERIFY(Activate(m));
        Key(m, Qt::Key_R);
        QVERIFY(!ViewSection(f.iniPath()).contains("SHOW_REFERENCE"));
    }

    void aReferenceThatCannotBeReadIsSaidAndTheWeldIsStillDrawn() {
        MainFixture f(kWithReference);
        const QString dir = ReferenceFolder(f);
        WriteFile(QFileInfo(f.iniPath()).absolutePath(), "good.csv", "# varmonix reference 1\nx\n");
        f.openFolder(dir);
        TFormWeldMain& m = f.main();
        QVERIFY(m.CurrentWave().loaded);
        QVERIFY(!m.ChkBoxReference()->isEnabled());
        QVERIFY(m.RowReference()->isVisible());
        QCOMPARE(m.RowReference()->Heading()->palette().color(QPalette::WindowText), kFailColor);
        const QString tip = m.ChkBoxReference()->toolTip();
        QVERIFY2(tip.contains("good.csv") && tip.contains("line 2"), qPrintable(tip));
        QCOMPARE(m.RowReference()->Value(0)->toolTip(), tip);
        QVERIFY(m.RowReference()->Value(0)->text().isEmpty());
        QVERIFY(ShownErrors().empty());
    }
};

VX_GUI_TEST(ReferenceBandTest);

}  // namespace vx::test

#include "reference_band_test.moc"
