// Pictures of the display-settings dialog, an overlay, the metrics panel and
// the folder overview (also against a reference weld), for a person to look
// at. Runs only when VX_SCREENSHOT_DIR names the folder for the PNGs; best
// under a real X server (Xvfb), where the screen itself is grabbed too.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <cmath>

#include "analysis/ui/folder_overview.h"
#include "analysis/ui/limits_set.h"
#include "analysis/ui/metrics_panel.h"
#include "analysis/ui/overview_model.h"
#include "analysis/ui/trend_chart.h"
#include "app/ui/weld_help.h"
#include "chart_driver.h"
#include "common/ui/message_box2.h"
#include "common/ui/qt_text.h"
#include "display/ui/wave_chart.h"
#include "display_driver.h"
#include "gui_test.h"

namespace vx::test {

namespace {

// Empty when the variable is unset, and init() then skips every test slot, so no picture is ever
// written to a relative or missing folder.
QString ShotDir() { return qEnvironmentVariable("VX_SCREENSHOT_DIR"); }

// Writes the widget's own grab as NAME.png into ShotDir(). On the xcb platform it also writes the
// whole primary screen as NAME-screen.png, which catches windows the widget grab leaves out.
void Save(QWidget* w, const QString& name) {
    // The folder may not exist yet; without it every save below would fail.
    QDir().mkpath(ShotDir());
    const QString path = QDir(ShotDir()).filePath(name + ".png");
    // A failed save only warns, so an unwritable folder gives missing pictures rather than a
    // failed test.
    if (!w->grab().save(path)) qWarning("cannot save %s", qPrintable(path));
    // On a real display the screen shows what the widget grab cannot: tool
    // tips, other windows on top.
    if (QGuiApplication::platformName() == "xcb")
        if (QScreen* s = QGuiApplication::primaryScreen())
            s->grabWindow(0).save(QDir(ShotDir()).filePath(name + "-screen.png"));
}

// A weld of 8 s: the arc strikes, settles with ripple and ends. Each weld
// differs a little in level and phase, so an overlay shows the spread.
QByteArray RealisticWeld(int n) {
    // There are 800 rows 10 ms apart, covering 0 to 7990 ms, with columns of time, current,
    // voltage and the third channel.
    std::vector<std::array<double, 4>> rows;
    // Weld 1 sits at 200 A and each later weld 8 A higher, so weld 6 is at 240 A.
    const double level = 200.0 + 8.0 * (n - 1);
    for (int i = 0; i < 800; ++i) {
        const double t = i * 10.0;
        // The ramp rises over the first 400 ms (t = 200 gives 0.5) and falls over the last 400 ms
        // (t = 7800 gives 0.5). std::max keeps it from going below zero.
        const double ramp =
            std::min(1.0, t / 400.0) * (t > 7600 ? std::max(0.0, (8000 - t) / 400.0) : 1.0);
        // The ripple stays within ±1.4, and its phase shifts with n, so no two welds line up
        // exactly.
        const double ripple = std::sin(i * 0.9 + n) + 0.4 * std::sin(i * 0.23 + 2 * n);
        rows.push_back({t, ramp * (level + 15.0 * ripple), ramp * (24.0 + 0.4 * n + 1.2 * ripple),
                        ramp * (7.5 + 0.2 * n + 0.15 * ripple)});
    }
    return Row0File(rows);
}

// Weld n of a shift: 6 s near 220 A and 24.5 V with a little spread from
// weld to weld; weld 7 runs cold, weld 23 loses its arc for 200 ms, weld 31
// runs hot.
QByteArray ShiftWeld(int n) {
    // There are 600 rows 10 ms apart, covering 0 to 5990 ms. The level is fixed per weld before
    // the loop, and only the ramp and ripple vary with time.
    std::vector<std::array<double, 4>> rows;
    // Weld to weld spread is at most ±9 A. For example, weld 7 gets about 220 − 3.7 = 216.3 A
    // before its own offset.
    double amps = 220.0 + 6.0 * std::sin(n * 1.7) + 3.0 * std::sin(n * 0.45);
    double volts = 24.5 + 0.5 * std::sin(n * 2.3);
    // Weld 7 then sits near 188 A and 22.5 V, below the 202 A and 22.8 V lower limits that the
    // overview test sets.
    if (n == 7) amps -= 28, volts -= 1.8;
    if (n == 31) amps += 24, volts += 1.2;
    for (int i = 0; i < 600; ++i) {
        const double t = i * 10.0;
        // After 5700 ms the ramp is (6000 − t)/300, which stays positive up to the last row (t =
        // 5990 gives about 0.03), so no clamp is needed.
        const double ramp = std::min(1.0, t / 300.0) * (t > 5700 ? (6000 - t) / 300.0 : 1.0);
        // The break covers 20 rows, t = 3000 to 3190. Only current and voltage drop to zero; the
        // third channel keeps running.
        const bool broken = n == 23 && t >= 3000 && t < 3200;
        const double ripple = std::sin(i * 0.9 + n) + 0.4 * std::sin(i * 0.23 + 2 * n);
        rows.push_back({t, broken ? 0.0 : ramp * (amps + 12.0 * ripple),
                        broken ? 0.0 : ramp * (volts + 1.0 * ripple), ramp * (8.0 + 0.1 * ripple)});
    }
    return Row0File(rows);
}

}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init() before each test slot, so every picture test is skipped when no folder
    // is named.
    void init() {
        if (ShotDir().isEmpty()) QSKIP("VX_SCREENSHOT_DIR is not set");
    }

