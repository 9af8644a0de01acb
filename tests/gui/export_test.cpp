// What leaves the main window: the picture on the clipboard and in a file,
// the samples of the visible range or the cursor range as CSV, the export
// menu of the scale columns, and saves that fail.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>

#include "app/ui/window_picture.h"
#include "chart_driver.h"
#include "common/ui/qt_text.h"
#include "display/ui/wave_chart.h"
#include "display_driver.h"

namespace vx::test {

namespace {

// Answers the window's save dialog with `path`, noting what it suggested.
void AnswerSave(TFormWeldMain& m, const QString& path, QString* suggested = nullptr) {
    // Replaces the window's save dialog with a chooser that ignores its parent, caption and filter
    // arguments and answers every call with `path` in native form. The fourth argument is the path
    // the window suggests, so a test can check the default name without a real dialog.
    m.SetSavePathChooser([path, suggested](QWidget*, const QString&, const QString&,
                                           const std::string& s) -> std::optional<std::string> {
        // The suggestion arrives in native form and is turned back with FromNativePath, so it
        // compares equal to paths built with f.tempPath.
        if (suggested) *suggested = FromNativePath(s);
        return ToNativePath(path);
    });
}

// The times of the data lines of an exported CSV.
std::vector<double> ExportedTimes(const QStringList& lines) {
    // Holds one time per data line, in file order, so it can be compared to a vector of sample
    // times as a whole.
    std::vector<double> t;
    for (qsizetype i = 1; i < lines.size(); ++i)
        t.push_back(lines[i].section(',', 0, 0).toDouble());
    return t;
}

}  // namespace

class ExportTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { ShownErrors().clear(); }

    void dataOfAZoomHoldsExactlyItsSamplesAndOfTheCursorsTheirs() {
        MainFixture f(ZoomSettings());
        OpenWelds(f, 1);  // 501 samples from 1000 ms, 10 ms apart
        TFormWeldMain& m = f.main();
        const QString out = f.tempPath("samples.csv");
        QString suggested;
        AnswerSave(m, out, &suggested);

        // The expected times come from Visible(m) and not from the asked 1995..2502, so the check
        // holds whatever range the view settles on. The bounds are inclusive, so a sample that
        // lies exactly on an edge is expected too.
        m.ShowTimeRange(1995, 2502);
        m.RunCommand(ViewerCommand::ExportData);
        // The suggested name is the drawn file's name with "_samples.csv", placed in the open
        // folder.
        QCOMPARE(suggested, f.tempPath("log/000001_samples.csv"));
        QStringList lines = FileLines(out);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines[0],
                 QString("Time [ms],CurrentActual [A],VoltageActual [V],FeedingActual [m/min]"));
        const TimeSpan shown = Visible(m);
        std::vector<double> want;
        for (double t : m.CurrentWave().samples.t)
            if (t >= shown.lo && t <= shown.hi) want.push_back(t);
        // Makes sure the range really cuts the weld: more than 10 samples, yet fewer than all 501.
        QVERIFY(want.size() > 10 && want.size() < 501);
        QCOMPARE(ExportedTimes(lines), want);
        // Sample i: 1000 + 10 i ms, 100 + i / 10 A, 20 + i mod 7 V, 5 m/min.
        const int i = static_cast<int>((want.front() - 1000) / 10);
        // With i taken from the first exported time, 2000 ms gives i = 100 and the expected line
        // "2000,110,22,5", since 100 mod 7 is 2.
        QCOMPARE(lines[1],
                 QString("%1,%2,%3,5").arg(want.front()).arg(100.0 + i / 10.0).arg(20 + i % 7));

