// "Fit each weld": every weld drawn is shown fitted to its samples, as F
// does, so that a real log whose arc starts late is seen at once; home stays
// the settings' time scale. Also the file list's whole names and the time
// captions' plain numbers.
#include <qcustomplot.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>

#include "chart_driver.h"
#include "common/ui/qt_text.h"
#include "display/ui/wave_chart.h"
#include "display_driver.h"
#include "gui_test.h"
#include "settings/ui/weld_wave_set.h"

namespace vx::test {

namespace {

// As a real power source logs it: a sample about every 24 ms with jitter,
// idle for 43 s, then an arc of `arcSeconds` s, then idle again for a second.
QByteArray LateArcLog(double arcSeconds) {
    std::vector<std::array<double, 4>> rows;
    const double arcOn = 43000, arcOff = arcOn + arcSeconds * 1000, end = arcOff + 1000;
    int i = 0;
    for (double t = 0; t <= end; t += 24 + (i++ % 3) - 1) {
        const bool arc = t >= arcOn && t < arcOff;
        rows.push_back({t, arc ? 220.0 + (i % 7) : 0.0, arc ? 24.5 : 62.0, arc ? 8.0 : 0.0});
    }
    return Row0File(rows);
}

QString OpenLateArcFolder(MainFixture& f) {
    const QString dir = f.makeFolder("log");
    WriteFile(dir, "000001.csv", LateArcLog(26));
    WriteFile(dir, "000002.csv", LateArcLog(42));
    f.openFolder(dir);
    f.main().TimToolTipTimer();
    return dir;
}

// The index of the first sample of the arc (current above zero).
ptrdiff_t FirstArcSample(ChartSeries* s) {
    for (size_t i = 0; i < s->Count(); ++i)
        if (s->YValue(i) > 0) return static_cast<ptrdiff_t>(i);
    return -1;
}

QString ViewSection(const QString& iniPath) {
    QFile f(iniPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype at = text.indexOf("[VIEW]");
    return at < 0 ? QString() : text.mid(at);
}

}  // namespace

class FitEachWeldTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    void aLateArcIsDrawnAtOnceWhenOn() {
        MainFixture f("[VIEW]\r\nFIT_ON_LOAD=1\r\n");
        OpenLateArcFolder(f);
        TFormWeldMain& m = f.main();
        ChartSeries* current = m.SeriesAt(0);
        QVERIFY(FirstArcSample(current) > 0);
        // The whole weld is on screen, its arc included.
        QCOMPARE(current->LastVisibleIndex(), static_cast<ptrdiff_t>(current->Count() - 1));
        QVERIFY(m.View().Range().lo <= current->XValue(0));
        QVERIFY(m.View().Range().hi >= current->XValue(current->Count() - 1));
        // Stepping on fits the next weld, 16 s longer.
        m.BitBtnNext()->click();
        QCOMPARE(m.CsvFileNo(), 2);
        QVERIFY(m.View().Range().hi >= m.SeriesAt(0)->XValue(m.SeriesAt(0)->Count() - 1));
        QVERIFY(m.View().Range().hi > 85000);
        // Home is still the settings' time scale.
        m.RunCommand(ViewerCommand::Home);
        QCOMPARE(m.View().Range().lo, 0.0);
        QCOMPARE(m.View().Range().hi, 10000.0);
    }

    void offByDefaultTheSettingsTimeScaleStays() {
        MainFixture f;
        OpenLateArcFolder(f);
        TFormWeldMain& m = f.main();
        QCOMPARE(m.View().Range().hi, 10000.0);
        QVERIFY(m.SeriesAt(0)->LastVisibleIndex() < FirstArcSample(m.SeriesAt(0)));
    }

    void theDisplaySettingsDialogTurnsItOnAndOff() {
        MainFixture f("[SCALE]\r\nCURRENT=0,600\r\n");
        OpenLateArcFolder(f);
        TFormWeldMain& m = f.main();
        QVERIFY(RunDisplayDialog(m, [](TFormWeldWaveSet& d) {
            QCOMPARE(d.ChkBoxFitOnLoad->text(), QString("Fit each weld"));
            QVERIFY(!d.ChkBoxFitOnLoad->isChecked());
            d.ChkBoxFitOnLoad->click();
            d.BtnDisp->click();
        }));
        QCOMPARE(ViewSection(f.iniPath()), QString("[VIEW]\r\nFIT_ON_LOAD=1\r\n"));
        // The weld drawn again is fitted at once.
        QCOMPARE(m.SeriesAt(0)->LastVisibleIndex(),
                 static_cast<ptrdiff_t>(m.SeriesAt(0)->Count() - 1));
        QVERIFY(RunDisplayDialog(m, [](TFormWeldWaveSet& d) {
            QVERIFY(d.ChkBoxFitOnLoad->isChecked());
            d.ChkBoxFitOnLoad->click();
            d.BtnDisp->click();
        }));
        QCOMPARE(ViewSection(f.iniPath()), QString("[VIEW]\r\nFIT_ON_LOAD=0\r\n"));
        QCOMPARE(m.View().Range().hi, 10000.0);
        // Cancel changes nothing.
        QVERIFY(RunDisplayDialog(m, [](TFormWeldWaveSet& d) {
            d.ChkBoxFitOnLoad->click();
            d.BtnCancel->click();
        }));
        QVERIFY(!m.Session().FitOnLoad());
    }

    void theFileListShowsWholeNames() {
        MainFixture f;
        const QString dir = f.makeFolder("log");
        const QString longName = "intel_good_weld_02-16-23-008_cell3.csv";
        WriteFile(dir, "000001.csv", WeldFile(1));
        WriteFile(dir, longName, WeldFile(2));
        f.openFolder(dir);
        TFormWeldMain& m = f.main();
        QComboBox* list = m.CmbBoxCsvFile();
        QCOMPARE(list->width(), 125);  // the box keeps its designed width
        const QFontMetrics fm(list->font());
        QVERIFY(list->view()->minimumWidth() >= fm.horizontalAdvance(longName));
        QCOMPARE(list->toolTip(), dir + "/000001.csv");
        m.BitBtnNext()->click();
        QCOMPARE(list->currentText(), longName);
        QCOMPARE(list->toolTip(), dir + "/" + longName);
    }

    void timeCaptionsStayPlainNumbers() {
        MainFixture f("[SCALE]\r\nTIME=0,3000000\r\n");
        OpenLateArcFolder(f);
        TFormWeldMain& m = f.main();
        QCPAxis* time = m.ChtWave()->Plot()->xAxis;
        const auto captions = [&] {
            m.ChtWave()->ReplotNow();
            return time->tickVectorLabels();
        };
        QStringList home = captions().toList();
        QVERIFY(!home.isEmpty());
        QVERIFY2(home.filter(QRegularExpression("[^0-9.]")).isEmpty(), qPrintable(home.join(" ")));
        QVERIFY(home.contains("3000000"));
        m.ShowTimeRange(1000000, 1000012);
        const QStringList zoomed = captions().toList();
        QVERIFY2(zoomed.filter(QRegularExpression("[^0-9.]")).isEmpty(),
                 qPrintable(zoomed.join(" ")));
        QVERIFY(zoomed.first().startsWith("10000"));
    }
};

VX_GUI_TEST(FitEachWeldTest);

}  // namespace vx::test

#include "fit_test.moc"
