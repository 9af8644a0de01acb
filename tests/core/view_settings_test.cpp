/*
 * Tests how view settings are saved to and loaded from the INI file, and how a saved window place
 * is fitted onto a screen. Saving adds only the keys that are set to the [VIEW] section, and every
 * other line keeps its exact bytes. Loading skips keys it cannot parse, so they keep their
 * defaults, and it ignores letter case and spaces. A save that fails throws SettingsWriteError and
 * leaves the file as it was.
 */
#include "settings/view_settings.h"

#include <gtest/gtest.h>

#include "settings/ini_profile.h"
#include "settings_test_support.h"

namespace vx {
namespace {

using settings_test::ReadBytes;
using settings_test::RenameFails;
using settings_test::ScratchDir;
using settings_test::WriteBytes;

// The new keys go after the existing LANGUAGE line and before [LIMITS], in the order WINDOW,
// MAXIMIZED, OVERVIEW, OVERVIEW_MAXIMIZED, OVERVIEW_COLUMNS, FIT_ON_LOAD, SHOW_REFERENCE. Flags
// are written as 1 or 0.
TEST(ViewSettings, WhatIsSavedLoadsBackAndTheOtherLinesStayByteForByte) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    const std::string before =
        "[SCALE]\r\nCURRENT=0,600\r\n[VIEW]\r\nLANGUAGE=ja\r\n[LIMITS]\r\nCURRENT_MEAN=180,260\r\n";
    WriteBytes(path, before);
    ViewSettings v;
    v.main = WindowPlace{10, 20, 1600, 1000, true};
    v.overview = WindowPlace{-5, 0, 1180, 820, false};
    v.overviewColumns = {60, 340, 80};
    v.fitOnLoad = true;
    v.showReference = false;
    SaveViewSettings(path, v);
    EXPECT_EQ(LoadViewSettings(path), v);
    EXPECT_EQ(ReadBytes(path),
              "[SCALE]\r\nCURRENT=0,600\r\n[VIEW]\r\nLANGUAGE=ja\r\nWINDOW=10,20,1600,1000\r\n"
              "MAXIMIZED=1\r\nOVERVIEW=-5,0,1180,820\r\nOVERVIEW_MAXIMIZED=0\r\n"
              "OVERVIEW_COLUMNS=60,340,80\r\nFIT_ON_LOAD=1\r\nSHOW_REFERENCE=0\r\n[LIMITS]"
              "\r\nCURRENT_MEAN=180,260\r\n");
}

// Only fitOnLoad is set here, so the existing WINDOW line stays untouched. Because there is no
// MAXIMIZED key, the loaded main place reads as not maximized.
TEST(ViewSettings, OnlyTheKeysGivenAreWritten) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    WriteBytes(path, "[VIEW]\r\nWINDOW=1,2,1000,700\r\n");
    ViewSettings fit;
    fit.fitOnLoad = false;
    SaveViewSettings(path, fit);
    EXPECT_EQ(ReadBytes(path), "[VIEW]\r\nWINDOW=1,2,1000,700\r\nFIT_ON_LOAD=0\r\n");
    const ViewSettings back = LoadViewSettings(path);
    ASSERT_TRUE(back.main);
    EXPECT_EQ(*back.main, (WindowPlace{1, 2, 1000, 700, false}));
    EXPECT_EQ(back.fitOnLoad, false);
}

TEST(ViewSettings, MissingOrMalformedKeysLeaveTheirDefaults) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    // A missing file gives all defaults and does not throw.
    EXPECT_EQ(LoadViewSettings(path), ViewSettings{});  // no file
    for (const char* text : {
             "[VIEW]\r\nWINDOW=1,2,3\r\n",             // too few
             "[VIEW]\r\nWINDOW=1,2,0,700\r\n",         // no width
             "[VIEW]\r\nWINDOW=1,2,x,700\r\n",         // not a number
             "[VIEW]\r\nWINDOW=1,2,900,700,5\r\n",     // too many
             "[VIEW]\r\nWINDOW=,,,\r\n",               // empty parts
             "[VIEW]\r\nWINDOW=1,2,99999999999,7\r\n"  // out of range
         }) {
        WriteBytes(path, text);
        EXPECT_FALSE(LoadViewSettings(path).main) << text;
    }
    // One bad entry such as -1 empties the whole column list. A value of "yes" is not read as a
    // flag, so fitOnLoad keeps its default of false.
    WriteBytes(path, "[VIEW]\r\nOVERVIEW_COLUMNS=60,-1,80\r\nFIT_ON_LOAD=yes\r\n");
    const ViewSettings v = LoadViewSettings(path);
    EXPECT_TRUE(v.overviewColumns.empty());
    EXPECT_EQ(v.fitOnLoad, false);
    // Section and key names match whatever their case, and spaces around the values are ignored.
    WriteBytes(path, "[view]\r\nwindow = 5, 6, 1200, 800 \r\nfit_on_load=1\r\n");
    const ViewSettings cased = LoadViewSettings(path);
    ASSERT_TRUE(cased.main);
    EXPECT_EQ(*cased.main, (WindowPlace{5, 6, 1200, 800, false}));
    EXPECT_EQ(cased.fitOnLoad, true);
}

TEST(ViewSettings, AFailedSaveLeavesTheFileAsItWas) {
    ScratchDir dir;
    const std::string path = dir / "Varmonix.ini";
    WriteBytes(path, "[VIEW]\r\nLANGUAGE=en\r\n");
    // Passing ops into the save makes it throw. The check after that requires the old bytes to
    // still be there.
    RenameFails ops;
    ViewSettings v;
    v.main = WindowPlace{0, 0, 1000, 700, false};
    EXPECT_THROW(SaveViewSettings(path, v, ops), SettingsWriteError);
    EXPECT_EQ(ReadBytes(path), "[VIEW]\r\nLANGUAGE=en\r\n");
}

TEST(ClipToScreen, MovesAndShrinksAsLittleAsNeeded) {
    const WindowPlace screen{0, 0, 1920, 1050};
    struct Case {
        WindowPlace saved, want;
    } cases[] = {
        {{100, 50, 1200, 800}, {100, 50, 1200, 800}},     // on the screen: kept
        {{1500, 900, 1200, 800}, {720, 250, 1200, 800}},  // off the right and bottom: moved in
        {{-300, -40, 1200, 800}, {0, 0, 1200, 800}},      // off the left and top
        {{0, 0, 2500, 1500}, {0, 0, 1920, 1050}},         // larger than the screen: shrunk
        {{10, 10, 500, 300}, {10, 10, 951, 663}},         // below the minimum: grown
        {{3000, 2000, 1000, 700, true}, {920, 350, 1000, 700, true}},  // state kept
    };
    // The last two numbers are the smallest width and height allowed. For example, 1500 + 1200
    // goes past 1920, so x moves to 1920 − 1200 = 720, and y moves to 1050 − 800 = 250. A window
    // of 500×300 grows to 951×663 and keeps its corner.
    for (const Case& c : cases) EXPECT_EQ(ClipToScreen(c.saved, screen, 951, 663), c.want);
    // A screen smaller than the window's minimum: its top left corner.
    EXPECT_EQ(ClipToScreen({50, 50, 1200, 800}, {0, 0, 800, 600}, 951, 663),
              (WindowPlace{0, 0, 951, 663}));
    // A second screen to the right of the first.
    EXPECT_EQ(ClipToScreen({2000, 100, 1200, 800}, {1920, 0, 1280, 1024}, 951, 663),
              (WindowPlace{2000, 100, 1200, 800}));
}

}  // namespace
}  // namespace vx
