/*
 * Tests for loading and saving a settings file: the min/max scale of each graph, the FORMAT_CHECK
 * list and the splitting of that list by ParseFormatCheck. Each test makes its own ScratchDir and
 * writes raw bytes into it with WriteBytes. It then calls LoadWaveSetting into a WeldWaveSetting,
 * and sometimes SaveWaveSetting, and checks either the fields or the exact bytes read back. A save
 * is expected to change or add only scale keys and to keep every other line. Expected texts go
 * through Utf8ToCp932, because loaded names are compared in CP932.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/encoding.h"
#include "settings_test_support.h"

namespace vx {
namespace {

using settings_test::ReadBytes;
using settings_test::RenameFails;
using settings_test::ScratchDir;
using settings_test::WriteBytes;

// The exact bytes a save writes when no file existed. There is only a SCALE section, with the four
// graph keys and then the four _R keys, each at min 0 and its default max, with LF line ends and
// no FORMAT section.
const char* const kDefaultFile =
    "[SCALE]\nCURRENT=0,600\nVOLTAGE=0,100\nWIRESPEED=0,100\nTIME=0,10000\n"
    "CURRENT_R=0,600\nVOLTAGE_R=0,100\nWIRESPEED_R=0,100\nTIME_R=0,10000\n";

// Builds a CP932 list from UTF-8 literals so it can be compared with the result of
// ParseFormatCheck on a loaded value.
std::vector<std::string> Cp932List(std::initializer_list<const char*> utf8) {
    std::vector<std::string> v;
    for (const char* s : utf8) v.push_back(Utf8ToCp932(s));
    return v;
}

TEST(LoadWaveSetting, MissingFileGivesEveryDefaultAndCreatesNothing) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    WeldWaveSetting s;
    // The third field is preset, and so are the Multi fields below, to show that loading touches
    // only Min and Max of each graph.
    for (auto& g : s.Scale.Graph) g = {7, 8, "cap"};
    for (auto& g : s.Scale.GraphRecom) g = {7, 8, "rec"};
    s.Multi.Enabled = true;
    s.Multi.SepText = "1-3";
    LoadWaveSetting(path, s);

    // The default maxima by graph index, which are also the maxima that appear in kDefaultFile.
    const int32_t max[4] = {600, 100, 100, 10000};
    for (int k = 0; k < 4; ++k) {
        // Min and Max fall back to the defaults, but the preset third field survives the load.
        EXPECT_EQ(s.Scale.Graph[k], (GraphInfo{0, max[k], "cap"})) << k;
        EXPECT_EQ(s.Scale.GraphRecom[k], (GraphInfo{0, max[k], "rec"})) << k;
    }
    EXPECT_EQ(s.Format.Check, Utf8ToCp932("時間[msec],Time[msec]"));
    EXPECT_EQ(ParseFormatCheck(s.Format.Check), Cp932List({"時間[msec]", "Time[msec]"}));
    EXPECT_TRUE(s.Multi.Enabled);
    EXPECT_EQ(s.Multi.SepText, "1-3");
    // Loading a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// One key line under a [Scale] section, which array and index it fills, and the Min and Max
// expected after loading it.
struct ScaleCase {
    const char* line;
    bool recom;
    int index;
    int32_t min, max;
};

TEST(LoadWaveSetting, EachPartOfAScaleFallsBackOnItsOwn) {
    // Min and max are parsed on their own, and a missing or unparsable part takes its default. For
    // example, "+5,1.5" keeps 5 but rejects 1.5, so max stays 600. 2147483648 is out of int32
    // range and becomes 0, while -2147483648 still fits. A third field is ignored, quotes are
    // stripped, and keys match in any case. A min above its max is kept as written.
    const ScaleCase cases[] = {
        {"CURRENT=250", false, kCurrent, 250, 600},
        {"CURRENT=,400", false, kCurrent, 0, 400},
        {"CURRENT=abc,xyz", false, kCurrent, 0, 600},
        {"CURRENT=10,20,30", false, kCurrent, 10, 20},
        {"CURRENT=\"100,200\"", false, kCurrent, 100, 200},
        {"CURRENT=+5,1.5", false, kCurrent, 5, 600},
        {"CURRENT=1, 2", false, kCurrent, 1, 2},
        {"current=0,300", false, kCurrent, 0, 300},
        {"TIME=500,100", false, kTime, 500, 100},
        {"TIME=2147483648,-2147483648", false, kTime, 0, -2147483647 - 1},
        {"VOLTAGE=-50,100", false, kVoltage, -50, 100},
        {"WireSpeed_R=5,50", true, kWireSpeed, 5, 50},
        {"TIME_R=", true, kTime, 0, 10000},
    };
    for (const ScaleCase& c : cases) {
        // A fresh folder per case keeps an earlier case's file from being read.
        ScratchDir dir;
        WriteBytes(dir / "Varmonix.ini", std::string("[Scale]\n") + c.line + "\n");
        WeldWaveSetting s;
        LoadWaveSetting(dir / "Varmonix.ini", s);
        // recom selects the array filled by the _R keys.
        const GraphInfo& g = c.recom ? s.Scale.GraphRecom[c.index] : s.Scale.Graph[c.index];
        EXPECT_EQ(g.Min, c.min) << c.line;
        EXPECT_EQ(g.Max, c.max) << c.line;
    }
}

TEST(SaveWaveSetting, NoFileGivesTheEightKeys) {
    ScratchDir dir;
    WeldWaveSetting s;
    LoadWaveSetting(dir / "Varmonix.ini", s);
    SaveWaveSetting(dir / "Varmonix.ini", s);
    // Loading a missing file and then saving gives exactly the default bytes.
    EXPECT_EQ(ReadBytes(dir / "Varmonix.ini"), kDefaultFile);
}

TEST(SaveWaveSetting, FirstSaveCompletesTheFileAndLeavesTheRestAlone) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    WriteBytes(
        path,
        "; scales\r\n[SCALE]\r\ncurrent=-50,600\r\nVOLTAGE=0,100\r\nWIRESPEED=0,100\r\n"
        "TIME=500,100\r\n\r\n[FORMAT]\r\nFORMAT_CHECK=\"Time [msec]\"\r\n[Other]\r\nKey = v \r\n");
    // The saved text must keep the comment, the CRLF ends, the lower-case key "current", the blank
    // line and the other sections. Only the VOLTAGE value changes. The four missing _R keys are
    // added after the last SCALE key, in CRLF, ahead of the blank line.
    WeldWaveSetting s;
    LoadWaveSetting(path, s);
    // TIME=500,100 is written back unchanged even though its min exceeds its max.
    s.Scale.Graph[kVoltage] = {5, 50, ""};
    SaveWaveSetting(path, s);
    EXPECT_EQ(ReadBytes(path),
              "; scales\r\n[SCALE]\r\ncurrent=-50,600\r\nVOLTAGE=5,50\r\nWIRESPEED=0,100\r\n"
              "TIME=500,100\r\nCURRENT_R=0,600\r\nVOLTAGE_R=0,100\r\nWIRESPEED_R=0,100\r\n"
              "TIME_R=0,10000\r\n\r\n[FORMAT]\r\nFORMAT_CHECK=\"Time [msec]\"\r\n[Other]\r\nKey = "
              "v \r\n");
}

TEST(SaveWaveSetting, WhatIsSavedLoadsBack) {
    ScratchDir dir;
    WeldWaveSetting s;
    for (int k = 0; k < 4; ++k) {
        // Negative minima and INT32_MAX maxima, with empty third fields, check that the written
        // numbers read back exactly at the edges of the range.
        s.Scale.Graph[k] = {-k - 1, 1000 * k + 7, ""};
        s.Scale.GraphRecom[k] = {k, 2147483647, ""};
    }
    SaveWaveSetting(dir / "Varmonix.ini", s);
    WeldWaveSetting back;
    LoadWaveSetting(dir / "Varmonix.ini", back);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(back.Scale.Graph[k], s.Scale.Graph[k]) << k;
        EXPECT_EQ(back.Scale.GraphRecom[k], s.Scale.GraphRecom[k]) << k;
    }
}

TEST(SaveWaveSetting, AFailedSaveChangesNothingAndNamesTheFile) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    const std::string old = "[SCALE]\nCURRENT=0,300\n";
    WriteBytes(path, old);
    WeldWaveSetting s;
    LoadWaveSetting(path, s);
    s.Scale.Graph[kCurrent].Max = 400;
    // Only the final rename fails, with EACCES, as in a folder that cannot be written.
    RenameFails ops;
    try {
        SaveWaveSetting(path, s, ops);
        // Reached only if the save returned without throwing.
        ADD_FAILURE() << "no error";
    } catch (const SettingsWriteError& e) {
        // The message is the path, a fixed text, a line break and the system text for EACCES.
        EXPECT_EQ(std::string(e.what()), path + " に書き込めません\n" + std::strerror(EACCES));
    }
    EXPECT_EQ(ReadBytes(path), old);
    // One entry means no temporary file was left beside the old one.
    EXPECT_EQ(dir.EntryCount(), 1u);
}

struct FormatCase {
    const char* fileLine;  // nullptr: no FORMAT section
    const char* check;     // UTF-8
    std::vector<const char*> entries;
};

TEST(LoadWaveSetting, FormatCheckQuotingAtBothLevels) {
    // Quotes are handled at two levels. Loading strips one pair of outer quotes from the INI
    // value, so "Time [msec]" loads bare and then splits at the space. Doubled outer quotes leave
    // one pair, which ParseFormatCheck treats as a single quoted entry. An empty value gives no
    // entries, and a missing section gives the default.
    const FormatCase cases[] = {
        {"FORMAT_CHECK=Time[msec]", "Time[msec]", {"Time[msec]"}},
        {"FORMAT_CHECK=\"Time [msec]\"", "Time [msec]", {"Time", "[msec]"}},
        {"FORMAT_CHECK=Time [msec]", "Time [msec]", {"Time", "[msec]"}},
        {"FORMAT_CHECK=\"\"Time [msec]\"\"", "\"Time [msec]\"", {"Time [msec]"}},
        {"format_check=a,", "a,", {"a", ""}},
        {"FORMAT_CHECK=", "", {}},
        {nullptr, "時間[msec],Time[msec]", {"時間[msec]", "Time[msec]"}},
    };
    for (const FormatCase& c : cases) {
        ScratchDir dir;
        std::string text = "[SCALE]\nCURRENT=0,600\n";
        // The section is written as "[Format]" to check that section names match in any case.
        if (c.fileLine) text += std::string("[Format]\n") + c.fileLine + "\n";
        WriteBytes(dir / "Varmonix.ini", text);
        WeldWaveSetting s;
        LoadWaveSetting(dir / "Varmonix.ini", s);
        EXPECT_EQ(s.Format.Check, Utf8ToCp932(c.check)) << text;
        std::vector<std::string> want;
        for (const char* e : c.entries) want.push_back(Utf8ToCp932(e));
        EXPECT_EQ(ParseFormatCheck(s.Format.Check), want) << text;
    }
}

TEST(ParseFormatCheck, SplitsTheCommaList) {
    struct Case {
        std::string value;
        std::vector<std::string> want;
    } cases[] = {
        {"", {}},
        {"Time[msec]", {"Time[msec]"}},
        {"\"Time [msec]\"", {"Time [msec]"}},
        {"Time [msec]", {"Time", "[msec]"}},
        {" a , b ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"a, ", {"a"}},
        {",", {"", ""}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"a,b\" ,c", {"a,b", "c"}},
        {"\"abc", {"abc"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"a\tb\x01"
         "c",
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFormatCheck(c.value), c.want) << c.value;
}

TEST(LoadWaveSetting, SettingsFileInCp932OrUtf8GivesCp932Names) {
    // The same settings saved as CP932, as UTF-8 and as UTF-8 with a BOM, all from the folder
    // named by VX_TEST_DATA, must load to identical CP932 values.
    for (const char* name : {"settings_cp932.ini", "settings_utf8.ini", "settings_utf8_bom.ini"}) {
        WeldWaveSetting s;
        LoadWaveSetting(std::string(VX_TEST_DATA) + "/" + name, s);
        EXPECT_EQ(s.Format.Check, Utf8ToCp932("時間[msec],\"経過 時間[msec]\"")) << name;
        EXPECT_EQ(ParseFormatCheck(s.Format.Check), Cp932List({"時間[msec]", "経過 時間[msec]"}))
            << name;
        EXPECT_EQ(s.Scale.Graph[kCurrent], (GraphInfo{0, 400, ""})) << name;
    }
}

}  // namespace
}  // namespace vx
