// The folder overview: its table of the open folder, sorting, failing cells,
// the weld a double click shows, Cancel, the trend, the limits dialog, the
// CSV export and teaching a reference weld from selected rows.
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <atomic>
#include <sstream>
#include <thread>

#include "analysis/metrics_run.h"
#include "analysis/reference_file.h"
#include "analysis/ui/analysis_set.h"
#include "analysis/ui/folder_overview.h"
#include "analysis/ui/limits_set.h"
#include "analysis/ui/metrics_panel.h"
#include "analysis/ui/overview_model.h"
#include "analysis/ui/reference_row.h"
#include "analysis/ui/trend_chart.h"
#include "common/ui/qt_text.h"
#include "display/ui/reference_bands.h"
#include "display/ui/wave_chart.h"
#include "display_driver.h"
#include "gui_test.h"
#include "settings/settings_file.h"
#include "store/stored_metrics.h"
#include "watch/ui/folder_follower.h"

namespace vx::test {

namespace {

// `samples` samples 10 ms apart at `amps`, 20 V and 5 m/min; the sample
// count tells which file the main window drew.
QByteArray Steady(double amps, int samples) {
    std::vector<std::array<double, 4>> rows;
    for (int i = 0; i < samples; ++i) rows.push_back({10.0 * i, amps, 20, 5});
    return Row0File(rows);
}

// Welds 1..5 at 300, 100, 500, 200 and 400 A; weld n has 10 + n samples.
const double kAmps[5] = {300, 100, 500, 200, 400};

// Writes welds 1..5 into a new folder under six-digit zero-padded names; weld 3, for example, is
// 000003.csv with 13 samples at 500 A. Returns the folder's path.
QString FiveWelds(const MainFixture& f, const QString& name = "log") {
    const QString dir = f.makeFolder(name);
    for (int n = 1; n <= 5; ++n)
        WriteFile(dir, QString("%1.csv").arg(n, 6, 10, QChar('0')), Steady(kAmps[n - 1], 10 + n));
    return dir;
}

// Opens the overview through the metrics panel's button and returns the window that the main
// window holds.
TFormFolderOverview* OpenOverview(TFormWeldMain& m) {
    m.PnlMetrics()->OverviewButton()->click();
    return m.Overview();
}

// A fill is over only when both the filling flag and the worker are off. Cancel clears Filling at
// once while the worker can still be running.
bool Filled(TFormFolderOverview* o) { return !o->Filling() && !o->WorkerRunning(); }

// Reads through the proxy, so `row` is the row as shown, after any sorting. The role defaults to
// the display text.
QString Cell(TFormFolderOverview* o, int row, int column, int role = Qt::DisplayRole) {
    return o->Proxy()->index(row, column).data(role).toString();
}

// The weld numbers of every shown row, in table order.
std::vector<int> ShownNumbers(TFormFolderOverview* o) {
    std::vector<int> v;
    for (int r = 0; r < o->Proxy()->rowCount(); ++r)
        v.push_back(o->Proxy()->index(r, kColNumber).data().toInt());
    return v;
}

// Clicks 10 px into the column's header section at half its height. Each click on the same column
// reverses the sort.
void ClickHeader(TFormFolderOverview* o, int column) {
    QHeaderView* h = o->TblOverview->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 10, h->height() / 2));
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Welds against a reference taught from 2 and 3: 1 at 300 A dips to 200 A
// for 2 of its 20 samples (10 % outside), 2 and 3 hold 300 and 305 A, 4
// has no arc.
QString ReferenceWelds(const MainFixture& f) {
    const QString dir = f.makeFolder("log");
    std::vector<std::array<double, 4>> dip;
    // Samples 8 and 9 are the two at 200 A.
    for (int i = 0; i < 20; ++i) dip.push_back({10.0 * i, i == 8 || i == 9 ? 200.0 : 300.0, 20, 5});
    WriteFile(dir, "000001.csv", Row0File(dip));
    WriteFile(dir, "000002.csv", Steady(300, 20));
    WriteFile(dir, "000003.csv", Steady(305, 20));
    WriteFile(dir, "000004.csv", Steady(0, 20));
    return dir;
}

// Clears the selection, then selects whole rows by their shown row index. An empty vector leaves
// nothing selected.
void SelectRows(TFormFolderOverview* o, const std::vector<int>& rows) {
    auto* sel = o->TblOverview->selectionModel();
    sel->clearSelection();
    for (int row : rows)
        sel->select(o->Proxy()->index(row, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Teaches from the rows and saves the reference at `path`; the path the
// window suggested.
std::string TeachFromRows(TFormFolderOverview* o, const std::vector<int>& rows,
                          const QString& path) {
    SelectRows(o, rows);
    std::string suggested;
    // The chooser records the path the window suggests and answers with `path` as the chosen save
    // location.
    o->saveChooser = [&](QWidget*, const QString&, const QString&,
                         const std::string& s) -> std::optional<std::string> {
        suggested = s;
        return ToNativePath(path);
    };
    o->BtnTeach->click();
    return suggested;
}

// What `varmonix --metrics --format csv FOLDER` writes with these settings.
QByteArray MetricsCsv(const QString& ini, const QString& folder) {
    MetricsOptions o;
    o.settingsPath = ToNativePath(ini);
    o.csv = true;
    o.paths = {ToNativePath(folder)};
    std::ostringstream out, err;
    // Only standard output is kept; errors are dropped.
    RunMetrics(o, out, err);
    return QByteArray::fromStdString(out.str());
}

}  // namespace

class FolderOverviewTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    // With no limits set, the result column stays empty and no weld counts as failing.
    void listsEveryWeldOfTheFolderInOrder() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QVERIFY(o && o->isVisible());
        QSignalSpy finished(o, &TFormFolderOverview::FillFinished);
        // FillFinished must be emitted exactly once for one fill.
        QTRY_COMPARE(finished.count(), 1);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 5);
        QCOMPARE(ShownNumbers(o), (std::vector<int>{1, 2, 3, 4, 5}));
        QCOMPARE(Cell(o, 0, kColFile), QString("000001.csv"));
        QCOMPARE(Cell(o, 4, kColFile), QString("000005.csv"));
        for (int r = 0; r < 5; ++r) {
            QCOMPARE(Cell(o, r, kColCurrent), QString::number(kAmps[r], 'f', 1));
            // Weld r + 1 has 11 + r samples 10 ms apart. Row 0 thus shows 11 x 10 = 110 ms.
            QCOMPARE(Cell(o, r, kColArcTime), QString::number(10 * (11 + r)));  // ms
            QCOMPARE(Cell(o, r, kColVoltage), QString("20.0"));
            QCOMPARE(Cell(o, r, kColBreaks), QString("0"));
            QCOMPARE(Cell(o, r, kColResult), QString());  // no limits
        }
        // 300 A x 20 V for 110 ms; 5 m/min for 110 ms.
        QCOMPARE(Cell(o, 0, kColPower), QString("6000"));
        // 6000 W over 0.11 s gives 660 J.
        QCOMPARE(Cell(o, 0, kColEnergy), QString("660"));
        // 5 m/min over 0.11 s is 5 x 0.11 / 60 = 0.00917 m, shown as 0.009.
        QCOMPARE(Cell(o, 0, kColWire), QString("0.009"));
        QCOMPARE(o->Proxy()->headerData(kColCurrent, Qt::Horizontal).toString(),
                 QString("Current [A]"));
        QCOMPARE(o->LblStatus->text(), QString("5 welds, 0 failing, 0 unreadable"));
        QVERIFY(!o->PrgFill->isVisible());
        QVERIFY(o->windowTitle().startsWith("Folder overview - "));
        // The trend shows the chosen column of every weld.
        QCOMPARE(o->CmbBoxTrend->currentText(), QString("Current [A]"));
        // The trend has one point per weld.
        QCOMPARE(o->ChtTrend->PointCount(), 5u);
        QVERIFY(ShownErrors().empty());
    }

