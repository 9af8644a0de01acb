#pragma once
// Instants as the user's clock shows them.
#include <cstdint>
#include <string>

namespace vx {

// A modification time as local time, "2026-12-11T14:15:43".
std::string LocalDateText(int64_t ns);

}  // namespace vx
