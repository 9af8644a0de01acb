// The display-settings dialog run from the main window: refusing bad scales,
// the recommended values, cancelling, confirming (settings file and redraw),
// and a settings file that cannot be written.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <cstring>

#include "common/ui/message_box2.h"
#include "common/ui/qt_text.h"
#include "display/ui/wave_chart.h"
#include "display_driver.h"
#include "gui_test.h"

namespace vx::test {

namespace {

// Compared exactly, including the space before the line break, with what the message box shows.
const QString kMessage957 = "Input bigger value than minimum value to the \nscale maximum value.";
// The trailing space is part of the caption the box must carry.
const QString kDialogTitle = "Setting of wave form indication. ";

// The eight scale edits in row order: min, max of current, voltage, wire
// feed, time.
std::array<QLineEdit*, 8> ScaleEdits(TFormWeldWaveSet& d) {
    // The order matches the columns of the scaleNotAboveMinimumIsRefused data rows, which are
    // typed in index by index.
    return {d.EdtMinWave1, d.EdtMaxWave1, d.EdtMinWave2, d.EdtMaxWave2,
            d.EdtMinWave3, d.EdtMaxWave3, d.EdtMinTime,  d.EdtMaxTime};
}

// An empty array when the file can't be opened, so a missing file before and after still compares
// equal.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void OpenOneWeld(MainFixture& f) {
    const QString folder = f.makeFolder("log");
    // WeldFile(1) has 6 samples, which later shows which file a series was filled from.
    WriteFile(folder, "000001.csv", WeldFile(1));
    f.openFolder(folder);
    QCOMPARE(f.main().CsvFileCount(), 1);
    // Leaves the chart enabled with the tool-tip timer idle, the state cancelChangesNothing
    // checks.
    f.main().TimToolTipTimer();
}

// The main window's own windows with a settings path of the test's choice.
class OwnWindows {
  public:
    // Builds the windows itself rather than through MainFixture so that the settings path can
    // point anywhere. A window that is never exposed only warns, and the later checks fail
    // instead.
    explicit OwnWindows(const std::string& settingsPath) : windows_(Options(settingsPath)) {
        main().show();
        if (!QTest::qWaitForWindowExposed(&main())) qWarning("main window not exposed");
    }
    TFormWeldMain& main() { return windows_.Main(); }

  private:
    // Only the settings path is set; every other option keeps its default.
    static WeldMainOptions Options(const std::string& settingsPath) {
        WeldMainOptions o;
        o.settingsPath = settingsPath;
        return o;
    }
    AppWindows windows_;
};

}  // namespace

class DisplaySettingsTest : public QObject {
    Q_OBJECT
  private slots:
    // Each test checks ShownErrors for its own errors only, so the list is emptied first.
    void init() { ShownErrors().clear(); }

    void scaleNotAboveMinimumIsRefused_data() {
        QTest::addColumn<QStringList>("edits");  // the eight scale edits in row order
        QTest::addColumn<QString>("focus");
        // A maximum equal to its minimum counts as not above it.
        QTest::newRow("current 0..0")
            << QStringList{"0", "0", "0", "100", "0", "100", "0", "10000"} << "EdtMaxWave1";
        // Only the first bad row is reported.
        QTest::newRow("voltage 100..50, time 500..100")
            << QStringList{"0", "600", "100", "50", "0", "100", "500", "100"} << "EdtMaxWave2";
        // An empty maximum is refused as not above the minimum, while an empty minimum is a
        // conversion error instead (see emptyMinimumIsAConversionError).
        QTest::newRow("empty maximum")
            << QStringList{"0", "", "0", "100", "0", "100", "0", "10000"} << "EdtMaxWave1";
        QTest::newRow("time 500..100")
            << QStringList{"0", "600", "0", "100", "0", "100", "500", "100"} << "EdtMaxTime";
    }

