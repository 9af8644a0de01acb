// Program entry: the modes without a window, or the window module.
#include <dlfcn.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "analysis/metrics_run.h"
#include "analysis/teach_run.h"
#include "app/command_line.h"
#include "app/dump.h"
#include "app/version.h"
#include "app/window_entry.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "store/history.h"
#include "store/store_location.h"
#include "store/stored_metrics.h"
#include "watch/watch_run.h"

namespace {

// The module by the program's own path: beside it in the build tree,
// lib/varmonix once installed. The RUNPATH alone is not enough: a sanitizer
// runtime that wraps dlopen makes itself the caller whose path is searched.
// Every place tried that failed adds its reason to `why`.
void* OpenWindowModule(std::string& why) {
    // RTLD_NOW makes a module with unresolved symbols fail here, not at its first call. Each
    // failed attempt adds one indented line to `why`: dlerror's text, or the path when there is
    // none.
    const auto tryOpen = [&why](const char* path) {
        void* m = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!m) {
            const char* e = ::dlerror();
            why += std::string("\n  ") + (e ? e : path);
        }
        return m;
    };
    std::error_code ec;
    // On Linux, /proc/self/exe links to the running program, so `dir` is its folder. A failure
    // sets `ec` and skips both candidates beside the program.
    const std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    // The build-tree place is tried first, then the installed one. A candidate that does not exist
    // is skipped without adding to `why`.
    if (!ec)
        for (const std::filesystem::path& p :
             {dir / VX_WINDOW_MODULE, dir / ".." / "lib" / "varmonix" / VX_WINDOW_MODULE})
            if (std::filesystem::exists(p, ec))
                if (void* m = tryOpen(p.c_str())) return m;
    // The bare name falls back to dlopen's own search (LD_LIBRARY_PATH, RUNPATH, the system
    // folders).
    return tryOpen(VX_WINDOW_MODULE);
}

// The module's entry, or null with the reason in `why`.
using WindowEntry = int (*)(int, char**);
WindowEntry FindWindowEntry(std::string& why) {
    void* module = OpenWindowModule(why);
    if (!module) return nullptr;
    // The version is checked before the entry is looked up, so a module from another build is
    // never entered.
    const auto version = reinterpret_cast<const char* (*)()>(::dlsym(module, VX_WINDOW_VERSION));
    const std::string theirs = version ? version() : "an unknown version";
    if (theirs != vx::kProgramVersionText) {
        // Assignment, not append: a module was found, so the earlier open failures no longer
        // explain anything.
        why = "\n  the window module is " + theirs + ", the program " + vx::kProgramVersionText;
        return nullptr;
    }
    const auto entry = reinterpret_cast<WindowEntry>(::dlsym(module, VX_WINDOW_ENTRY));
    if (!entry) {
        const char* e = ::dlerror();
        why = std::string("\n  ") + (e ? e : VX_WINDOW_ENTRY);
    }
    return entry;
}

int RunWindowModule(int argc, char** argv) {
    std::string why;
    const WindowEntry entry = FindWindowEntry(why);
    if (!entry) {
        std::cerr << "varmonix: the window cannot be started:" << why << '\n';
        return 1;
    }
    // argv goes on unchanged, so the module reads the command line itself. Its return value
    // becomes the program's exit status.
    return entry(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    const vx::CommandLine cl = vx::ParseCommandLine(argc, argv);
    // Help, version and usage errors are answered before any settings are located or any module is
    // loaded.
    if (const auto status = vx::AnswerWithText(cl, std::cout, std::cerr)) return *status;
    // The Viewer, Render and Report modes fall through to here and run in the window module.
    if (cl.mode != vx::Mode::Dump && cl.mode != vx::Mode::Metrics && cl.mode != vx::Mode::Teach &&
        cl.mode != vx::Mode::History && cl.mode != vx::Mode::Watch)
        return RunWindowModule(argc, argv);
    const vx::SettingsLocation settings = vx::LocateSettings();
    const std::string ini = vx::SettingsFileToRead(settings);
    // Dump gets only the default path and resolves --settings itself, so the missing-file warning
    // is not said twice.
    if (cl.mode == vx::Mode::Dump) return vx::RunDump(cl, std::cout, std::cerr, ini);
    const std::string settingsPath = vx::SettingsPathOf(cl, ini, std::cerr);
    if (cl.mode == vx::Mode::Teach)
        return vx::RunTeach({settingsPath, cl.outPath, cl.files}, std::cerr);
    // No value means no store. --history cannot run without one.
    const std::optional<std::string> store =
        vx::StoreFileOf({cl.storePath, cl.noStore}, settingsPath);
    if (cl.mode == vx::Mode::History) {
        if (!store) {
            std::cerr << "varmonix: no store: neither --store, [STORE] FILE, XDG_DATA_HOME nor "
                         "HOME is set\n";
            return 1;
        }
        vx::HistoryOptions h;
        h.storeFile = *store;
        h.from = cl.from;
        h.to = cl.to;
        h.folderGlob = cl.folderPattern;
        h.csv = cl.csv;
        return vx::RunHistory(h, std::cout, std::cerr);
    }
    vx::MetricsOptions o;
    o.settingsPath = settingsPath;
    o.csv = cl.csv;
    if (cl.mode == vx::Mode::Watch) {
        vx::WatchOptions w;
        // front() needs a non-empty file list; for --watch that list is the FOLDER.
        w.folder = cl.files.front();
        w.metrics = o;
        // Without --settle, `w.settle` keeps the default WatchOptions gives it.
        if (cl.settleMs) w.settle = std::chrono::milliseconds(*cl.settleMs);
        w.newOnly = cl.newOnly;
        // `stop` lives until the watch returns, so SIGINT and SIGTERM stay caught all the while.
        // Its descriptor lets the watch loop wake when one arrives.
        const vx::StopSignals stop;
        if (!stop.Installed()) {
            std::cerr << "varmonix: --watch cannot take SIGINT and SIGTERM: "
                      << std::strerror(errno) << '\n';
            return 1;
        }
        w.stopFd = stop.Fd();
        return vx::RunWatchWithStore(w, store, std::cout, std::cerr);
    }
    o.paths = cl.files;
    return vx::RunMetricsWithStore(o, store, std::cout, std::cerr);
}
