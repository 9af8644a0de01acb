/*
 * Turns the program's arguments into a CommandLine holding the mode, its checked values and its
 * paths, or a UsageError with a message. Parse sets aside the names after "--" and lets a CLI11
 * parser collect every option. ChooseMode, TakeValues and TakePaths then check and copy one part
 * each, in that order, and the first failure ends the parse. --help and --version win over
 * everything else. AnswerWithText prints help, the version or the error and returns an exit code;
 * for any other mode it returns nothing, so the caller carries on.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/version.h"
#include "app/viewer_keys.h"
#include "common/text_table.h"
#include "watch/folder_watch.h"

namespace vx {
namespace {

// The modes other than the viewer, chosen by one option each.
struct ModeOption {
    const char* name;
    Mode mode;
    bool takesValue;  // --render OUT, --report OUT
};
// Parser registers the modes in this order, so ChooseMode checks them in this order too.
constexpr ModeOption kModeOptions[] = {
    {"--dump", Mode::Dump, false},    {"--metrics", Mode::Metrics, false},
    {"--render", Mode::Render, true}, {"--report", Mode::Report, true},
    {"--teach", Mode::Teach, true},   {"--history", Mode::History, false},
    {"--watch", Mode::Watch, false},
};

// The viewer is not in the table, so it falls through to "the viewer", as does any other mode
// missing from it.
const char* ModeName(Mode m) {
    for (const ModeOption& o : kModeOptions)
        if (o.mode == m) return o.name;
    return "the viewer";
}

// A default CommandLine with only the mode set; every other field keeps its default.
CommandLine Only(Mode mode) {
    CommandLine cl;
    cl.mode = mode;
    return cl;
}

CommandLine Error(std::string text) {
    CommandLine cl = Only(Mode::UsageError);
    cl.error = std::move(text);
    return cl;
}

// A lone "-" has size 1, so it is treated as a path and not as an option.
bool LooksLikeOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

// Only s is lowered, and only ASCII A to Z, so `end` must already be lower case. "OUT.PNG" matches
// ".png", but an end of ".PNG" would match nothing.
bool EndsWithNoCase(const std::string& s, std::string_view end) {
    if (s.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        char c = s[s.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

// A whole decimal number, nothing before or after it.
std::optional<double> NumberOf(const std::string& s) {
    // stod skips leading whitespace, so a leading space is rejected here. Trailing text is caught
    // through `used`: "12ms" stops at 2 and is rejected. isfinite rejects "inf" and "nan", and an
    // overflowing "1e999" throws and is caught below.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
    try {
        size_t used = 0;
        const double v = std::stod(s, &used);
        if (used != s.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// "WxH", each side 16 to 20000 pixels.
std::optional<PictureSize> SizeOf(const std::string& s) {
    // Splits at the first x or X, so "800x600" gives 800 by 600. In "800x600x3" the height "600x3"
    // fails the digit check. Five digits at most keeps stoi from overflowing; 99999 then fails the
    // range check.
    const size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const std::string w = s.substr(0, x), h = s.substr(x + 1);
    const auto digits = [](const std::string& t) {
        return !t.empty() && t.size() <= 5 &&
               std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(w) || !digits(h)) return std::nullopt;
    const PictureSize size{std::stoi(w), std::stoi(h)};
    if (size.width < 16 || size.height < 16 || size.width > 20000 || size.height > 20000)
        return std::nullopt;
    return size;
}

// "MIN,MAX" in ms, MIN below MAX.
std::optional<TimeRangeArg> TimeRangeOf(const std::string& s) {
    // Splits at the first comma, so in "0,1,2" the high part "1,2" is not a whole number. Equal
    // ends such as "5,5" are rejected.
    const size_t comma = s.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const auto lo = NumberOf(s.substr(0, comma)), hi = NumberOf(s.substr(comma + 1));
    if (!lo || !hi || !(*lo < *hi)) return std::nullopt;
    return TimeRangeArg{*lo, *hi};
}

// Every option of every mode, and where the parser puts their values. Flags
// without a value land in the command line itself.
struct Parser {
    CLI::App app;
    CLI::Option* help = nullptr;
    CLI::Option* version = nullptr;
    std::vector<std::pair<CLI::Option*, Mode>> modes;
    // Only one mode can be chosen, so the modes' OUT share one string.
    std::string out, settings, lang, format, store, from, to, folder, size, time, settle;
    CLI::Option* settingsOption = nullptr;
    CLI::Option* langOption = nullptr;
    CLI::Option* formatOption = nullptr;
    CLI::Option* storeOption = nullptr;
    CLI::Option* fromOption = nullptr;
    CLI::Option* toOption = nullptr;
    CLI::Option* folderOption = nullptr;
    CLI::Option* sizeOption = nullptr;
    CLI::Option* timeOption = nullptr;
    CLI::Option* fitOption = nullptr;
    CLI::Option* settleOption = nullptr;
    // The options that belong to some modes only.
    std::vector<std::pair<CLI::Option*, std::vector<Mode>>> modeOptions;
    // Holds each mode's OUT option and every option made by Valued.
    std::vector<const CLI::Option*> valueOptions;  // those that need a value
    std::vector<std::string> positional;

    // The flags write straight into cl while parsing, so cl must outlive p.app.parse.
    explicit Parser(CommandLine& cl) {
        app.set_help_flag();  // help is a mode of ours, not an exception of the parser's
        app.allow_extras();   // unknown options are collected and named in our message
        help = app.add_flag("-h,--help");
        version = app.add_flag("--version");
        for (const ModeOption& m : kModeOptions) {
            // --render, --report and --teach share `out`; ChooseMode refuses any two of them
            // together.
            CLI::Option* o = m.takesValue ? Valued(m.name, out) : app.add_flag(m.name);
            modes.emplace_back(o, m.mode);
            if (m.takesValue) valueOptions.push_back(o);
        }
        settingsOption = Valued("--settings", settings);
        // disable_flag_override makes "--summary=value" a CLI11 parse error, which Parse reports.
        CLI::Option* summary = app.add_flag("--summary", cl.summary)->disable_flag_override();
        langOption = Valued("--lang", lang);
        formatOption = Valued("--format", format);
        storeOption = Valued("--store", store);
        CLI::Option* noStore = app.add_flag("--no-store", cl.noStore)->disable_flag_override();
        fromOption = Valued("--from", from);
        toOption = Valued("--to", to);
        folderOption = Valued("--folder", folder);
        sizeOption = Valued("--size", size);
        timeOption = Valued("--time", time);
        fitOption = app.add_flag("--fit", cl.fit)->disable_flag_override();
        CLI::Option* newOnly = app.add_flag("--new-only", cl.newOnly)->disable_flag_override();
        settleOption = Valued("--settle", settle);
        // Viewer is the mode when no mode option is given, so --lang is only allowed without any
        // of them.
        modeOptions = {
            {settingsOption,
             {Mode::Viewer, Mode::Dump, Mode::Metrics, Mode::Render, Mode::Report, Mode::Teach,
              Mode::History, Mode::Watch}},
            {summary, {Mode::Dump}},
            {formatOption, {Mode::Metrics, Mode::History, Mode::Watch}},
            {storeOption, {Mode::Metrics, Mode::History, Mode::Watch}},
            {noStore, {Mode::Metrics, Mode::Watch}},
            {fromOption, {Mode::History}},
            {toOption, {Mode::History}},
            {folderOption, {Mode::History}},
            {langOption, {Mode::Viewer}},
            {sizeOption, {Mode::Render}},
            {timeOption, {Mode::Render}},
            {fitOption, {Mode::Render}},
            {newOnly, {Mode::Watch}},
            {settleOption, {Mode::Watch}},
        };
        // Collects the arguments that are not options. ChooseMode still rejects any of them that
        // starts with "-".
        app.add_option("PATH", positional);
    }

    // An option with one value; a missing value is ours to report.
    CLI::Option* Valued(const char* name, std::string& into) {
        // expected(0, 1) lets a bare "--size" parse with an empty string, so ChooseMode can word
        // the error itself. TakeLast keeps the last value when an option is repeated.
        CLI::Option* o = app.add_option(name, into)
                             ->expected(0, 1)
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        valueOptions.push_back(o);
        return o;
    }
};

using ErrorText = std::optional<std::string>;

// The mode the options choose, and options that do not go with it.
ErrorText ChooseMode(const Parser& p, CommandLine& cl) {
    // allow_extras leaves unknown options here; only the first one is named.
    if (const auto extras = p.app.remaining(); !extras.empty())
        return "unknown option " + extras.front();
    for (const std::string& a : p.positional)
        if (LooksLikeOption(a)) return "unknown option " + a;
    // cl.mode starts as Viewer. The first mode option sets it, and a different one after it fails.
    // Repeating the same mode option is accepted.
    for (const auto& [option, mode] : p.modes) {
        if (option->count() == 0) continue;
        if (cl.mode != Mode::Viewer && cl.mode != mode)
            return std::string(ModeName(cl.mode)) + " and " + option->get_name() +
                   " cannot be combined";
        cl.mode = mode;
    }
    for (const CLI::Option* o : p.valueOptions)
        if (o->count() > 0 && o->as<std::string>().empty()) return o->get_name() + " needs a value";
    // For example --summary with --metrics gives "--summary only goes with --dump"; more than one
    // allowed mode is joined with "or".
    for (const auto& [option, allowed] : p.modeOptions) {
        if (option->count() == 0 ||
            std::find(allowed.begin(), allowed.end(), cl.mode) != allowed.end())
            continue;
        std::string with;
        for (Mode m : allowed) with += (with.empty() ? "" : " or ") + std::string(ModeName(m));
        return option->get_name() + " only goes with " + with;
    }
    return std::nullopt;
}

// OUT of --render, --report and --teach, by its extension.
ErrorText TakeOut(const Parser& p, CommandLine& cl) {
    const struct {
        Mode mode;
        std::vector<std::string_view> ends;
        const char* error;
    } outs[] = {
        {Mode::Render, {".png", ".svg", ".pdf"}, "--render writes .png, .svg or .pdf, not "},
        {Mode::Report, {".pdf"}, "--report writes a .pdf file, not "},
        {Mode::Teach, {".csv"}, "--teach writes a .csv file, not "},
    };
    // Only the row of the chosen mode applies, and other modes leave outPath unset. "plot.PNG"
    // passes for --render, while "a.png" fails for --report with the path quoted.
    for (const auto& o : outs) {
        if (cl.mode != o.mode) continue;
        if (std::none_of(o.ends.begin(), o.ends.end(),
                         [&](std::string_view end) { return EndsWithNoCase(p.out, end); }))
            return o.error + p.out;
        cl.outPath = p.out;
    }
    return std::nullopt;
}

// The days of --from and --to, in order.
ErrorText TakeDays(const Parser& p, CommandLine& cl) {
    // The tuples hold pointers, so each ParseDay result is written into cl.from or cl.to.
    for (const auto& [option, text, day] :
         {std::tuple{p.fromOption, &p.from, &cl.from}, std::tuple{p.toOption, &p.to, &cl.to}}) {
        if (option->count() == 0) continue;
        *day = ParseDay(*text);
        if (!*day) return option->get_name() + " is a day as YYYY-MM-DD, not " + *text;
    }
    // tie compares year, then month, then day; equal days pass.
    if (cl.from && cl.to &&
        std::tie(cl.from->year, cl.from->month, cl.from->day) >
            std::tie(cl.to->year, cl.to->month, cl.to->day))
        return "--from " + p.from + " is after --to " + p.to;
    return std::nullopt;
}

// The values of the options given, checked.
ErrorText TakeValues(const Parser& p, CommandLine& cl) {
    // The checks run in this order, so it decides which error is shown when several values are
    // wrong.
    if (p.settingsOption->count() > 0) cl.settingsPath = p.settings;
    if (p.langOption->count() > 0) {
        if (p.lang != "ja" && p.lang != "en") return "--lang is ja or en, not " + p.lang;
        cl.lang = p.lang;
    }
    if (p.formatOption->count() > 0) {
        if (p.format != "jsonl" && p.format != "csv")
            return "--format is jsonl or csv, not " + p.format;
        cl.csv = p.format == "csv";
    }
    if (ErrorText e = TakeOut(p, cl)) return e;
    if (p.storeOption->count() > 0) {
        // cl.noStore was already set by its flag during parsing, so giving both options is caught
        // here.
        if (cl.noStore) return "--store and --no-store cannot be combined";
        cl.storePath = p.store;
    }
    if (ErrorText e = TakeDays(p, cl)) return e;
    if (p.folderOption->count() > 0) cl.folderPattern = p.folder;
    if (p.sizeOption->count() > 0) {
        cl.size = SizeOf(p.size);
        if (!cl.size) return "--size is WxH, 16 to 20000 pixels each, not " + p.size;
    }
    if (p.settleOption->count() > 0) {
        cl.settleMs = SettleMsOf(p.settle);
        if (!cl.settleMs)
            return "--settle is a time in ms from 1 to " + std::to_string(kMaxSettleMs) + ", not " +
                   p.settle;
    }
    // A malformed --time is reported before its clash with --fit.
    if (p.timeOption->count() > 0) {
        cl.timeRange = TimeRangeOf(p.time);
        if (!cl.timeRange) return "--time is MIN,MAX in ms with MIN < MAX, not " + p.time;
        // Each says what the time axis shows; neither quietly wins.
        if (cl.fit) return "--time and --fit cannot be combined";
    }
    return std::nullopt;
}

// The folders and files named, as the mode takes them.
ErrorText TakePaths(std::vector<std::string> paths, CommandLine& cl) {
    // Viewer takes at most one path, Render and Watch exactly one, History none, and Dump,
    // Metrics, Report and Teach one or more. Render, Dump, Metrics, Report and Teach break out to
    // the shared empty-list check below.
    switch (cl.mode) {
        case Mode::Viewer:
            if (paths.size() > 1) return "more than one FOLDER or FILE: " + paths[1];
            if (!paths.empty()) cl.openPath = paths[0];
            return std::nullopt;
        case Mode::Render:
            if (paths.size() > 1) return "--render draws one FILE, not " + paths[1];
            break;
        case Mode::Watch:
            if (paths.empty()) return "--watch needs a FOLDER";
            if (paths.size() > 1) return "--watch follows one FOLDER, not " + paths[1];
            cl.files = std::move(paths);
            return std::nullopt;
        case Mode::History:
            if (!paths.empty())
                return "--history takes no PATH (--folder chooses folders): " + paths[0];
            return std::nullopt;
        case Mode::Dump:
        case Mode::Metrics:
        case Mode::Report:
        case Mode::Teach:
            break;
        default:
            return std::nullopt;
    }
    // Dump, Render and Teach say FILE; Metrics and Report say PATH.
    if (paths.empty()) {
        const bool takesFile =
            cl.mode == Mode::Dump || cl.mode == Mode::Render || cl.mode == Mode::Teach;
        return std::string(ModeName(cl.mode)) + " needs a " + (takesFile ? "FILE" : "PATH");
    }
    cl.files = std::move(paths);
    return std::nullopt;
}

CommandLine Parse(std::vector<std::string> args) {
    // After the first "--" every argument is a name, whatever it starts with.
    std::vector<std::string> names;
    // The names after "--" never reach the parser and are added after the other paths, so "--
    // -odd.csv" is kept as a file name.
    if (auto dd = std::find(args.begin(), args.end(), "--"); dd != args.end()) {
        names.assign(dd + 1, args.end());
        args.erase(dd, args.end());
    }

    CommandLine cl;
    Parser p(cl);
    // The parser would take the next argument as the value of "--settings=".
    for (const std::string& a : args)
        for (const CLI::Option* o : p.valueOptions)
            if (a == o->get_name() + "=") return Error(o->get_name() + " needs a value");
    try {
        std::reverse(args.begin(), args.end());  // CLI11 takes them last first
        p.app.parse(args);
    } catch (const CLI::ParseError& e) {
        return Error(e.what());
    }
    // --help and --version win wherever they are; the first of them counts.
    for (const CLI::Option* o : p.app.parse_order()) {
        if (o == p.help) return Only(Mode::Help);
        if (o == p.version) return Only(Mode::Version);
    }

    if (ErrorText e = ChooseMode(p, cl)) return Error(std::move(*e));
    if (ErrorText e = TakeValues(p, cl)) return Error(std::move(*e));
    // Paths given before "--" come first, then the names after it, each group in the order given.
    std::vector<std::string> paths = std::move(p.positional);
    paths.insert(paths.end(), names.begin(), names.end());
    if (ErrorText e = TakePaths(std::move(paths), cl)) return Error(std::move(*e));
    return cl;
}

}  // namespace

// Any std::exception that escapes Parse becomes a UsageError instead of ending the program.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    try {
        return Parse(args);
    } catch (const std::exception& e) {
        return Error(e.what());
    }
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    // argv[0] is skipped. With no usable argv the result is the same as no arguments at all: the
    // viewer with no path.
    if (argc < 1 || argv == nullptr) return ParseCommandLine(std::vector<std::string>{});
    return ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}

// A settings file that does not exist only gets a warning; its path is still returned, not
// defaultPath.
std::string SettingsPathOf(const CommandLine& cl, const std::string& defaultPath,
                           std::ostream& err) {
    if (!cl.settingsPath) return defaultPath;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*cl.settingsPath, ec))
        err << "varmonix: settings file " << *cl.settingsPath << " not found, using the defaults\n";
    return *cl.settingsPath;
}

// Pads the left column to 18 characters, or to two spaces past a longer entry. "Ctrl+O" (6)
// becomes 18 characters, and a 20-character key list becomes 22. Null entries in k.keys are
// skipped.
std::string HelpText() {
    std::string text = kUsageText;
    const auto english = [](int id) { return std::string(LoadStrUtf8(id + kEnglish)); };
    text += "\nKeys in the viewer:\n";
    for (const ViewerKey& k : ViewerKeys()) {
        std::string keys;
        for (const char* key : k.keys)
            if (key) keys += (keys.empty() ? "" : ", ") + std::string(key);
        keys.resize(std::max<size_t>(keys.size() + 2, 18), ' ');
        text += "  " + keys + english(k.textId) + "\n";
    }
    text += "Mouse on the chart:\n";
    for (const ViewerGesture& g : ViewerGestures()) {
        std::string name = english(g.nameId);
        name.resize(std::max<size_t>(name.size() + 2, 18), ' ');
        text += "  " + name + english(g.textId) + "\n";
    }
    return text;
}

// Returns 0 when help or the version was written and the stream is still good, 1 when writing
// failed, and 2 for a usage error. For other modes it returns nullopt. The usage shown is
// kUsageText up to its first blank line. If the text has no blank line, npos + 1 wraps to 0 and no
// usage is printed.
std::optional<int> AnswerWithText(const CommandLine& cl, std::ostream& out, std::ostream& err) {
    switch (cl.mode) {
        case Mode::Help:
            out << HelpText();
            break;
        case Mode::Version:
            out << kProgramVersionText << '\n';
            break;
        case Mode::UsageError: {
            const std::string_view usage(kUsageText);
            err << "varmonix: " << cl.error << " (try --help)\n"
                << usage.substr(0, usage.find("\n\n") + 1);
            return 2;
        }
        default:
            return std::nullopt;
    }
    out.flush();
    return out ? 0 : 1;
}

}  // namespace vx
