// The command line of every mode: what each argument list means, and the texts
// the program answers with instead of running.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/viewer_keys.h"

namespace vx {
namespace {

// One row of the table: the arguments handed to ParseCommandLine and what the parse must give. The
// trailing fields have defaults, so a row can stop after the last field it cares about; a
// three-field Viewer row then expects no paths, no settings, no summary and csv false.
struct Case {
    const char* name;
    std::vector<std::string> args;
    Mode mode;
    std::vector<std::string> paths = {};  // the viewer's folder or file, or the files of --dump
    // Expected settingsPath: nullopt when the row passes no --settings, else the value of the last
    // --settings given.
    std::optional<std::string> settings = std::nullopt;
    bool summary = false;
    const char* error = "";  // part of the message of a usage error
    // Expected value of cl.csv, which only the "--format csv" row of --metrics sets.
    bool csv = false;
};

// Help and version win wherever they stand, even over an unknown option, and between them the
// first one given wins. A lone "--" ends option parsing, so every later argument, even "--help",
// is a name.
const Case kCases[] = {
    {"nothing", {}, Mode::Viewer},
    {"folder", {"examples/datalog"}, Mode::Viewer, {"examples/datalog"}},
    {"wave file", {"examples/datalog/000001.csv"}, Mode::Viewer, {"examples/datalog/000001.csv"}},
    {"dash alone is a name", {"-"}, Mode::Viewer, {"-"}},
    {"two folders", {"a", "b"}, Mode::UsageError, {}, {}, false, "more than one FOLDER or FILE: b"},
    {"options in any order",
     {"--summary", "f.csv", "--settings", "my.ini", "--dump", "g.csv"},
     Mode::Dump,
     {"f.csv", "g.csv"},
     "my.ini",
     true},
    {"settings with =", {"--dump", "--settings=my.ini", "f.csv"}, Mode::Dump, {"f.csv"}, "my.ini"},
    {"last settings counts",
     {"--dump", "--settings", "a.ini", "--settings=b.ini", "f.csv"},
     Mode::Dump,
     {"f.csv"},
     "b.ini"},
    {"dump twice", {"--dump", "--dump", "f.csv"}, Mode::Dump, {"f.csv"}},
    {"settings without value at the end",
     {"--dump", "f.csv", "--settings"},
     Mode::UsageError,
     {},
     {},
     false,
     "--settings needs a value"},
    {"settings = nothing",
     {"--dump", "--settings=", "f.csv"},
     Mode::UsageError,
     {},
     {},
     false,
     "--settings needs a value"},
    {"settings empty",
     {"--dump", "--settings", "", "f.csv"},
     Mode::UsageError,
     {},
     {},
     false,
     "--settings needs a value"},
    {"settings before --",
     {"--dump", "--settings", "--", "f.csv"},
     Mode::UsageError,
     {},
     {},
     false,
     "--settings needs a value"},
    {"dump without files", {"--dump"}, Mode::UsageError, {}, {}, false, "--dump needs a FILE"},
    {"dump, only options",
     {"--dump", "--summary", "--settings", "my.ini"},
     Mode::UsageError,
     {},
     {},
     false,
     "--dump needs a FILE"},
    {"unknown long option",
     {"--dump", "--bogus", "f.csv"},
     Mode::UsageError,
     {},
     {},
     false,
     "unknown option --bogus"},
    {"unknown short option", {"-x"}, Mode::UsageError, {}, {}, false, "unknown option -x"},
    {"three dashes", {"---x"}, Mode::UsageError, {}, {}, false, "unknown option ---x"},
    {"no prefix matching", {"--dump", "--sum", "f"}, Mode::UsageError, {}, {}, false, "--sum"},
    {"case matters", {"--DUMP", "f"}, Mode::UsageError, {}, {}, false, "unknown option --DUMP"},
    {"flag with a value",
     {"--dump", "--summary=1", "f"},
     Mode::UsageError,
     {},
     {},
     false,
     "summary"},
    {"summary without dump",
     {"--summary", "folder"},
     Mode::UsageError,
     {},
     {},
     false,
     "--summary only goes with --dump"},
    {"settings of the viewer",
     {"folder", "--settings", "my.ini"},
     Mode::Viewer,
     {"folder"},
     "my.ini"},
    {"help after a folder", {"folder", "--help"}, Mode::Help},
    {"help beats an unknown option", {"--dump", "--bogus", "-h"}, Mode::Help},
    {"version anywhere", {"--dump", "f.csv", "--version"}, Mode::Version},
    {"the first of help and version", {"--version", "--help"}, Mode::Version},
    {"the first of help and version", {"-h", "--version"}, Mode::Help},
    {"options end at --",
     {"--dump", "--", "--summary", "-x", "--", "--help"},
     Mode::Dump,
     {"--summary", "-x", "--", "--help"}},
    {"names before and after --",
     {"a.csv", "--dump", "--", "-b.csv"},
     Mode::Dump,
     {"a.csv", "-b.csv"}},
    {"folder after --", {"--", "-folder"}, Mode::Viewer, {"-folder"}},
    {"metrics of a folder and a file",
     {"--metrics", "examples/datalog", "f.csv"},
     Mode::Metrics,
     {"examples/datalog", "f.csv"}},
    {"metrics as csv, options last",
     {"d", "--format", "csv", "--metrics", "--settings=my.ini"},
     Mode::Metrics,
     {"d"},
     "my.ini",
     false,
     "",
     true},
    {"metrics as jsonl", {"--metrics", "--format=jsonl", "d"}, Mode::Metrics, {"d"}},
    {"metrics without a path",
     {"--metrics", "--format", "csv"},
     Mode::UsageError,
     {},
     {},
     false,
     "--metrics needs a PATH"},
    {"unknown format",
     {"--metrics", "--format", "xml", "d"},
     Mode::UsageError,
     {},
     {},
     false,
     "--format is jsonl or csv, not xml"},
    {"format without metrics",
     {"--dump", "--format", "csv", "f"},
     Mode::UsageError,
     {},
     {},
     false,
     "--format only goes with --metrics"},
    {"summary is not a metrics option",
     {"--metrics", "--summary", "d"},
     Mode::UsageError,
     {},
     {},
     false,
     "--summary only goes with --dump"},
    {"two modes",
     {"--dump", "--metrics", "f"},
     Mode::UsageError,
     {},
     {},
     false,
     "cannot be combined"},
};

// An empty fixture: TestWithParam only supplies GetParam for the Means test over kCases.
class CommandLineTest : public ::testing::TestWithParam<Case> {};

// Parses the row's arguments and checks the mode first, then only the fields that mode fills.
TEST_P(CommandLineTest, Means) {
    const Case& c = GetParam();
    const CommandLine cl = ParseCommandLine(c.args);
    // ASSERT, so a wrong mode stops before the field checks. Streaming cl.error shows the parser's
    // message when a row expected success.
    ASSERT_EQ(cl.mode, c.mode) << cl.error;
    if (c.mode == Mode::UsageError) {
        // A substring match, so a row names only the telling part of the message; the row "flag
        // with a value" passes with any error that contains "summary".
        EXPECT_NE(cl.error.find(c.error), std::string::npos) << cl.error;
        // On a usage error no other field is checked.
        return;
    }
    EXPECT_EQ(cl.error, "");
    if (c.mode == Mode::Viewer) {
        // The viewer takes at most one name, into openPath, or "" with none, and leaves files
        // empty; "two folders" shows a second name is an error.
        EXPECT_EQ(cl.openPath, c.paths.empty() ? "" : c.paths[0]);
        EXPECT_TRUE(cl.files.empty());
    } else if (c.mode == Mode::Dump || c.mode == Mode::Metrics) {
        // Dump and Metrics keep their names in files, in the order given, whether they stood
        // before or after the mode flag; "names before and after --" gives {"a.csv", "-b.csv"}.
        EXPECT_EQ(cl.files, c.paths);
        EXPECT_EQ(cl.openPath, "");
    }
    // These three are checked in every mode that parsed, Help and Version included, where they
    // must stay at their defaults.
    EXPECT_EQ(cl.csv, c.csv);
    EXPECT_EQ(cl.settingsPath, c.settings);
    EXPECT_EQ(cl.summary, c.summary);
}

// The fourth argument names each generated test from its row.
INSTANTIATE_TEST_SUITE_P(Args, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             // The index prefix keeps the names unique, because two rows share the
                             // name "the first of help and version"; they become
                             // 26_the_first_of_help_and_version and
                             // 27_the_first_of_help_and_version.
                             std::string name = std::to_string(i.index) + "_";
                             for (char ch : std::string(i.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// For a case that expects a usage error: checks the error, and true.
bool IsExpectedError(const CommandLine& cl, const char* error) {
    // An empty expected error marks a row that should parse: false lets the caller go on to check
    // the parsed fields.
    if (*error == '\0') return false;
    // These EXPECTs only record a failure; the function still returns true, so the caller skips
    // the field checks for this row.
    EXPECT_EQ(cl.mode, Mode::UsageError);
    EXPECT_NE(cl.error.find(error), std::string::npos) << cl.error;
    return true;
}

// --render takes an output name, whose extension must be .png, .svg or .pdf in either case, and
// exactly one FILE. --size must be two positive whole numbers joined by x, and --time two numbers
// with MIN not above MAX.
TEST(CommandLine, RenderTakesOneFileAndItsPictureOptions) {
    struct RenderCase {
        std::vector<std::string> args;
        const char* error;  // part of the usage error; empty: parsed
        // Expected outPath; an error row leaves it empty and never reads it.
        std::string out = {};
        // nullopt: the row gives no --size, so the parse must leave size empty too.
        std::optional<PictureSize> size = std::nullopt;
        std::optional<TimeRangeArg> time = std::nullopt;
        bool fit = false;
    } cases[] = {
        {{"--render", "w.png", "f.csv"}, "", "w.png"},
        {{"f.csv", "--render=W.SVG"}, "", "W.SVG"},
        {{"--render", "w.pdf", "--size", "1600x900", "--time", "100,2500.5", "f.csv"},
         "",
         "w.pdf",
         PictureSize{1600, 900},
         TimeRangeArg{100, 2500.5}},
        {{"--render", "w.png", "--time=-50,20", "f.csv"}, "", "w.png", {}, TimeRangeArg{-50, 20}},
        {{"--render", "w.png", "--settings", "my.ini", "f.csv"}, "", "w.png"},
        {{"f.csv", "--fit", "--render", "w.png"}, "", "w.png", {}, {}, true},
        {{"--render", "w.png", "--fit", "--time", "1,2", "f.csv"},
         "--time and --fit cannot be combined"},
        {{"--time", "1,2", "--render", "w.png", "f.csv", "--fit"},
         "--time and --fit cannot be combined"},
        {{"--fit", "f.csv"}, "--fit only goes with --render"},
        {{"--render", "w.jpg", "f.csv"}, "writes .png, .svg or .pdf, not w.jpg"},
        {{"--render", "w.png"}, "--render needs a FILE"},
        {{"--render", "w.png", "a.csv", "b.csv"}, "one FILE, not b.csv"},
        {{"f.csv", "--render"}, "--render needs a value"},
        {{"--render", "w.png", "--size", "800", "f.csv"}, "--size is WxH"},
        {{"--render", "w.png", "--size", "0x600", "f.csv"}, "--size is WxH"},
        {{"--render", "w.png", "--size", "800x600px", "f.csv"}, "--size is WxH"},
        {{"--render", "w.png", "--time", "20,10", "f.csv"}, "--time is MIN,MAX"},
        {{"--render", "w.png", "--time", "1,x", "f.csv"}, "--time is MIN,MAX"},
        {{"--render", "w.png", "--time", "5", "f.csv"}, "--time is MIN,MAX"},
        {{"--size", "800x600", "f.csv"}, "--size only goes with --render"},
        {{"--dump", "--time", "1,2", "f.csv"}, "--time only goes with --render"},
        {{"--render", "w.png", "--dump", "f.csv"}, "cannot be combined"},
        {{"--render", "w.png", "--summary", "f.csv"}, "--summary only goes with --dump"},
    };
    for (const RenderCase& c : cases) {
        // Each failure reports the argument list of its row.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine cl = ParseCommandLine(c.args);
        // Error rows end here; the checks below are for rows that parse.
        if (IsExpectedError(cl, c.error)) continue;
        ASSERT_EQ(cl.mode, Mode::Render) << cl.error;
        // Every row that parses names f.csv as its one FILE.
        EXPECT_EQ(cl.files, std::vector<std::string>{"f.csv"});
        EXPECT_EQ(cl.outPath, c.out);
        // ASSERT before the dereferences below, so a missing size or time stops this row instead
        // of reading an empty optional.
        ASSERT_EQ(cl.size.has_value(), c.size.has_value());
        if (c.size) {
            EXPECT_EQ(cl.size->width, c.size->width);
            EXPECT_EQ(cl.size->height, c.size->height);
        }
        // "--time=-50,20" parses, since the = form joins a value that begins with a dash to its
        // option.
        ASSERT_EQ(cl.timeRange.has_value(), c.time.has_value());
        if (c.time) {
            EXPECT_EQ(cl.timeRange->min, c.time->min);
            EXPECT_EQ(cl.timeRange->max, c.time->max);
        }
        // --fit parses on its own, but with --time it is a usage error in either order.
        EXPECT_EQ(cl.fit, c.fit);
    }
}

// --report takes one .pdf name, in either case, and one or more PATHs; options of render, metrics
// and other modes are usage errors.
TEST(CommandLine, ReportTakesPathsAndAPdf) {
    const struct {
        std::vector<std::string> args;
        const char* error;  // empty: parses
        std::vector<std::string> files;
    } cases[] = {
        {{"--report", "r.pdf", "log", "w.csv"}, "", {"log", "w.csv"}},
        {{"log", "--report=R.PDF", "--settings", "my.ini"}, "", {"log"}},
        {{"--report", "r.pdf", "--", "-odd"}, "", {"-odd"}},
        {{"--report", "r.png", "log"}, "--report writes a .pdf file, not r.png", {}},
        {{"--report", "r.pdf"}, "--report needs a PATH", {}},
        {{"log", "--report"}, "--report needs a value", {}},
        {{"--report", "r.pdf", "--time", "1,2", "log"}, "--time only goes with --render", {}},
        {{"--report", "r.pdf", "--fit", "log"}, "--fit only goes with --render", {}},
        {{"--report", "r.pdf", "--format", "csv", "log"}, "--format only goes with --metrics", {}},
        {{"--report", "r.pdf", "--metrics", "log"}, "cannot be combined", {}},
    };
    // The same loop as for render; an error row's empty files are never read.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine cl = ParseCommandLine(c.args);
        if (IsExpectedError(cl, c.error)) continue;
        ASSERT_EQ(cl.mode, Mode::Report) << cl.error;
        EXPECT_EQ(cl.files, c.files);
        // Either spelling is accepted because one row writes the name in capitals.
        EXPECT_TRUE(cl.outPath == "r.pdf" || cl.outPath == "R.PDF") << cl.outPath;
    }
}

// --history takes no PATH. --store and --no-store go with --metrics, --store also with --history
// and --watch. --from and --to must be real days, so February 30 fails, and --from may equal but
// not pass --to.
TEST(CommandLine, HistoryAndTheStoreOptions) {
    const struct {
        std::vector<std::string> args;
        const char* error;  // empty: parses
        // Error rows keep this default, which the loop never reads because IsExpectedError skips
        // them.
        Mode mode = Mode::UsageError;
        // Expected storePath: nullopt when no --store is given; the value is kept as written.
        std::optional<std::string> store = {};
        bool noStore = false;
        std::optional<Day> from = {}, to = {};
        // The --folder pattern is kept as written, with its "*".
        std::optional<std::string> folder = {};
    } cases[] = {
        {{"--history"}, "", Mode::History, {}, false, {}, {}, {}},
        {{"--history", "--store", "w.sqlite", "--from", "2026-12-01", "--to=2026-12-31", "--folder",
          "/cell/*", "--format", "csv"},
         "",
         Mode::History,
         "w.sqlite",
         false,
         Day{2026, 12, 1},
         Day{2026, 12, 31},
         "/cell/*"},
        {{"--from", "2026-12-01", "--to", "2026-12-01", "--history"},
         "",
         Mode::History,
         {},
         false,
         Day{2026, 12, 1},
         Day{2026, 12, 1},
         {}},
        {{"--metrics", "--store", "w.sqlite", "d"},
         "",
         Mode::Metrics,
         "w.sqlite",
         false,
         {},
         {},
         {}},
        {{"--metrics", "--no-store", "d"}, "", Mode::Metrics, {}, true, {}, {}, {}},
        {{"--metrics", "--no-store", "--store", "w", "d"},
         "--store and --no-store cannot be combined"},
        {{"--history", "--no-store"}, "--no-store only goes with --metrics"},
        {{"--history", "--from", "2026-02-30"}, "--from is a day as YYYY-MM-DD, not 2026-02-30"},
        {{"--history", "--to", "1.12.2026"}, "--to is a day as YYYY-MM-DD, not 1.12.2026"},
        {{"--history", "--from", "2026-12-02", "--to", "2026-12-01"},
         "--from 2026-12-02 is after --to 2026-12-01"},
        {{"--history", "--store"}, "--store needs a value"},
        {{"--history", "d"}, "--history takes no PATH"},
        {{"--metrics", "--from", "2026-12-01", "d"}, "--from only goes with --history"},
        {{"--dump", "--store", "w", "f"}, "--store only goes with --metrics or --history"},
        {{"--history", "--metrics", "d"}, "cannot be combined"},
    };
    // Error rows stop at IsExpectedError; the rest check mode and each store and history field,
    // which --metrics leaves empty unless it was given.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine cl = ParseCommandLine(c.args);
        if (IsExpectedError(cl, c.error)) continue;
        ASSERT_EQ(cl.mode, c.mode) << cl.error;
        EXPECT_EQ(cl.storePath, c.store);
        EXPECT_EQ(cl.noStore, c.noStore);
        // Both sides are optional<Day>, so a row without --from must leave from empty.
        EXPECT_EQ(cl.from, c.from);
        EXPECT_EQ(cl.to, c.to);
        EXPECT_EQ(cl.folderPattern, c.folder);
    }
}

// The value after --teach is the .csv to write, checked in either case; every other name is an
// input FILE, and at least one is needed.
TEST(CommandLine, TeachTakesFilesAndACsv) {
    const struct {
        std::vector<std::string> args;
        const char* error;  // empty: parses
    } cases[] = {
        {{"--teach", "ref.csv", "a.csv", "b.csv"}, ""},
        {{"a.csv", "--teach=REF.CSV", "--settings", "my.ini", "b.csv"}, ""},
        {{"--teach", "ref.txt", "a.csv"}, "--teach writes a .csv file, not ref.txt"},
        {{"--teach", "ref.csv"}, "--teach needs a FILE"},
        {{"--teach", "ref.csv", "--format", "csv", "a.csv"}, "--format only goes with --metrics"},
        {{"--teach", "ref.csv", "--dump", "a.csv"}, "cannot be combined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine cl = ParseCommandLine(c.args);
        if (IsExpectedError(cl, c.error)) continue;
        ASSERT_EQ(cl.mode, Mode::Teach) << cl.error;
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(cl.files, (std::vector<std::string>{"a.csv", "b.csv"}));
        EXPECT_TRUE(cl.outPath == "ref.csv" || cl.outPath == "REF.CSV") << cl.outPath;
    }
}

// --watch follows one FOLDER. --settle is whole milliseconds from 1 to 3600000, both ends
// included, so 3600001, 0, -5 and "2s" all fail; --new-only and --settle belong to --watch only.
TEST(CommandLine, WatchTakesOneFolderAndItsOptions) {
    const struct {
        std::vector<std::string> args;
        const char* error;  // empty: parses
        bool newOnly = false;
        // Expected settleMs: nullopt when no --settle is given.
        std::optional<int> settle = {};
        bool csv = false;
        std::optional<std::string> store = {};
        bool noStore = false;
    } cases[] = {
        {{"--watch", "/mnt/cell3"}, ""},
        {{"/mnt/cell3", "--new-only", "--settle", "300", "--format=csv", "--watch"},
         "",
         true,
         300,
         true},
        {{"--watch", "--settle=3600000", "--store", "w.sqlite", "--", "/mnt/cell3"},
         "",
         false,
         3600000,
         false,
         "w.sqlite"},
        {{"--watch", "--no-store", "--settle", "1", "/mnt/cell3"}, "", false, 1, false, {}, true},
        {{"--watch"}, "--watch needs a FOLDER"},
        {{"--watch", "/mnt/cell3", "/mnt/cell4"}, "--watch follows one FOLDER, not /mnt/cell4"},
        {{"--watch", "--settle", "0", "d"}, "--settle is a time in ms from 1 to 3600000, not 0"},
        {{"--watch", "--settle", "3600001", "d"}, "--settle is a time in ms"},
        {{"--watch", "--settle", "2s", "d"}, "--settle is a time in ms from 1 to 3600000, not 2s"},
        {{"--watch", "--settle", "-5", "d"}, "--settle"},
        {{"--watch", "d", "--settle"}, "--settle needs a value"},
        {{"--watch", "--format", "xml", "d"}, "--format is jsonl or csv, not xml"},
        {{"--metrics", "--new-only", "d"}, "--new-only only goes with --watch"},
        {{"--metrics", "--settle", "300", "d"}, "--settle only goes with --watch"},
        {{"--new-only", "d"}, "--new-only only goes with --watch"},
        {{"--watch", "--summary", "d"}, "--summary only goes with --dump"},
        {{"--watch", "--metrics", "d"}, "cannot be combined"},
        {{"--watch", "--store", "w", "--no-store", "d"},
         "--store and --no-store cannot be combined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CommandLine cl = ParseCommandLine(c.args);
        if (IsExpectedError(cl, c.error)) continue;
        ASSERT_EQ(cl.mode, Mode::Watch) << cl.error;
        // Every row that parses names /mnt/cell3, which may also stand after "--".
        EXPECT_EQ(cl.files, std::vector<std::string>{"/mnt/cell3"});
        EXPECT_EQ(cl.newOnly, c.newOnly);
        EXPECT_EQ(cl.settleMs, c.settle);
        EXPECT_EQ(cl.csv, c.csv);
        EXPECT_EQ(cl.storePath, c.store);
        EXPECT_EQ(cl.noStore, c.noStore);
    }
}

// This overload takes argc and argv with the program name first, and skips that name.
TEST(CommandLine, FromArgvSkipsTheProgramName) {
    const char* argv[] = {"varmonix", "--dump", "f.csv"};
    const CommandLine cl = ParseCommandLine(3, argv);
    EXPECT_EQ(cl.mode, Mode::Dump);
    EXPECT_EQ(cl.files, std::vector<std::string>{"f.csv"});
    // With argc 1 nothing follows the program name, so the result matches the "nothing" row: the
    // viewer.
    EXPECT_EQ(ParseCommandLine(1, argv).mode, Mode::Viewer);
}

// AnswerWithText returns a status for the modes that only print: 0 for help and version, 2 for a
// usage error, whose message, a "(try --help)" hint and the synopsis go to err. For modes that run
// it returns nullopt and writes nothing.
TEST(CommandLine, AnswersOfTheModesThatOnlyPrint) {
    // The expected usage text, compared byte for byte with what goes to err.
    const std::string synopsis =
        "Usage: varmonix [--settings INI] [--lang ja|en] [FOLDER | FILE]\n"
        "       varmonix --dump [--settings INI] [--summary] [--] FILE...\n"
        "       varmonix --metrics [--settings INI] [--format jsonl|csv]\n"
        "                [--store FILE | --no-store] [--] PATH...\n"
        "       varmonix --render OUT [--settings INI] [--size WxH]\n"
        "                [--time MIN,MAX | --fit] FILE\n"
        "       varmonix --report OUT [--settings INI] [--] PATH...\n"
        "       varmonix --teach OUT [--settings INI] [--] FILE...\n"
        "       varmonix --history [--settings INI] [--store FILE] [--from DATE]\n"
        "                [--to DATE] [--folder PATTERN] [--format jsonl|csv]\n"
        "       varmonix --watch [--settings INI] [--format jsonl|csv] [--new-only]\n"
        "                [--settle MS] [--store FILE | --no-store] FOLDER\n"
        "       varmonix --help | --version\n";
    struct Answer {
        std::vector<std::string> args;
        // nullopt: the mode runs, so AnswerWithText prints nothing.
        std::optional<int> status;
        std::string out, err;
    } answers[] = {
        {{"--help"}, 0, HelpText(), ""},
        {{"--version"}, 0, "Varmonix Ver. 3.00\n", ""},
        {{"--bogus"}, 2, "", "varmonix: unknown option --bogus (try --help)\n" + synopsis},
        {{"folder"}, std::nullopt, "", ""},
        {{"--dump", "f.csv"}, std::nullopt, "", ""},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(::testing::PrintToString(a.args));
        std::ostringstream out, err;
        EXPECT_EQ(AnswerWithText(ParseCommandLine(a.args), out, err), a.status);
        EXPECT_EQ(out.str(), a.out);
        EXPECT_EQ(err.str(), a.err);
    }
}

// With badbit set on out, the help text cannot be written, and the status must be 1 instead of 0.
TEST(CommandLine, HelpThatCannotBeWrittenIsAFailure) {
    std::ostringstream out, err;
    out.setstate(std::ios::badbit);
    EXPECT_EQ(AnswerWithText(ParseCommandLine({"--help"}), out, err), 1);
}

TEST(CommandLine, ReadmeShowsTheUsageText) {
    // The README is looked for two levels above VX_TEST_DATA.
    const std::filesystem::path readme =
        std::filesystem::path(VX_TEST_DATA).parent_path().parent_path() / "README.md";
    // Binary mode keeps line endings as stored, so the byte-for-byte comparison below sees the
    // file as it is.
    std::ifstream in(readme, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const std::string open = "## Usage\n\n```\n";
    // The usage block is the first code fence right after the "## Usage" heading.
    const size_t start = text.find(open);
    ASSERT_NE(start, std::string::npos) << readme;
    const size_t from = start + open.size();
    // The search starts after the opening fence, so it finds the closing one.
    const size_t end = text.find("```\n", from);
    ASSERT_NE(end, std::string::npos);
    // The block must equal HelpText exactly, so changing the help text also means changing the
    // README.
    EXPECT_EQ(text.substr(from, end - from), HelpText());
}

TEST(CommandLine, ManualPageListsEveryOptionAndKey) {
    const std::filesystem::path page =
        std::filesystem::path(VX_TEST_DATA).parent_path().parent_path() / "packaging/varmonix.1";
    std::ifstream in(page, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // Read the page's dashes as a reader sees them.
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    // Every option the usage text names.
    const std::string usage = kUsageText;
    // Takes each "--" with the letters after it. The scan stops at a hyphen, so "--new-only" is
    // looked for as "--new", and a bare "[--]" gives just "--".
    for (size_t at = 0; (at = usage.find("--", at)) != std::string::npos;) {
        size_t end = at + 2;
        while (end < usage.size() && (std::isalpha(static_cast<unsigned char>(usage[end])) != 0))
            ++end;
        const std::string option = usage.substr(at, end - at);
        // A bare "--" has no name to look for and is skipped.
        if (option.size() > 2) {
            EXPECT_NE(text.find(option), std::string::npos) << option;
        }
        // The next search starts after this option's letters.
        at = end;
    }
    // Every key names an entry of its own: ".B A" or a list ".B Home, Esc".
    std::vector<std::string> listed;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 is a starts-with test: only lines that begin with ".B " list keys.
        if (line.rfind(".B ", 0) != 0) continue;
        std::string rest = line.substr(3);
        // Splits ".B Home, Esc" into "Home" and "Esc"; the last or only name is added after the
        // loop.
        for (size_t comma; (comma = rest.find(", ")) != std::string::npos;) {
            listed.push_back(rest.substr(0, comma));
            rest.erase(0, comma + 2);
        }
        listed.push_back(rest);
    }
    for (const ViewerKey& k : ViewerKeys())
        for (const char* key : k.keys) {
            // Null entries in keys are skipped; each other key name must match one listed name
            // exactly.
            if (!key) continue;
            EXPECT_NE(std::find(listed.begin(), listed.end(), key), listed.end()) << key;
        }
}

}  // namespace
}  // namespace vx
