// The main window following its open folder while welds are written into
// it: the list grows, Follow draws the newest, the selection and zoom stay
// put without it, a deleted drawn file keeps its chart, the overview takes
// new rows and failing welds are counted. The files are written by a thread
// of their own, a line at a time, as a power source writes them.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <atomic>
#include <thread>

#include "analysis/ui/folder_overview.h"
#include "analysis/ui/metrics_panel.h"
#include "analysis/ui/overview_model.h"
#include "app/ui/status_bar.h"
#include "common/ui/qt_text.h"
#include "display_driver.h"
#include "gui_test.h"
#include "watch/ui/folder_follower.h"

namespace vx::test {

namespace {

// How long a change may take to show on a busy machine (sanitizers, a
// parallel build); it shows in well under a second otherwise.
constexpr int kWait = 20000;

// A short settle time keeps the tests short; closes are seen at once anyway.
const char* const kFastSettle = "[VIEW]\r\nSETTLE_MS=150\r\n";

// Writes `bytes` to dir/name a line at a time, a few ms apart, then closes it.
void WriteSlowly(const QString& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir + "/" + name);
    if (!f.open(QIODevice::WriteOnly)) return;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.isEmpty()) continue;
        f.write(line + '\n');
        f.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Runs the writer beside the window's event loop until it is done.
void Written(const QString& dir, const QString& name, const QByteArray& bytes) {
    std::atomic<bool> done{false};
    std::thread writer([&] {
        WriteSlowly(dir, name, bytes);
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), kWait);
    writer.join();
}

QString OpenFollowed(MainFixture& f, int welds) {
    const QString dir = f.makeFolder("log");
    for (int n = 1; n <= welds; ++n)
        WriteFile(dir, QString("%1.csv").arg(n, 6, 10, QChar('0')), WeldFile(n));
    f.openFolder(dir);
    f.main().TimToolTipTimer();
    return dir;
}

}  // namespace

class FollowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    void theListGrowsAndTheViewStaysPutWithoutFollow() {
        MainFixture f(kFastSettle);
        const QString dir = OpenFollowed(f, 2);
        TFormWeldMain& m = f.main();
        QVERIFY(!m.ChkBoxFollow()->isChecked());
        QCOMPARE(m.ChkBoxFollow()->text(), QString("Follow"));
        m.ShowTimeRange(10, 40);
        const uint64_t drawn = m.WavesDrawn();
        Written(dir, "000003.csv", WeldFile(3));
        QTRY_COMPARE_WITH_TIMEOUT(m.CsvFileCount(), 3, kWait);
        QCOMPARE(m.CmbBoxCsvFile()->count(), 3);
        QCOMPARE(m.CmbBoxCsvFile()->itemText(2), QString("000003.csv"));
        QCOMPARE(m.CsvFileNo(), 1);
        QCOMPARE(m.CmbBoxCsvFile()->currentIndex(), 0);
        QCOMPARE(m.WavesDrawn(), drawn);
        QCOMPARE(m.View().Range().lo, 10.0);
        QCOMPARE(m.View().Range().hi, 40.0);
        // A file that is no wave file stays out of the list.
        Written(dir, "notes.csv", "just some text\n");
        Written(dir, "000004.csv", WeldFile(4));
        QTRY_COMPARE_WITH_TIMEOUT(m.CsvFileCount(), 4, kWait);
        QCOMPARE(m.Session().CsvFileList().back(), std::string("000004.csv"));
    }

    void followDrawsTheNewestUntilAWeldIsChosenByHand() {
        MainFixture f(kFastSettle);
        const QString dir = OpenFollowed(f, 2);
        TFormWeldMain& m = f.main();
        m.ChkBoxFollow()->click();  // on: the newest weld is drawn at once
        QCOMPARE(m.DrawnFileName(), std::string("000002.csv"));
        QVERIFY(QFile(f.iniPath()).open(QIODevice::ReadOnly));
        Written(dir, "000003.csv", WeldFile(3));
        QTRY_COMPARE_WITH_TIMEOUT(m.DrawnFileName(), std::string("000003.csv"), kWait);
        QCOMPARE(m.CsvFileNo(), 3);
        QCOMPARE(m.SeriesAt(0)->Count(), size_t(WeldSamples(3)));
        // A step by hand ends following.
        m.BitBtnPrev()->click();
        QVERIFY(!m.ChkBoxFollow()->isChecked());
        QCOMPARE(m.CsvFileNo(), 2);
        Written(dir, "000004.csv", WeldFile(4));
        QTRY_COMPARE_WITH_TIMEOUT(m.CsvFileCount(), 4, kWait);
        QCOMPARE(m.DrawnFileName(), std::string("000002.csv"));
        // The key L turns it on again.
        m.RunCommand(ViewerCommand::Follow);
        QVERIFY(m.ChkBoxFollow()->isChecked());
        QCOMPARE(m.DrawnFileName(), std::string("000004.csv"));
    }

    void aDeletedDrawnFileKeepsItsChart() {
        MainFixture f(kFastSettle);
        const QString dir = OpenFollowed(f, 3);
        TFormWeldMain& m = f.main();
        m.BitBtnNext()->click();
        QCOMPARE(m.DrawnFileName(), std::string("000002.csv"));
        QVERIFY(QFile::remove(dir + "/000002.csv"));
        QTRY_COMPARE_WITH_TIMEOUT(m.CsvFileCount(), 2, kWait);
        QCOMPARE(m.DrawnFileName(), std::string("000002.csv"));
        QVERIFY(m.CurrentWave().loaded);
        QCOMPARE(m.SeriesAt(0)->Count(), size_t(WeldSamples(2)));
        // The selection moved to the neighbour.
        QCOMPARE(m.CmbBoxCsvFile()->currentText(), QString("000003.csv"));
    }

    void failingWeldsAreCountedAndTheOverviewTakesThem() {
        MainFixture f(QString(kFastSettle) + "[LIMITS]\r\nCURRENT_MEAN=,250\r\n");
        const QString dir = OpenFollowed(f, 2);
        TFormWeldMain& m = f.main();
        m.PnlMetrics()->OverviewButton()->click();
        TFormFolderOverview* o = m.Overview();
        QTRY_COMPARE_WITH_TIMEOUT(o->Model()->rowCount(), 2, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!o->Filling(), kWait);
        QVERIFY(m.BtnFailCount()->isHidden());
        Written(dir, "000003.csv", WeldFile(3));  // about 300 A: fails
        QTRY_COMPARE_WITH_TIMEOUT(m.FailCount(), 1, kWait);
        QVERIFY(m.BtnFailCount()->isVisible());
        QCOMPARE(m.BtnFailCount()->text(), QString("1 failing"));
        QCOMPARE(m.StsBarWave()->PanelText(0), QString("000003.csv failed: current.mean"));
        QTRY_COMPARE_WITH_TIMEOUT(o->Model()->rowCount(), 3, kWait);
        Written(dir, "000004.csv", WeldFile(4));
        QTRY_COMPARE_WITH_TIMEOUT(m.FailCount(), 2, kWait);
        QCOMPARE(m.BtnFailCount()->text(), QString("2 failing"));
        QTRY_COMPARE_WITH_TIMEOUT(o->Model()->rowCount(), 4, kWait);
        // A click puts it away, and the status bar shows the folder again.
        m.BtnFailCount()->click();
        QVERIFY(m.BtnFailCount()->isHidden());
        QCOMPARE(m.StsBarWave()->PanelText(0), dir);
    }

    void limitsSetInTheOverviewJudgeTheWeldsThatArriveAfter() {
        MainFixture f(kFastSettle);
        const QString dir = OpenFollowed(f, 2);
        TFormWeldMain& m = f.main();
        m.PnlMetrics()->OverviewButton()->click();
        TFormFolderOverview* o = m.Overview();
        QTRY_VERIFY_WITH_TIMEOUT(!o->Filling() && o->Model()->rowCount() == 2, kWait);
        // As the limits dialog leaves it: the file holds the limit, the
        // overview says so.
        QFile ini(f.iniPath());
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("[LIMITS]\r\nCURRENT_MEAN=,250\r\n");
        ini.close();
        emit o->JudgingChanged();
        Written(dir, "000003.csv", WeldFile(3));  // about 300 A: fails
        QTRY_COMPARE_WITH_TIMEOUT(m.FailCount(), 1, kWait);
    }

    void aRewrittenSelectedFileIsReadAgain() {
        MainFixture f(kFastSettle);
        const QString dir = OpenFollowed(f, 2);
        TFormWeldMain& m = f.main();
        QCOMPARE(m.SeriesAt(0)->Count(), size_t(WeldSamples(1)));
        Written(dir, "000001.csv", WeldFile(5));
        QTRY_COMPARE_WITH_TIMEOUT(m.SeriesAt(0)->Count(), size_t(WeldSamples(5)), kWait);
        QCOMPARE(m.CsvFileCount(), 2);
    }

    // What changed between the window's listing and the follower's first
    // look is not lost: a listed file gone by then leaves, an unlisted one
    // arrives.
    void theFirstLookStartsFromTheWindowsList() {
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        WriteFile(dir, "000001.csv", WeldFile(1));
        WriteFile(dir, "000003.csv", WeldFile(3));
        FolderFollower follower;
        std::vector<std::string> arrived, removed;
        QObject::connect(&follower, &FolderFollower::Arrived,
                         [&](const std::vector<ArrivedWeld>& w) {
                             for (const ArrivedWeld& a : w) arrived.push_back(a.name);
                         });
        QObject::connect(&follower, &FolderFollower::Removed,
                         [&](const std::vector<std::string>& n) {
                             removed.insert(removed.end(), n.begin(), n.end());
                         });
        follower.Follow(ToNativePath(dir), ToNativePath(tmp.filePath("none.ini")), 100,
                        {"000001.csv", "000002.csv"});
        QTRY_COMPARE_WITH_TIMEOUT(arrived, std::vector<std::string>{"000003.csv"}, kWait);
        QCOMPARE(removed, std::vector<std::string>{"000002.csv"});
    }
};

VX_GUI_TEST(FollowTest);

}  // namespace vx::test

#include "follow_test.moc"
