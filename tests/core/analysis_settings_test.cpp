// Section ANALYSIS of the settings file.
#include "analysis/analysis_settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "settings/settings_file.h"
#include "settings_test_support.h"

namespace vx {
namespace {

using settings_test::ReadBytes;
using settings_test::RenameFails;
using settings_test::ScratchDir;
using settings_test::WriteBytes;

// Loading never creates the file, so the folder stays empty. A file that holds only another
// section also yields the defaults.
TEST(LoadAnalysisParams, MissingFileOrSectionGivesTheDefaults) {
    ScratchDir dir;
    EXPECT_EQ(LoadAnalysisParams(dir / "none.ini"), AnalysisParams{});
    EXPECT_EQ(dir.EntryCount(), 0u);  // nothing created
    WriteBytes(dir / "scale.ini", "[SCALE]\r\nCURRENT=0,300\r\n");
    EXPECT_EQ(LoadAnalysisParams(dir / "scale.ini"), AnalysisParams{});
}

// Each case writes one key alone. A value that is zero or negative (where zero is not allowed),
// has trailing text, is empty, infinite, nan, or overflows (1e999) falls back to that key's
// default. The defaults are arcThreshold 10, travelSpeed 0, efficiency 0.8, wireDiameter 0 and
// wireDensity 7.85.
TEST(LoadAnalysisParams, EachBadValueFallsBackOnItsOwn) {
    // One key at a time, with the value it gives.
    struct Case {
        const char* key;
        const char* text;
        // Selects the field this case sets, so one table covers all five keys.
        double AnalysisParams::*member;
        double want;
    } cases[] = {
        {"ARC_THRESHOLD", "25", &AnalysisParams::arcThreshold, 25},
        {"ARC_THRESHOLD", " 12.5 ", &AnalysisParams::arcThreshold, 12.5},  // trimmed by the INI
        {"arc_threshold", "\"7\"", &AnalysisParams::arcThreshold, 7},      // any case, quoted
        {"ARC_THRESHOLD", "0", &AnalysisParams::arcThreshold, 10},
        {"ARC_THRESHOLD", "-5", &AnalysisParams::arcThreshold, 10},
        {"ARC_THRESHOLD", "12A", &AnalysisParams::arcThreshold, 10},
        {"ARC_THRESHOLD", "", &AnalysisParams::arcThreshold, 10},
        {"ARC_THRESHOLD", "inf", &AnalysisParams::arcThreshold, 10},
        {"ARC_THRESHOLD", "nan", &AnalysisParams::arcThreshold, 10},
        {"ARC_THRESHOLD", "1e999", &AnalysisParams::arcThreshold, 10},
        {"TRAVEL_SPEED", "+450", &AnalysisParams::travelSpeed, 450},
        {"TRAVEL_SPEED", "0", &AnalysisParams::travelSpeed, 0},
        {"TRAVEL_SPEED", "-1", &AnalysisParams::travelSpeed, 0},
        {"TRAVEL_SPEED", "4,5", &AnalysisParams::travelSpeed, 0},  // '.' is the decimal mark
        {"EFFICIENCY", "1", &AnalysisParams::efficiency, 1},
        {"EFFICIENCY", "0.85", &AnalysisParams::efficiency, 0.85},
        {"EFFICIENCY", "0", &AnalysisParams::efficiency, 0.8},
        {"EFFICIENCY", "1.01", &AnalysisParams::efficiency, 0.8},
        {"WIRE_DIAMETER", "1.2", &AnalysisParams::wireDiameter, 1.2},
        {"WIRE_DIAMETER", "-0.1", &AnalysisParams::wireDiameter, 0},
        {"WIRE_DENSITY", "2.7", &AnalysisParams::wireDensity, 2.7},
        {"WIRE_DENSITY", "0", &AnalysisParams::wireDensity, 7.85},
        {"WIRE_DENSITY", "x", &AnalysisParams::wireDensity, 7.85},
    };
    // The file is rewritten for every case, so each load sees only that case's key.
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        WriteBytes(path, std::string("[ANALYSIS]\r\n") + c.key + "=" + c.text + "\r\n");
        const AnalysisParams got = LoadAnalysisParams(path);
        AnalysisParams want;
        // The expected value is the defaults with one member changed; comparing the whole struct
        // shows the other keys stayed at their defaults.
        want.*c.member = c.want;
        EXPECT_EQ(got, want);
    }
}

// The existing text uses CRLF, spaces around '=' and a quoted value. It must survive untouched
// while the new section is appended at the end with CRLF, its keys in a fixed order.
TEST(SaveAnalysisParams, WritesTheSectionAndLeavesTheRestByteForByte) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    const std::string before =
        "; comment\r\n[SCALE]\r\nCURRENT = 0,300\r\nTIME_R=0,5000\r\n\r\n[FORMAT]\r\n"
        "FORMAT_CHECK=\"Time[msec]\"\r\n";
    WriteBytes(path, before);
    // Read before saving so the scale and format settings can be compared after two saves.
    WeldWaveSetting scalesBefore;
    LoadWaveSetting(path, scalesBefore);