    // Types all eight edits, clicks OK and answers the message. The dialog must stay open with
    // focus on the maximum of the first bad row, and nothing may be written or applied.
    void scaleNotAboveMinimumIsRefused() {
        QFETCH(QStringList, edits);
        QFETCH(QString, focus);
        MainFixture f;
        TFormWeldMain& m = f.main();
        const WeldWaveSetting before = m.WaveSetting();
        QString text, caption, focused;
        bool stillOpen = false;
        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            const auto e = ScaleEdits(d);
            for (int i = 0; i < 8; ++i) TypeInto(e[i], edits[i]);
            // Armed before the click, since the box comes up during it.
            AcceptNextMessage(&text, &caption);
            d.BtnDisp->click();
            stillOpen = d.isVisible();
            // Read while the dialog is still up; RunDialog cancels it afterwards.
            if (QWidget* w = d.focusWidget()) focused = w->objectName();
        }));
        QCOMPARE(text, kMessage957);
        QCOMPARE(caption, kDialogTitle);
        QVERIFY(stillOpen);
        QCOMPARE(focused, focus);
        QVERIFY(!QFile::exists(f.iniPath()));
        // Indices 0..3 are current, voltage, wire feed and time.
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(m.WaveSetting().Scale.Graph[k].Min, before.Scale.Graph[k].Min);
            QCOMPARE(m.WaveSetting().Scale.Graph[k].Max, before.Scale.Graph[k].Max);
        }
        QVERIFY(ShownErrors().empty());
    }

    // An empty minimum goes another way: the error is reported through ShownErrors, no message box
    // appears, and the dialog stays open.
    void emptyMinimumIsAConversionError() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        bool stillOpen = false, boxShown = false;
        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            TypeInto(d.EdtMinWave1, "");
            TypeInto(d.EdtMaxWave1, "100");
            d.BtnDisp->click();
            stillOpen = d.isVisible();
            boxShown = FormMessageBox2->isVisible();
        }));
        QVERIFY(stillOpen);
        QVERIFY(!boxShown);
        QCOMPARE(ShownErrors(), std::vector<QString>{"'' は整数ではありません"});
        QVERIFY(!QFile::exists(f.iniPath()));
        // 600 is the default current maximum, and label 10 is the top label of the current axis.
        QCOMPARE(m.WaveSetting().Scale.Graph[0].Max, 600);
        QCOMPARE(m.ScaleLabel(0, 10)->text(), QString("600"));
    }

    void cancelChangesNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "button";
        QTest::newRow("close box") << "close";
        QTest::newRow("escape key") << "escape";
    }

    void cancelChangesNothing() {
        QFETCH(QString, how);
        // A time row of 100..5000 makes the recommended-values click visibly change the edits.
        MainFixture f("[SCALE]\r\nTIME=100,5000\r\n");
        OpenOneWeld(f);
        TFormWeldMain& m = f.main();
        const QByteArray iniBefore = ReadAll(f.iniPath());
        bool closed = false;
        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            TypeInto(d.EdtMaxWave1, "300");
            // This change, the overlay tick and the range start are all made to the dialog's copy
            // and must all vanish on cancel.
            d.BtnRecomTime->click();  // changes the edited copy at once
            d.PgCtrlDisp->setCurrentWidget(d.TabMulti);
            d.ChkBoxMulti->click();
            TypeInto(d.EdtRangeSta, "1");
            if (how == "button")
                d.BtnCancel->click();
            else if (how == "close")
                d.close();
            else
                QTest::keyClick(d.EdtRangeSta, Qt::Key_Escape);
            closed = !d.isVisible();
        }));
        QVERIFY(closed);
        QCOMPARE(ReadAll(f.iniPath()), iniBefore);
        QCOMPARE(m.WaveSetting().Scale.Graph[0].Max, 600);
        QCOMPARE(m.WaveSetting().Scale.Graph[3].Min, 100);
        QCOMPARE(m.WaveSetting().Scale.Graph[3].Max, 5000);
        QVERIFY(!m.WaveSetting().Multi.Enabled);
        QCOMPARE(m.ScaleLabel(0, 10)->text(), QString("600"));
        QCOMPARE(m.ChtWave()->BottomAxis().Maximum(), 5000.0);
        // The overlay tick was cancelled, so the series from index 3 on stay inactive.
        for (int i = 3; i < 33; ++i) QVERIFY(!m.SeriesAt(i)->Active());
        // The chart was never suspended.
        QVERIFY(m.ChtWave()->isEnabled());
        // No redraw happened, so the timer that brings the chart back is not running.
        QVERIFY(!m.TimToolTip()->isActive());
        QVERIFY(ShownErrors().empty());
    }

    void recommendedValuesOfTheTimeRow() {
        // TIME_R holds the recommended time row that the "initial values" button copies into the
        // edits.
        MainFixture f("[SCALE]\r\nTIME=100,5000\r\nTIME_R=0,20000\r\n");
        TFormWeldMain& m = f.main();
        QString minText, maxText;
        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            QCOMPARE(d.EdtMinTime->text(), QString("100"));
            QCOMPARE(d.BtnRecomTime->text(), QString("initial values"));
            d.BtnRecomTime->click();
            minText = d.EdtMinTime->text();
            maxText = d.EdtMaxTime->text();
            d.BtnCancel->click();
        }));
        QCOMPARE(minText, QString("0"));
        QCOMPARE(maxText, QString("20000"));
        QCOMPARE(m.WaveSetting().Scale.Graph[3].Min, 100);
        QCOMPARE(m.WaveSetting().Scale.Graph[3].Max, 5000);

        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            // The second run starts from the stored settings again.
            QCOMPARE(d.EdtMaxTime->text(), QString("5000"));  // the cancelled run left no trace
            d.BtnRecomTime->click();
            d.BtnDisp->click();
        }));
        QCOMPARE(m.WaveSetting().Scale.Graph[3].Min, 0);
        QCOMPARE(m.WaveSetting().Scale.Graph[3].Max, 20000);
        // The recommended values themselves are kept at 20000.
        QCOMPARE(m.WaveSetting().Scale.GraphRecom[3].Max, 20000);
        QCOMPARE(m.ChtWave()->BottomAxis().Maximum(), 20000.0);
        QVERIFY(FileLines(f.iniPath()).contains("TIME=0,20000"));
    }

    // OK writes all eight keys under [SCALE], applies them to the axes and redraws the current
    // file.
    void okWritesTheScalesAndRedraws() {
        MainFixture f;
        OpenOneWeld(f);
        TFormWeldMain& m = f.main();
        bool closed = false;
        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            TypeInto(d.EdtMaxWave1, "300");
            TypeInto(d.EdtMinWave2, "10");
            TypeInto(d.EdtMaxWave2, "50");
            TypeInto(d.EdtMaxTime, "9999999");  // seven digits fit
            d.BtnDisp->click();
            closed = !d.isVisible();
        }));
        QVERIFY(closed);
        QVERIFY(ShownErrors().empty());
        // The four shown scales come first, then the four recommended ones. Rows left untouched
        // keep their defaults.
        QCOMPARE(FileLines(f.iniPath()),
                 QStringList({"[SCALE]", "CURRENT=0,300", "VOLTAGE=10,50", "WIRESPEED=0,100",
                              "TIME=0,9999999", "CURRENT_R=0,600", "VOLTAGE_R=0,100",
                              "WIRESPEED_R=0,100", "TIME_R=0,10000"}));
        QCOMPARE(m.WaveSetting().Scale.Graph[0].Max, 300);
        QCOMPARE(m.ScaleLabel(0, 10)->text(), QString("300"));
        // The labels are evenly spaced from minimum to maximum: 300 * 5 / 10 = 150.
        QCOMPARE(m.ScaleLabel(0, 5)->text(), QString("150"));
        QCOMPARE(m.ScaleLabel(1, 0)->text(), QString("10"));
        QCOMPARE(m.ScaleLabel(1, 10)->text(), QString("50"));
        QCOMPARE(m.ChtWave()->BottomAxis().Maximum(), 9999999.0);
        // The current file was drawn again, and the chart comes back shortly.
        QCOMPARE(m.SeriesAt(0)->Count(), size_t(WeldSamples(1)));
        // After OK the chart is disabled, and the 100 ms timer brings it back; QTRY waits up to
        // 2000 ms for that.
        QVERIFY(!m.ChtWave()->isEnabled());
        QVERIFY(m.TimToolTip()->isActive());
        QCOMPARE(m.TimToolTip()->interval(), 100);
        QTRY_VERIFY_WITH_TIMEOUT(m.ChtWave()->isEnabled(), 2000);
    }

    void okKeepsForeignSections() {
        // A comment line, a foreign section, a blank line, a lowercase key and a trailing section,
        // all of which the writer must keep.
        const QString ini =
            "; "
            "hand-written\r\n[USER]\r\nName=abc\r\n\r\n[SCALE]\r\ncurrent=0,500\r\n\r\n[FORMAT]\r\n"
            "FORMAT_CHECK=Time[msec]\r\n";
        MainFixture f(ini);
        TFormWeldMain& m = f.main();
        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            QCOMPARE(d.EdtMaxWave1->text(), QString("500"));
            TypeInto(d.EdtMaxWave2, "80");
            d.BtnDisp->click();
        }));
        const QByteArray raw = ReadAll(f.iniPath());
        // Every LF is preceded by a CR, so the file keeps its CRLF breaks.
        QCOMPARE(raw.count("\r\n"), raw.count('\n'));  // the file's own line breaks throughout
        const QStringList lines = FileLines(f.iniPath());
        QCOMPARE(lines.mid(0, 5),
                 QStringList({"; hand-written", "[USER]", "Name=abc", "", "[SCALE]"}));
        QCOMPARE(lines.mid(lines.size() - 2), QStringList({"[FORMAT]", "FORMAT_CHECK=Time[msec]"}));
        // The existing key changed in place, the others added to its section.
        const QStringList scale = lines.mid(5, lines.size() - 7);
        // The key may keep its lowercase spelling; only voltage was edited, so 500 stays.
        QCOMPARE(scale.first().toUpper(), QString("CURRENT=0,500"));
        for (const char* key :
             {"VOLTAGE=0,80", "WIRESPEED=0,100", "TIME=0,10000", "CURRENT_R=0,600",
              "VOLTAGE_R=0,100", "WIRESPEED_R=0,100", "TIME_R=0,10000"})
            QVERIFY2(scale.count(key) == 1, key);
        // Exactly eight key lines, so no second CURRENT line was added next to the lowercase one.
        QCOMPARE(scale.filter("=").size(), 8);
    }

    void failedSaveStillApplies() {
        QTemporaryDir tmp;
        // A regular file named x blocks the folder the settings path needs, so the write fails
        // with ENOTDIR.
        WriteFile(tmp.path(), "x", "a file where a folder should be");
        const QString path = tmp.filePath("x/Varmonix.ini");
        OwnWindows w(ToNativePath(path));
        TFormWeldMain& m = w.main();
        bool closed = false;
        QVERIFY(RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            TypeInto(d.EdtMaxWave1, "300");
            d.BtnDisp->click();
            closed = !d.isVisible();
        }));
        QVERIFY(closed);
        // The error is the path with a fixed suffix, then the system's text for ENOTDIR on the
        // next line.
        QCOMPARE(ShownErrors(), std::vector<QString>{path + " に書き込めません\n" +
                                                     QString::fromUtf8(std::strerror(ENOTDIR))});
        // The failed save does not undo the new scale on the window.
        QCOMPARE(m.WaveSetting().Scale.Graph[0].Max, 300);
        QCOMPARE(m.ScaleLabel(0, 10)->text(), QString("300"));
        QVERIFY(m.TimToolTip()->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(m.ChtWave()->isEnabled(), 2000);
        // The blocking file is left as it was.
        QCOMPARE(ReadAll(tmp.filePath("x")), QByteArray("a file where a folder should be"));
    }
};

VX_GUI_TEST(DisplaySettingsTest);

}  // namespace vx::test

#include "display_settings_test.moc"
