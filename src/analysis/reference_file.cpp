/*
 * Turns a Reference into the text of a reference file and back, and reads and writes the REFERENCE
 * section of the settings. ReferenceText writes the lines in the order Parser checks them: the
 * first line, '#' key lines, the header, then one row per grid point. Parser reads the text line
 * by line and throws ReferenceFileError with the path and line at the first line that breaks the
 * format. The settings side resolves FILE against the settings file's folder. LoadReferenceOf
 * turns a load failure into an error string instead of throwing.
 */
#include "analysis/reference_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "analysis/analysis_settings.h"
#include "common/atomic_file.h"
#include "common/encoding.h"
#include "common/number_text.h"
#include "settings/ini_profile.h"

namespace vx {
namespace {

// ReferenceText writes this line first, and Run refuses any file whose first line is not exactly
// this.
constexpr std::string_view kFirstLine = "# varmonix reference 1";
// Row reads the three cells of quantity q (mean, low, high) at columns 1+3q to 3+3q, so this order
// must match kQuantityNames.
constexpr std::string_view kHeader =
    "t_ms,current_mean,current_low,current_high,voltage_mean,voltage_low,voltage_high,"
    "wire_feed_mean,wire_feed_low,wire_feed_high";
// The index is the one used by Reference::band and Reference::tolerance; each tolerance key line
// is this name plus "_tol".
constexpr const char* kQuantityNames[3] = {"current", "voltage", "wire_feed"};
constexpr const char* kSection = "REFERENCE";
constexpr const char* kToleranceKeys[3] = {"CURRENT_TOL", "VOLTAGE_TOL", "WIRE_FEED_TOL"};

std::string ToleranceText(const Tolerance& t) {
    return ShortestText(t.absolute) + "," + ShortestText(t.relativePct);
}

// Every comma splits, with no quoting, and empty cells are kept: ",,," gives four empty cells and
// an empty line gives one.
std::vector<std::string_view> SplitCommas(std::string_view line) {
    std::vector<std::string_view> cells;
    size_t from = 0;
    for (;;) {
        const size_t comma = line.find(',', from);
        // When no comma is left, the length is npos, which takes the rest of the line.
        cells.push_back(line.substr(from, comma == std::string_view::npos ? comma : comma - from));
        if (comma == std::string_view::npos) return cells;
        from = comma + 1;
    }
}

// Holds views into `text` and a reference to `path`; both must outlive Run, and line_ is a view
// into text_.
class Parser {
  public:
    Parser(std::string_view text, const std::string& path) : text_(text), path_(path) {}

    // Later duplicate step, arc-time and tolerance keys overwrite earlier ones; each taught line
    // appends a name. The comment loop stops on the first non-'#' line it has already read, which
    // must then be the header. If the text ends inside the comments, line_ still holds the last
    // comment, so the header check fails on that line.
    Reference Run() {
        Reference ref;
        bool haveStep = false, haveArcTime = false;
        if (!NextLine() || line_ != kFirstLine)
            Fail("not a reference file (\"" + std::string(kFirstLine) + "\" expected)");
        while (NextLine() && line_.starts_with('#')) Comment(ref, haveStep, haveArcTime);
        if (!haveStep) Fail("no step_ms line before the header");
        if (!haveArcTime) Fail("no mean_arc_time_ms line before the header");
        if (line_ != kHeader) Fail("the header \"" + std::string(kHeader) + "\" expected");
        // Decided by the first row and enforced on every later row.
        std::array<bool, 3> present{};
        while (NextLine()) Row(ref, present);
        // A header with no rows after it is refused.
        if (ref.rows == 0) Fail("no grid rows");
        return ref;
    }

  private:
    // Before the first NextLine lineNo_ is 0, which would drop "line N" from the message.
    [[noreturn]] void Fail(const std::string& reason) const {
        // An empty file fails where its first line should be.
        throw ReferenceFileError(path_, std::max(lineNo_, 1), reason);
    }

    // False at the end of the text; a final line break makes no empty line.
    bool NextLine() {
        // "a\n" is one line but "a\n\n" is two, the second empty; a CR before the LF is dropped,
        // so CRLF files read the same.
        if (pos_ >= text_.size()) return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos) end = text_.size();
        line_ = text_.substr(pos_, end - pos_);
        if (line_.ends_with('\r')) line_.remove_suffix(1);
        pos_ = end + 1;
        ++lineNo_;
        return true;
    }

