// Control-chart figures against values worked out by hand.
#include "analysis/control_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vx {
namespace {

// 1..5: mean 3, sum of squares about it 10, s = sqrt(10 / 4) = 1.58113883008419.
const std::vector<double> kOneToFive = {4, 1, 5, 2, 3};
// The sample standard deviation of kOneToFive, the unit for the expected figures below.
constexpr double kS = 1.5811388300841898;

// With no limit only n, mean, s and the control limits are filled: UCL = 3 + 3 × 1.5811 = 7.7434.
// LCL = 3 − 4.7434 = −1.7434 is not clipped at zero.
TEST(ControlChart, MeanSpreadAndControlLimits) {
    const ControlFigures c = ComputeControlFigures(kOneToFive, {});
    EXPECT_EQ(c.n, 5u);
    EXPECT_DOUBLE_EQ(*c.mean, 3);
    EXPECT_DOUBLE_EQ(*c.s, kS);
    EXPECT_DOUBLE_EQ(*c.ucl, 7.7434164902525690);  // 3 + 3 s
    EXPECT_DOUBLE_EQ(*c.lcl, -1.7434164902525690);
    EXPECT_FALSE(c.cp);  // no limit
    EXPECT_FALSE(c.cpk);
    EXPECT_EQ(c.cpkSides, CpkSides::None);
}

TEST(ControlChart, CapabilityAgainstBothOrOneSideOfTheLimit) {
    struct Case {
        const char* name;
        Bound limit;
        // cp is nullopt for rows with one side, since Cp needs both limits.
        std::optional<double> cp, cpk;
        CpkSides sides;
    };
    // 3 s = 4.74341649025257.
    const std::vector<Case> cases = {
        // Cp = 7 / 6 s; Cpk = min(8 - 3, 3 - 1) / 3 s = 2 / 3 s.
        {"both sides", {1.0, 8.0}, 0.73786478737262184, 0.42163702135578390, CpkSides::Both},
        // Centred: Cpk = Cp = 6 / 6 s.
        {"centred", {0.0, 6.0}, 0.63245553203367588, 0.63245553203367588, CpkSides::Both},
        {"maximum only", {std::nullopt, 8.0}, std::nullopt, 1.0540925533894598, CpkSides::MaxOnly},
        {"minimum only", {1.0, std::nullopt}, std::nullopt, 0.42163702135578390, CpkSides::MinOnly},
        // The mean outside the limit: Cpk below zero.
        {"mean above the maximum",
         {std::nullopt, 2.0},
         std::nullopt,
         -0.21081851067789195,
         CpkSides::MaxOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlFigures f = ComputeControlFigures(kOneToFive, c.limit);
        ASSERT_EQ(f.cp.has_value(), c.cp.has_value());
        if (c.cp) {
            EXPECT_DOUBLE_EQ(*f.cp, *c.cp);
        }
        // Every row here has at least one limit, so Cpk must be present.
        ASSERT_TRUE(f.cpk);
        EXPECT_DOUBLE_EQ(*f.cpk, *c.cpk);
        EXPECT_EQ(f.cpkSides, c.sides);
    }
}

TEST(ControlChart, MissingValuesAndTooFewOrEqualValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Welds without the figure are left out: the same as 1..5.
    const ControlFigures gaps = ComputeControlFigures({4, nan, 1, 5, inf, 2, 3}, {1.0, 8.0});
    EXPECT_EQ(gaps.n, 5u);
    EXPECT_DOUBLE_EQ(*gaps.s, kS);
    EXPECT_DOUBLE_EQ(*gaps.cpk, 0.42163702135578390);

    const ControlFigures none = ComputeControlFigures({nan}, {1.0, 8.0});
    // With no finite value, n is 0 and even the mean is absent.
    EXPECT_EQ(none.n, 0u);
    EXPECT_FALSE(none.mean);

    const ControlFigures one = ComputeControlFigures({7}, {1.0, 8.0});
    EXPECT_DOUBLE_EQ(*one.mean, 7);
    EXPECT_FALSE(one.s);  // n - 1 = 0
    EXPECT_FALSE(one.ucl);
    EXPECT_FALSE(one.cpk);

    // No spread: limits on the mean, capability undefined.
    const ControlFigures flat = ComputeControlFigures({200, 200, 200}, {180.0, 250.0});
    // Spread 0 puts both control limits on the mean; Cp and Cpk would divide by zero and stay
    // empty.
    EXPECT_DOUBLE_EQ(*flat.s, 0);
    EXPECT_DOUBLE_EQ(*flat.ucl, 200);
    EXPECT_FALSE(flat.cp);
    EXPECT_FALSE(flat.cpk);

    // A steady process far from zero keeps its small spread.
    const ControlFigures steady = ComputeControlFigures({1e9 + 1, 1e9 + 2, 1e9 + 3}, {});
    // Near 1e9 the spread must still come out as 1, as it does for 1, 2, 3.
    EXPECT_DOUBLE_EQ(*steady.s, 1);
}

// The second argument sets the digits of mean, LCL and UCL, with one more for s; Cp and Cpk always
// show two. Cp shows only with both limits, Cpk names its side when there is one, and a missing
// figure prints "-".
TEST(ControlChart, TheLineUnderTheTrendSaysEachFigureAndItsSide) {
    const std::vector<double> v{10, 12, 14};  // mean 12, s 2
    Bound both;
    both.min = 0;
    both.max = 24;
    EXPECT_EQ(ControlFiguresText(ComputeControlFigures(v, both), 1),
              "n 3   mean 12.0   s 2.00   LCL 6.0   UCL 18.0   Cp 2.00   Cpk 2.00");
    Bound max;
    max.max = 18;
    EXPECT_EQ(ControlFiguresText(ComputeControlFigures(v, max), 0),
              "n 3   mean 12   s 2.0   LCL 6   UCL 18   Cpk (max) 1.00");
    EXPECT_EQ(ControlFiguresText(ComputeControlFigures({5}, Bound{}), 1),
              "n 1   mean 5.0   s -   LCL -   UCL -   Cpk -");
}

}  // namespace
}  // namespace vx
