// Text laid out whole: every line within the width, the lines together the
// whole text, the font as large as the height allows.
#include "common/ui/whole_text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QtTest>

#include "common/ui/fonts.h"
#include "gui_test.h"

namespace vx::test {

namespace {

QFont Points(double points) {
    QFont f = GothicFont(12);
    f.setPointSizeF(points);
    return f;
}

double SizeOf(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF(); }

}  // namespace

class WholeTextTest : public QObject {
    Q_OBJECT
  private slots:
    void linesFitAndMakeTheWholeText() {
        // A PDF page's resolution: a point to a pixel, as the report draws.
        QImage page(10, 10, QImage::Format_RGB32);
        page.setDotsPerMeterX(2835);
        page.setDotsPerMeterY(2835);
        const QString name36 = "intel_good_weld_02-16-23-008_001.csv";
        const QString name80 = name36 + "_" + name36 + "_0123456";
        const struct {
            QString text;
            QFont font;
            double width, height;
            size_t lines;  // 0: any
            bool smaller;  // in a smaller font than asked
        } cases[] = {
            {"000001.csv", GothicFont(16, true), 220, 24, 1, false},
            {name36, GothicFont(16, true), 220, 200, 2, false},
            {name36, GothicFont(16, true), 220, 20, 1, true},
            {name36, Points(8), 130, 13, 1, true},
            {name80, Points(8), 130, 13, 2, true},
            {"with spaces in it, wrapped at a word", Points(8), 60, 100, 0, false},
        };
        for (const auto& k : cases) {
            const WholeText t = LayOutWhole(k.text, k.font, k.width, k.height, 3, &page);
            const QString what = k.text + QString(" in %1").arg(k.width);
            QString joined;
            const QFontMetricsF metrics(t.font, &page);
            for (const QString& line : t.lines) {
                joined += line;
                QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= k.width + 0.01,
                         qPrintable(what + ": " + line));
            }
            QCOMPARE(joined, k.text);
            if (k.lines) QCOMPARE(t.lines.size(), k.lines);
            QVERIFY2(t.Height() <= k.height, qPrintable(what));
            QCOMPARE(SizeOf(t.font) < SizeOf(k.font), k.smaller);
            // A step larger would not have fitted.
            if (k.smaller) {
                QFont larger = t.font;
                if (larger.pixelSize() > 0)
                    larger.setPixelSize(larger.pixelSize() + 1);
                else
                    larger.setPointSizeF(larger.pointSizeF() + 0.25);
                QVERIFY2(LayOutWhole(k.text, larger, k.width, 1e6, 3, &page).Height() > k.height,
                         qPrintable(what));
            }
        }
    }

    // Lines too tall even in the smallest font still hold the whole text.
    void theSmallestFontKeepsTheTextWhole() {
        const QString text = "a_name_far_too_long_for_so_small_a_box.csv";
        const WholeText t = LayOutWhole(text, GothicFont(16), 30, 5, 8);
        QCOMPARE(t.font.pixelSize(), 8);
        QVERIFY(t.Height() > 5);
        QString joined;
        for (const QString& line : t.lines) joined += line;
        QCOMPARE(joined, text);
    }
};

VX_GUI_TEST(WholeTextTest);

}  // namespace vx::test

#include "whole_text_test.moc"
