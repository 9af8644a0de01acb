/*
 * Wraps text to a width with QTextLayout, then retries in one-step-smaller fonts until the lines
 * fit a height or the smallest size is reached. DrawWhole then paints the result line by line.
 */
#include "common/ui/whole_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace vx {
namespace {

WholeText LayOut(const QString& text, const QFont& font, double width, const QPaintDevice* device) {
    WholeText t;
    t.font = font;
    // Metrics come from the device when one is given, so line heights match where the text is
    // painted.
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    t.ascent = metrics.ascent();
    t.lineHeight = metrics.height();
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        t.lines.push_back(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return t;
}

}  // namespace

WholeText LayOutWhole(const QString& text, const QFont& font, double width, double height,
                      double smallest, const QPaintDevice* device) {
    const bool pixels = font.pixelSize() > 0;
    const double step = pixels ? 1 : 0.25;
    double size = pixels ? font.pixelSize() : font.pointSizeF();
    QFont f = font;
    WholeText t = LayOut(text, f, width, device);
    // Stops at `smallest` even if the text is still too tall, so the result can exceed height. For
    // example, 10 pt with smallest 9 that fits only at 9.25 tries 9.75, 9.5 and 9.25, then stops.
    while (t.Height() > height && size - step >= smallest) {
        size -= step;
        if (pixels)
            f.setPixelSize(static_cast<int>(size));
        else
            f.setPointSizeF(size);
        t = LayOut(text, f, width, device);
    }
    return t;
}

void DrawWhole(QPainter& p, const WholeText& text, QPointF topLeft) {
    p.save();
    p.setFont(text.font);
    for (size_t i = 0; i < text.lines.size(); ++i)
        p.drawText(topLeft + QPointF(0, text.ascent + static_cast<double>(i) * text.lineHeight),
                   text.lines[i]);
    p.restore();
}

}  // namespace vx
