// The application shell: start-up sequence and exit codes, captions after
// show, form clearing, resizing and the chart suspension.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/ui/startup.h"
#include "app/ui/status_bar.h"
#include "common/encoding.h"
#include "common/ui/form_tools.h"
#include "common/ui/message_box2.h"
#include "common/ui/picture_box.h"
#include "common/weld_common.h"
#include "display/ui/wave_chart.h"
#include "gui_test.h"
#include "settings/ui/weld_wave_set.h"

namespace vx::test {

class ShellTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init before every test function, so the three recorders start empty and each
    // test's checks on ShownErrors, StartFailures or ExitRequests see only what that test caused.
    void init() {
        ShownErrors().clear();
        StartFailures().clear();
        ExitRequests().clear();
    }

    // MainFixture brings up the main window, and this test checks what it shows before any file is
    // opened.
    void captionsAndStateAfterShow() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        QCOMPARE(m.windowTitle(), QString("Welding wave form indication. "));
        QCOMPARE(m.GrpBoxMenu()->title(), QString("menu"));
        QCOMPARE(m.BtnOpen()->text(), QString("Open"));
        QCOMPARE(m.BtnDisp()->text(), QString("Display Setting"));
        QCOMPARE(m.BtnExit()->text(), QString("Exit"));
        const char* titles[] = {"CurrentActual", "VoltageActual", "FeedingActual"};
        const char* units[] = {"A", "V", "m/min"};
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(m.TitleLabel(k)->text(), QString(titles[k]));
            QCOMPARE(m.UnitLabel(k)->text(), QString(units[k]));
        }
        // Navigation and the file list are disabled while no file is loaded; the object name in
        // the failure message says which widget is still enabled.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m.BitBtnRewd(), m.BitBtnPrev(), m.BitBtnNext(), m.BitBtnFfwd(), m.CmbBoxCsvFile()})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(m.CmbBoxCsvFile()->count(), 0);
        QCOMPARE(m.StsBarWave()->PanelText(1), QString("Ver. 3.00"));
        QCOMPARE(m.StsBarWave()->PanelText(0), QString());
        QCOMPARE(LangOffset, 1000);
        // Clearing the form leaves the pictures alone.
        QCOMPARE(m.ImgLogoKORVEN()->Picture().size(), QSize(145, 66));
        QCOMPARE(m.ImgLogoKORVEN()->geometry(), QRect(726, 16, 145, 66));
        // Default scales drawn: current 0..600 in the first column, bottom to top.
        QCOMPARE(m.ScaleLabel(0, 0)->text(), QString("0"));
        QCOMPARE(m.ScaleLabel(0, 10)->text(), QString("600"));
        QCOMPARE(m.ScaleLabel(1, 5)->text(), QString("50"));
        QCOMPARE(m.ChtWave()->BottomAxis().Maximum(), 10000.0);
        QCOMPARE(m.ChtWave()->BottomAxisTitle(), QString("msec"));
        // The dialog was captioned and given the window's utility object.
        TFormWeldWaveSet* d = FormWeldWaveSet;
        QCOMPARE(d->windowTitle(), QString("Setting of wave form indication. "));
        QCOMPARE(d->PgCtrlDisp->tabText(0), QString("Settlement of the scale"));
        QCOMPARE(d->PgCtrlDisp->tabText(1), QString("Setup of a pile up"));
        QCOMPARE(d->ChkBoxMulti->text(), QString("The wave form data is piled up."));
        QCOMPARE(d->LblRange->text(), QString("-"));
        QCOMPARE(d->BtnDisp->text(), QString("OK"));
        QCOMPARE(d->BtnCancel->text(), QString("Cancel"));
        // The const_cast only adds const so that both pointer types match for QCOMPARE. The check
        // is that the dialog holds the very WeldCommon object the main window owns, not a copy.
        QCOMPARE(const_cast<const WeldCommon*>(d->Common), m.Common());
        QCOMPARE(m.WaveSetting().Scale.Graph[2].Caption, std::string("Wire feed speed"));
        QCOMPARE(m.WaveSetting().Scale.GraphRecom[3].Caption, std::string("initial values"));
    }

    // The chart's series are checked for colour, axis side and line style.
    void chartSeriesAreBuiltAsDrawn() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        QCOMPARE(m.ChtWave()->AllSeries().size(), size_t(35));
        const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 128, 0);
        // The table checks the solid series 0 to 2, one per quantity, and then the first and last
        // of each dotted range: 3 to 12 red, 13 to 22 blue, 23 to 32 green. Only blue sits on the
        // right axis.
        const struct {
            int index;
            QColor color;
            bool right, dotted;
        } expect[] = {{0, red, false, false}, {1, blue, true, false},   {2, green, false, false},
                      {3, red, false, true},  {12, red, false, true},   {13, blue, true, true},
                      {22, blue, true, true}, {23, green, false, true}, {32, green, false, true}};
        for (const auto& e : expect) {
            ChartSeries* s = m.SeriesAt(e.index);
            QCOMPARE(s->Color(), e.color);
            QCOMPARE(s->OnRightAxis(), e.right);
            QCOMPARE(s->Dotted(), e.dotted);
        }
        QCOMPARE(m.SeriesAt(12)->Name(), QString("Series110"));
        QCOMPARE(m.SeriesAt(23)->Name(), QString("Series301"));
        const QRect plot = m.ChtWave()->PlotRect();
        QCOMPARE(plot, QRect(84, 28, 533, 448));
        // The grid-line shapes sit at the inner tenths of the plot area.
        auto* shp = m.ChtWave()->findChild<QFrame*>("ShpAxisHor05");
        QVERIFY(shp);
        QCOMPARE(shp->geometry(), QRect(84, 252, 533, 1));
    }

    // ClearForm empties labels, edits, combos and check boxes but leaves button captions. A label
    // keeps its text only when its object name begins with Label. Labe, one letter short, is
    // emptied like Lbl and LblTime.
    void clearFormKeepsLabelNamedLabel() {
        QWidget form;
        auto* keep = new QLabel("kept", &form);
        keep->setObjectName("LabelKeep");
        auto* first = new QLabel("x", &form);  // short name: emptied
        first->setObjectName("Lbl");
        auto* lblTime = new QLabel("time", &form);
        lblTime->setObjectName("LblTime");
        auto* edit = new QLineEdit("text", &form);
        auto* combo = new QComboBox(&form);
        combo->addItems({"a", "b"});
        auto* check = new QCheckBox(&form);
        check->setChecked(true);
        auto* button = new QPushButton("Open", &form);
        auto* last = new QLabel("y", &form);  // last component, same rule
        last->setObjectName("Labe");
        ClearForm(&form);
        // A null form must be accepted and do nothing; the test would crash otherwise.
        ClearForm(nullptr);
        QCOMPARE(keep->text(), QString("kept"));
        QCOMPARE(first->text(), QString());
        QCOMPARE(lblTime->text(), QString());
        QCOMPARE(last->text(), QString());
        QCOMPARE(edit->text(), QString());
        QCOMPARE(combo->count(), 0);
        QVERIFY(!check->isChecked());
        QCOMPARE(button->text(), QString("Open"));
    }

    void resizeCentresThePanel() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        QCOMPARE(m.PnlBase()->pos(), QPoint(0, 0));  // the first resize only clears the flag
        QCOMPARE(m.minimumSize(), QSize(951, 663));
        // The decoration's size turns the outer sizes in the loop into client sizes for resize,
        // and back again for the check.
        const QSize frame = m.frameGeometry().size() - m.size();
        // The panel grows with the window and sits where the designed panel
        // would in a window smaller by the growth.
        for (const QSize outer : {QSize(957, 700), QSize(1600, 1000)}) {
            m.resize(outer - frame);
            QTRY_COMPARE(m.frameGeometry().size(), outer);
            const QSize grow = m.size() - QSize(951, 663);
            QCOMPARE(m.PnlBase()->size(), QSize(953, 641) + grow);
            // outer.width - grow.width = 951 + frame.width, so x = (frame.width - 2) / 2, and
            // likewise for y. The panel keeps the same position in both windows while only its
            // size grows.
            QCOMPARE(m.PnlBase()->pos(), QPoint((outer.width() - grow.width() - 953) / 2,
                                                (outer.height() - grow.height() - 641 - 53) / 2));
            // Status panel 0 takes the bar's whole width except 100 px, after every resize.
            QCOMPARE(m.StsBarWave()->PanelWidth(0), m.StsBarWave()->width() - 100);
        }
        // When maximized the centring no longer applies, and the panel sits at the window's
        // corner.
        m.showMaximized();
        QTRY_VERIFY(m.isMaximized());
        QCOMPARE(m.PnlBase()->pos(), QPoint(0, 0));
        QCOMPARE(m.StsBarWave()->PanelWidth(0), m.StsBarWave()->width() - 100);
    }

    // A press, move and release over the panel in the normal window leaves the panel where it was.
    void panelDragsOnlyWhenMaximized() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        m.resize(980, 720);
        const QPoint before = m.PnlBase()->pos();
        QTest::mousePress(m.PnlBase(), Qt::LeftButton, {}, QPoint(600, 5));
        QTest::mouseMove(m.PnlBase(), QPoint(620, 25));
        QTest::mouseRelease(m.PnlBase(), Qt::LeftButton, {}, QPoint(620, 25));
        QCOMPARE(m.PnlBase()->pos(), before);
        m.showMaximized();
        QTRY_VERIFY(m.isMaximized());
        QTest::mousePress(m.PnlBase(), Qt::RightButton, {}, QPoint(600, 5));
        // The move is built by hand so that the event reports the right button as held, which the
        // panel sees as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(630, 45),
                         m.PnlBase()->mapToGlobal(QPointF(630, 45)), Qt::NoButton, Qt::RightButton,
                         {});
        QApplication::sendEvent(m.PnlBase(), &move);
        // The maximized panel starts at (0, 0) and moves by the pointer's travel: (630 - 600, 45 -
        // 5) = (30, 40).
        QCOMPARE(m.PnlBase()->pos(), QPoint(30, 40));
    }

    // After show, the chart stays disabled while a one-shot 1000 ms timer runs. The wait of up to
    // 3000 ms leaves room for a slow event loop.
    void chartSuspendedForOneSecondAfterShow() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        QVERIFY(!m.ChtWave()->isEnabled());
        QVERIFY(m.TimToolTip()->isActive());
        QCOMPARE(m.TimToolTip()->interval(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(m.ChtWave()->isEnabled(), 3000);
        QVERIFY(!m.TimToolTip()->isActive());  // one shot
        m.SuspendChart();
        QVERIFY(!m.ChtWave()->isEnabled());
        m.ResumeChartAfter(100);
        // Each call restarts the same timer, so the interval of the last call is the one that
        // counts.
        m.ResumeChartAfter(5000);  // the last call decides
        QCOMPARE(m.TimToolTip()->interval(), 5000);
        // Calling the timeout handler directly enables the chart at once, without waiting the 5000
        // ms.
        m.TimToolTipTimer();
        QVERIFY(m.ChtWave()->isEnabled());
    }

    // FreeObjects clears what it freed, Common included, so a second call finds nothing to free.
    void freeObjectsFreesOnce() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        QVERIFY(m.OwnedObjectsAlive());
        m.FreeObjects();
        QVERIFY(!m.Common() && !m.OwnedObjectsAlive());
        m.FreeObjects();  // nothing left to free
    }

    void messageBoxShowsTwoLines() {
        TFormMessageBox2 box;
        // SetMessageBox2 works on the global FormMessageBox2, so the global is pointed at the
        // local box for the length of the test.
        FormMessageBox2 = &box;
        WeldCommon common;
        common.SetLanguage(1);
        SetMessageBox2(common, 3, 957);
        QCOMPARE(box.windowTitle(), QString("Setting of wave form indication. "));
        // The \n in the message splits it onto two lines.
        QCOMPARE(box.MessageText(),
                 QString("Input bigger value than minimum value to the \nscale maximum value."));
        QCOMPARE(box.size(), QSize(399, 167));
        QCOMPARE(box.BtnOkMessageBox2->geometry(), QRect(132, 118, 140, 35));
        QCOMPARE(box.BtnOkMessageBox2->text(), QString("OK"));
        // The box is destroyed at the end of the scope, so the global is cleared before later
        // tests could reach it.
        FormMessageBox2 = nullptr;
    }

    // A zero fade and a 20 ms splash keep the run short. The settings path in a fresh temporary
    // directory means no earlier file can hide a write.
    void normalRunEndsWithExitCodeZero() {
        StartupOptions o;
        o.fadeMs = 0;
        o.splashMs = 20;
        QTemporaryDir tmp;
        o.main.settingsPath = tmp.filePath("Varmonix.ini").toStdString();
        bool ran = false;
        o.onRunning = [&](TFormWeldMain& m) {
            ran = true;
            QVERIFY(m.isVisible());
            // Clicking Exit from the running hook ends the event loop, so RunVarmonix returns.
            m.BtnExit()->click();
        };
        QCOMPARE(RunVarmonix(o), 0);
        QVERIFY(ran);
        QVERIFY(!QFile::exists(tmp.filePath("Varmonix.ini")));  // nothing saved at exit
        QVERIFY(StartFailures().empty());
    }

    // When the splash fails, start-up stops before the main window runs. It records one failure
    // text and one exit request with code 1, and the hook never runs.
    void splashFailureEndsWithCodeOne() {
        StartupOptions o;
        o.fadeMs = 0;
        o.failSplashCommon = true;
        bool ran = false;
        o.onRunning = [&](TFormWeldMain&) { ran = true; };
        QCOMPARE(RunVarmonix(o), 1);
        QVERIFY(!ran);
        QCOMPARE(StartFailures(), std::vector<QString>{"Failed program start.(splash)"});
        QCOMPARE(ExitRequests(), std::vector<int>{1});
    }

    // A failure while the main window creates its objects is reported with the "(wave)" text, and
    // the run also returns 1.
    void mainWindowFailureEndsWithCodeOne() {
        StartupOptions o;
        o.fadeMs = 0;
        o.splashMs = 10;
        o.main.failOwnedObjects = true;
        bool ran = false;
        o.onRunning = [&](TFormWeldMain&) { ran = true; };
        QCOMPARE(RunVarmonix(o), 1);
        QVERIFY(!ran);
        QCOMPARE(StartFailures(), std::vector<QString>{"Failed program start.(wave)"});
    }

    // An exception thrown after the splash is shown as its text. Afterwards the globals
    // FormWeldMain, FormWeldWaveSet and FormMessageBox2 are all null, so nothing points at
    // destroyed windows.
    void errorEscapingTheStartUpIsShownAndEndsWithCodeOne() {
        StartupOptions o;
        o.fadeMs = 0;
        o.splashMs = 10;
        o.throwAfterSplash = true;
        bool ran = false;
        o.onRunning = [&](TFormWeldMain&) { ran = true; };
        ShownErrors().clear();
        QCOMPARE(RunVarmonix(o), 1);
        QVERIFY(!ran);
        QCOMPARE(ShownErrors(), std::vector<QString>{"start-up failed"});
        QVERIFY(!FormWeldMain && !FormWeldWaveSet && !FormMessageBox2);
    }

    // The same options run twice: with the converter reported missing, its text is shown once and
    // the run still exits with 0; with it present, nothing is shown.
    void aMissingCp932ConverterIsReportedOnceAtStart() {
        StartupOptions o;
        o.fadeMs = 0;
        o.splashMs = 10;
        o.cp932Missing = true;
        QTemporaryDir tmp;
        o.main.settingsPath = tmp.filePath("Varmonix.ini").toStdString();
        o.onRunning = [](TFormWeldMain& m) { m.BtnExit()->click(); };
        ShownErrors().clear();
        QCOMPARE(RunVarmonix(o), 0);
        QCOMPARE(ShownErrors(), std::vector<QString>{QString::fromUtf8(kCp932MissingText)});

        o.cp932Missing = false;  // this machine has the converter: nothing is said
        ShownErrors().clear();
        QCOMPARE(RunVarmonix(o), 0);
        QVERIFY(ShownErrors().empty());
    }

    void splashClosesByItsTimer() {
        // The second argument sets the splash timer to 50 ms here, while the temporary built on
        // the next line keeps the default kSplashMs.
        TFormWeldSplash splash(false, 50);
        QCOMPARE(TFormWeldSplash(false).TimSplash->interval(), kSplashMs);
        QCOMPARE(kSplashMs, 1500);
        QCOMPARE(kFadeInMs, 1000);
        QCOMPARE(splash.size(), QSize(782, 373));
        QCOMPARE(splash.LblTitle->text(), QString("pellandor"));
        QCOMPARE(splash.ImgSplash->geometry(), QRect(0, 50, 782, 323));
        QElapsedTimer t;
        t.start();
        splash.ShowModal();  // returns only when the timer has closed it
        // 45 rather than 50 leaves a little slack for timer accuracy.
        QVERIFY(t.elapsed() >= 45);
        QVERIFY(!splash.isVisible());
        QVERIFY(!splash.TimSplash->isActive());
    }

    // The throw escapes a callback run by the event loop. Its what() text is recorded, and the
    // second timer firing afterwards shows that the loop kept running.
    void escapedExceptionIsShownAndLoopGoesOn() {
        bool after = false;
        QTimer::singleShot(0, [] { throw std::runtime_error("boom"); });
        QTimer::singleShot(20, [&] { after = true; });
        QTRY_VERIFY(after);
        QCOMPARE(ShownErrors(), std::vector<QString>{"boom"});
    }
};

VX_GUI_TEST(ShellTest);

}  // namespace vx::test

#include "shell_test.moc"
