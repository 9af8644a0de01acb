// The history overlay chosen in the display-settings dialog, and the trace
// toggles that show and hide it.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "display/ui/wave_chart.h"
#include "display_driver.h"
#include "gui_test.h"

namespace vx::test {

namespace {

// Wire feed 2..12 under current 0..600: column 3 is drawn with the factor 60
// and the offset 2, so weld n's wire feed 2 + n lands at 60 n.
const QString kSettings = "[SCALE]\r\nCURRENT=0,600\r\nWIRESPEED=2,12\r\n";

// Writes `count` weld files named by their six-digit zero-padded number, for example weld 3 as
// 000003.csv, and returns the folder's path.
QString MakeWeldFolder(MainFixture& f, const QString& name, int count) {
    const QString folder = f.makeFolder(name);
    for (int n = 1; n <= count; ++n)
        WriteFile(folder, QString("%1.csv").arg(n, 6, 10, QChar('0')), WeldFile(n));
    return folder;
}

// Opens a folder of `count` weld files that OpenWeldFolder builds with WeldFile.
void OpenOverlayWelds(MainFixture& f, int count) { OpenWeldFolder(f, count, WeldFile); }

// In the display dialog, selects the overlay tab, unticks the overlay box only if it is ticked,
// and presses the display button. Returns true when the dialog has closed on that press.
bool SwitchOverlayOff(TFormWeldMain& m) {
    bool closed = false;
    RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
        d.PgCtrlDisp->setCurrentWidget(d.TabMulti);
        if (d.ChkBoxMulti->isChecked()) d.ChkBoxMulti->click();
        d.BtnDisp->click();
        closed = !d.isVisible();
    });
    return closed;
}

// Overlay series of `column` (1..3), slot 1..10.
ChartSeries* Overlay(TFormWeldMain& m, int column, int slot) {
    // Series 0..2 are the three main traces, followed by ten series per column. Column 1 slot 1 is
    // series 3, column 2 slot 1 is series 13, and column 3 slot 10 is series 3 + 20 + 9 = 32.
    return m.SeriesAt(3 + 10 * (column - 1) + slot - 1);
}

// Point counts of a column's ten overlay series.
QList<int> Counts(TFormWeldMain& m, int column) {
    QList<int> r;
    for (int slot = 1; slot <= 10; ++slot) r << int(Overlay(m, column, slot)->Count());
    return r;
}

// A weld number of 0 marks an unused slot and expects no points. The list is padded with zeros to
// ten slots, so {3, 0, 5} becomes WeldSamples(3), 0, WeldSamples(5) and then seven zeros.
QList<int> ExpectedCounts(const QList<int>& welds) {
    QList<int> r;
    for (int n : welds) r << (n ? WeldSamples(n) : 0);
    while (r.size() < 10) r << 0;
    return r;
}

// The Active flag of each of the column's ten overlay series, from slot 1 to slot 10.
QList<bool> Shown(TFormWeldMain& m, int column) {
    QList<bool> r;
    for (int slot = 1; slot <= 10; ++slot) r << Overlay(m, column, slot)->Active();
    return r;
}

// Ten copies of b, one per overlay slot.
QList<bool> All(bool b) { return QList<bool>(10, b); }

}  // namespace

class OverlayTest : public QObject {
    Q_OBJECT
  private slots:
    // Clears errors shown by earlier test functions.
    void init() { ShownErrors().clear(); }

    // An empty `from` puts the dialog into list mode, and `to` then holds the list. The `welds`
    // column gives the weld expected in each used slot, in order.
    void chosenWeldsAreDrawn_data() {
        QTest::addColumn<QString>("from");  // empty: a list in `to`
        QTest::addColumn<QString>("to");
        QTest::addColumn<QList<int>>("welds");  // the weld of each slot in use
        QTest::newRow("range 2..4") << "2"
                                    << "4" << QList<int>{2, 3, 4};
        // A range given high to low is still loaded from low to high: 5..3 yields 3, 4, 5.
        QTest::newRow("range 5..3") << "5"
                                    << "3" << QList<int>{3, 4, 5};
        // A list may contain a range: 1,3-5 yields 1, 3, 4, 5.
        QTest::newRow("list 1,3-5") << ""
                                    << "1,3-5" << QList<int>{1, 3, 4, 5};
        // A plain list keeps its written order, with the space ignored: 6 goes in slot 1 and 2 in
        // slot 2.
        QTest::newRow("list 6, 2") << ""
                                   << "6, 2" << QList<int>{6, 2};
    }

