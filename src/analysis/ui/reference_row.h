#pragma once
// A row of the window's right column: the share of the drawn weld's arc
// time outside the reference band for each quantity, in the colour of the
// trace whose band it is; a failing share in white on the fail colour.
#include <QWidget>
#include <array>

#include "analysis/metrics_text.h"

class QLabel;

namespace vx {

class WeldCommon;

class ReferenceRow : public QWidget {
    Q_OBJECT
  public:
    explicit ReferenceRow(QWidget* parent);

    void SetCaptions(const WeldCommon& common);
    // The figures, each value in the colour `colors` gives by quantity.
    void Show(const OutsideText& text, const std::array<QColor, 3>& colors);
    // No figures: `why` says so as the row's tip.
    void Clear(const QString& why);

    QLabel* Heading() const { return heading_; }
    QLabel* Value(int q) const { return values_[q]; }

  private:
    QLabel* heading_;
    std::array<QLabel*, 3> values_{};
    QString headingTip_;
};

}  // namespace vx
