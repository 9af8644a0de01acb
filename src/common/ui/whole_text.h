#pragma once
// Text that must be read whole, such as a file name, in a box too small for
// it: wrapped, and in a smaller font when the lines are still too tall, but
// never elided or cut.
#include <QFont>
#include <QPointF>
#include <QString>
#include <vector>

class QPaintDevice;
class QPainter;

namespace vx {

struct WholeText {
    QFont font;
    std::vector<QString> lines;  // the text's pieces, in order; together the whole text
    double ascent = 0;           // of the font, from a line's top to its baseline
    double lineHeight = 0;       // from one line's top to the next
    double Height() const { return static_cast<double>(lines.size()) * lineHeight; }
};

// `text` laid out `width` wide on `device` (none: the screen): in `font`,
// wrapped after a word where it can and inside one where it must; when its
// lines are taller than `height`, in the largest smaller font whose lines
// fit, though never below `smallest` (pixels for a font sized in pixels,
// else points).
WholeText LayOutWhole(const QString& text, const QFont& font, double width, double height,
                      double smallest, const QPaintDevice* device = nullptr);

// Draws the lines left-aligned, the first with its top at `topLeft`, in the
// painter's pen.
void DrawWhole(QPainter& p, const WholeText& text, QPointF topLeft);

}  // namespace vx
