#pragma once
// The cursor read-out: the time under the mouse and the value of each main
// trace at that time, as the chart's hint text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "wavefile/wave_tables.h"

namespace vx {

// Index of the last point whose time lies within axisMin..axisMax; -1 when
// no point does. t is in ascending order.
ptrdiff_t LastVisibleIndex(const double* t, size_t n, double axisMin, double axisMax);

// The sample shown at time x: the last point at or before x, searched among
// the points up to lastVisible. -1 when x lies before the first point, after
// the last visible point, or nothing is visible.
ptrdiff_t SampleIndexAt(const double* t, size_t n, double x, ptrdiff_t lastVisible);

// "%7.2f" with '.' whatever the locale.
std::string FormatReadoutValue(double v);

// "1234ms", then for each trace "\r\n" and its value or nothing.
std::string FormatReadout(int64_t t, const std::array<std::optional<double>, 3>& values);

// What the read-out needs of one main trace: the samples of the drawn weld,
// times ascending, values in their own unit.
struct ReadoutTrace {
    bool active = false;
    const double* times = nullptr;
    const double* ys = nullptr;
    size_t count = 0;
};

// The three traces of a weld's samples; `active` says which are shown.
std::array<ReadoutTrace, 3> ReadoutTraces(const WaveColumns& samples,
                                          const std::array<bool, 3>& active);

// The whole hint text for the mouse at time x; "" when the truncated time is
// outside the truncated axis range.
std::string ReadoutHint(double axisMin, double axisMax, double x,
                        const std::array<ReadoutTrace, 3>& traces);

// With cursor A set, a non-empty read-out for the mouse at time x gets one
// more line: the time of its first line less A, signed, such as "t-A: +120ms".
std::string WithDeltaToA(std::string hint, double x, std::optional<double> cursorA);

}  // namespace vx