    double Number(std::string_view cell, const char* what) const {
        const std::optional<double> v = ParseAnalysisValue(cell);
        if (!v) Fail(std::string(what) + " is no number: \"" + std::string(cell) + "\"");
        return *v;
    }

    // The key runs from after "# " to the first colon, so a value may itself contain colons. Only
    // one space after the colon is dropped.
    void Comment(Reference& ref, bool& haveStep, bool& haveArcTime) {
        const size_t colon = line_.find(':');
        if (!line_.starts_with("# ") || colon == std::string_view::npos)
            Fail("\"# key: value\" expected");
        const std::string_view key = line_.substr(2, colon - 2);
        std::string_view value = line_.substr(colon + 1);
        if (value.starts_with(' ')) value.remove_prefix(1);
        if (key == "step_ms") {
            ref.stepMs = Number(value, "step_ms");
            if (!(ref.stepMs > 0)) Fail("step_ms must be above 0");
            haveStep = true;
        } else if (key == "mean_arc_time_ms") {
            ref.meanArcTimeMs = Number(value, "mean_arc_time_ms");
            haveArcTime = true;
        } else if (key == "taught") {
            // Parsing with exceptions off yields a discarded value on bad JSON, which is not a
            // string and so fails here. This reads back ReferenceText's JSON-quoted names, so
            // commas and colons in a name survive.
            const auto j = nlohmann::json::parse(value, nullptr, false);
            if (!j.is_string()) Fail("taught: a quoted file name expected");
            ref.taught.push_back(j.get<std::string>());
        } else {
            for (int q = 0; q < 3; ++q)
                if (key == std::string(kQuantityNames[q]) + "_tol") {
                    const std::optional<Tolerance> t = ParseTolerance(value);
                    if (!t) Fail(std::string(key) + ": two numbers \"A,R\" expected");
                    ref.tolerance[q] = *t;
                    // Returning skips the unknown-key failure below.
                    return;
                }
            Fail("unknown key \"" + std::string(key) + "\"");
        }
    }

    // A quantity is present when any of its three cells is non-empty in the first row. After that,
    // each row must have all three cells empty exactly when the quantity is absent.
    void Row(Reference& ref, std::array<bool, 3>& present) {
        const std::vector<std::string_view> cells = SplitCommas(line_);
        if (cells.size() != 10)
            Fail("10 fields expected, " + std::to_string(cells.size()) + " found");
        const double t = Number(cells[0], "t_ms");
        // Row r must be at r x stepMs, within a relative 1e-9 (an absolute 1e-9 below 1 ms). With
        // step 10, row 3 allows 30 ± 3e-8, and "30.1" fails with "where 30 is due".
        const double expected = static_cast<double>(ref.rows) * ref.stepMs;
        if (std::abs(t - expected) > 1e-9 * std::max(1.0, std::abs(expected)))
            Fail("t_ms " + std::string(cells[0]) + " where " + ShortestText(expected) + " is due");
        for (int q = 0; q < 3; ++q) {
            const std::string_view m = cells[1 + 3 * q], lo = cells[2 + 3 * q],
                                   hi = cells[3 + 3 * q];
            const bool empty = m.empty() && lo.empty() && hi.empty();
            if (ref.rows == 0) {
                present[q] = !empty;
                if (present[q]) ref.band[q].emplace();
            }
            if (empty != !present[q])
                Fail(std::string(kQuantityNames[q]) +
                     (present[q] ? " is missing in this row" : " appears in this row only"));
            if (!present[q]) continue;
            ReferenceBand& b = *ref.band[q];
            b.mean.push_back(Number(m, "a mean"));
            b.low.push_back(Number(lo, "a low value"));
            b.high.push_back(Number(hi, "a high value"));
            // Low equal to high is accepted; the mean is not checked against the band.
            if (b.low.back() > b.high.back())
                Fail(std::string(kQuantityNames[q]) + " low above high");
        }
        ++ref.rows;
    }

    std::string_view text_;
    const std::string& path_;
    size_t pos_ = 0;
    int lineNo_ = 0;
    std::string_view line_;
};

}  // namespace

// A line of 0 or less, as LoadReference passes when the file cannot be read, gives "<path>:
// <reason>".
ReferenceFileError::ReferenceFileError(const std::string& path, int line, const std::string& reason)
    : std::runtime_error(path + (line > 0 ? ": line " + std::to_string(line) : std::string()) +
                         ": " + reason),
      line_(line) {}

