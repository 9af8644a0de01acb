#pragma once
// The control-chart figures of one column over a set of welds: mean,
// sample standard deviation, the control limits mean ± 3 s, and the
// process capability against the column's quality limit.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/limits.h"

namespace vx {

// Which sides of the limit Cpk was taken from.
enum class CpkSides { None, Both, MinOnly, MaxOnly };

struct ControlFigures {
    size_t n = 0;                    // values counted (finite ones only)
    std::optional<double> mean;      // with n >= 1
    std::optional<double> s;         // sample standard deviation (n - 1), with n >= 2
    std::optional<double> ucl, lcl;  // mean ± 3 s
    // Cp = (max - min) / 6 s with both sides set; Cpk = min(max - mean,
    // mean - min) / 3 s, or from the one side that is set. None while s is
    // missing or 0 (no spread: capability is not defined).
    std::optional<double> cp, cpk;
    CpkSides cpkSides = CpkSides::None;
};

// Values that are not finite (a weld without the figure) are left out.
ControlFigures ComputeControlFigures(const std::vector<double>& values, const Bound& limit);

// One line under a trend: "n 40   mean 212.3   s 4.12   LCL 200.0   UCL 224.6
// Cp 1.23   Cpk 1.01", the mean, s and control limits with `decimals` (s
// with one more), "-" for a figure that is not defined; Cpk taken from one
// side says which ("Cpk (max)"); no Cp without both sides.
std::string ControlFiguresText(const ControlFigures& c, int decimals);

}  // namespace vx