    void ctrlTOpensItAndItFollowsTheOpenFolder() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f, "a"));
        m.activateWindow();
        // The Ctrl+T shortcut only reaches an active window, so the test waits for activation
        // first.
        QVERIFY(QTest::qWaitForWindowActive(&m));
        QTest::keyClick(&m, Qt::Key_T, Qt::ControlModifier);
        TFormFolderOverview* o = m.Overview();
        QVERIFY(o && o->isVisible());
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 5);

        // The overview stays open and fills again from folder b as soon as the main window opens
        // it.
        const QString b = f.makeFolder("b");
        WriteFile(b, "x1.csv", Steady(250, 20));
        WriteFile(b, "x2.csv", Steady(260, 20));
        f.openFolder(b);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 2);
        QCOMPARE(Cell(o, 1, kColFile), QString("x2.csv"));
        QCOMPARE(Cell(o, 1, kColCurrent), QString("260.0"));
        QVERIFY(o->windowTitle().endsWith("/b"));
    }

    void newAnalysisSettingsMeasureTheFolderAgain() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        // Weld 2 has 12 samples, which gives 120 ms.
        QCOMPARE(Cell(o, 1, kColArcTime), QString("120"));
        QVERIFY(
            RunDialog<TFormAnalysisSet>(m.PnlMetrics()->SettingsButton(), [](TFormAnalysisSet& d) {
                TypeInto(d.Edits[0], "250");  // arc threshold
                d.BtnOk->click();
            }));
        // OK in the analysis dialog starts a new fill of the open folder.
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 5);
        // Weld 2's 100 A now lies under the 250 A threshold, so it has no arc time and no mean
        // current.
        QCOMPARE(Cell(o, 1, kColArcTime), QString("0"));  // 100 A: no arc any more
        QCOMPARE(Cell(o, 1, kColCurrent), QString("-"));
        QCOMPARE(Cell(o, 0, kColCurrent), QString("300.0"));
        QCOMPARE(o->Job().params.arcThreshold, 250.0);
    }

    // Sorting through the header reorders the proxy rows; each cell keeps the weld it belongs to.
    void sortsByAColumn() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        ClickHeader(o, kColCurrent);
        const std::vector<int> asc = ShownNumbers(o);
        ClickHeader(o, kColCurrent);
        const std::vector<int> desc = ShownNumbers(o);
        // 100, 200, 300, 400, 500 A, whichever way the first click sorts.
        const std::vector<int> up = {2, 4, 1, 5, 3}, down = {3, 5, 1, 4, 2};
        QVERIFY(asc == up || asc == down);
        QCOMPARE(desc, asc == up ? down : up);
        // The first click on the number column may sort either way.
        ClickHeader(o, kColNumber);
        const std::vector<int> byNumber = ShownNumbers(o);
        QVERIFY(byNumber == (std::vector<int>{1, 2, 3, 4, 5}) ||
                byNumber == (std::vector<int>{5, 4, 3, 2, 1}));
    }

    // An empty lower bound in BREAKS=,0 means there is no lower limit. Welds 2, 3 and 5 (100, 500
    // and 400 A) lie outside 150..350 A.
    void marksFailingCellsWithTheLimitAsToolTip() {
        MainFixture f("[LIMITS]\r\nCURRENT_MEAN=150,350\r\nBREAKS=,0\r\n");
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        const QModelIndex failing = o->Proxy()->index(1, kColCurrent);  // 100 A
        const QModelIndex passing = o->Proxy()->index(0, kColCurrent);  // 300 A
        QVERIFY(failing.data(Qt::BackgroundRole).value<QBrush>().style() != Qt::NoBrush);
        // A passing cell carries no background at all, not even a transparent brush.
        QVERIFY(!passing.data(Qt::BackgroundRole).isValid());
        // Voltage has no limit, so it is never marked, even in a failing row.
        QVERIFY(!o->Proxy()->index(1, kColVoltage).data(Qt::BackgroundRole).isValid());
        QCOMPARE(failing.data(Qt::ToolTipRole).toString(), QString("Limit: 150 .. 350"));
        QCOMPARE(passing.data(Qt::ToolTipRole).toString(), QString());
        QCOMPARE(Cell(o, 0, kColResult), QString("pass"));
        QCOMPARE(Cell(o, 1, kColResult), QString("FAIL"));
        QCOMPARE(Cell(o, 2, kColResult), QString("FAIL"));  // 500 A
        QCOMPARE(Cell(o, 2, kColResult, Qt::ToolTipRole), QString("Mean current [A]: 150 .. 350"));
        // The control figures below: the mean of the five currents is 300, and s = sqrt(100000 /
        // 4) = 158.11. LCL and UCL are 300 -+ 3 s, that is -174.3 and 774.3. Cp = 200 / (6 s) =
        // 0.21, and Cpk = 50 / (3 s) = 0.11.
        QCOMPARE(o->LblStatus->text(), QString("5 welds, 3 failing, 0 unreadable"));
        // The trend draws the limit lines of the chosen column.
        QCOMPARE(o->ChtTrend->Limit(), (Bound{150.0, 350.0}));
        // Under it the control-chart figures of its rows: 300 +- 158.11 A.
        QCOMPARE(
            o->LblControl->text(),
            QString("n 5   mean 300.0   s 158.11   LCL -174.3   UCL 774.3   Cp 0.21   Cpk 0.11"));
        // The trend combo lists the columns from kColArcTime on, so this index selects the breaks
        // column.
        o->CmbBoxTrend->setCurrentIndex(kColBreaks - kColArcTime);
        // BREAKS=,0 gives no lower line and an upper line at 0.
        QCOMPARE(o->ChtTrend->Limit(), (Bound{std::nullopt, 0.0}));
    }

    void doubleClickShowsTheWeldInTheMainWindow() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        ClickHeader(o, kColCurrent);  // the row is found whatever the order
        int row = 0;
        while (row < 5 && o->Proxy()->index(row, kColNumber).data().toInt() != 4) ++row;
        QVERIFY(row < 5);
        const QRect r = o->TblOverview->visualRect(o->Proxy()->index(row, kColFile));
        // A double click arrives as a click, then the double click.
        QTest::mouseClick(o->TblOverview->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(m.CsvFileNo(), 1);  // a single click only selects
        QTest::mouseDClick(o->TblOverview->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(m.CsvFileNo(), 4);
        QCOMPARE(m.CmbBoxCsvFile()->currentText(), QString("000004.csv"));
        // Weld 4 has 14 samples, and the metrics panel shows its 200 A.
        QCOMPARE(m.CurrentWave().size(), 14u);
        QCOMPARE(m.PnlMetrics()->Value(1)->text(), QString("200.0 A"));
    }

    void aFileThatVanishedIsListedAsUnreadable() {
        // A loose upper limit only, so every measured weld passes and the results are not empty.
        MainFixture f("[LIMITS]\r\nCURRENT_MEAN=,1000\r\n");
        TFormWeldMain& m = f.main();
        const QString dir = FiveWelds(f);
        f.openFolder(dir);
        // Gone between the listing and the measuring, before the window
        // following the folder has seen it go.
        m.Follower()->Stop();
        QVERIFY(QFile::remove(dir + "/000002.csv"));
        QVERIFY(QFile::remove(dir + "/000003.csv"));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 5);
        // Row 1 is weld 2, whose file is gone.
        QCOMPARE(Cell(o, 1, kColResult), QString("unreadable"));
        QCOMPARE(Cell(o, 1, kColCurrent), QString("-"));
        // No marks on a row without figures; its result says why.
        QVERIFY(!o->Proxy()->index(1, kColCurrent).data(Qt::BackgroundRole).isValid());
        // Row 3 is weld 4, whose file is still there.
        QCOMPARE(Cell(o, 3, kColResult), QString("pass"));
        QCOMPARE(o->LblStatus->text(), QString("5 welds, 0 failing, 2 unreadable"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);  // no message per file
        QVERIFY(ShownErrors().empty());
    }

    void cancelStopsTheFillAndTheMainWindowStaysUsable() {
        std::atomic<bool> released{false};
        MainFixture f;
        // Declared after the fixture, so it is destroyed before it. This frees a blocked worker
        // even when a failed check leaves the test early.
        struct Release {
            std::atomic<bool>& r;
            ~Release() { r = true; }  // before the fixture waits for the worker
        } release{released};
        TFormWeldMain& m = f.main();
        TFormFolderOverview* o = OpenOverview(m);  // no folder yet
        QCOMPARE(o->LblStatus->text(), QString("No folder is open."));
        // The settings are copied into the lambda, so the worker thread reads its own copy.
        const WeldWaveSetting setting = m.WaveSetting();
        // Weld 3 takes until the test lets it go.
        o->measureOverride = [&released, setting](const std::string& path, LineList& lines) {
            if (path.size() >= 10 && path.compare(path.size() - 10, 10, "000003.csv") == 0)
                while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return MeasureFile(path, setting, {}, AnalysisParams{}, lines);
        };
        QSignalSpy finished(o, &TFormFolderOverview::FillFinished);
        f.openFolder(FiveWelds(f));
        // The welds before it arrive while it is measured.
        QTRY_COMPARE(o->Proxy()->rowCount(), 2);
        QVERIFY(o->Filling());
        QVERIFY(o->PrgFill->isVisible());
        QCOMPARE(o->PrgFill->value(), 2);
        QCOMPARE(o->PrgFill->maximum(), 5);
        QCOMPARE(o->LblStatus->text(), QString("Measuring: 2 of 5 welds"));

        // The main window goes on working meanwhile.
        m.BitBtnNext()->click();
        QCOMPARE(m.CsvFileNo(), 2);
        QCOMPARE(m.CurrentWave().size(), 12u);

        // Cancel takes effect at once, although the worker is still stuck on weld 3.
        o->BtnCancelFill->click();
        QVERIFY(!o->Filling());
        QVERIFY(!o->PrgFill->isVisible());
        QVERIFY(!o->BtnCancelFill->isVisible());
        QCOMPARE(o->LblStatus->text(), QString("Cancelled: 2 of 5 welds measured"));
        // Releasing the worker lets it finish weld 3, but that result must be dropped. The table
        // keeps two rows and FillFinished is never emitted.
        released = true;
        QTRY_VERIFY(!o->WorkerRunning());
        QTest::qWait(50);  // anything still queued would arrive now
        QCOMPARE(o->Proxy()->rowCount(), 2);
        QCOMPARE(o->LblStatus->text(), QString("Cancelled: 2 of 5 welds measured"));
        QCOMPARE(finished.count(), 0);
    }

    void closingStopsTheFillAndReopeningStartsOver() {
        std::atomic<bool> released{false};
        MainFixture f;
        struct Release {
            std::atomic<bool>& r;
            ~Release() { r = true; }
        } release{released};
        TFormWeldMain& m = f.main();
        TFormFolderOverview* o = OpenOverview(m);
        const WeldWaveSetting setting = m.WaveSetting();
        o->measureOverride = [&released, setting](const std::string& path, LineList& lines) {
            // Released is tested first, so calls after the release never wait.
            if (!released && path.size() >= 10 &&
                path.compare(path.size() - 10, 10, "000003.csv") == 0)
                while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return MeasureFile(path, setting, {}, AnalysisParams{}, lines);
        };
        f.openFolder(FiveWelds(f));
        QTRY_COMPARE(o->Proxy()->rowCount(), 2);
        // Closing the window stops the fill just as Cancel does.
        o->close();
        QVERIFY(!o->Filling());
        released = true;
        QTRY_VERIFY(!o->WorkerRunning());
        // The same window object o is shown again. It starts over and lists all five welds, weld 3
        // included.
        OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 5);
        QCOMPARE(o->LblStatus->text(), QString("5 welds, 0 failing, 0 unreadable"));
    }

    void trendPointClickSelectsTheRow() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QVERIFY(QTest::qWaitForWindowExposed(o));
        // Replots at once, so the point pixels match what is drawn.
        o->ChtTrend->ReplotNow();
        const std::optional<QPoint> at = o->ChtTrend->PointPixel(3);
        QVERIFY(at);
        QWidget* s = o->ChtTrend->Surface();
        // The point's pixel is mapped from the trend widget into the drawing surface and offset 2
        // px right and 2 px up, so a click near a point still picks it.
        QTest::mouseClick(s, Qt::LeftButton, {}, s->mapFrom(o->ChtTrend, *at) + QPoint(2, -2));
        const QModelIndexList sel = o->TblOverview->selectionModel()->selectedRows();
        QCOMPARE(sel.size(), 1);
        QCOMPARE(sel[0].data(OverviewModel::kNumberRole).toInt(), 3);
        // Far from every point nothing changes.
        QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(o->TblOverview->selectionModel()->selectedRows().size(), 1);
    }

    void limitsDialogProposesFromTheSelectionAndWritesTheSection() {
        MainFixture f("[SCALE]\r\nCURRENT=0,600\r\n");
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        // Welds 1, 4 and 5: 300, 200 and 400 A; mean 300, deviation 100.
        auto* sel = o->TblOverview->selectionModel();
        // In number order, rows 0, 3 and 4 are welds 1, 4 and 5.
        for (int row : {0, 3, 4})
            sel->select(o->Proxy()->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);

        QString message;
        bool stayedOpen = false;
        QVERIFY(RunDialog<TFormLimitsSet>(o->BtnLimits, [&](TFormLimitsSet& d) {
            QCOMPARE(d.windowTitle(), QString("Quality limits"));
            QVERIFY(d.BtnFromSelection->isEnabled());
            QCOMPARE(d.Edits[1][0]->text(), QString());
            d.BtnFromSelection->click();
            QCOMPARE(d.Edits[1][0]->text(), QString("0"));  // 300 - 3 x 100
            // 300 + 3 x 100 = 600.
            QCOMPARE(d.Edits[1][1]->text(), QString("600"));
            QCOMPARE(d.Edits[2][0]->text(), QString("20"));  // all at 20 V
            QCOMPARE(d.Edits[2][1]->text(), QString("20"));
            // An upper bound that is not a number: OK must show the message and keep the dialog
            // open.
            TypeInto(d.Edits[1][0], "250");
            TypeInto(d.Edits[1][1], "abc");
            AcceptNextMessage(&message);
            d.BtnOk->click();
            stayedOpen = d.isVisible();
            // The bound is corrected, and every other limit row is cleared, so only the current
            // limit is saved.
            TypeInto(d.Edits[1][1], "450");
            for (int k = 0; k < kLimitCount; ++k)
                if (k != 1)
                    for (QLineEdit* e : d.Edits[k]) e->clear();
            d.BtnOk->click();
        }));
        QVERIFY(stayedOpen);
        QCOMPARE(message,
                 QString("Mean current [A]\nEnter a number, or leave it empty for no limit."));
        QCOMPARE(o->Model()->CurrentLimits().bound[1], (Bound{250.0, 450.0}));
        QCOMPARE(Cell(o, 0, kColResult), QString("pass"));  // 300 A
        QCOMPARE(Cell(o, 3, kColResult), QString("FAIL"));  // 200 A
        // With 250..450 A, welds 2, 3 and 4 (100, 500 and 200 A) fail.
        QCOMPARE(o->LblStatus->text(), QString("5 welds, 3 failing, 0 unreadable"));
        const QByteArray ini = ReadAll(f.iniPath());
        // The existing [SCALE] section stays at the start of the file.
        QVERIFY2(ini.startsWith("[SCALE]\r\nCURRENT=0,600\r\n"), ini.constData());
        // The cleared keys are written with empty values, in CRLF lines.
        QVERIFY2(ini.contains("[LIMITS]\r\nARC_TIME_MS=\r\nCURRENT_MEAN=250,450\r\n"),
                 ini.constData());
        // Reading the file back gives exactly the model's limits.
        QCOMPARE(LoadLimits(ToNativePath(f.iniPath())), o->Model()->CurrentLimits());
    }

    void exportedCsvEqualsMetricsCsvOfTheFolder() {
        // Arc threshold 150 A, an upper mean-current limit of 450 A and no gaps allowed.
        MainFixture f(
            "[ANALYSIS]\r\nARC_THRESHOLD=150\r\n[LIMITS]\r\nCURRENT_MEAN=,450\r\nGAPS=,0\r\n");
        TFormWeldMain& m = f.main();
        const QString dir = FiveWelds(f);
        WriteFile(dir, "000006.csv", "Time[msec],a,b,c\r\n0,x,y,z\r\n");  // no arc
        // This name holds a space, quotes and a comma; the export and the metrics run must write
        // it alike.
        WriteFile(dir, "000007 \"odd\", name.csv", Steady(350, 3));
        f.openFolder(dir);
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 7);
        const QString out = f.tempPath("overview.csv");
        std::string suggested;
        o->saveChooser = [&](QWidget*, const QString&, const QString&,
                             const std::string& s) -> std::optional<std::string> {
            suggested = s;
            return ToNativePath(out);
        };
        o->BtnExport->click();
        const QByteArray want = MetricsCsv(f.iniPath(), dir);
        // One header line plus seven weld lines.
        QVERIFY(want.count('\n') == 8);
        QCOMPARE(ReadAll(out), want);
        // The suggested name is the folder's name followed by _overview.csv, placed next to the
        // folder.
        QCOMPARE(QString::fromStdString(suggested), f.tempPath("log_overview.csv"));

        // As shown: sorted, the same rows in the table's order.
        ClickHeader(o, kColCurrent);
        o->BtnExport->click();
        const QList<QByteArray> lines = ReadAll(out).split('\n');
        const QList<QByteArray> wantLines = want.split('\n');
        QCOMPARE(lines.size(), wantLines.size());
        QCOMPARE(lines[0], wantLines[0]);
        // The metrics run lists welds in number order after its header, so weld n is on line n.
        // Sorted row r must therefore equal that run's line ShownNumbers(o)[r].
        for (int r = 0; r < 7; ++r) QCOMPARE(lines[1 + r], wantLines[ShownNumbers(o)[r]]);
    }

    void exportThatCannotBeWrittenSaysSoAndLeavesNothing() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        // The parent folder does not exist, so the file cannot be created.
        const QString out = f.tempPath("no-such-folder/overview.csv");
        o->saveChooser = [&](QWidget*, const QString&, const QString&,
                             const std::string&) -> std::optional<std::string> {
            return ToNativePath(out);
        };
        QString message;
        AcceptNextMessage(&message);
        o->BtnExport->click();
        QVERIFY2(message.startsWith("The CSV file could not be written.\n"), qPrintable(message));
        QVERIFY(message.contains("no-such-folder"));
        // A failed write leaves no partial file behind.
        QVERIFY(!QFile::exists(out));
        QVERIFY(ShownErrors().empty());
    }

    void teachFromSelectionWritesSetsAndJudgesAgainstTheReference() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        const QString dir = ReferenceWelds(f);
        f.openFolder(dir);
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->headerData(kColRefOutside, Qt::Horizontal).toString(),
                 QString("Outside ref [%]"));
        QCOMPARE(o->Proxy()->headerData(kColResult, Qt::Horizontal).toString(), QString("Result"));
        for (int r = 0; r < 4; ++r) QCOMPARE(Cell(o, r, kColRefOutside), QString());  // none set

        const QString out = f.tempPath("taught.csv");
        // Rows 1 and 2 are welds 2 and 3, at 300 and 305 A.
        const std::string suggested = TeachFromRows(o, {1, 2}, out);
        // The suggested name is the folder's name followed by _reference.csv.
        QCOMPARE(QString::fromStdString(suggested), f.tempPath("log_reference.csv"));
        QTRY_VERIFY(Filled(o));
        QVERIFY(QFile::exists(out));
        // The main window judges its drawn weld (the dipped one) against it at once.
        QVERIFY(m.ChkBoxReference()->isEnabled());
        // The main window still shows weld 1, with 2 of its 20 samples (10 %) outside the
        // reference.
        QCOMPARE(m.RowReference()->Value(0)->text(), QString("10.0"));
        QVERIFY(m.ChtWave()->Bands().Count() > 0);
        const Reference ref = LoadReference(ToNativePath(out));
        // The reference records the paths it was taught from, in order.
        QCOMPARE(ref.taught, (std::vector<std::string>{ToNativePath(dir + "/000002.csv"),
                                                       ToNativePath(dir + "/000003.csv")}));
        // The settings file now names the saved reference.
        QVERIFY2(ReadAll(f.iniPath()).contains("FILE=" + out.toUtf8()),
                 ReadAll(f.iniPath()).constData());
        const std::string ini = ToNativePath(f.iniPath());
        QCOMPARE(QString::fromStdString(ReferencePath(ini, LoadReferenceSettings(ini))), out);

        QCOMPARE(Cell(o, 0, kColRefOutside), QString("10.0"));  // 2 of 20 samples
        QCOMPARE(Cell(o, 1, kColRefOutside), QString("0.0"));
        QCOMPARE(Cell(o, 2, kColRefOutside), QString("0.0"));
        QCOMPARE(Cell(o, 3, kColRefOutside), QString());  // no arc: not judged
        // No limit is set on this figure, so no cell is marked.
        QVERIFY(!o->Proxy()->index(0, kColRefOutside).data(Qt::BackgroundRole).isValid());
        QCOMPARE(o->LblStatus->text(),
                 QString("4 welds, 0 failing, 0 unreadable - Reference: taught.csv"));

        // Sorted by figure, the weld without one last either way round.
        ClickHeader(o, kColRefOutside);
        const std::vector<int> sorted = ShownNumbers(o);
        QVERIFY2(
            sorted == (std::vector<int>{2, 3, 1, 4}) || sorted == (std::vector<int>{4, 1, 3, 2}),
            qPrintable(QString::number(sorted[0])));
        // The trend draws it as any figure column.
        o->CmbBoxTrend->setCurrentIndex(o->CmbBoxTrend->findData(int(kColRefOutside)));
        QCOMPARE(o->CmbBoxTrend->currentText(), QString("Outside ref [%]"));
        // Weld 4 has no figure, so only three points are drawn.
        QCOMPARE(o->ChtTrend->PointCount(), 3u);
        // The export holds what --metrics writes with this reference.
        o->saveChooser = [&](QWidget*, const QString&, const QString&,
                             const std::string&) -> std::optional<std::string> {
            return ToNativePath(f.tempPath("overview.csv"));
        };
        // One or two clicks on the number column, until weld 1 comes first. The export then has
        // the metrics run's order.
        ClickHeader(o, kColNumber);
        if (ShownNumbers(o).front() != 1) ClickHeader(o, kColNumber);
        o->BtnExport->click();
        const QByteArray want = MetricsCsv(f.iniPath(), dir);
        QVERIFY(want.contains(out.toUtf8()));  // reference.file
        QCOMPARE(ReadAll(f.tempPath("overview.csv")), want);
        QVERIFY(ShownErrors().empty());
    }

    void aReferenceCellFailingItsLimitIsMarked() {
        // No lower bound, and at most 5 % outside; weld 1's 10 % fails.
        MainFixture f("[LIMITS]\r\nREF_OUTSIDE_PCT=,5\r\n");
        TFormWeldMain& m = f.main();
        f.openFolder(ReferenceWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        TeachFromRows(o, {1, 2}, f.tempPath("taught.csv"));
        QTRY_VERIFY(Filled(o));
        const QModelIndex dipped = o->Proxy()->index(0, kColRefOutside);
        QCOMPARE(dipped.data().toString(), QString("10.0"));
        QVERIFY(dipped.data(Qt::BackgroundRole).value<QBrush>().style() != Qt::NoBrush);
        QCOMPARE(dipped.data(Qt::ToolTipRole).toString(), QString("Limit: <= 5"));
        QVERIFY(!o->Proxy()->index(1, kColRefOutside).data(Qt::BackgroundRole).isValid());
        // With no current limit, the current cell of the same row is not marked.
        QVERIFY(!o->Proxy()->index(0, kColCurrent).data(Qt::BackgroundRole).isValid());
        QCOMPARE(Cell(o, 0, kColResult), QString("FAIL"));
        QCOMPARE(Cell(o, 0, kColResult, Qt::ToolTipRole), QString("Outside ref [%]: <= 5"));
        QCOMPARE(Cell(o, 1, kColResult), QString("pass"));
        // No arc, no judgement: no figure under a set limit.
        QCOMPARE(Cell(o, 3, kColRefOutside), QString());
        QCOMPARE(Cell(o, 3, kColRefOutside, Qt::ToolTipRole), QString("No value; limit: <= 5"));
        // The trend marks it too, under the limit's line.
        o->CmbBoxTrend->setCurrentIndex(o->CmbBoxTrend->findData(int(kColRefOutside)));
        QCOMPARE(o->ChtTrend->Limit(), (Bound{std::nullopt, 5.0}));
        // The same points computed straight from the model rows: weld 4 is left out, and only weld
        // 1's point fails.
        const std::vector<TrendPoint> points = TrendPoints(o->Model()->Rows(), kColRefOutside);
        QCOMPARE(points.size(), 3u);
        QVERIFY(points[0].fails && !points[1].fails);
    }

    void aWeldThatCannotBeTaughtFromWritesNothingAndSaysWhy() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        const QString dir = ReferenceWelds(f);
        f.openFolder(dir);
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        m.Follower()->Stop();  // a file is deleted below; the table keeps its row
        const QString out = f.tempPath("taught.csv");
        // The settings file as it was, to prove that a refused teach writes nothing.
        const QByteArray iniBefore = ReadAll(f.iniPath());
        const struct {
            const char* removed;  // before the click
            std::vector<int> rows;
            QString message;
        } cases[] = {
            {nullptr, {}, "Select the welds to teach the reference from."},
            {nullptr,
             {1, 3},
             "No reference was taught and nothing was written.\n000004.csv: has no arc"},
            {"000003.csv",
             {2, 3, 1},
             "No reference was taught and nothing was written.\n000003.csv: cannot be read\n"
             "000004.csv: has no arc"},
        };
        // The cases: nothing selected; welds 2 and 4, where weld 4 has no arc; welds 3, 4 and 2
        // after 000003.csv was removed. Each refusal lists every weld that blocks it.
        for (const auto& c : cases) {
            if (c.removed) QVERIFY(QFile::remove(dir + "/" + c.removed));
            SelectRows(o, c.rows);
            bool asked = false;
            o->saveChooser = [&](QWidget*, const QString&, const QString&,
                                 const std::string&) -> std::optional<std::string> {
                asked = true;
                return ToNativePath(out);
            };
            QString message;
            AcceptNextMessage(&message);
            o->BtnTeach->click();
            QCOMPARE(message, c.message);
            // The refusal comes before the chooser is called, so no path is asked for.
            QVERIFY(!asked);
            QVERIFY(!QFile::exists(out));
            QCOMPARE(ReadAll(f.iniPath()), iniBefore);
            // A refused teach starts no new fill.
            QVERIFY(!o->Filling());
        }
        QVERIFY(ShownErrors().empty());
    }

    void theLimitsDialogKeepsTheReferenceLimit() {
        MainFixture f("[LIMITS]\r\nREF_OUTSIDE_PCT=,5\r\n");
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QVERIFY(RunDialog<TFormLimitsSet>(o->BtnLimits, [](TFormLimitsSet& d) {
            // Only the upper bound of the mean current is changed; the dialog has no edit for the
            // reference limit.
            TypeInto(d.Edits[1][1], "450");
            d.BtnOk->click();
        }));
        // The reference limit survives both in the model and in the settings file.
        QCOMPARE(o->Model()->CurrentLimits().refOutsidePct, (Bound{std::nullopt, 5.0}));
        QCOMPARE(LoadLimits(ToNativePath(f.iniPath())).refOutsidePct, (Bound{std::nullopt, 5.0}));
        QCOMPARE(LoadLimits(ToNativePath(f.iniPath())).bound[1], (Bound{std::nullopt, 450.0}));
    }

    void allStoredWeldsShowsTheStoresWeldsOfTheDaysAndFolders() {
        // Limits on the mean current: 150 .. 350 A.
        MainFixture f("[STORE]\r\nFILE=welds.sqlite\r\n[LIMITS]\r\nCURRENT_MEAN=150,350\r\n");
        TFormWeldMain& m = f.main();
        // Two cells' welds, measured by a metrics run into the settings' store.
        const QString a = f.makeFolder("cellA"), b = f.makeFolder("cellB");
        const struct {
            QString folder, name;
            double amps;
            QDateTime date;  // local time
        } welds[] = {
            {a, "000001.csv", 100, QDateTime(QDate(2026, 3, 1), QTime(10, 0))},
            {a, "000002.csv", 300, QDateTime(QDate(2026, 3, 3), QTime(10, 0))},
            {b, "000001.csv", 200, QDateTime(QDate(2026, 3, 2), QTime(9, 0))},
            {b, "000002.csv", 400, QDateTime(QDate(2026, 3, 4), QTime(23, 30))},
        };
        for (const auto& w : welds) {
            QFile file(WriteFile(w.folder, w.name, Steady(w.amps, 20)));
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The file times give the store each weld's date. QFileDevice::setFileTime needs an
            // open file, hence the open first.
            QVERIFY(file.setFileTime(w.date, QFileDevice::FileModificationTime));
        }
        MetricsOptions run;
        run.settingsPath = ToNativePath(f.iniPath());
        run.paths = {ToNativePath(a), ToNativePath(b)};
        std::ostringstream out, err;
        // Stores both folders' welds; the run must return 0 and write nothing to err.
        QCOMPARE(RunMetricsWithStore(run, ToNativePath(f.tempPath("welds.sqlite")), out, err), 0);
        QCOMPARE(QString::fromStdString(err.str()), QString());

        f.openFolder(a);
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 2);
        // The stored-welds panel stays hidden while the open folder is shown.
        QVERIFY(!o->findChild<QWidget*>("PnlStored")->isVisible());
        // Sets the day range and the folder pattern, shows the stored welds, and waits for the
        // fill to end.
        const auto showStored = [&](const QString& from, const QString& to, const QString& glob) {
            o->EdtFromDay->setText(from);
            o->EdtToDay->setText(to);
            o->EdtFolderPattern->setText(glob);
            o->BtnShowStored->click();
            QTRY_VERIFY(Filled(o));
        };
        // The file tooltips, each holding the full path and the date, in shown order.
        const auto shown = [&] {
            QStringList v;
            for (int r = 0; r < o->Proxy()->rowCount(); ++r)
                v << Cell(o, r, kColFile, Qt::ToolTipRole);
            return v;
        };
        const auto tip = [](const QString& folder, const char* name, const char* date) {
            return folder + "/" + name + "\nDate: " + date;
        };
        // Source entry 1 is the stored welds.
        o->CmbBoxSource->setCurrentIndex(1);
        QVERIFY(o->ShowingStored());
        QVERIFY(o->findChild<QWidget*>("PnlStored")->isVisible());
        QTRY_VERIFY(Filled(o));
        QVERIFY(o->windowTitle().endsWith(" - Stored welds"));
        // Every stored weld of both folders, in date order.
        QCOMPARE(shown(), (QStringList{tip(a, "000001.csv", "2026-03-01T10:00:00"),
                                       tip(b, "000001.csv", "2026-03-02T09:00:00"),
                                       tip(a, "000002.csv", "2026-03-03T10:00:00"),
                                       tip(b, "000002.csv", "2026-03-04T23:30:00")}));
        // The file column shows only the name, without the folder.
        QCOMPARE(Cell(o, 1, kColFile), QString("000001.csv"));
        // The 100 A and 400 A welds lie outside 150..350 A.
        QCOMPARE(o->LblStatus->text(), QString("4 welds, 2 failing, 0 unreadable"));

        // Days inclusive, a folder pattern as --history --folder takes it.
        const struct {
            QString from, to, glob;
            QStringList tips;
            std::vector<QString> amps, results;
        } cases[] = {
            {"2026-03-02",
             "2026-03-03",
             "*/cell?",
             {tip(b, "000001.csv", "2026-03-02T09:00:00"),
              tip(a, "000002.csv", "2026-03-03T10:00:00")},
             {"200.0", "300.0"},
             {"pass", "pass"}},
            {"",
             "2026-03-04",
             b,
             {tip(b, "000001.csv", "2026-03-02T09:00:00"),
              tip(b, "000002.csv", "2026-03-04T23:30:00")},
             {"200.0", "400.0"},
             {"pass", "FAIL"}},
            {"2026-03-05", "", "", {}, {}, {}},
        };
        // The cases: both days inclusive, with a pattern matching both folders; no first day, with
        // b's full path as the pattern; a first day after every weld, which leaves no rows.
        for (const auto& c : cases) {
            showStored(c.from, c.to, c.glob);
            QCOMPARE(shown(), c.tips);
            for (size_t r = 0; r < c.amps.size(); ++r) {
                QCOMPARE(Cell(o, int(r), kColCurrent), c.amps[r]);
                QCOMPARE(Cell(o, int(r), kColResult), c.results[r]);
                // Weld numbers run from 1 over the shown rows, whatever their folders.
                QCOMPARE(Cell(o, int(r), kColNumber), QString::number(r + 1));
            }
        }

        // Over date the points are as far apart as the welds' dates (23 h,
        // 25 h and 37.5 h), over the weld number evenly.
        showStored("", "", "");
        const auto gaps = [&] {
            o->ChtTrend->ReplotNow();
            std::vector<int> d;
            for (int n = 1; n < 4; ++n)
                d.push_back(o->ChtTrend->PointPixel(n + 1)->x() - o->ChtTrend->PointPixel(n)->x());
            return d;
        };
        QCOMPARE(o->ChtTrend->PointCount(), 4u);
        QVERIFY(!o->ChtTrend->DateAxis());
        const std::vector<int> even = gaps();
        // Over the weld number the gaps agree within 2 px.
        QVERIFY(even[0] > 0 && std::abs(even[2] - even[0]) <= 2);
        o->CmbBoxTrendAxis->setCurrentIndex(1);
        QVERIFY(o->TrendOverDate() && o->ChtTrend->DateAxis());
        QCOMPARE(o->ChtTrend->PointCount(), 4u);
        const std::vector<int> dated = gaps();
        // Gaps of 23, 25 and 37.5 h: 37.5 / 23 = 1.63 lies between 1.5 and 1.8, and 25 > 23.
        QVERIFY2(dated[0] > 0 && dated[2] > 1.5 * dated[0] && dated[2] < 1.8 * dated[0] &&
                     dated[1] > dated[0],
                 qPrintable(QString("%1 %2 %3").arg(dated[0]).arg(dated[1]).arg(dated[2])));
        // The mean of 100, 200, 300 and 400 A is 250, and s = sqrt(50000 / 3) = 129.10.
        QVERIFY2(o->LblControl->text().startsWith("n 4   mean 250.0   s 129.10"),
                 qPrintable(o->LblControl->text()));
        // A click picks the weld at its date.
        QVERIFY(QTest::qWaitForWindowExposed(o));
        QWidget* surface = o->ChtTrend->Surface();
        // On the date axis, a click near point 3 and then near point 2 selects those welds.
        for (int n : {3, 2}) {
            const QPoint at = surface->mapFrom(o->ChtTrend, *o->ChtTrend->PointPixel(n));
            QTest::mouseClick(surface, Qt::LeftButton, {}, at + QPoint(2, -2));
            const QModelIndexList sel = o->TblOverview->selectionModel()->selectedRows();
            QCOMPARE(sel.size(), 1);
            QCOMPARE(sel[0].data(OverviewModel::kNumberRole).toInt(), n);
        }
        // The control figures stay those of the rows shown: 200 and 400 A.
        showStored("", "", b);
        QCOMPARE(o->ChtTrend->PointCount(), 2u);
        // s = sqrt((100^2 + 100^2) / 1) = 141.42.
        QVERIFY2(o->LblControl->text().startsWith("n 2   mean 300.0   s 141.42"),
                 qPrintable(o->LblControl->text()));
        // From the day of the last weld on, with * matching every folder, only the 400 A weld is
        // left.
        showStored("2026-03-04", "", "*");
        QCOMPARE(o->ChtTrend->PointCount(), 1u);
        QVERIFY2(o->LblControl->text().startsWith("n 1   mean 400.0"),
                 qPrintable(o->LblControl->text()));

        // A day that is none, or days the wrong way round, are said.
        showStored("2026-02-30", "", "");
        // A day that does not exist shows no rows and names the text in the status line.
        QCOMPARE(o->Proxy()->rowCount(), 0);
        QCOMPARE(o->LblStatus->text(), QString("Not a day (YYYY-MM-DD): 2026-02-30"));
        showStored("2026-03-04", "2026-03-01", "");
        QCOMPARE(o->LblStatus->text(), QString("The first day is after the last."));

        // The export names each stored weld by its own folder.
        showStored("", "", "*");
        const QString exported = f.tempPath("stored.csv");
        o->saveChooser = [&](QWidget*, const QString&, const QString&,
                             const std::string&) -> std::optional<std::string> {
            return ToNativePath(exported);
        };
        o->BtnExport->click();
        const QList<QByteArray> lines = ReadAll(exported).split('\n');
        QCOMPARE(lines.size(), 6);  // the header, four welds, the last line's end
        QVERIFY(lines[1].startsWith((a + "/000001.csv,").toUtf8()));
        QVERIFY(lines[2].startsWith((b + "/000001.csv,").toUtf8()));
        QVERIFY(lines[4].startsWith((b + "/000002.csv,").toUtf8()));

        // A double click on a weld of the other folder opens it there.
        showStored("", "", b);
        const QRect r = o->TblOverview->visualRect(o->Proxy()->index(1, kColFile));
        QSignalSpy chosen(o, &TFormFolderOverview::StoredWeldChosen);
        QTest::mouseClick(o->TblOverview->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(o->TblOverview->viewport(), Qt::LeftButton, {}, r.center());
        // The double click emits StoredWeldChosen once. The main window then opens cellB and shows
        // 000002.csv, with its 20 samples.
        QCOMPARE(chosen.count(), 1);
        QTRY_COMPARE(QString::fromStdString(m.CsvFolder()), b);
        QTRY_COMPARE(m.CmbBoxCsvFile()->currentText(), QString("000002.csv"));
        QTRY_COMPARE(m.CurrentWave().size(), 20u);
        QCOMPARE(o->Proxy()->rowCount(), 2);  // the stored rows stay

        // Back to the open folder, now cellB, measured anew.
        o->CmbBoxSource->setCurrentIndex(0);
        QTRY_VERIFY(Filled(o));
        QVERIFY(!o->findChild<QWidget*>("PnlStored")->isVisible());
        // Back in folder mode, cellB's two welds carry their date tooltips too.
        QCOMPARE(shown(), (QStringList{tip(b, "000001.csv", "2026-03-02T09:00:00"),
                                       tip(b, "000002.csv", "2026-03-04T23:30:00")}));
        QVERIFY(o->windowTitle().endsWith("/cellB"));
        QVERIFY(ShownErrors().empty());
    }

    void allStoredWeldsSaysWhenNothingIsStored() {
        MainFixture f("[STORE]\r\nFILE=none/welds.sqlite\r\n");
        TFormWeldMain& m = f.main();
        TFormFolderOverview* o = OpenOverview(m);
        o->CmbBoxSource->setCurrentIndex(1);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 0);
        QCOMPARE(o->LblStatus->text(), QString("Nothing is stored yet."));
        QVERIFY(ShownErrors().empty());
    }

    void chosenFoldersShowTheWeldsOfEveryFolderDroppedOrAdded() {
        MainFixture f("[LIMITS]\r\nCURRENT_MEAN=150,350\r\n");
        TFormWeldMain& m = f.main();
        const QString a = FiveWelds(f, "cellA");
        const QString b = f.makeFolder("cellB"), empty = f.makeFolder("cellC");
        // cellB holds 250 A over 30 samples and 120 A over 31 samples.
        WriteFile(b, "000001.csv", Steady(250, 30));
        WriteFile(b, "000002.csv", Steady(120, 31));
        f.openFolder(a);
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 5);
        // For a single folder, the folder and date columns are hidden.
        QVERIFY(o->TblOverview->isColumnHidden(kColFolder));
        QVERIFY(o->TblOverview->isColumnHidden(kColDate));

        // Dropping cellB and a weld of cellA shows both folders, in that order.
        QVERIFY(QTest::qWaitForWindowExposed(o));
        QMimeData mime;
        // A dropped file stands for its folder, so the drop yields cellB and then cellA.
        mime.setUrls({QUrl::fromLocalFile(b), QUrl::fromLocalFile(a + "/000003.csv")});
        const QPoint at = o->TblOverview->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(o, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(o, &drop);
        QCOMPARE(o->ShownSource(), TFormFolderOverview::Source::Chosen);
        QTRY_VERIFY(Filled(o));
        QVERIFY(o->findChild<QWidget*>("PnlFolders")->isVisible());
        QVERIFY(!o->TblOverview->isColumnHidden(kColFolder));
        QCOMPARE(o->LblFolders->text(), QString("2 folders: cellB, cellA"));
        const auto column = [&](int c) {
            QStringList v;
            for (int r = 0; r < o->Proxy()->rowCount(); ++r) v << Cell(o, r, c);
            return v;
        };
        // Weld numbers run on across folders: cellB's two welds, then cellA's five.
        QCOMPARE(column(kColNumber), (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        QCOMPARE(column(kColFolder), (QStringList{b, b, a, a, a, a, a}));
        QCOMPARE(column(kColCurrent),
                 (QStringList{"250.0", "120.0", "300.0", "100.0", "500.0", "200.0", "400.0"}));
        QVERIFY(QDateTime::fromString(Cell(o, 0, kColDate), Qt::ISODate).isValid());
        // 120, 100, 500 and 400 A lie outside 150..350 A.
        QCOMPARE(o->LblStatus->text(), QString("7 welds, 4 failing, 0 unreadable"));
        // The trend and its figures span both folders.
        QCOMPARE(o->ChtTrend->PointCount(), 7u);
        // 1870 / 7 = 267.1.
        QVERIFY2(o->LblControl->text().startsWith("n 7   mean 267.1"),
                 qPrintable(o->LblControl->text()));

        // Several at once through the button: a folder without welds is
        // said, one already chosen is not measured twice.
        o->folderChooser = [&](QWidget*) {
            return std::vector<std::string>{ToNativePath(empty), ToNativePath(b)};
        };
        o->BtnAddFolder->click();
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->Proxy()->rowCount(), 7);
        QCOMPARE(o->LblFolders->text(), QString("3 folders: cellB, cellA, cellC"));
        QCOMPARE(o->LblStatus->text(),
                 QString("7 welds, 4 failing, 0 unreadable - No welds in: cellC"));

        // Sorted by folder, cellA's welds come first.
        ClickHeader(o, kColFolder);
        QCOMPARE(Cell(o, 0, kColFolder), a);
        QCOMPARE(Cell(o, 6, kColFolder), b);

        // A double click on a weld of cellB opens it in the main window.
        const int row = o->Proxy()->rowCount() - 1;  // cellB's 000002.csv
        QCOMPARE(Cell(o, row, kColFile), QString("000002.csv"));
        const QRect r = o->TblOverview->visualRect(o->Proxy()->index(row, kColFile));
        QTest::mouseClick(o->TblOverview->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(o->TblOverview->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_COMPARE(QString::fromStdString(m.CsvFolder()), b);
        QTRY_COMPARE(m.CurrentWave().size(), 31u);
        QCOMPARE(o->Proxy()->rowCount(), 7);  // the chosen folders stay

        o->BtnClearFolders->click();
        QTRY_VERIFY(Filled(o));
        // Clearing the folders empties the table and shows the hint.
        QCOMPARE(o->Proxy()->rowCount(), 0);
        QCOMPARE(o->LblStatus->text(), QString("Add folders, or drop them here."));
        // Back to the open folder, now cellB.
        o->CmbBoxSource->setCurrentIndex(0);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(column(kColCurrent), (QStringList{"250.0", "120.0"}));
        QVERIFY(o->TblOverview->isColumnHidden(kColFolder));
        QVERIFY(ShownErrors().empty());
    }

    void columnWidthsStoredBeforeTheReferenceColumnStillFit() {
        // Twelve widths stored before the reference column existed.
        MainFixture f("[VIEW]\r\nOVERVIEW_COLUMNS=50,210,61,62,63,64,65,66,67,68,69,97\r\n");
        TFormWeldMain& m = f.main();
        f.openFolder(FiveWelds(f));
        TFormFolderOverview* o = OpenOverview(m);
        QTRY_VERIFY(Filled(o));
        QCOMPARE(o->TblOverview->columnWidth(kColCurrent), 62);
        QCOMPARE(o->TblOverview->columnWidth(kColGaps), 69);
        // The last width was the result's (the last column, which takes the
        // room left): it is not the new column's.
        QVERIFY(o->TblOverview->columnWidth(kColRefOutside) != 97);
        // One width is kept per column of the current table.
        QCOMPARE(o->ColumnWidths().size(), size_t(kOverviewColumns));
    }
};

VX_GUI_TEST(FolderOverviewTest);

}  // namespace vx::test

#include "overview_test.moc"