// An absent quantity becomes three empty cells, which Row reads back as absent. Each present band
// needs at least `rows` entries. Text made from a Reference with zero rows is refused by
// ParseReference.
std::string ReferenceText(const Reference& ref) {
    std::string s;
    s += kFirstLine;
    s += "\n";
    for (const std::string& f : ref.taught)
        s += "# taught: " + nlohmann::json(ToValidUtf8(f)).dump() + "\n";
    for (int q = 0; q < 3; ++q)
        s += std::string("# ") + kQuantityNames[q] + "_tol: " + ToleranceText(ref.tolerance[q]) +
             "\n";
    s += "# step_ms: " + ShortestText(ref.stepMs) + "\n";
    s += "# mean_arc_time_ms: " + ShortestText(ref.meanArcTimeMs) + "\n";
    s += kHeader;
    s += "\n";
    for (size_t r = 0; r < ref.rows; ++r) {
        // The same r x stepMs product Row checks t_ms against.
        s += ShortestText(static_cast<double>(r) * ref.stepMs);
        for (int q = 0; q < 3; ++q) {
            if (!ref.band[q]) {
                s += ",,,";
                continue;
            }
            const ReferenceBand& b = *ref.band[q];
            s += "," + ShortestText(b.mean[r]) + "," + ShortestText(b.low[r]) + "," +
                 ShortestText(b.high[r]);
        }
        s += "\n";
    }
    return s;
}

Reference ParseReference(std::string_view text, const std::string& path) {
    return Parser(text, path).Run();
}

// Binary mode keeps CR bytes, which NextLine strips, and the whole file is read before parsing.
Reference LoadReference(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReferenceFileError(path, 0, "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw ReferenceFileError(path, 0, "cannot be read");
    return ParseReference(text.str(), path);
}

void SaveReference(const std::string& path, const Reference& ref) {
    WriteFileAtomically(path, ReferenceText(ref));
}

// Splits at the first comma and trims spaces and tabs on both sides, so " 10 , 5" gives {10, 5}.
// Either number below 0, or a part that ParseAnalysisValue refuses, gives none.
std::optional<Tolerance> ParseTolerance(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    };
    const std::optional<double> a = ParseAnalysisValue(trim(text.substr(0, comma)));
    const std::optional<double> r = ParseAnalysisValue(trim(text.substr(comma + 1)));
    if (!a || !r || *a < 0 || *r < 0) return std::nullopt;
    return Tolerance{*a, *r};
}

// A bad tolerance value leaves its default without a warning; FILE is stored in CP932 and
// converted to UTF-8.
ReferenceSettings LoadReferenceSettings(const std::string& iniPath) {
    const IniFile ini = IniFile::Load(iniPath);
    ReferenceSettings s;
    if (const auto file = ini.Get(kSection, "FILE")) s.file = Cp932ToUtf8(*file);
    for (int q = 0; q < 3; ++q)
        if (const auto text = ini.Get(kSection, kToleranceKeys[q]))
            if (const auto t = ParseTolerance(*text)) s.tolerance[q] = *t;
    return s;
}

// A settings file "/cfg/a.ini" with FILE "../ref/x.csv" gives "/ref/x.csv"; an absolute FILE is
// returned as written.
std::string ReferencePath(const std::string& iniPath, const ReferenceSettings& s) {
    if (s.file.empty()) return {};
    const std::filesystem::path file(s.file);
    if (file.is_absolute()) return s.file;
    return (std::filesystem::path(iniPath).parent_path() / file).lexically_normal().string();
}

// No FILE leaves file, reference and error all empty. A file that fails to load gives an error
// string and no reference. Only ReferenceFileError is caught; errors from reading the settings
// propagate.
LoadedReference LoadReferenceOf(const std::string& iniPath) {
    LoadedReference r;
    r.file = ReferencePath(iniPath, LoadReferenceSettings(iniPath));
    if (!r.Set()) return r;
    try {
        r.reference = LoadReference(r.file);
    } catch (const ReferenceFileError& e) {
        r.error = e.what();
    }
    return r;
}

void SaveReferenceFile(const std::string& iniPath, const std::string& file) {
    IniFile ini = IniFile::Load(iniPath);
    // Converted back to CP932, the encoding LoadReferenceSettings reads it in; the tolerance keys
    // are not touched.
    ini.Set(kSection, "FILE", Utf8ToCp932(file));
    ini.SaveAtomically(iniPath);
}

}  // namespace vx
