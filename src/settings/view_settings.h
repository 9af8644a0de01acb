#pragma once
// Section VIEW of the settings file beyond the language: where the main
// window and the folder overview were left, the overview's column widths,
// whether each weld is shown fitted to its samples, whether a new weld is
// followed and whether the reference band is shown.
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"

namespace vx {

// A window's place on the desktop: its client area's position and size.
struct WindowPlace {
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    bool operator==(const WindowPlace&) const = default;
};

struct ViewSettings {
    std::optional<WindowPlace> main;      // WINDOW=x,y,w,h and MAXIMIZED=0|1
    std::optional<WindowPlace> overview;  // OVERVIEW=x,y,w,h and OVERVIEW_MAXIMIZED=0|1
    std::vector<int> overviewColumns;     // OVERVIEW_COLUMNS=w,w,...
    std::optional<bool> fitOnLoad;        // FIT_ON_LOAD=1; off when not set
    std::optional<bool> follow;           // FOLLOW=1: each new weld is drawn as it completes
    std::optional<bool> showReference;    // SHOW_REFERENCE=0 hides the reference band
    bool operator==(const ViewSettings&) const = default;
};

// What the file says; a key that is missing or malformed leaves its default.
ViewSettings LoadViewSettings(const std::string& iniPath);

// Writes the keys of `v` that are set into section VIEW, in one replacement
// of the file; every other line stays byte for byte. Throws SettingsWriteError.
void SaveViewSettings(const std::string& iniPath, const ViewSettings& v);
void SaveViewSettings(const std::string& iniPath, const ViewSettings& v, FileOps& ops);

// `place` moved and shrunk as little as needed to lie on the screen's
// available area, but no smaller than the window's minimum.
WindowPlace ClipToScreen(WindowPlace place, const WindowPlace& screen, int minWidth, int minHeight);

}  // namespace vx
