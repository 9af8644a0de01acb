#pragma once
// A tolerance band as a chart draws it behind one trace, and the stretches
// where the trace left it.
#include <vector>

#include "display/time_zoom.h"

namespace vx {

struct ChartBand {
    int quantity = 0;  // current, voltage or wire feed (0..2): the row of its marks
    int column = 0;    // the value column (trace) it lies behind: colour and axis
    // Step-wise: point r holds from t[r] to t[r + 1]; the last point closes
    // the last step. Values in the trace's drawing units.
    std::vector<double> t, low, high, mean;
    std::vector<TimeSpan> outside;  // times where the trace is outside
};

}  // namespace vx
