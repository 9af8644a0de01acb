/*
 * Computes control-chart figures from the finite values of one column in two passes: first the
 * count and mean, then the sample standard deviation about that mean. From these it derives the
 * mean ± 3 s limits and, against a Bound, Cp and Cpk. ControlFiguresText turns the result into one
 * line, showing "-" for any figure that is missing or not finite.
 */
#include "analysis/control_chart.h"

#include <algorithm>
#include <cmath>

#include "common/fixed_text.h"

namespace vx {

ControlFigures ComputeControlFigures(const std::vector<double>& values, const Bound& limit) {
    ControlFigures c;
    double sum = 0;
    for (double v : values)
        if (std::isfinite(v)) {
            sum += v;
            ++c.n;
        }
    if (c.n == 0) return c;
    const double mean = sum / static_cast<double>(c.n);
    c.mean = mean;
    // One value has no n - 1 spread, so only n and the mean are set.
    if (c.n < 2) return c;
    // Second pass about the mean: a steady process's spread is small against
    // its level, and sum(x^2) - n mean^2 would lose it.
    double ss = 0;
    for (double v : values)
        if (std::isfinite(v)) ss += (v - mean) * (v - mean);
    const double s = std::sqrt(ss / static_cast<double>(c.n - 1));
    if (!std::isfinite(s)) return c;
    c.s = s;
    c.ucl = mean + 3 * s;
    c.lcl = mean - 3 * s;
    // With s equal to 0 (all values equal), both limits sit at the mean and Cp and Cpk stay unset.
    // Example: limits 200,250 with mean 230 and s 5 give Cp 50 / 30 = 1.67 and Cpk min(20, 30) /
    // 15 = 1.33.
    if (!(s > 0)) return c;
    if (limit.min && limit.max) {
        c.cp = (*limit.max - *limit.min) / (6 * s);
        c.cpk = std::min(*limit.max - mean, mean - *limit.min) / (3 * s);
        c.cpkSides = CpkSides::Both;
    } else if (limit.max) {
        c.cpk = (*limit.max - mean) / (3 * s);
        c.cpkSides = CpkSides::MaxOnly;
    } else if (limit.min) {
        c.cpk = (mean - *limit.min) / (3 * s);
        c.cpkSides = CpkSides::MinOnly;
    }
    return c;
}

std::string ControlFiguresText(const ControlFigures& c, int decimals) {
    const auto fixed = [](const std::optional<double>& v, int places) {
        return v && std::isfinite(*v) ? FormatFixed(*v, places, 0) : std::string("-");
    };
    std::string t = "n " + std::to_string(c.n);
    t += "   mean " + fixed(c.mean, decimals);
    t += "   s " + fixed(c.s, decimals + 1);
    t += "   LCL " + fixed(c.lcl, decimals);
    t += "   UCL " + fixed(c.ucl, decimals);
    if (c.cpkSides == CpkSides::Both) t += "   Cp " + fixed(c.cp, 2);
    // Cpk is always printed, as "-" when unset. The suffix names the side when the limit has only
    // one.
    const char* side = c.cpkSides == CpkSides::MinOnly   ? " (min)"
                       : c.cpkSides == CpkSides::MaxOnly ? " (max)"
                                                         : "";
    t += std::string("   Cpk") + side + " " + fixed(c.cpk, 2);
    return t;
}

}  // namespace vx
