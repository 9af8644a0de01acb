/*
 * Picks the store file for a run from, in order of precedence, the command line, the settings file
 * and the environment. The four-argument form takes the environment values as parameters; the
 * two-argument form reads them from the process.
 */
#include "store/store_location.h"

#include <cstdlib>
#include <filesystem>

#include "settings/ini_profile.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable becomes an empty string, which StoreFileOf treats as absent.
    return v ? v : "";
}

}  // namespace

std::optional<std::string> StoreFileOf(const StoreArgs& args, const std::string& settingsPath,
                                       const std::string& xdgDataHome, const std::string& home) {
    // --no-store wins even when --store is also given.
    if (args.none) return std::nullopt;
    if (args.file) return *args.file;
    if (!settingsPath.empty()) {
        const std::string file = GetPrivateProfileString(settingsPath, "STORE", "FILE", "");
        if (!file.empty()) {
            const fs::path p(file);
            if (p.is_absolute()) return file;
            // A relative FILE is joined to the settings file's folder: "data/w.sqlite" under
            // settings /etc/vx/s.ini gives /etc/vx/data/w.sqlite.
            return (fs::path(settingsPath).parent_path() / p).string();
        }
    }
    if (!xdgDataHome.empty() && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "varmonix" / kStoreFileName).string();
    if (!home.empty())
        return (fs::path(home) / ".local" / "share" / "varmonix" / kStoreFileName).string();
    return std::nullopt;
}

std::optional<std::string> StoreFileOf(const StoreArgs& args, const std::string& settingsPath) {
    return StoreFileOf(args, settingsPath, Env("XDG_DATA_HOME"), Env("HOME"));
}

}  // namespace vx
