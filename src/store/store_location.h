#pragma once
// Which store file a run uses.
#include <optional>
#include <string>

namespace vx {

inline constexpr const char* kStoreFileName = "welds.sqlite";

struct StoreArgs {
    std::optional<std::string> file;  // --store FILE
    bool none = false;                // --no-store
};

// --no-store: none. Else --store FILE; else FILE of section STORE of the
// settings file (relative to that file's folder); else
// $XDG_DATA_HOME/varmonix/welds.sqlite, ~/.local/share/varmonix/welds.sqlite
// without it (an XDG_DATA_HOME that is not absolute is ignored, as the XDG
// rules say); none without either.
std::optional<std::string> StoreFileOf(const StoreArgs& args, const std::string& settingsPath,
                                       const std::string& xdgDataHome, const std::string& home);

// The same with this process's environment.
std::optional<std::string> StoreFileOf(const StoreArgs& args, const std::string& settingsPath);

}  // namespace vx
