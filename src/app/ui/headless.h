#pragma once
// What the modes that draw without a window share: paths as given on the
// command line, and the messages the window would show in a box, as text.
#include <iosfwd>
#include <string>

#include "display/loaded_wave.h"

namespace vx {

// `path` made absolute and normal; as it is when that fails.
std::string AbsolutePath(const std::string& path);

// Says on `err`, as "varmonix: ...", what the window would have shown in a
// message box when it drew `wave` with the settings `settingsPath` (the
// refused time limit), in the language those settings choose.
void SayDrawingMessages(const LoadedWave& wave, const std::string& settingsPath, std::ostream& err);

}  // namespace vx
