// Which store file a run uses.
#include "store/store_location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wave_test_files.h"

namespace vx {
namespace {

using test::TempFolder;

// The cases walk the order in which a store file is chosen: --no-store over everything, then
// --store, then the FILE key of the settings' store section, then XDG_DATA_HOME, then HOME; with
// none of them the result is nullopt.
TEST(StoreLocation, OptionsThenSettingsThenTheDataHome) {
    TempFolder dir;
    const std::string plain = dir.Write("plain.ini", "[VIEW]\r\nLANGUAGE=en\r\n");
    const std::string relative = dir.Write("rel.ini", "[STORE]\r\nFILE=stores/cell.sqlite\r\n");
    // Lower-case section and key, spaces around "=" and a quoted value: the cases expect this
    // spelling to be read as well as the upper-case one above.
    const std::string absolute =
        dir.Write("abs.ini", "[store]\r\nfile = \"/srv/welds.sqlite\"\r\n");
    struct Case {
        const char* name;
        const char* store;  // --store, or null
        bool none;          // --no-store
        std::string settings, xdg, home;
        std::optional<std::string> file;
    };
    // For example, "stores/cell.sqlite" from rel.ini is joined to the settings file's folder,
    // giving dir/stores/cell.sqlite, while a relative XDG_DATA_HOME such as "data" falls through
    // to HOME/.local/share/varmonix/welds.sqlite.
    const std::vector<Case> cases = {
        {"--no-store wins", "/x.sqlite", true, relative, "/xdg", "/home/u", std::nullopt},
        {"--store", "my.sqlite", false, relative, "/xdg", "/home/u", "my.sqlite"},
        {"settings, relative to their folder", nullptr, false, relative, "/xdg", "/home/u",
         dir / "stores/cell.sqlite"},
        {"settings, absolute", nullptr, false, absolute, "/xdg", "/home/u", "/srv/welds.sqlite"},
        {"XDG_DATA_HOME", nullptr, false, plain, "/xdg", "/home/u", "/xdg/varmonix/welds.sqlite"},
        {"no settings file", nullptr, false, dir / "missing.ini", "/xdg", "/home/u",
         "/xdg/varmonix/welds.sqlite"},
        {"HOME", nullptr, false, plain, "", "/home/u",
         "/home/u/.local/share/varmonix/welds.sqlite"},
        {"a relative XDG_DATA_HOME is ignored", nullptr, false, plain, "data", "/home/u",
         "/home/u/.local/share/varmonix/welds.sqlite"},
        {"nowhere", nullptr, false, plain, "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        StoreArgs args;
        // An unset optional stands for no --store, so the field is set only when the case gives
        // one.
        if (c.store) args.file = c.store;
        args.none = c.none;
        EXPECT_EQ(StoreFileOf(args, c.settings, c.xdg, c.home), c.file) << c.name;
    }
}

}  // namespace
}  // namespace vx
