/*
 * Turns nanoseconds since the epoch into local calendar time to the second, as text; empty when
 * the conversion fails.
 */
#include "common/local_time.h"

#include <ctime>

namespace vx {

std::string LocalDateText(int64_t ns) {
    constexpr int64_t kNs = 1000000000;
    // Rounds toward negative infinity, so -1 ns becomes -1 s, not 0.
    const std::time_t s = static_cast<std::time_t>(ns >= 0 ? ns / kNs : -((-ns + kNs - 1) / kNs));
    std::tm tm{};
    if (!localtime_r(&s, &tm)) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    return text;
}

}  // namespace vx
