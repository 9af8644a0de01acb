/*
 * Maps a layout row to the value columns holding each quantity's command and measured values. It
 * also gives the English title of a column from the string table and counts the samples that come
 * before the trailing NaN times.
 */
#include "analysis/metrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "common/text_table.h"
#include "settings/weld_wave_setting.h"

namespace vx {
namespace {

constexpr int kFirstTitleId = 850;  // current command; the six titles follow in pairs
constexpr int kEnglishOffset = 1000;

}  // namespace

std::array<QuantityColumns, 3> ColumnsOfLayout(uint8_t layout) {
    std::array<QuantityColumns, 3> q;
    if (layout >= kLayoutCount) return q;
    for (int c = 0; c < 3; ++c) {
        // Title ids form command/measured pairs per quantity starting at kFirstTitleId. For
        // example, an id 3 above it gives k 3, which makes column c the measured column of
        // quantity 1.
        const int k = WaveTitleTable[layout][c] - kFirstTitleId;
        (k % 2 ? q[k / 2].measured : q[k / 2].command) = c;
    }
    return q;
}

std::string ColumnTitle(uint8_t layout, int column) {
    if (layout >= kLayoutCount || column < 0 || column > 2) return {};
    // The English title uses the same id moved up by kEnglishOffset.
    return std::string(LoadStrUtf8(WaveTitleTable[layout][column] + kEnglishOffset));
}

size_t MeasuredSampleCount(const WaveColumns& s) {
    size_t n = std::min({s.t.size(), s.y1.size(), s.y2.size(), s.y3.size()});
    while (n > 0 && std::isnan(s.t[n - 1])) --n;  // time order puts NaN last
    return n;
}

}  // namespace vx