    void dialogPagesAndOverlay() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        const QString folder = f.makeFolder("log");
        for (int n = 1; n <= 6; ++n)
            WriteFile(folder, QString("%1.csv").arg(n, 6, 10, QChar('0')), RealisticWeld(n));
        f.openFolder(folder);
        QCOMPARE(m.CsvFileCount(), 6);
        m.TimToolTipTimer();

        // The lambda drives the open dialog. RunDisplayDialog's result is verified, so a dialog
        // that never ran fails the test.
        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            d.PgCtrlDisp->setCurrentWidget(d.TabScale);
            QTest::qWait(300);
            Save(&d, "dialog-scale");
            d.PgCtrlDisp->setCurrentWidget(d.TabMulti);
            d.ChkBoxMulti->click();
            d.RadBtnSep->click();
            // The range "2-6" picks five of the six welds, which is the overlay saved below.
            TypeInto(d.EdtSep, "2-6");
            QTest::qWait(300);
            Save(&d, "dialog-overlay");
            d.PgCtrlDisp->setCurrentWidget(d.TabScale);
            // A maximum of 0 makes the dialog show a message box. The handler has to be registered
            // before the click, because the modal box blocks until something closes it.
            TypeInto(d.EdtMaxWave1, "0");
            OnNextModal([](QWidget* box) {
                QTest::qWait(300);
                Save(box->window(), "message-957");
                if (auto* b = qobject_cast<TFormMessageBox2*>(box)) b->BtnOkMessageBox2->click();
            });
            d.BtnDisp->click();
            // A valid maximum, then a second click, applies the settings and closes the dialog.
            TypeInto(d.EdtMaxWave1, "400");
            d.BtnDisp->click();
        }));
        // A fifth entry of 6 matches the 2-6 range typed above.
        QCOMPARE(m.MultiNo()[4], 6);
        QTRY_VERIFY_WITH_TIMEOUT(m.ChtWave()->isEnabled(), 2000);
        // The chart is drawn at once, so the grab does not catch a pending or stale plot.
        m.ChtWave()->ReplotNow();
        QTest::qWait(300);
        Save(&m, "overlay-five-welds");

        // The read-out over the overlay, with its tool tip.
        auto* plot = m.ChtWave()->findChild<QWidget*>("ChtWavePlot");
        QTest::mouseMove(m.windowHandle(), plot->mapTo(&m, QPoint(300, 200)));
        // A second move one pixel on gives the plot a move event after the pointer has arrived.
        // The 600 ms wait lets the tool tip appear before the grab.
        QTest::mouseMove(m.windowHandle(), plot->mapTo(&m, QPoint(301, 200)));
        QTest::qWait(600);
        Save(&m, "readout");
        QVERIFY(!m.ChtWave()->Hint().isEmpty());
    }

    void sampleFolderWithMetricsAndAnalysisSettings() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(QString(VX_TEST_DATA) + "/../../examples/datalog");
        QTRY_VERIFY_WITH_TIMEOUT(m.ChtWave()->isEnabled(), 3000);
        m.ChtWave()->ReplotNow();
        QTest::qWait(300);
        Save(&m, "metrics-panel");
        // The settings dialog is modal, so the handler is set first. It saves the dialog and then
        // rejects it, which lets the click on the next line return.
        OnNextModal([](QWidget* w) {
            QTest::qWait(300);
            Save(w->window(), "analysis-settings");
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
        m.PnlMetrics()->SettingsButton()->click();
    }

    void folderOverviewWithTrendAndFailingWelds() {
        // These limits fail at least welds 7 (cold), 23 (a break against BREAKS at most 0) and 31
        // (near 244 A against 235).
        MainFixture f("[LIMITS]\r\nCURRENT_MEAN=202,235\r\nVOLTAGE_MEAN=22.8,26\r\nBREAKS=,0\r\n");
        TFormWeldMain& m = f.main();
        const QString folder = f.makeFolder("shift");
        for (int n = 1; n <= 40; ++n)
            WriteFile(folder, QString("%1.csv").arg(n, 6, 10, QChar('0')), ShiftWeld(n));
        f.openFolder(folder);
        QTRY_VERIFY_WITH_TIMEOUT(m.ChtWave()->isEnabled(), 3000);
        m.ChtWave()->ReplotNow();
        QTest::qWait(200);
        Save(&m, "overview-button");
        m.PnlMetrics()->OverviewButton()->click();
        TFormFolderOverview* o = m.Overview();
        QVERIFY(o);
        // The table fills in the background. The row count and the pictures are only meaningful
        // after both the filling and the worker have stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!o->Filling() && !o->WorkerRunning(), 10000);
        QCOMPARE(o->Proxy()->rowCount(), 40);
        o->move(10, 10);
        // Indices are proxy rows, so they follow the table's current sort order and not the weld
        // numbers.
        for (int row : {4, 5, 6, 8})
            o->TblOverview->selectionModel()->select(
                o->Proxy()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        o->ChtTrend->ReplotNow();
        QTest::qWait(400);
        Save(o, "overview-current");
        // The index is taken as an offset from kColArcTime, which assumes the combo lists the
        // columns in table order starting at arc time.
        o->CmbBoxTrend->setCurrentIndex(kColBreaks - kColArcTime);
        o->ChtTrend->ReplotNow();
        QTest::qWait(300);
        Save(o, "overview-breaks");

        // Failing welds first, with a failing cell's tool tip.
        o->CmbBoxTrend->setCurrentIndex(kColVoltage - kColArcTime);
        o->TblOverview->sortByColumn(kColResult, Qt::AscendingOrder);
        o->TblOverview->clearSelection();
        const QRect cell = o->TblOverview->visualRect(o->Proxy()->index(0, kColCurrent));
        QTest::mouseMove(o->TblOverview->viewport(), cell.center());
        // The tool-tip event is sent directly instead of waiting for hover timing, so the failing
        // cell's tip is up before the grab.
        QHelpEvent tip(QEvent::ToolTip, cell.center(),
                       o->TblOverview->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(o->TblOverview->viewport(), &tip);
        o->ChtTrend->ReplotNow();
        QTest::qWait(600);
        Save(o, "overview-failing-first");

        // With all 40 rows selected, the limits dialog's from-selection button works on the whole
        // shift.
        o->TblOverview->selectAll();
        OnNextModal([](QWidget* w) {
            if (auto* d = qobject_cast<TFormLimitsSet*>(w)) {
                d->BtnFromSelection->click();
                QTest::qWait(300);
                Save(d, "limits-from-selection");
                d->reject();
            }
        });
        o->BtnLimits->click();
    }

    void folderOverviewJudgedAgainstAReference() {
        MainFixture f("[LIMITS]\r\nREF_OUTSIDE_PCT=,15\r\n");
        TFormWeldMain& m = f.main();
        const QString folder = f.makeFolder("shift");
        for (int n = 1; n <= 40; ++n)
            WriteFile(folder, QString("%1.csv").arg(n, 6, 10, QChar('0')), ShiftWeld(n));
        f.openFolder(folder);
        m.PnlMetrics()->OverviewButton()->click();
        TFormFolderOverview* o = m.Overview();
        QVERIFY(o);
        QTRY_VERIFY_WITH_TIMEOUT(!o->Filling() && !o->WorkerRunning(), 10000);
        o->setGeometry(10, 10, 1400, 820);  // every column in sight
        for (int row : {0, 1, 2, 3, 4})
            o->TblOverview->selectionModel()->select(
                o->Proxy()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The chooser is replaced so that no file dialog blocks the test. The reference is written
        // into the fixture's temporary folder.
        o->saveChooser = [&](QWidget*, const QString&, const QString&,
                             const std::string&) -> std::optional<std::string> {
            return ToNativePath(f.tempPath("shift_reference.csv"));
        };
        // The reference is taught from the five rows selected above.
        o->BtnTeach->click();
        // The test waits a second time so the table has settled after teaching, before the
        // reference column is charted.
        QTRY_VERIFY_WITH_TIMEOUT(!o->Filling() && !o->WorkerRunning(), 10000);
        // Here the entry is found by its data, the column number, rather than by offset.
        o->CmbBoxTrend->setCurrentIndex(o->CmbBoxTrend->findData(int(kColRefOutside)));
        o->TblOverview->scrollTo(o->Proxy()->index(20, kColNumber));
        o->ChtTrend->ReplotNow();
        QTest::qWait(400);
        Save(o, "overview-reference");
    }

    void aSelectedWeldThatCannotBeRead() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        const QString dir = f.makeFolder("log");
        const QString example = QString(VX_TEST_DATA) + "/../../examples/datalog/000001.csv";
        for (int n = 4; n <= 5; ++n)
            QVERIFY(QFile::copy(example, QDir(dir).filePath(QString("00000%1.csv").arg(n))));
        f.openFolder(dir);
        // The file is deleted only after the folder is open, so the weld is still listed but can
        // no longer be read.
        QVERIFY(QFile::remove(QDir(dir).filePath("000005.csv")));
        m.BitBtnNext()->click();
        // Next moves from weld 1 to weld 2, which is the deleted 000005.csv.
        QCOMPARE(m.CsvFileNo(), 2);
        m.ChtWave()->ReplotNow();
        Save(&m, "not-drawn");
    }

    void zoomedArcStartWithCursorsAndRange() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(QString(VX_TEST_DATA) + "/../../examples/datalog");
        QTRY_VERIFY_WITH_TIMEOUT(m.ChtWave()->isEnabled(), 3000);
        // The first 600 ms of the first weld, cursors on the strike and on
        // the settled arc.
        // The band is drawn from 600 ms leftwards past the plot's edge (the
        // scale labels lie over its first pixels), so it starts at 0.
        Drag(m, Qt::LeftButton, PixelOf(m, 600), 40);
        QVERIFY(m.View().Zoomed());
        // The left click sets a cursor at 30 ms on the strike and the right click one at 450 ms.
        // Together they make the metrics panel show a range.
        Click(m, PixelOf(m, 30));
        Click(m, PixelOf(m, 450), Qt::RightButton);
        QVERIFY(m.PnlMetrics()->RangeShown());
        m.ChtWave()->ReplotNow();
        QTest::qWait(300);
        Save(&m, "zoom-cursors-range");

        MoveTo(m, PixelOf(m, 250));
        // As above, the one-pixel second move makes sure the plot sees a move, so the read-out and
        // its tip show the cursor difference.
        MoveTo(m, PixelOf(m, 251));
        QTest::qWait(600);
        Save(&m, "zoom-cursors-readout");
        QVERIFY(m.ChtWave()->Hint().contains("t-A: +"));
        // The tool tip is a window of its own; the window grab leaves it out.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible()) Save(w, "zoom-cursors-tooltip");

        // The time captions at the limits: the whole axis, and 10 ms.
        for (int i = 0; i < 80; ++i) Wheel(m, 300, -1);
        m.ChtWave()->ReplotNow();
        Save(&m, "zoom-widest");
        // Keys only reach the window once it is active, which Home below needs.
        QVERIFY(Activate(m));
        Key(m, Qt::Key_Home);
        // Forty steps inward at 1234 ms stop at the narrowest view, which the next line checks is
        // 10 ms wide.
        for (int i = 0; i < 40; ++i) Wheel(m, PixelOf(m, 1234), 1);
        QCOMPARE(Visible(m).Width(), 10.0);
        m.ChtWave()->ReplotNow();
        Save(&m, "zoom-10ms");

        Key(m, Qt::Key_F1);
        QVERIFY(m.HelpWindow());
        QTest::qWait(300);
        Save(m.HelpWindow(), "help");
    }
};

VX_GUI_TEST(ScreenshotTest);

}  // namespace vx::test

#include "screenshot_test.moc"
