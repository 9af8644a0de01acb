#pragma once
// What the viewer has open and shows, without any window: the data-log
// folder and its file list, the selected file, the drawn weld with its
// figures, the overlays, the measurement cursors and the time view. Each
// user action is one function that reports what changed, so that a window
// only has to redraw those parts.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/metrics.h"
#include "display/axes.h"
#include "display/loaded_wave.h"
#include "display/measure_cursors.h"
#include "display/time_view.h"
#include "session/reference_view.h"
#include "settings/weld_wave_setting.h"
#include "wavefile/navigation.h"
#include "wavefile/wave_csv.h"

namespace vx {

// What an action changed. Messages are text ids for a modal box, in order.
struct SessionChange {
    bool listChanged = false;       // folder, file list (and file count)
    bool selectionChanged = false;  // CsvFileNo
    bool waveChanged = false;       // another weld is drawn
    bool axesChanged = false;       // value axes, home time axis, scale labels
    bool viewChanged = false;       // the time range on screen
    bool cursorsChanged = false;    // cursor A or B
    bool figuresChanged = false;    // whole-weld or range figures
    bool judgedChanged = false;     // the reference, or the drawn weld's judgement
    bool overlaysChanged = false;   // overlay list or overlay waves
    bool overlayOff = false;        // a new folder switched the overlay off
    bool noticeChanged = false;     // whether the selected file is the drawn one
    std::vector<int> messages;

    SessionChange& operator|=(const SessionChange& o);
};

// The selected file could not be drawn: its name, and the drawn weld's (empty
// when none is drawn).
struct NotDrawnNotice {
    std::string selected;
    std::string drawn;
};

// Work a window does with a newly drawn weld while the session measures it.
// For a long file `beside` runs on a helper thread together with the
// figures and `here` on the calling thread, so that two cores share the
// work; otherwise both run on the calling thread. Either may be empty.
// They may keep the weld for as long as they draw it.
struct DrawWork {
    using Work = std::function<void(const std::shared_ptr<const LoadedWave>&)>;
    Work beside;
    Work here;
};

class ViewerSession {
  public:
    ViewerSession();

    // ---- state, as the main window names it
    const std::string& CsvFolder() const { return csvFolder_; }
    const std::vector<std::string>& CsvFileList() const { return csvFileList_; }
    int32_t CsvFileCount() const { return static_cast<int32_t>(csvFileList_.size()); }
    // 1-based position of the selected file; 0 before a folder is open.
    int32_t CsvFileNo() const { return csvFileNo_; }
    // The selected file's name; empty before a folder is open.
    std::string SelectedFileName() const;
    const WeldWaveSetting& WaveSetting() const { return waveSetting_; }
    const AnalysisParams& Analysis() const { return analysis_; }
    const std::array<int32_t, 10>& MultiNo() const { return multiNo_; }

    // The drawn weld: not loaded before a file is drawn. It stays when the
    // selected file cannot be read.
    const LoadedWave& Wave() const { return *wave_; }
    // The drawn weld's file name (no folder); empty before one is drawn.
    std::string DrawnFileName() const;
    uint64_t WavesDrawn() const { return wavesDrawn_; }
    const std::optional<WeldMetrics>& Metrics() const { return metrics_; }
    const std::optional<WeldMetrics>& RangeMetrics() const { return rangeMetrics_; }
    // The reference the drawn weld is judged against; null when none is in use.
    const Reference* ReferenceInUse() const { return reference_.get(); }
    // The drawn weld against that reference: its figures and its band as
    // drawn; empty without a reference or a weld that can be judged.
    const JudgedWave& Judged() const { return judged_; }
    // Set while the selected file is not the drawn one.
    const std::optional<NotDrawnNotice>& Notice() const { return notice_; }
    const LoadedWave& Overlay(int i) const { return overlays_[static_cast<size_t>(i)]; }

    const ChartAxes& Axes() const { return axes_; }  // time: the home axis
    const AxisSetupResult& AxisSetup() const { return axisSetup_; }
    const TimeView& View() const { return view_; }
    const MeasureCursors& Cursors() const { return cursors_; }
    // Between the cursors when both are set, else the visible time range.
    TimeSpan ExportRange() const;
    FileButtonState FileButtons() const { return FileButtonsFor(csvFileNo_, CsvFileCount()); }

