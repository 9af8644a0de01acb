// The chart picture compared pixel for pixel with pictures recorded from the
// viewer: `--render` of sample files (each layout, with and without a time
// range and a size) and the window's copied and saved picture with cursors, a
// hidden trace, a zoom and an overlay. With VX_RECORD_PICTURES set the
// pictures are written to tests/data/pictures instead of compared.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

#include "chart_driver.h"
#include "common/ui/qt_text.h"
#include "display_driver.h"
#include "gui_test.h"
#include "program_driver.h"

namespace vx::test {

namespace {

QString PictureDir() { return QStringLiteral(VX_TEST_DATA "/pictures"); }
QString Example(const char* name) {
    return QStringLiteral(VX_TEST_DATA "/../../examples/datalog/") + name;
}
QString TestData(const char* name) { return QStringLiteral(VX_TEST_DATA "/") + name; }
// Only the variable's presence counts, not its value, so setting it to anything, even empty,
// switches every comparison to writing the picture.
bool Recording() { return qEnvironmentVariableIsSet("VX_RECORD_PICTURES"); }

// Empty when `got` equals the recorded picture `name` pixel for pixel, else
// what differs.
QString DifferenceTo(const QImage& got, const QString& name) {
    const QString path = QDir(PictureDir()).filePath(name);
    // When recording, the picture is written and an empty result returned, so every case in that
    // run passes. The folder is made first because QImage::save does not create missing folders.
    if (Recording()) {
        QDir().mkpath(PictureDir());
        return got.save(path) ? QString() : "cannot write " + path;
    }
    const QImage want(path);
    // A missing or unreadable recorded file loads as a null image. It is reported as a failure, so
    // a new picture name fails until it has been recorded once.
    if (want.isNull()) return "no picture " + path;
    // Sizes are checked before pixels because the loop below reads `b` at `a`'s coordinates.
    if (got.size() != want.size())
        return QString("%1: size %2x%3, recorded %4x%5")
            .arg(name)
            .arg(got.width())
            .arg(got.height())
            .arg(want.width())
            .arg(want.height());
    // Both images are converted to RGB32 so that the stored format of the recorded PNG does not
    // matter, and `pixel()` compares plain colour values.
    const QImage a = got.convertToFormat(QImage::Format_RGB32);
    const QImage b = want.convertToFormat(QImage::Format_RGB32);
    int differ = 0;
    QPoint first;
    // Every differing pixel is counted. `differ++ == 0` holds only for the first one, so `first`
    // is the earliest in row order. For example, mismatches at (5,0) and (2,3) report 2 pixels,
    // the first at 5,0.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differ++ == 0) first = QPoint(x, y);
    if (differ == 0) return {};
    return QString("%1: %2 pixels differ, the first at %3,%4")
        .arg(name)
        .arg(differ)
        .arg(first.x())
        .arg(first.y());
}

}  // namespace

class PictureReferenceTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init before each test function, so errors shown by one test cannot make the
    // next test's `ShownErrors().empty()` check fail.
    void init() { ShownErrors().clear(); }