    AnalysisParams p;
    p.arcThreshold = 15;
    p.travelSpeed = 420.5;
    p.efficiency = 0.7;
    p.wireDiameter = 1.2;
    p.wireDensity = 7.85;
    SaveAnalysisParams(path, p);
    // Numbers are written in their shortest form, as in 15 rather than 15.0.
    EXPECT_EQ(ReadBytes(path), before +
                                   "[ANALYSIS]\r\nARC_THRESHOLD=15\r\nTRAVEL_SPEED=420.5\r\n"
                                   "EFFICIENCY=0.7\r\nWIRE_DIAMETER=1.2\r\nWIRE_DENSITY=7.85\r\n");
    EXPECT_EQ(LoadAnalysisParams(path), p);

    // A second save replaces the values in place.
    p.arcThreshold = 30;
    SaveAnalysisParams(path, p);
    EXPECT_EQ(LoadAnalysisParams(path), p);
    // The second save changes only ARC_THRESHOLD's value and adds no second section.
    EXPECT_EQ(ReadBytes(path), before +
                                   "[ANALYSIS]\r\nARC_THRESHOLD=30\r\nTRAVEL_SPEED=420.5\r\n"
                                   "EFFICIENCY=0.7\r\nWIRE_DIAMETER=1.2\r\nWIRE_DENSITY=7.85\r\n");
    WeldWaveSetting scalesAfter;
    LoadWaveSetting(path, scalesAfter);
    EXPECT_EQ(scalesAfter.Scale.Graph[kCurrent], scalesBefore.Scale.Graph[kCurrent]);
    EXPECT_EQ(scalesAfter.Format.Check, scalesBefore.Format.Check);
    EXPECT_EQ(dir.EntryCount(), 1u);  // no temporary file left
}

// A section followed by another keeps its place: the existing EFFICIENCY line is replaced, and the
// missing keys are added after it, before [SCALE], with the file's LF line ending.
TEST(SaveAnalysisParams, SectionInTheMiddleIsUpdatedWhereItIs) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    WriteBytes(path, "[ANALYSIS]\nEFFICIENCY=0.5\n[SCALE]\nCURRENT=0,300\n");
    AnalysisParams p;
    p.efficiency = 0.9;
    SaveAnalysisParams(path, p);
    EXPECT_EQ(ReadBytes(path),
              "[ANALYSIS]\nEFFICIENCY=0.9\nARC_THRESHOLD=10\nTRAVEL_SPEED=0\nWIRE_DIAMETER=0\n"
              "WIRE_DENSITY=7.85\n[SCALE]\nCURRENT=0,300\n");
}

// With the RenameFails operations passed in, the save throws SettingsWriteError. The old bytes
// stay as they were, and no extra file is left in the folder.
TEST(SaveAnalysisParams, AFailedSaveLeavesTheOldFile) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    const std::string old = "[ANALYSIS]\nARC_THRESHOLD=20\n";
    WriteBytes(path, old);
    AnalysisParams p;
    p.arcThreshold = 40;
    RenameFails ops;
    EXPECT_THROW(SaveAnalysisParams(path, p, ops), SettingsWriteError);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.EntryCount(), 1u);
}

// The bounds checked here are arcThreshold > 0, travelSpeed >= 0, efficiency in (0, 1],
// wireDiameter >= 0 and wireDensity > 0. An infinite value is also rejected, so the defaults
// themselves must pass.
TEST(AnalysisParamsValid, TheRangesOfTheKeys) {
    EXPECT_TRUE(AnalysisParamsValid(AnalysisParams{}));
    struct Case {
        double AnalysisParams::*member;
        double value;
        bool valid;
    } cases[] = {
        {&AnalysisParams::arcThreshold, 0.001, true},    {&AnalysisParams::arcThreshold, 0, false},
        {&AnalysisParams::travelSpeed, 0, true},         {&AnalysisParams::travelSpeed, -1, false},
        {&AnalysisParams::efficiency, 1, true},          {&AnalysisParams::efficiency, 0, false},
        {&AnalysisParams::wireDiameter, 0, true},        {&AnalysisParams::wireDiameter, -1, false},
        {&AnalysisParams::wireDensity, 0.5, true},       {&AnalysisParams::wireDensity, 0, false},
        {&AnalysisParams::travelSpeed, INFINITY, false},
    };
    for (const Case& c : cases) {
        AnalysisParams p;
        // Each case changes one member of the defaults, so the result depends on that value alone.
        p.*c.member = c.value;
        EXPECT_EQ(AnalysisParamsValid(p), c.valid) << c.value;
    }
}

}  // namespace
}  // namespace vx