    void SetDrawWork(DrawWork work) { draw_ = std::move(work); }
    // Each weld drawn from now on is shown fitted to its samples, as
    // FitToWave does; home stays the settings' time scale.
    void SetFitOnLoad(bool fit) { fitOnLoad_ = fit; }
    bool FitOnLoad() const { return fitOnLoad_; }

    // ---- actions
    // Back to no folder, no weld: the settings given, axes set up for them.
    SessionChange Reset(const WeldWaveSetting& setting, const AnalysisParams& params);
    // The captions the display-settings dialog shows for the scales.
    void SetScaleCaptions(const std::array<std::string, 4>& graph, const std::string& recommended);
    // Opens `path` as a data-log folder and draws its first file, or `select`
    // when the folder lists it. The open folder is scanned again only for a
    // name its list lacks. Messages 964 / 965 when there is nothing to open;
    // the previous folder then stays.
    SessionChange OpenFolder(const std::string& path, const std::string& select = {});
    // Selects file `fileNo` (1..CsvFileCount) and draws it when it can be read.
    SessionChange Select(int32_t fileNo);
    SessionChange Step(FileStep step);
    // Files that completed in the open folder and files that left it: the
    // list takes them in its order without drawing anything; the selection
    // stays on its file, or moves to the neighbour of a file that left.
    SessionChange FolderChanged(const std::vector<std::string>& added,
                                const std::vector<std::string>& removed);
    // Draws the selected file again (after a settings change).
    SessionChange LoadSelected();

    SessionChange SetCursor(Cursor c, double t);
    SessionChange ClearCursors();
    // Takes back the last cursor change (the click before a double click).
    SessionChange UndoCursor();

    SessionChange ZoomAt(double anchor, double factor);
    SessionChange ZoomAroundCentre(double factor);
    SessionChange PanByShare(double share);
    SessionChange ShowRange(TimeSpan r);
    SessionChange ZoomToBand(double a, double b);
    SessionChange GoHome();
    SessionChange FitToWave();

    // New display settings and overlay list, confirmed in the dialog: home
    // time scale, axes set up again, the selected file drawn again; the
    // overlays are read by LoadOverlays.
    SessionChange ApplySettings(const WeldWaveSetting& setting,
                                const std::array<int32_t, 10>& multiNo);
    // Reads the overlays of MultiNo, each into its slot, calling `loaded` after
    // each one read; slots that cannot be read stay empty.
    SessionChange LoadOverlays(const std::function<void(int slot)>& loaded = {});
    // The overlay's file numbers (0 ends the list).
    SessionChange SetOverlayList(const std::array<int32_t, 10>& multiNo);
    SessionChange SetAnalysis(const AnalysisParams& params);
    // Judges each weld drawn from now on, and the drawn one, against `ref`
    // (null: none).
    SessionChange SetReference(std::shared_ptr<const Reference> ref);

  private:
    // The drawn weld judged against the reference with `metrics`; nothing
    // without a reference.
    JudgedWave JudgeOf(const WeldMetrics& metrics) const;
    void JudgeDrawn();
    SessionChange SetupAxes();
    SessionChange TakeWave(LoadedWave wave);
    SessionChange UpdateRange();
    SessionChange ViewChange();
    void SwitchOverlayOff();

    std::string csvFolder_;
    std::vector<std::string> csvFileList_;
    int32_t csvFileNo_ = 0;
    WeldWaveSetting waveSetting_;
    AnalysisParams analysis_;
    std::array<int32_t, 10> multiNo_{};

    ChartAxes axes_;
    AxisSetupResult axisSetup_;
    TimeView view_;
    MeasureCursors cursors_;

    std::shared_ptr<LoadedWave> wave_ = std::make_shared<LoadedWave>();
    uint64_t wavesDrawn_ = 0;
    std::optional<WeldMetrics> metrics_;
    std::optional<WeldMetrics> rangeMetrics_;
    std::shared_ptr<const Reference> reference_;
    JudgedWave judged_;
    std::optional<NotDrawnNotice> notice_;
    std::array<LoadedWave, 10> overlays_;

    LineList lines_;  // scratch of the file reads
    DrawWork draw_;
    bool fitOnLoad_ = false;
};

}  // namespace vx