        // Both cursors set: their range, whichever comes first.
        m.SetCursor(Cursor::A, 2300);
        // B lies earlier in time than A, so this checks that the export orders the range by time
        // and not by cursor name.
        m.SetCursor(Cursor::B, 2100);
        m.RunCommand(ViewerCommand::ExportData);
        lines = FileLines(out);
        // From 2100 to 2300 ms at 10 ms apart is 21 samples with both ends included, plus the
        // header line.
        QCOMPARE(lines.size(), 1 + 21);
        QCOMPARE(ExportedTimes(lines).front(), 2100.0);
        QCOMPARE(ExportedTimes(lines).back(), 2300.0);
        QVERIFY(ShownErrors().empty());
    }

    void copyAndSaveThePicture() {
        MainFixture f(ZoomSettings());
        OpenWelds(f, 2);
        TFormWeldMain& m = f.main();
        // Clearing first ensures the image read back comes from the Ctrl+C below and not from an
        // earlier test.
        QGuiApplication::clipboard()->clear();
        QVERIFY(Activate(m));
        Key(m, Qt::Key_C, Qt::ControlModifier);
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), ChartPicture::NaturalSize());
        // Both images are converted to RGB32, so a difference in pixel format alone does not fail
        // the comparison.
        QCOMPARE(copied.convertToFormat(QImage::Format_RGB32),
                 WindowImage(m).convertToFormat(QImage::Format_RGB32));
        // A file button, hidden for the picture, keeps the focus it had.
        QVERIFY(m.BitBtnNext()->isEnabled());
        m.BitBtnNext()->setFocus();
        // QTRY_COMPARE waits, because the focus change may only be delivered through the event
        // loop.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m.BitBtnNext()));
        m.RunCommand(ViewerCommand::CopyPicture);
        // Checked after the copy: the file buttons are hidden while the picture is taken, and the
        // focused one must still hold the focus afterwards.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(m.BitBtnNext()));

        const QString out = f.tempPath("weld.png");
        QString suggested;
        AnswerSave(m, out, &suggested);
        Key(m, Qt::Key_S, Qt::ControlModifier);
        // Ctrl+S suggests the drawn weld's name with ".png", in the open folder.
        QCOMPARE(suggested, f.tempPath("log/000001.png"));
        QCOMPARE(QImage(out).size(), ChartPicture::NaturalSize());
    }

    void aSelectedFileThatCannotBeReadNamesNothing() {
        MainFixture f(ZoomSettings());
        OpenWelds(f, 3);
        TFormWeldMain& m = f.main();
        m.BitBtnNext()->click();
        const QImage drawn = WindowImage(m);
        QVERIFY(QFile::remove(f.tempPath("log/000003.csv")));
        m.BitBtnNext()->click();
        // The list moves on to file 3 even though that file is gone and cannot be read.
        QCOMPARE(m.CsvFileNo(), 3);
        QCOMPARE(m.CmbBoxCsvFile()->currentText(), QString("000003.csv"));

        // Picture and data are named after weld 2, which is what is drawn.
        const QString out = f.tempPath("weld.png");
        QString suggested;
        AnswerSave(m, out, &suggested);
        m.RunCommand(ViewerCommand::SavePicture);
        // Both suggested names follow weld 2, which is drawn, and not the selected weld 3.
        QCOMPARE(suggested, f.tempPath("log/000002.png"));
        AnswerSave(m, f.tempPath("weld.csv"), &suggested);
        m.RunCommand(ViewerCommand::ExportData);
        QCOMPARE(suggested, f.tempPath("log/000002_samples.csv"));
        // The export holds all 501 samples of weld 2 plus the header line.
        QCOMPARE(FileLines(f.tempPath("weld.csv")).size(), 1 + 501);
        // The picture, its caption too, is the one of weld 2.
        QCOMPARE(WindowImage(m), drawn);
        QVERIFY(ShownErrors().empty());
    }

    void theMenuOfTheScaleColumnsOffersTheExports() {
        MainFixture f(ZoomSettings());
        TFormWeldMain& m = f.main();
        QMenu* menu = m.ExportMenu();
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions()[0]->text(), QString("Copy picture"));
        QCOMPARE(menu->actions()[1]->text(), QString("Save picture..."));
        QCOMPARE(menu->actions()[2]->text(), QString("Export data..."));
        // The data entry is disabled while no weld is drawn; the two picture entries are not
        // checked here.
        QVERIFY(!menu->actions()[2]->isEnabled());  // nothing drawn yet
        // CustomContextMenu makes a right-click on either horizontal scale panel emit
        // customContextMenuRequested instead of showing Qt's default menu.
        QCOMPARE(m.PnlBaseLelfAxisHor()->contextMenuPolicy(), Qt::CustomContextMenu);
        QCOMPARE(m.PnlBaseRightAxisHor()->contextMenuPolicy(), Qt::CustomContextMenu);

        OpenWelds(f, 1);
        const QString out = f.tempPath("menu.csv");
        AnswerSave(m, out);
        // The menu is fetched again after the open, and its export entry is now enabled.
        menu = m.ExportMenu();
        QVERIFY(menu->actions()[2]->isEnabled());
        menu->actions()[2]->trigger();
        QCOMPARE(FileLines(out).size(), 1 + 501);  // the settings' 0..10 s hold them all
    }

    void aSaveThatCannotBeWrittenSaysWhereAndLeavesNothing() {
        MainFixture f(ZoomSettings());
        OpenWelds(f, 1);
        TFormWeldMain& m = f.main();
        // A plain file named "x" in the temp folder makes every path under "x/" impossible to
        // create, so the first two saves fail at the folder.
        WriteFile(f.tempPath(""), "x", "a file where a folder should be");
        const struct {
            ViewerCommand command;
            const char* name;
            const char* said;
        } cases[] = {
            {ViewerCommand::ExportData, "x/samples.csv", "The CSV file could not be written."},
            {ViewerCommand::SavePicture, "x/weld.png", "The picture could not be saved."},
            {ViewerCommand::SavePicture, "weld.gif", "The picture could not be saved."},
        };
        // Each case checks the same three things: the message starts with its own sentence
        // followed by a newline, the message names the target path, and no file is left at that
        // path.
        for (const auto& c : cases) {
            const QString out = f.tempPath(c.name);
            AnswerSave(m, out);
            QString message;
            AcceptNextMessage(&message);
            m.RunCommand(c.command);
            // QVERIFY2 prints the whole message when the check fails.
            QVERIFY2(message.startsWith(QString(c.said) + "\n"), qPrintable(message));
            QVERIFY2(message.contains(out), qPrintable(message));
            QVERIFY(!QFile::exists(out));
        }
        QVERIFY(ShownErrors().empty());
    }
};

VX_GUI_TEST(ExportTest);

}  // namespace vx::test

#include "export_test.moc"
