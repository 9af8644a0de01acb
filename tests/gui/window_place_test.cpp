// Where the main window and the folder overview are left is kept in section
// VIEW of the settings file and comes back at the next start, clipped to the
// screen (this class runs on a screen of 1920 x 1080).
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

#include "analysis/overview_table.h"
#include "analysis/ui/folder_overview.h"
#include "analysis/ui/metrics_panel.h"
#include "display_driver.h"
#include "gui_test.h"

namespace vx::test {

namespace {

// A file that cannot be opened reads as an empty array, so a missing settings file compares as
// empty instead of stopping the test.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of section VIEW, in file order.
QStringList ViewLines(const QString& iniPath) {
    QStringList out;
    bool in = false;
    // Splitting on an optional \r before \n strips the CRLF endings the settings file uses, so
    // lines compare without a trailing \r.
    for (const QString& line :
         QString::fromUtf8(ReadAll(iniPath)).split(QRegularExpression("\r?\n"))) {
        // Every bracketed line starts a new section, and only an exact "[VIEW]" turns collecting
        // on. A section after VIEW therefore stops it again, and blank lines are dropped.
        if (line.startsWith('['))
            in = line == "[VIEW]";
        else if (in && !line.isEmpty())
            out << line;
    }
    return out;
}

// These are two sections with CRLF endings and a blank line between them. Tests compare them byte
// for byte to show that writing VIEW leaves them untouched.
const char* const kOtherSections =
    "[SCALE]\r\nCURRENT=0,600\r\n\r\n[LIMITS]\r\nCURRENT_MEAN=100,300\r\n";

}  // namespace

class WindowPlaceTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    // Closing a window that was neither moved nor resized leaves the file byte-identical; no VIEW
    // section is added.
    void aWindowLeftWhereItCameUpWritesNothing() {
        MainFixture f(kOtherSections);
        f.main().close();
        QCOMPARE(ReadAll(f.iniPath()), QByteArray(kOtherSections));
    }

    void aMovedAndResizedWindowIsKeptAndComesBack() {
        QString ini;
        {
            MainFixture f(kOtherSections);
            TFormWeldMain& m = f.main();
            m.setGeometry(120, 80, 1300, 900);
            QTRY_COMPARE(m.geometry(), QRect(120, 80, 1300, 900));
            m.close();
            // The window is saved as x,y,width,height, followed by the maximized flag as 0 or 1.
            QCOMPARE(ViewLines(f.iniPath()),
                     QStringList({"WINDOW=120,80,1300,900", "MAXIMIZED=0"}));
            // The other sections byte for byte, VIEW added at the end.
            QVERIFY(ReadAll(f.iniPath()).startsWith(kOtherSections));
            ini = QString::fromUtf8(ReadAll(f.iniPath()));
        }
        MainFixture again(ini);
        QTRY_COMPARE(again.main().geometry(), QRect(120, 80, 1300, 900));
        QVERIFY(!again.main().isMaximized());
    }

    // A maximized window comes back maximized, and showNormal returns it to the WINDOW rectangle
    // stored with it.
    void aMaximizedWindowComesBackMaximizedWithItsNormalPlace() {
        MainFixture f(QString(kOtherSections) +
                      "[VIEW]\r\nWINDOW=200,100,1000,700\r\nMAXIMIZED=1\r\n");
        TFormWeldMain& m = f.main();
        QTRY_VERIFY(m.isMaximized());
        QTRY_COMPARE(m.size(), QGuiApplication::primaryScreen()->availableGeometry().size());
        m.showNormal();
        QTRY_COMPARE(m.geometry(), QRect(200, 100, 1000, 700));
    }

    void aPlaceOffTheScreenIsClippedToIt() {
        // A place larger than the screen, starting beyond it, comes back as the whole available
        // area.
        MainFixture f("[VIEW]\r\nWINDOW=2500,1400,2600,1600\r\nMAXIMIZED=0\r\n");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_COMPARE(f.main().geometry(), screen);
        // There is no MAXIMIZED key here. The 400 x 300 size is raised to the minimum 951 x 663, x
        // is pulled back to 1920 - 951 = 969 so the right edge meets the screen, and y is raised
        // from -200 to 0.
        MainFixture small("[VIEW]\r\nWINDOW=1500,-200,400,300\r\n");
        QTRY_COMPARE(small.main().geometry(), QRect(1920 - 951, 0, 951, 663));
    }

    // The folder overview's geometry and its hand-set column widths are saved in VIEW and restored
    // when it is opened after the next start.
    void theOverviewKeepsItsPlaceAndColumns() {
        QString ini;
        {
            MainFixture f;
            OpenWeldFolder(f, 3, WeldFile);
            TFormWeldMain& m = f.main();
            m.PnlMetrics()->OverviewButton()->click();
            TFormFolderOverview* o = m.Overview();
            QVERIFY(o);
            o->setGeometry(300, 200, 1000, 600);
            QTRY_COMPARE(o->geometry(), QRect(300, 200, 1000, 600));
            // Columns can be resized by hand.
            QCOMPARE(o->TblOverview->horizontalHeader()->sectionResizeMode(kColCurrent),
                     QHeaderView::Interactive);
            o->TblOverview->setColumnWidth(kColCurrent, 150);
            m.close();
            const QStringList lines = ViewLines(f.iniPath());
            QVERIFY2(lines.contains("OVERVIEW=300,200,1000,600"), qPrintable(lines.join(" | ")));
            // Exactly one OVERVIEW_COLUMNS line is written, however many columns the table has.
            QVERIFY(lines.filter("OVERVIEW_COLUMNS=").size() == 1);
            ini = QString::fromUtf8(ReadAll(f.iniPath()));
        }
        MainFixture again(ini);
        OpenWeldFolder(again, 3, WeldFile);
        again.main().PnlMetrics()->OverviewButton()->click();
        TFormFolderOverview* o = again.main().Overview();
        QTRY_COMPARE(o->geometry(), QRect(300, 200, 1000, 600));
        QCOMPARE(o->TblOverview->columnWidth(kColCurrent), 150);
    }

    // The file column starts wide enough for a 40-character name, with at least 8 px beyond the
    // text's width in the table's font.
    void theOverviewsFileColumnFitsLongNames() {
        MainFixture f;
        const QString dir = f.makeFolder("log");
        const QString longName = "intel_burnthrough_2024-11-22-0201-02.csv";  // 36 + 4
        WriteFile(dir, longName, WeldFile(1));
        WriteFile(dir, "000001.csv", WeldFile(2));
        f.openFolder(dir);
        TFormWeldMain& m = f.main();
        m.PnlMetrics()->OverviewButton()->click();
        TFormFolderOverview* o = m.Overview();
        const QFontMetrics fm(o->TblOverview->font());
        QVERIFY(o->TblOverview->columnWidth(kColFile) >= fm.horizontalAdvance(longName) + 8);
    }
};

VX_GUI_TEST(WindowPlaceTest);

}  // namespace vx::test

#include "window_place_test.moc"