    void chosenWeldsAreDrawn() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QList<int>, welds);
        MainFixture f(kSettings);
        OpenOverlayWelds(f, 6);
        TFormWeldMain& m = f.main();
        // A null `from` makes ChooseOverlay use list mode.
        QVERIFY(ChooseOverlay(m, from.isEmpty() ? nullptr : qPrintable(from), qPrintable(to)));
        QVERIFY(ShownErrors().empty());
        for (int column = 1; column <= 3; ++column) {
            QCOMPARE(Counts(m, column), ExpectedCounts(welds));
            // All ten series of every column are active, empty slots included.
            QCOMPARE(Shown(m, column), All(true));
        }
        for (int slot = 1; slot <= welds.size(); ++slot) {
            const int n = welds[slot - 1];
            // MultiNo holds the weld number of each slot in use.
            QCOMPARE(m.MultiNo()[slot - 1], n);
            // The second point of weld n must read 100 n + 1 in column 1 and n + 0.5 in column 2.
            QCOMPARE(Overlay(m, 1, slot)->YValue(1), 100.0 * n + 1);
            QCOMPARE(Overlay(m, 2, slot)->YValue(1), n + 0.5);
            QCOMPARE(Overlay(m, 3, slot)->YValue(1), 60.0 * n);  // rescaled onto the current scale
            // The second point lies at 10 ms.
            QCOMPARE(Overlay(m, 3, slot)->XValue(1), 10.0);
            for (int column = 1; column <= 3; ++column) QVERIFY(Overlay(m, column, slot)->Dotted());
        }
        // The slot after the last one in use holds 0, which ends the list.
        QCOMPARE(m.MultiNo()[welds.size()], 0);
        // The current weld is drawn as before, and the commands are back.
        QCOMPARE(m.SeriesAt(0)->Count(), size_t(WeldSamples(1)));
        // Weld 1's first wire feed value, 3, is mapped by kSettings to 60 x (3 - 2) = 60.
        QCOMPARE(m.SeriesAt(2)->YValue(0), 60.0);
        QVERIFY(m.BtnOpen()->isEnabled() && m.BtnDisp()->isEnabled() &&
                m.CmbBoxCsvFile()->isEnabled());
        // The first file is shown, so only Next is enabled.
        QVERIFY(m.BitBtnNext()->isEnabled() && !m.BitBtnPrev()->isEnabled());
        // The tooltip timer runs again once loading is over.
        QVERIFY(m.TimToolTip()->isActive());
    }

    void hiddenTraceKeepsItsOverlayHidden() {
        MainFixture f(kSettings);
        OpenOverlayWelds(f, 6);
        TFormWeldMain& m = f.main();
        // Hides trace 2 before the overlay is chosen.
        m.SpdBtnExp02()->click();
        QVERIFY(ChooseOverlay(m, nullptr, "2,3"));
        QCOMPARE(Counts(m, 2), ExpectedCounts({2, 3}));  // filled, yet hidden
        QCOMPARE(Shown(m, 2), All(false));
        QVERIFY(!m.SeriesAt(1)->Active());
        QCOMPARE(Shown(m, 1), All(true));
        QCOMPARE(Shown(m, 3), All(true));

        // Toggling trace 2 shows or hides its ten overlay series together with it, while columns 1
        // and 3 stay as they were.
        m.SpdBtnExp02()->click();
        QVERIFY(m.SeriesAt(1)->Active());
        QCOMPARE(Shown(m, 2), All(true));
        m.SpdBtnExp02()->click();
        QVERIFY(!m.SeriesAt(1)->Active());
        QCOMPARE(Shown(m, 2), All(false));
        QCOMPARE(Shown(m, 1), All(true));
    }

    void togglesLeaveAnOverlayThatIsOffHidden() {
        MainFixture f(kSettings);
        OpenOverlayWelds(f, 6);
        TFormWeldMain& m = f.main();
        // Clicking each toggle twice shows its trace again. With no overlay chosen, its overlay
        // series must stay hidden all the same.
        for (QToolButton* b : {m.SpdBtnExp01(), m.SpdBtnExp02(), m.SpdBtnExp03()}) {
            b->click();
            b->click();
        }
        QVERIFY(m.SeriesAt(0)->Active() && m.SeriesAt(1)->Active() && m.SeriesAt(2)->Active());
        for (int column = 1; column <= 3; ++column) QCOMPARE(Shown(m, column), All(false));

        // The same after an overlay was shown and switched off again.
        QVERIFY(ChooseOverlay(m, "1", "3"));
        QVERIFY(SwitchOverlayOff(m));
        // After the overlay is switched off, neither hiding nor showing trace 1 reveals its
        // overlay series.
        m.SpdBtnExp01()->click();
        QCOMPARE(Shown(m, 1), All(false));
        m.SpdBtnExp01()->click();
        QVERIFY(m.SeriesAt(0)->Active());
        QCOMPARE(Shown(m, 1), All(false));
    }

    void okWithTheOverlayOffHidesAllThirty() {
        MainFixture f(kSettings);
        OpenOverlayWelds(f, 6);
        TFormWeldMain& m = f.main();
        QVERIFY(ChooseOverlay(m, "1", "3"));
        QCOMPARE(Shown(m, 3), All(true));
        // OK with the overlay off hides all 30 overlay series at once.
        QVERIFY(SwitchOverlayOff(m));
        for (int column = 1; column <= 3; ++column) {
            QCOMPARE(Shown(m, column), All(false));
            QCOMPARE(Counts(m, column), ExpectedCounts({1, 2, 3}));  // hidden, not emptied
        }
        // The settings file still holds the wire-feed scale after the dialog's OK.
        QVERIFY(FileLines(f.iniPath()).contains("WIRESPEED=2,12"));
        // Switched on again, the series are rebuilt from scratch.
        QVERIFY(ChooseOverlay(m, nullptr, "5"));
        for (int column = 1; column <= 3; ++column)
            QCOMPARE(Counts(m, column), ExpectedCounts({5}));
    }

    void anotherFolderSwitchesTheOverlayOff() {
        MainFixture f(kSettings);
        OpenOverlayWelds(f, 6);
        TFormWeldMain& m = f.main();
        QVERIFY(ChooseOverlay(m, nullptr, "2-3"));
        // FormWeldWaveSet is the display dialog object that the window keeps.
        QVERIFY(FormWeldWaveSet->ChkBoxMulti->isChecked());

        // Opens a second folder, holding two welds, while the overlay is on.
        f.openFolder(MakeWeldFolder(f, "other", 2));
        QCOMPARE(m.CsvFileCount(), 2);
        for (int column = 1; column <= 3; ++column) {
            QCOMPARE(Shown(m, column), All(false));
            // The old series keep the points of welds 2 and 3 but are hidden.
            QCOMPARE(Counts(m, column), ExpectedCounts({2, 3}));
        }
        QVERIFY(!FormWeldWaveSet->ChkBoxMulti->isChecked());
        QVERIFY(FormWeldWaveSet->ChkBoxMulti->isEnabled());
        QVERIFY(!m.WaveSetting().Multi.Enabled);
        QCOMPARE(m.WaveSetting().Multi.SelMode, 0);
        QCOMPARE(m.WaveSetting().Multi.SepText, std::string());
        QCOMPARE(m.MultiNo()[0], 2);  // the numbers stay until the next OK

        // Each flag starts at the opposite of its expected value, so a dialog that never runs
        // fails all three checks.
        bool ticked = true, rangeEnabled = true, listEmpty = false;
        RunDisplayDialog(m, [&](TFormWeldWaveSet& d) {
            ticked = d.ChkBoxMulti->isChecked();
            // True if either the range button or the list edit is enabled.
            rangeEnabled = d.RadBtnRange->isEnabled() || d.EdtSep->isEnabled();
            // True only when the list edit is empty and range mode is selected.
            listEmpty = d.EdtSep->text().isEmpty() && d.RadBtnRange->isChecked();
            // Cancel, so nothing from the dialog is applied.
            d.BtnCancel->click();
        });
        QVERIFY(!ticked);
        QVERIFY(!rangeEnabled);
        QVERIFY(listEmpty);
    }

    void missingAndUpperCaseFiles() {
        MainFixture f(kSettings);
        const QString folder = f.makeFolder("log");
        WriteFile(folder, "000001.csv", WeldFile(1));
        WriteFile(folder, "000002.csv", WeldFile(2));
        // A .CSV extension in upper case is still listed, which brings the count to five.
        WriteFile(folder, "000003.CSV", WeldFile(3));
        WriteFile(folder, "weld-x.csv", WeldFile(4));  // listed, but not weld 4's name
        WriteFile(folder, "000005.csv", WeldFile(5));
        f.openFolder(folder);
        TFormWeldMain& m = f.main();
        QCOMPARE(m.CsvFileCount(), 5);
        // Fires the tooltip timer's slot by hand once, before the overlay is chosen.
        m.TimToolTipTimer();
        QVERIFY(ChooseOverlay(m, nullptr, "3,4,5"));
        // No file is named 000004.csv, so slot 2 stays empty while slots 1 and 3 hold welds 3 and
        // 5.
        QCOMPARE(Counts(m, 1), ExpectedCounts({3, 0, 5}));
        QCOMPARE(Counts(m, 3), ExpectedCounts({3, 0, 5}));
        // Weld 3's first current value: 100 x 3 = 300.
        QCOMPARE(Overlay(m, 1, 1)->YValue(0), 300.0);
        QVERIFY(ShownErrors().empty());
    }

    // Sets the list directly: 9 names no listed weld, so slot 1 stays empty and slot 2 gets weld
    // 3. The 0 ends the list, so weld 5 is never loaded.
    void loaderEndsAtZeroAndPassesOverUnlistedNumbers() {
        MainFixture f(kSettings);
        OpenOverlayWelds(f, 6);
        TFormWeldMain& m = f.main();
        m.SetOverlayList({9, 3, 0, 5});
        m.LoadMultiWaves();
        QCOMPARE(Counts(m, 2), ExpectedCounts({0, 3}));
    }

    void exitExportsAndTheOverviewWaitWhileOverlaysAreRead() {
        MainFixture f(kSettings);
        OpenOverlayWelds(f, 6);
        TFormWeldMain& m = f.main();
        // `asked` counts the calls to the save-path chooser. Returning nullopt acts as a cancel.
        int asked = 0;
        m.SetSavePathChooser([&](QWidget*, const QString&, const QString&,
                                 const std::string&) -> std::optional<std::string> {
            ++asked;
            return std::nullopt;
        });
        // Runs between two overlays, while the event loop turns.
        bool tried = false;
        // A zero-delay timer fires inside LoadMultiWaves while it lets the event loop turn between
        // two overlays. Every command tried there must be refused while the window is busy.
        QTimer::singleShot(0, &m, [&] {
            tried = m.Busy();
            m.RunCommand(ViewerCommand::Exit);
            m.close();
            m.RunCommand(ViewerCommand::SavePicture);
            m.RunCommand(ViewerCommand::ExportData);
            m.RunCommand(ViewerCommand::Overview);
        });
        m.SetOverlayList({2, 3, 4});
        m.LoadMultiWaves();
        QVERIFY(tried);
        // Exit and close were both refused, so the window is still shown.
        QVERIFY(m.isVisible());
        // Neither saving the picture nor exporting the data asked for a path.
        QCOMPARE(asked, 0);
        // The overview was not opened either.
        QVERIFY(!m.Overview());
        QCOMPARE(Counts(m, 1), ExpectedCounts({2, 3, 4}));
        // Afterwards each works again.
        QVERIFY(!m.Busy());
        // With loading over, saving the picture asks for a path exactly once.
        m.RunCommand(ViewerCommand::SavePicture);
        QCOMPARE(asked, 1);
        QVERIFY(m.BtnOpen()->isEnabled() && m.BtnDisp()->isEnabled());
    }
};

VX_GUI_TEST(OverlayTest);

}  // namespace vx::test

#include "overlay_test.moc"