    void renderedFilesLookAsRecorded() {
        QTemporaryDir tmp;
        // Every case uses the same empty settings file, so only the listed options and the input
        // file differ between cases.
        const QString ini = WriteFile(tmp.path(), "Varmonix.ini", "");
        const struct {
            QString file;
            QStringList options;
            const char* picture;
        } cases[] = {
            {Example("000001.csv"), {}, "render_layout0.png"},
            {Example("000002.csv"), {"--size", "640x400"}, "render_layout1_small.png"},
            {Example("000003.csv"), {"--time", "1000,3000"}, "render_layout2_time.png"},
            {Example("000004.csv"), {"--size", "480x360"}, "render_layout3_narrow.png"},
            {Example("000005.csv"), {"--size", "640x400"}, "render_layout5_bom.png"},
            {Example("000007.csv"), {"--size", "640x400"}, "render_layout4.png"},
            {Example("000008.csv"),
             {"--time", "500,2500", "--size", "800x460"},
             "render_layout6_time_size.png"},
            {Example("000009.csv"), {"--size", "640x400"}, "render_layout7.png"},
            {TestData("unsorted_equal_times.csv"), {"--size", "640x400"}, "render_unsorted.png"},
            {TestData("wave_row1_semicolon.csv"), {"--size", "640x400"}, "render_semicolon.png"},
        };
        for (const auto& k : cases) {
            const QString out = tmp.filePath(k.picture);
            QByteArray err;
            // The program runs as a separate process and must exit with status 0. Its standard
            // error is collected in `err` for the next check.
            QCOMPARE(RunProgram(QStringList{"--render", out, "--settings", ini} + k.options +
                                    QStringList{k.file},
                                &err),
                     0);
            // Even with status 0, standard error must hold no message prefixed "varmonix:".
            QVERIFY2(!err.contains("varmonix:"), err.constData());
            // If no file was written, `QImage(out)` is null. That shows up as a size mismatch, or
            // as "cannot write" when recording.
            const QString why = DifferenceTo(QImage(out), k.picture);
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
    }

    void theWindowsPictureLooksAsRecorded() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        m.OpenPath(ToNativePath(Example("000003.csv")));
        QVERIFY(m.CurrentWave().loaded);
        m.ShowTimeRange(500, 3500);
        m.SetCursor(Cursor::A, 900);
        m.SetCursor(Cursor::B, 2400);
        m.SpdBtnExp02()->click();  // the voltage hidden
        // The chart is redrawn now so that the copied picture shows the time range, cursors and
        // hidden trace set above.
        m.ChtWave()->ReplotNow();
        // The clipboard is cleared first so that an image left by an earlier copy cannot pass for
        // this one.
        QGuiApplication::clipboard()->clear();
        m.CopyPicture();
        const QImage copied = QGuiApplication::clipboard()->image();
        QString why = DifferenceTo(copied, "window_cursors_zoom.png");
        QVERIFY2(why.isEmpty(), qPrintable(why));

        const QString saved = f.tempPath("saved.png");
        // The chooser is replaced so that SavePicture writes to the temporary path without a
        // dialog. The lambda ignores its arguments.
        m.SetSavePathChooser([saved](QWidget*, const QString&, const QString&,
                                     const std::string&) -> std::optional<std::string> {
            return ToNativePath(saved);
        });
        m.SavePicture();
        // The saved file is compared with the copied image, not with a recorded picture. Both are
        // converted to RGB32 because the two may be held in different formats.
        QCOMPARE(QImage(saved).convertToFormat(QImage::Format_RGB32),
                 copied.convertToFormat(QImage::Format_RGB32));
        QVERIFY(ShownErrors().empty());
    }

    void theWindowsOverlayPictureLooksAsRecorded() {
        MainFixture f("[SCALE]\r\nCURRENT=0,600\r\nWIRESPEED=2,12\r\n");
        const QString folder = f.makeFolder("log");
        // `arg(n, 6, 10, '0')` pads n to six digits, so the files are 000001.csv to 000004.csv.
        for (int n = 1; n <= 4; ++n)
            WriteFile(folder, QString("%1.csv").arg(n, 6, 10, QChar('0')), WeldFile(n));
        f.openFolder(folder);
        TFormWeldMain& m = f.main();
        QVERIFY(m.CurrentWave().loaded);
        QVERIFY(ChooseOverlay(m, "2", "4"));
        m.ChtWave()->ReplotNow();
        QGuiApplication::clipboard()->clear();
        m.CopyPicture();
        const QString why =
            DifferenceTo(QGuiApplication::clipboard()->image(), "window_overlay.png");
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The window at its designed size, as recorded before it could grow: the
    // main panel (the status bar shows the folder's path, which differs from
    // one checkout to the next) with a weld, its figures and its name.
    void theWindowAtItsDesignedSizeLooksAsRecorded() {
        MainFixture f;
        TFormWeldMain& m = f.main();
        // The size is checked before anything is drawn, so a window of another size fails here
        // instead of as a pixel difference.
        QCOMPARE(m.size(), QSize(951, 663));
        m.OpenPath(ToNativePath(Example("000003.csv")));
        QVERIFY(m.CurrentWave().loaded);
        m.SetCursor(Cursor::A, 1500);
        m.ChtWave()->ReplotNow();
        // Only the main panel is grabbed, not the whole window, so the status bar with its
        // checkout-dependent path is left out.
        const QString why = DifferenceTo(m.PnlBase()->grab().toImage(), "window_designed.png");
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
};

VX_GUI_TEST(PictureReferenceTest);

}  // namespace vx::test

#include "picture_reference_test.moc"
