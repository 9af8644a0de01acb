#pragma once
// Reference bands on a plot: behind each trace a light shade of its colour
// between the band's edges and a thin line at its mean, and along the
// bottom of the plot a row of marks for each quantity where its trace left
// the band.
#include <QRect>
#include <array>
#include <vector>

#include "display/chart_band.h"

class QCustomPlot;
class QCPGraph;

namespace vx {

class OutsideMarks;

class ReferenceBands {
  public:
    explicit ReferenceBands(QCustomPlot* plot);

    // Replaces what is drawn; bands on value columns not `shown` are left
    // out. Column 1 lies on the right axis, the others on the left.
    void Set(const std::vector<ChartBand>& bands, const std::array<bool, 3>& shown);
    size_t Count() const { return graphs_.size() / 3; }
    // The marks as drawn at the plot's present ranges, in the plot's pixels,
    // for quantity q.
    std::vector<QRect> MarkRects(int q) const;

    // Height of one row of marks and the gap above it.
    static constexpr int kMarkHeight = 4, kMarkGap = 2;

  private:
    QCustomPlot* plot_;
    std::vector<QCPGraph*> graphs_;  // low, high, mean of each band
    OutsideMarks* marks_;
};

}  // namespace vx
