// The viewer session without a window: opening folders, stepping through
// them, an unreadable file, cursors and zoom, as the main window drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "analysis/reference.h"
#include "app/viewer_keys.h"
#include "common/text_table.h"
#include "session/viewer_session.h"
#include "settings/settings_file.h"
#include "wave_test_files.h"

namespace vx {
namespace {

using test::TempFolder;

// 501 samples 10 ms apart from `start` ms: current 100 + i / 10, voltage
// 20 + (i mod 7), wire feed 5.
std::string Weld(double start, int samples = 501) {
    std::string out = "Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]\r\n";
    char line[96];
    for (int i = 0; i < samples; ++i) {
        std::snprintf(line, sizeof line, "%.0f,%g,%d,5\r\n", start + 10.0 * i, 100.0 + i / 10.0,
                      20 + i % 7);
        out += line;
    }
    return out;
}

std::string Name(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.csv", n);
    return name;
}

// A session as the window starts it, with the settings' time scale 0..10000 ms.
struct Viewer {
    TempFolder tmp;
    ViewerSession s;
    explicit Viewer(int welds = 3) {
        WeldWaveSetting setting;
        LoadWaveSetting(tmp / "none.ini", setting);
        setting.Scale.Graph[kTime] = {0, 10000, {}};
        s.Reset(setting, AnalysisParams{});
        for (int n = 1; n <= welds; ++n) tmp.Write(Name(n), Weld(1000.0 * n));
    }
    SessionChange Open() { return s.OpenFolder(tmp.path()); }
    double DrawnStart() const { return s.Wave().samples.t.front(); }
};

void ExpectSpan(const TimeSpan& got, const TimeSpan& want) {
    EXPECT_NEAR(got.lo, want.lo, 1e-6);
    EXPECT_NEAR(got.hi, want.hi, 1e-6);
}

TEST(ViewerSession, OpenListsTheFolderAndDrawsTheFirstWeld) {
    Viewer v;
    EXPECT_EQ(v.s.CsvFileNo(), 0);
    EXPECT_EQ(v.s.FileButtons().combo, false);
    const SessionChange c = v.Open();
    EXPECT_TRUE(c.listChanged && c.selectionChanged && c.waveChanged && c.figuresChanged);
    EXPECT_TRUE(c.messages.empty());
    EXPECT_EQ(v.s.CsvFolder(), v.tmp.path());
    EXPECT_EQ(v.s.CsvFileCount(), 3);
    EXPECT_EQ(v.s.CsvFileNo(), 1);
    EXPECT_EQ(v.s.DrawnFileName(), "000001.csv");
    EXPECT_EQ(v.DrawnStart(), 1000.0);
    EXPECT_EQ(v.s.WavesDrawn(), 1u);
    ASSERT_TRUE(v.s.Metrics());
    EXPECT_EQ(v.s.Metrics()->count, 501u);
    EXPECT_FALSE(v.s.Notice());
}

TEST(ViewerSession, StepsMoveTheSelectionAndStopAtTheEnds) {
    Viewer v;
    v.Open();
    // As the page keys of the window: each step, the file selected after it.
    const struct {
        FileStep step;
        int fileNo;
        bool drawn;  // a file was drawn by the step
    } steps[] = {
        {FileStep::Prev, 1, false},  // at the first file: nothing
        {FileStep::First, 1, false}, {FileStep::Next, 2, true},
        {FileStep::Next, 3, true},   {FileStep::Next, 3, false},  // at the last file: nothing
        {FileStep::Last, 3, false},  {FileStep::Prev, 2, true},
        {FileStep::First, 1, true},  {FileStep::Last, 3, true},
    };
    for (const auto& st : steps) {
        const uint64_t before = v.s.WavesDrawn();
        const SessionChange c = v.s.Step(st.step);
        EXPECT_EQ(v.s.CsvFileNo(), st.fileNo);
        EXPECT_EQ(c.waveChanged, st.drawn);
        EXPECT_EQ(v.s.WavesDrawn(), before + (st.drawn ? 1 : 0));
        EXPECT_EQ(v.DrawnStart(), 1000.0 * st.fileNo);  // that weld drawn
    }
    // A pick in the list draws that file; the buttons follow the selection.
    v.s.Select(2);
    EXPECT_EQ(v.DrawnStart(), 2000.0);
    const FileButtonState b = v.s.FileButtons();
    EXPECT_TRUE(b.rewdPrev && b.nextFfwd && b.combo);
    EXPECT_FALSE(v.s.Select(0).selectionChanged);
    EXPECT_FALSE(v.s.Select(4).selectionChanged);
    EXPECT_EQ(v.s.CsvFileNo(), 2);
}

TEST(ViewerSession, FailedOpensKeepThePreviousFolder) {
    Viewer v;
    v.Open();
    v.s.Step(FileStep::Next);
    TempFolder none, bad;
    none.Write("readme.txt", "x");
    bad.Write("x.csv", "Zeit[msec],a,b,c\r\n");
    const struct {
        std::string path;
        int message;
    } cases[] = {
        {none.path(), kTextFileOpenFailed},
        {bad.path(), kTextNoFilesInFolder},
        {none / "missing", kTextFileOpenFailed},
    };
    for (const auto& c : cases) {
        const SessionChange ch = v.s.OpenFolder(c.path);
        EXPECT_EQ(ch.messages, std::vector<int>{c.message}) << c.path;
        EXPECT_FALSE(ch.listChanged || ch.selectionChanged || ch.waveChanged);
        EXPECT_EQ(v.s.CsvFolder(), v.tmp.path());
        EXPECT_EQ(v.s.CsvFileCount(), 3);
        EXPECT_EQ(v.s.CsvFileNo(), 2);
        EXPECT_EQ(v.DrawnStart(), 2000.0);
    }
}

TEST(ViewerSession, TheOpenFolderIsScannedAgainOnlyForANameItLacks) {
    Viewer v;
    v.Open();
    v.s.Step(FileStep::Next);
    v.tmp.Write(Name(4), Weld(4000));
    const SessionChange again = v.s.OpenFolder(v.tmp.path());
    EXPECT_FALSE(again.listChanged || again.waveChanged);
    EXPECT_EQ(v.s.CsvFileCount(), 3);
    EXPECT_EQ(v.s.CsvFileNo(), 2);
    // A listed file of the open folder: selected without a scan.
    v.s.OpenFolder(v.tmp.path(), Name(3));
    EXPECT_EQ(v.s.CsvFileCount(), 3);
    EXPECT_EQ(v.s.CsvFileNo(), 3);
    // One the list lacks: the folder is read again and the file drawn.
    const SessionChange added = v.s.OpenFolder(v.tmp.path(), Name(4));
    EXPECT_TRUE(added.listChanged);
    EXPECT_EQ(v.s.CsvFileCount(), 4);
    EXPECT_EQ(v.s.CsvFileNo(), 4);
    EXPECT_EQ(v.DrawnStart(), 4000.0);
}

TEST(ViewerSession, CursorsGiveRangeFiguresAndKeepTheWholeWeldsFigures) {
    Viewer v;
    v.Open();
    const WeldMetrics whole = *v.s.Metrics();
    enum What { A, B, Clear, Undo };
    const struct {
        What what;
        double t;
        std::optional<double> a, b;
        bool range;
    } steps[] = {
        {A, 2000.7, 2000, std::nullopt, false},  // whole ms, one cursor is no range
        {B, 3500.2, 2000, 3500, true},
        {B, 1500, 2000, 1500, true},  // either order
        {Undo, 0, 2000, 3500, true},  // the change before it taken back
        {Clear, 0, std::nullopt, std::nullopt, false},
        {A, NAN, std::nullopt, std::nullopt, false},  // no time, no cursor
    };
    for (const auto& st : steps) {
        SessionChange c;
        switch (st.what) {
            case A:
                c = v.s.SetCursor(Cursor::A, st.t);
                break;
            case B:
                c = v.s.SetCursor(Cursor::B, st.t);
                break;
            case Clear:
                c = v.s.ClearCursors();
                break;
            case Undo:
                c = v.s.UndoCursor();
                break;
        }
        EXPECT_EQ(v.s.Cursors().A(), st.a);
        EXPECT_EQ(v.s.Cursors().B(), st.b);
        EXPECT_EQ(v.s.RangeMetrics().has_value(), st.range);
        EXPECT_FALSE(c.waveChanged);
        // Cursor moves leave the whole weld's figures as they were.
        EXPECT_EQ(v.s.Metrics()->count, whole.count);
    }
    v.s.SetCursor(Cursor::A, 2000);
    v.s.SetCursor(Cursor::B, 3500);
    // Samples 100..250 of weld 1 lie in 2000..3500.
    EXPECT_EQ(v.s.RangeMetrics()->count, 151u);
    ExpectSpan(v.s.ExportRange(), {2000, 3500});
    // The cursors stay at their times over a step; the range follows the weld.
    v.s.Step(FileStep::Next);
    EXPECT_EQ(*v.s.Cursors().A(), 2000);
    EXPECT_EQ(v.s.RangeMetrics()->count, 151u);  // weld 2 starts at 2000: samples 0..150
}

TEST(ViewerSession, ZoomAndPanAsTheKeysDoThem) {
    Viewer v;
    v.Open();
    EXPECT_FALSE(v.s.View().Zoomed());
    ExpectSpan(v.s.View().Range(), {0, 10000});
    enum What { In, Out, Left, Right, Home, Fit };
    const struct {
        What what;
        TimeSpan want;
    } steps[] = {
        {In, {2500, 7500}},   {Right, {3000, 8000}}, {Left, {2500, 7500}},
        {Left, {2000, 7000}}, {Out, {0, 10000}},  // -500 .. 9500 slides in at 0
        {Fit, {900, 6100}},                       // weld 1 runs 1000..6000 ms
        {Home, {0, 10000}},
    };
    for (const auto& st : steps) {
        SessionChange c;
        switch (st.what) {
            case In:
                c = v.s.ZoomAroundCentre(kKeyZoomIn);
                break;
            case Out:
                c = v.s.ZoomAroundCentre(1 / kKeyZoomIn);
                break;
            case Left:
                c = v.s.PanByShare(-kKeyPanShare);
                break;
            case Right:
                c = v.s.PanByShare(kKeyPanShare);
                break;
            case Home:
                c = v.s.GoHome();
                break;
            case Fit:
                c = v.s.FitToWave();
                break;
        }
        EXPECT_TRUE(c.viewChanged);
        ExpectSpan(v.s.View().Range(), st.want);
    }
    EXPECT_FALSE(v.s.View().Zoomed());

    // The wheel keeps the time under the mouse; the zoom outlives a step.
    v.s.ZoomAt(2500, 0.8);
    ExpectSpan(v.s.View().Range(), {500, 8500});
    v.s.Step(FileStep::Next);
    ExpectSpan(v.s.View().Range(), {500, 8500});
    // A band, and the limits of 10 ms at the least.
    v.s.ZoomToBand(4000, 3000);
    ExpectSpan(v.s.View().Range(), {3000, 4000});
    v.s.ZoomToBand(3000, 3002);
    EXPECT_NEAR(v.s.View().Range().Width(), 10, 1e-6);
    // A new folder and new settings start at home.
    v.s.ZoomToBand(3000, 4000);
    TempFolder other;
    other.Write(Name(1), Weld(0));
    v.s.OpenFolder(other.path());
    EXPECT_FALSE(v.s.View().Zoomed());
    v.s.ZoomToBand(3000, 4000);
    v.s.ApplySettings(v.s.WaveSetting(), v.s.MultiNo());
    EXPECT_FALSE(v.s.View().Zoomed());
}

TEST(ViewerSession, AnUnreadableFileIsSelectedAndTheDrawnWeldIsNamed) {
    Viewer v(5);
    SessionChange c = v.Open();
    c = v.s.Select(4);
    ASSERT_EQ(v.s.DrawnFileName(), "000004.csv");
    v.s.SetCursor(Cursor::A, 4500);
    v.s.SetCursor(Cursor::B, 5500);
    v.s.ZoomToBand(4000, 6000);
    ASSERT_EQ(std::remove((v.tmp / Name(5)).c_str()), 0);

    c = v.s.Step(FileStep::Next);
    // The selection moves; the drawing, its figures and the view stay.
    EXPECT_TRUE(c.selectionChanged && c.noticeChanged);
    EXPECT_FALSE(c.waveChanged || c.axesChanged || c.figuresChanged);
    EXPECT_TRUE(c.messages.empty());  // said in the window, not in a box
    EXPECT_EQ(v.s.CsvFileNo(), 5);
    EXPECT_EQ(v.s.SelectedFileName(), "000005.csv");
    EXPECT_EQ(v.s.DrawnFileName(), "000004.csv");
    EXPECT_EQ(v.DrawnStart(), 4000.0);
    ASSERT_TRUE(v.s.Notice());
    EXPECT_EQ(v.s.Notice()->selected, "000005.csv");
    EXPECT_EQ(v.s.Notice()->drawn, "000004.csv");
    ASSERT_TRUE(v.s.RangeMetrics());
    EXPECT_EQ(v.s.RangeMetrics()->count, 101u);  // of weld 4
    ExpectSpan(v.s.View().Range(), {4000, 6000});
    // The buttons follow the selection: the last file is selected.
    EXPECT_FALSE(v.s.FileButtons().nextFfwd);

    // Cursors and zoom go on working on the drawn weld.
    v.s.SetCursor(Cursor::B, 5000);
    EXPECT_EQ(v.s.RangeMetrics()->count, 51u);
    v.s.GoHome();
    ExpectSpan(v.s.View().Range(), {0, 10000});
    ASSERT_TRUE(v.s.Notice());

    // Back on a readable file the notice goes.
    c = v.s.Step(FileStep::Prev);
    EXPECT_TRUE(c.waveChanged && c.noticeChanged);
    EXPECT_FALSE(v.s.Notice());
    EXPECT_EQ(v.s.DrawnFileName(), "000004.csv");
}

TEST(ViewerSession, DrawWorkSeesEachNewWeldAndTheFiguresMatch) {
    Viewer v;
    std::vector<std::string> beside, here;
    v.s.SetDrawWork({[&](const std::shared_ptr<const LoadedWave>& w) { beside.push_back(w->path); },
                     [&](const std::shared_ptr<const LoadedWave>& w) { here.push_back(w->path); }});
    v.Open();
    v.s.Step(FileStep::Next);
    v.s.SetCursor(Cursor::A, 3000);  // no new weld, no drawing
    ASSERT_EQ(here.size(), 2u);
    EXPECT_EQ(beside, here);
    EXPECT_EQ(here[1], v.tmp / Name(2));
    const WeldMetrics want = ComputeMetrics(v.s.Wave().samples, v.s.Wave().layout, v.s.Analysis());
    EXPECT_EQ(v.s.Metrics()->count, want.count);
    EXPECT_EQ(v.s.Metrics()->arc->timeMs, want.arc->timeMs);
}

// A long weld's figures and judgement are made beside the window's work, on
// the other core: the same as made here afterwards.
TEST(ViewerSession, ALongWeldIsMeasuredAndJudgedBesideTheDrawing) {
    Viewer v(1);
    v.tmp.Write(Name(2), Weld(0, 150000));
    v.Open();
    const WeldCurves first{"1", &v.s.Wave().samples, v.s.Wave().layout, &*v.s.Metrics()};
    v.s.SetReference(std::make_shared<const Reference>(Teach({first}, kDefaultTolerances)));
    std::vector<std::string> beside;
    v.s.SetDrawWork(
        {[&](const std::shared_ptr<const LoadedWave>& w) { beside.push_back(w->path); }, {}});
    v.s.Select(2);
    ASSERT_EQ(v.s.Wave().size(), 150000u);
    EXPECT_EQ(beside, std::vector<std::string>{v.tmp / Name(2)});
    const WeldMetrics want = ComputeMetrics(v.s.Wave().samples, v.s.Wave().layout, v.s.Analysis());
    EXPECT_EQ(v.s.Metrics()->arc->timeMs, want.arc->timeMs);
    EXPECT_EQ(v.s.Metrics()->quantity[kCurrent]->mean, want.quantity[kCurrent]->mean);
    ASSERT_TRUE(v.s.Judged().judgement);
    const std::optional<ReferenceJudgement> judged =
        Judge(*v.s.ReferenceInUse(), WeldCurves{"2", &v.s.Wave().samples, v.s.Wave().layout, &want},
              v.s.Analysis());
    ASSERT_TRUE(judged);
    // The weld runs far past the taught five seconds: outside there.
    EXPECT_GT(judged->quantity[kCurrent]->outsidePct, 90);
    EXPECT_EQ(v.s.Judged().judgement->quantity[kCurrent]->outsidePct,
              judged->quantity[kCurrent]->outsidePct);
    EXPECT_EQ(v.s.Judged().bands.size(), 3u);
}

TEST(ViewerSession, AnalysisChangesRecomputeBothFigures) {
    Viewer v;
    v.Open();
    v.s.SetCursor(Cursor::A, 1000);
    v.s.SetCursor(Cursor::B, 6000);
    AnalysisParams p;
    p.arcThreshold = 140;  // current passes 140 A at sample 400
    const SessionChange c = v.s.SetAnalysis(p);
    EXPECT_TRUE(c.figuresChanged);
    const WeldMetrics want = ComputeMetrics(v.s.Wave().samples, v.s.Wave().layout, p);
    EXPECT_EQ(v.s.Metrics()->arc->timeMs, want.arc->timeMs);
    const WeldMetrics range =
        ComputeMetrics(v.s.Wave().samples, v.s.Wave().layout, p, TimeRange{1000, 6000});
    EXPECT_EQ(v.s.RangeMetrics()->arc->timeMs, range.arc->timeMs);
    EXPECT_NE(v.s.RangeMetrics()->arc->timeMs,
              ComputeMetrics(v.s.Wave().samples, v.s.Wave().layout, AnalysisParams{},
                             TimeRange{1000, 6000})
                  .arc->timeMs);
}

TEST(ViewerSession, TheJudgementChangesWithTheReferenceTheWeldAndTheAnalysisNotTheCursors) {
    Viewer v;
    v.Open();
    const WeldCurves drawn{"1", &v.s.Wave().samples, v.s.Wave().layout, &*v.s.Metrics()};
    auto ref = std::make_shared<const Reference>(Teach({drawn}, kDefaultTolerances));
    EXPECT_FALSE(v.s.Judged().judgement);

    const SessionChange set = v.s.SetReference(ref);
    EXPECT_TRUE(set.judgedChanged);
    ASSERT_TRUE(v.s.Judged().judgement);
    EXPECT_EQ(v.s.Judged().judgement->quantity[kCurrent]->outsidePct, 0);
    // A cursor's range leaves the whole weld's judgement and band alone.
    SessionChange cursor = v.s.SetCursor(Cursor::A, 2000);
    cursor |= v.s.SetCursor(Cursor::B, 4000);
    EXPECT_TRUE(cursor.figuresChanged);
    EXPECT_FALSE(cursor.judgedChanged);

    // Weld 2 is the same weld a second later: aligned on its arc start, it
    // lies in the band as well.
    const SessionChange step = v.s.Select(2);
    EXPECT_TRUE(step.judgedChanged);
    ASSERT_TRUE(v.s.Judged().judgement);
    EXPECT_EQ(v.s.Judged().judgement->quantity[kCurrent]->outsidePct, 0);
    AnalysisParams p;
    p.arcThreshold = 140;  // the arc now starts 3.9 s later: the currents differ
    EXPECT_TRUE(v.s.SetAnalysis(p).judgedChanged);
    ASSERT_TRUE(v.s.Judged().judgement);
    EXPECT_GT(v.s.Judged().judgement->quantity[kCurrent]->outsidePct, 0);
    EXPECT_TRUE(v.s.SetReference(nullptr).judgedChanged);
    EXPECT_FALSE(v.s.Judged().judgement);
    EXPECT_TRUE(v.s.Judged().bands.empty());
}

TEST(ViewerSession, OverlaysAreReadIntoTheirSlotsAndSwitchedOffByAFolder) {
    Viewer v(4);
    v.Open();
    WeldWaveSetting s = v.s.WaveSetting();
    s.Multi.Enabled = true;
    std::array<int32_t, 10> list{};
    list[0] = 2;
    list[1] = 9;  // past the folder's files
    list[2] = 4;
    v.s.ApplySettings(s, list);
    std::vector<int> loaded;
    v.s.LoadOverlays([&](int slot) { loaded.push_back(slot); });
    EXPECT_EQ(loaded, (std::vector<int>{0, 2}));
    EXPECT_TRUE(v.s.Overlay(0).readable);
    EXPECT_FALSE(v.s.Overlay(1).readable);
    EXPECT_EQ(v.s.Overlay(2).samples.t.front(), 4000.0);

    TempFolder other;
    other.Write(Name(1), Weld(0));
    const SessionChange c = v.s.OpenFolder(other.path());
    EXPECT_TRUE(c.overlayOff);
    EXPECT_FALSE(v.s.WaveSetting().Multi.Enabled);
    EXPECT_EQ(v.s.MultiNo(), list);  // the numbers stay for the dialog
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(ViewerSession, FilesArrivingAndLeavingKeepTheSelectionAndTheDrawnWeld) {
    Viewer v(4);
    v.Open();
    v.s.Select(3);
    const uint64_t drawn = v.s.WavesDrawn();
    const TimeSpan view = v.s.View().Range();
    // Files arrive: after the selection, before it, and one already listed.
    SessionChange c = v.s.FolderChanged({Name(9), Name(0), Name(2)}, {});
    EXPECT_TRUE(c.listChanged);
    EXPECT_FALSE(c.waveChanged);
    EXPECT_EQ(v.s.CsvFileList(),
              (std::vector<std::string>{Name(0), Name(1), Name(2), Name(3), Name(4), Name(9)}));
    EXPECT_EQ(v.s.SelectedFileName(), Name(3));  // its number moved from 3 to 4
    EXPECT_EQ(v.s.CsvFileNo(), 4);
    EXPECT_EQ(v.s.WavesDrawn(), drawn);
    ExpectSpan(v.s.View().Range(), view);
    // The drawn file leaves: the selection goes to its neighbour, the weld stays drawn.
    c = v.s.FolderChanged({}, {Name(3), Name(0)});
    EXPECT_TRUE(c.listChanged);
    EXPECT_EQ(v.s.SelectedFileName(), Name(4));
    EXPECT_EQ(v.s.DrawnFileName(), Name(3));
    EXPECT_EQ(v.DrawnStart(), 3000.0);
    // The last file leaves while selected: the new last one.
    v.s.Select(4);
    EXPECT_EQ(v.s.SelectedFileName(), Name(9));
    v.s.FolderChanged({}, {Name(9)});
    EXPECT_EQ(v.s.SelectedFileName(), Name(4));
    // Nothing new: nothing changes.
    EXPECT_FALSE(v.s.FolderChanged({Name(1)}, {Name(77)}).listChanged);
    // All go.
    v.s.FolderChanged({}, {Name(1), Name(2), Name(4)});
    EXPECT_EQ(v.s.CsvFileCount(), 0);
    EXPECT_EQ(v.s.CsvFileNo(), 0);
    EXPECT_TRUE(v.s.Wave().loaded);
}

}  // namespace
}  // namespace vx
