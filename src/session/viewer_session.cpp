/*
 * Carries out the viewer's actions on the session state and reports each one as a SessionChange
 * whose flags tell a window what to redraw. Opening, selecting or stepping to a file goes through
 * LoadSelected, which reads it and hands a readable weld to TakeWave. TakeWave installs the weld,
 * takes its axes as home and makes its figures and judgement, on a second thread for long files
 * while the window fills its traces. Cursor actions recompute the range figures through
 * UpdateRange. View actions only move the TimeView. Folder changes merge names into the list in
 * FileNameLess order and keep the selection on its file.
 */
#include "session/viewer_session.h"

#include <algorithm>
#include <future>
#include <set>
#include <utility>

#include "common/text_table.h"
#include "display/trace_map.h"
#include "settings/settings_file.h"
#include "wavefile/folder_scan.h"
#include "wavefile/overlay_file.h"

namespace vx {

namespace {

// Below this a second thread costs more than it saves.
constexpr size_t kParallelFillSamples = 100000;

// The text after the last '/', or the whole path when there is none: "logs/w1.csv" gives "w1.csv".
std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Flags are ORed, and messages are appended in order, so a change built from several steps keeps
// every message in the order it arose.
SessionChange& SessionChange::operator|=(const SessionChange& o) {
    listChanged |= o.listChanged;
    selectionChanged |= o.selectionChanged;
    waveChanged |= o.waveChanged;
    axesChanged |= o.axesChanged;
    viewChanged |= o.viewChanged;
    cursorsChanged |= o.cursorsChanged;
    figuresChanged |= o.figuresChanged;
    judgedChanged |= o.judgedChanged;
    overlaysChanged |= o.overlaysChanged;
    overlayOff |= o.overlayOff;
    noticeChanged |= o.noticeChanged;
    messages.insert(messages.end(), o.messages.begin(), o.messages.end());
    return *this;
}

ViewerSession::ViewerSession() = default;

std::string ViewerSession::SelectedFileName() const {
    // csvFileNo_ is 1-based; 0 or a number past the list gives an empty name.
    if (csvFileNo_ < 1 || csvFileNo_ > CsvFileCount()) return {};
    return csvFileList_[static_cast<size_t>(csvFileNo_ - 1)];
}

std::string ViewerSession::DrawnFileName() const {
    return wave_->loaded ? BaseName(wave_->path) : std::string();
}

TimeSpan ViewerSession::ExportRange() const {
    if (const std::optional<TimeSpan> r = cursors_.Range()) return *r;
    return view_.Range();
}

// GoHome comes before SetupAxes, which takes the view's home as the settings' time axis; SetupAxes
// sets the axes and view flags, and every other flag is set here.
SessionChange ViewerSession::Reset(const WeldWaveSetting& setting, const AnalysisParams& params) {
    csvFolder_.clear();
    csvFileList_.clear();
    csvFileNo_ = 0;
    waveSetting_ = setting;
    analysis_ = params;
    multiNo_.fill(0);
    // A new empty weld rather than a reset of the old one, so wave_ is never null and holders of
    // the previous weld keep theirs.
    wave_ = std::make_shared<LoadedWave>();
    overlays_.fill(LoadedWave{});
    metrics_.reset();
    rangeMetrics_.reset();
    judged_ = {};
    notice_.reset();
    cursors_.Clear();
    view_.GoHome();
    SessionChange c = SetupAxes();
    c.listChanged = c.selectionChanged = c.waveChanged = c.cursorsChanged = c.figuresChanged =
        c.judgedChanged = c.overlaysChanged = c.noticeChanged = true;
    return c;
}

void ViewerSession::SetScaleCaptions(const std::array<std::string, 4>& graph,
                                     const std::string& recommended) {
    for (int k = 0; k < 4; ++k) {
        waveSetting_.Scale.Graph[k].Caption = graph[static_cast<size_t>(k)];
        waveSetting_.Scale.GraphRecom[k].Caption = recommended;
    }
}

SessionChange ViewerSession::SetupAxes() {
    // The set-up works on the settings' time axis; a zoom stays on top of it.
    axes_.time = view_.Home();
    // The namespace-qualified call reaches the free set-up function, not this member. Its time
    // axis becomes home, and a refused time axis adds the graph-failed message.
    axisSetup_ = vx::SetupAxes(waveSetting_, wave_->layout, axes_.time, axes_.left, axes_.right);
    view_.SetHome(axes_.time);
    SessionChange c;
    c.axesChanged = c.viewChanged = true;
    if (axisSetup_.timeRefused) c.messages.push_back(kTextGraphFailed);
    return c;
}

SessionChange ViewerSession::OpenFolder(const std::string& path, const std::string& select) {
    // The open folder is rescanned only when `select` names a file its list lacks, so a newly
    // completed file can still be found.
    if (path == csvFolder_) {
        if (select.empty()) return {};  // the open folder is not scanned again
        const auto it = std::find(csvFileList_.begin(), csvFileList_.end(), select);
        if (it != csvFileList_.end())
            return Select(static_cast<int32_t>(it - csvFileList_.begin()) + 1);
    }
    FolderScanResult scan = ScanCsvFolder(path, ParseFormatCheck(waveSetting_.Format.Check));
    SessionChange c;
    // The list is only taken on success: the previous folder stays usable.
    if (!scan.ok) {
        c.messages.push_back(kTextFileOpenFailed);
        return c;
    }
    if (scan.names.empty()) {
        c.messages.push_back(kTextNoFilesInFolder);
        return c;
    }
    csvFileList_ = std::move(scan.names);
    // A `select` that is empty or not listed selects file 1.
    const auto chosen = std::find(csvFileList_.begin(), csvFileList_.end(), select);
    csvFileNo_ =
        chosen == csvFileList_.end() ? 1 : static_cast<int32_t>(chosen - csvFileList_.begin()) + 1;
    csvFolder_ = path;
    SwitchOverlayOff();
    view_.GoHome();  // a new folder starts at the settings' time scale
    c.listChanged = c.selectionChanged = c.overlayOff = c.viewChanged = true;
    c |= LoadSelected();
    return c;
}

void ViewerSession::SwitchOverlayOff() {
    // The overlay waves stay read; only the switch and its choice go.
    waveSetting_.Multi.Enabled = false;
    waveSetting_.Multi.SelMode = 0;
    waveSetting_.Multi.RangeText.clear();
    waveSetting_.Multi.SepText.clear();
}

SessionChange ViewerSession::Select(int32_t fileNo) {
    if (fileNo < 1 || fileNo > CsvFileCount()) return {};
    SessionChange c;
    // The flag reports only a new number, but the file is read again even when the number is
    // unchanged.
    c.selectionChanged = fileNo != csvFileNo_;
    csvFileNo_ = fileNo;
    c |= LoadSelected();
    return c;
}

SessionChange ViewerSession::FolderChanged(const std::vector<std::string>& added,
                                           const std::vector<std::string>& removed) {
    if (csvFolder_.empty() || (added.empty() && removed.empty())) return {};
    const std::string selected = SelectedFileName();
    const int32_t selectedNo = csvFileNo_;
    std::vector<std::string> list;
    list.reserve(csvFileList_.size() + added.size());
    // Both steps rely on the kept names being in FileNameLess order: binary_search finds added
    // names already listed, and inplace_merge joins the two sorted runs.
    const std::set<std::string> gone(removed.begin(), removed.end());
    for (const std::string& name : csvFileList_)
        if (!gone.count(name)) list.push_back(name);
    const size_t kept = list.size();
    for (const std::string& name : added)
        if (!std::binary_search(list.begin(), list.begin() + static_cast<ptrdiff_t>(kept), name,
                                FileNameLess))
            list.push_back(name);
    // New names mostly sort last; merge them in, in the viewer's order.
    std::sort(list.begin() + static_cast<ptrdiff_t>(kept), list.end(), FileNameLess);
    // Removes an added name given twice; it compares with ==, not with FileNameLess.
    list.erase(std::unique(list.begin() + static_cast<ptrdiff_t>(kept), list.end()), list.end());
    std::inplace_merge(list.begin(), list.begin() + static_cast<ptrdiff_t>(kept), list.end(),
                       FileNameLess);
    // An unchanged list reports nothing.
    if (list == csvFileList_) return {};
    csvFileList_ = std::move(list);

    SessionChange c;
    c.listChanged = true;
    // The selection stays on its file; when that file went, on its neighbour
    // (the drawn weld stays drawn).
    const auto at =
        std::lower_bound(csvFileList_.begin(), csvFileList_.end(), selected, FileNameLess);
    // Example: list a,b,c with b selected (2); b leaves, so the list is a,c and lower_bound finds
    // c, giving 2. If c was selected and leaves, `at` is the end, giving 3, clamped to the count
    // 2. No selection before, or an empty list, gives 0.
    int32_t no = 0;
    if (!selected.empty() && at != csvFileList_.end() && *at == selected)
        no = static_cast<int32_t>(at - csvFileList_.begin()) + 1;
    else if (!csvFileList_.empty() && selectedNo > 0)
        no = std::min<int32_t>(static_cast<int32_t>(at - csvFileList_.begin()) + 1, CsvFileCount());
    // Set whenever the list changed, since the same file may now sit at another number.
    c.selectionChanged = true;
    csvFileNo_ = no;
    return c;
}

SessionChange ViewerSession::Step(FileStep step) {
    // A target of 0 means no move, and nothing changes.
    const int32_t target = FileStepTarget(step, csvFileNo_, CsvFileCount());
    return target == 0 ? SessionChange{} : Select(target);
}

SessionChange ViewerSession::LoadSelected() {
    const std::string name = SelectedFileName();
    if (name.empty()) return {};
    LoadedWave wave = LoadWave(JoinPath(csvFolder_, name), waveSetting_, axes_, lines_);
    SessionChange c;
    // A readable weld reports only what TakeWave reports.
    if (wave.loaded) return TakeWave(std::move(wave));
    // A file that cannot be read or has no proper header leaves the display
    // as it was; the selection has moved all the same.
    notice_ = NotDrawnNotice{name, DrawnFileName()};
    c.noticeChanged = true;
    return c;
}

SessionChange ViewerSession::TakeWave(LoadedWave wave) {
    SessionChange c;
    c.waveChanged = c.axesChanged = c.viewChanged = c.figuresChanged = c.judgedChanged = true;
    // Reported only when a notice was showing and is now cleared.
    c.noticeChanged = notice_.has_value();
    notice_.reset();
    wave_ = std::make_shared<LoadedWave>(std::move(wave));
    ++wavesDrawn_;
    axes_ = wave_->axes;
    axisSetup_ = wave_->axisSetup;
    view_.SetHome(axes_.time);
    if (fitOnLoad_) view_.FitTimes(wave_->samples.t);
    if (axisSetup_.timeRefused) c.messages.push_back(kTextGraphFailed);

    // A long file's figures and its judgement against the reference are
    // made on the other core while the window fills its traces: writing
    // fresh memory is most of the time.
    const auto policy =
        wave_->size() >= kParallelFillSamples ? std::launch::async : std::launch::deferred;
    std::future<std::pair<WeldMetrics, JudgedWave>> beside = std::async(policy, [this] {
        if (draw_.beside) draw_.beside(wave_);
        std::pair<WeldMetrics, JudgedWave> made;
        made.first = ComputeMetrics(wave_->samples, wave_->layout, analysis_);
        made.second = JudgeOf(made.first);
        return made;
    });
    if (draw_.here) draw_.here(wave_);
    // get() waits for the task, so its use of `this` ends before metrics_ and judged_ are written
    // and TakeWave returns.
    std::pair<WeldMetrics, JudgedWave> made = beside.get();
    metrics_ = std::move(made.first);
    judged_ = std::move(made.second);
    // The cursors stay, so their range figures are made again for the new samples.
    c |= UpdateRange();
    return c;
}

JudgedWave ViewerSession::JudgeOf(const WeldMetrics& metrics) const {
    // Nothing to judge without a reference or a drawn weld.
    if (!reference_ || !wave_->loaded) return {};
    return JudgeWave(*reference_, *wave_, metrics, analysis_);
}

void ViewerSession::JudgeDrawn() { judged_ = metrics_ ? JudgeOf(*metrics_) : JudgedWave{}; }

SessionChange ViewerSession::SetReference(std::shared_ptr<const Reference> ref) {
    reference_ = std::move(ref);
    JudgeDrawn();
    SessionChange c;
    c.figuresChanged = c.judgedChanged = true;
    return c;
}

SessionChange ViewerSession::UpdateRange() {
    rangeMetrics_.reset();
    // The range figures exist only while the cursors give a range over a loaded weld; figures are
    // reported as changed either way.
    if (const std::optional<TimeSpan> r = cursors_.Range(); r && wave_->loaded)
        rangeMetrics_ =
            ComputeMetrics(wave_->samples, wave_->layout, analysis_, TimeRange{r->lo, r->hi});
    SessionChange c;
    c.figuresChanged = true;
    return c;
}

SessionChange ViewerSession::SetCursor(Cursor which, double t) {
    // When CursorTimeAt gives no time, the cursors stay and nothing is reported.
    const std::optional<double> at = CursorTimeAt(t);
    if (!at) return {};
    cursors_.Set(which, *at);
    SessionChange c = UpdateRange();
    c.cursorsChanged = true;
    return c;
}

SessionChange ViewerSession::ClearCursors() {
    cursors_.Clear();
    SessionChange c = UpdateRange();
    c.cursorsChanged = true;
    return c;
}

SessionChange ViewerSession::UndoCursor() {
    cursors_.UndoLast();
    SessionChange c = UpdateRange();
    c.cursorsChanged = true;
    return c;
}

// View actions report only the visible time range; cursors and figures are untouched.
SessionChange ViewerSession::ViewChange() {
    SessionChange c;
    c.viewChanged = true;
    return c;
}

SessionChange ViewerSession::ZoomAt(double anchor, double factor) {
    view_.ZoomAt(anchor, factor);
    return ViewChange();
}

SessionChange ViewerSession::ZoomAroundCentre(double factor) {
    view_.ZoomAroundCentre(factor);
    return ViewChange();
}

SessionChange ViewerSession::PanByShare(double share) {
    view_.PanByShare(share);
    return ViewChange();
}

SessionChange ViewerSession::ShowRange(TimeSpan r) {
    view_.Show(r);
    return ViewChange();
}

SessionChange ViewerSession::ZoomToBand(double a, double b) {
    view_.ZoomToBand(a, b);
    return ViewChange();
}

SessionChange ViewerSession::GoHome() {
    view_.GoHome();
    return ViewChange();
}

SessionChange ViewerSession::FitToWave() {
    // A fit that FitTimes declines reports nothing.
    if (!wave_->loaded || !view_.FitTimes(wave_->samples.t)) return {};
    return ViewChange();
}

SessionChange ViewerSession::ApplySettings(const WeldWaveSetting& setting,
                                           const std::array<int32_t, 10>& multiNo) {
    waveSetting_ = setting;
    multiNo_ = multiNo;
    // Home first, so SetupAxes builds on the new settings' time scale, not on a zoom.
    view_.GoHome();  // new settings show their own time scale
    SessionChange c = SetupAxes();
    c.overlaysChanged = true;
    // The overlays are not read here; overlaysChanged prompts the caller to run LoadOverlays.
    c |= LoadSelected();
    return c;
}

SessionChange ViewerSession::LoadOverlays(const std::function<void(int slot)>& loaded) {
    // Every slot is emptied first, so a slot whose file is not read stays empty.
    overlays_.fill(LoadedWave{});
    SessionChange c;
    c.overlaysChanged = true;
    if (csvFileList_.empty()) return c;
    // Overlays take trace 3's mapping from the current settings and the drawn weld's layout and
    // axis factor, so their trace 3 shares the drawn weld's scale.
    const Trace3Mapping map3 =
        MakeTrace3Mapping(waveSetting_, wave_->layout, axisSetup_.AxisFactor[2]);
    for (int i = 0; i < 10; ++i) {
        const int32_t n = multiNo_[static_cast<size_t>(i)];
        // A 0 ends the list; a number past the file count or an unreadable file skips only that
        // slot, and each overlay keeps its slot index i.
        if (n == 0) break;
        if (n > CsvFileCount()) continue;
        const std::optional<std::string> path = ResolveOverlayPath(csvFolder_, n);
        if (!path) continue;
        LoadedWave overlay = LoadOverlayWave(*path, map3, lines_);
        if (!overlay.readable) continue;
        overlays_[static_cast<size_t>(i)] = std::move(overlay);
        if (loaded) loaded(i);
    }
    return c;
}

SessionChange ViewerSession::SetOverlayList(const std::array<int32_t, 10>& multiNo) {
    multiNo_ = multiNo;
    SessionChange c;
    c.overlaysChanged = true;
    return c;
}

SessionChange ViewerSession::SetAnalysis(const AnalysisParams& params) {
    analysis_ = params;
    // Figures are remade here on the calling thread, and the judgement after them, so both follow
    // the new parameters.
    if (wave_->loaded)
        metrics_ = ComputeMetrics(wave_->samples, wave_->layout, analysis_);
    else
        metrics_.reset();
    JudgeDrawn();
    SessionChange c = UpdateRange();
    c.judgedChanged = true;
    return c;
}

}  // namespace vx
