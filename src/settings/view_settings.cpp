/*
 * Reads and writes section VIEW of the settings file through IniFile: window places as four
 * comma-separated integers plus a 0/1 maximized key, the overview's column widths and three on/off
 * flags. Loading keeps the default for any key that is absent or does not parse. Saving loads the
 * file first, sets only the keys the settings hold, and writes the file once through
 * SaveAtomically. ClipToScreen fits a saved place onto a screen area.
 */
#include "settings/view_settings.h"

#include <algorithm>
#include <charconv>

#include "settings/ini_profile.h"

namespace vx {
namespace {

constexpr const char* kSection = "VIEW";

// Comma-separated integers; none when any part is not one.
std::optional<std::vector<int>> Integers(const std::string& text) {
    std::vector<int> out;
    size_t at = 0;
    // The loop runs while at is at most the text's size, so a trailing comma, an empty field or an
    // empty text yields an empty part, and the whole parse fails. For example, "10, 20" gives
    // {10,20}, while "10,,20" gives none.
    while (at <= text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(at, end - at);
        // Only spaces are trimmed, and a part made only of spaces becomes empty.
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        int v = 0;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), v);
        // from_chars must use up the whole part, so "12px" fails, and so does a leading '+'.
        if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size())
            return std::nullopt;
        out.push_back(v);
        at = end + 1;
    }
    return out;
}

std::string Joined(const std::vector<int>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out;
}

std::optional<WindowPlace> PlaceOf(const IniFile& ini, const char* key, const char* maxKey) {
    const std::optional<std::string> text = ini.Get(kSection, key);
    if (!text) return std::nullopt;
    const std::optional<std::vector<int>> v = Integers(*text);
    // Exactly four values are needed, with a positive width and height; x and y may be negative.
    if (!v || v->size() != 4 || (*v)[2] <= 0 || (*v)[3] <= 0) return std::nullopt;
    WindowPlace p{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    // The place is maximized only when the key is exactly "1"; a missing key counts as not
    // maximized.
    p.maximized = ini.Get(kSection, maxKey).value_or("0") == "1";
    return p;
}

void SetPlace(IniFile& ini, const char* key, const char* maxKey, const WindowPlace& p) {
    ini.Set(kSection, key, Joined({p.x, p.y, p.width, p.height}));
    ini.Set(kSection, maxKey, p.maximized ? "1" : "0");
}

}  // namespace

ViewSettings LoadViewSettings(const std::string& iniPath) {
    const IniFile ini = IniFile::Load(iniPath);
    ViewSettings v;
    v.main = PlaceOf(ini, "WINDOW", "MAXIMIZED");
    v.overview = PlaceOf(ini, "OVERVIEW", "OVERVIEW_MAXIMIZED");
    // The widths are kept only when every one is positive; otherwise overviewColumns stays empty.
    if (const auto columns = ini.Get(kSection, "OVERVIEW_COLUMNS"))
        if (auto widths = Integers(*columns))
            if (std::all_of(widths->begin(), widths->end(), [](int w) { return w > 0; }))
                v.overviewColumns = std::move(*widths);
    if (const auto fit = ini.Get(kSection, "FIT_ON_LOAD")) v.fitOnLoad = *fit == "1";
    if (const auto follow = ini.Get(kSection, "FOLLOW")) v.follow = *follow == "1";
    // Unlike the other two flags, any text but "0" turns this one on.
    if (const auto show = ini.Get(kSection, "SHOW_REFERENCE")) v.showReference = *show != "0";
    return v;
}

void SaveViewSettings(const std::string& iniPath, const ViewSettings& v) {
    SaveViewSettings(iniPath, v, SystemFileOps());
}

void SaveViewSettings(const std::string& iniPath, const ViewSettings& v, FileOps& ops) {
    IniFile ini = IniFile::Load(iniPath);
    // A field that is not set leaves the key already in the file as it is.
    if (v.main) SetPlace(ini, "WINDOW", "MAXIMIZED", *v.main);
    if (v.overview) SetPlace(ini, "OVERVIEW", "OVERVIEW_MAXIMIZED", *v.overview);
    if (!v.overviewColumns.empty())
        ini.Set(kSection, "OVERVIEW_COLUMNS", Joined(v.overviewColumns));
    if (v.fitOnLoad) ini.Set(kSection, "FIT_ON_LOAD", *v.fitOnLoad ? "1" : "0");
    if (v.follow) ini.Set(kSection, "FOLLOW", *v.follow ? "1" : "0");
    if (v.showReference) ini.Set(kSection, "SHOW_REFERENCE", *v.showReference ? "1" : "0");
    ini.SaveAtomically(iniPath, ops);
}

WindowPlace ClipToScreen(WindowPlace place, const WindowPlace& screen, int minWidth,
                         int minHeight) {
    // Size is clipped first, because the position bounds use the clipped size; the minimum wins
    // over the screen size.
    place.width = std::max(minWidth, std::min(place.width, screen.width));
    place.height = std::max(minHeight, std::min(place.height, screen.height));
    // A window larger than the screen starts at its top left corner.
    place.x = std::max(screen.x, std::min(place.x, screen.x + screen.width - place.width));
    // For example, with a screen at y 0 and height 1080, a place at y 900 with height 300 gives y
    // = max(0, min(900, 780)) = 780.
    place.y = std::max(screen.y, std::min(place.y, screen.y + screen.height - place.height));
    return place;
}

}  // namespace vx
