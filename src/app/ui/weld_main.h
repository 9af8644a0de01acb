#pragma once
// The main window: menu, wave chart with its three scale columns, trace
// toggles and titles, file navigation and status bar.
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/limits.h"
#include "analysis/metrics.h"
#include "analysis/reference_file.h"
#include "app/ui/chart_area.h"
#include "app/viewer_keys.h"
#include "common/ui/save_file.h"
#include "display/chart_gestures.h"
#include "display/loaded_wave.h"
#include "display/measure_cursors.h"
#include "display/time_view.h"
#include "display/ui/wave_chart.h"
#include "session/viewer_session.h"
#include "settings/view_settings.h"
#include "settings/weld_wave_setting.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace vx {

class ChartSeries;
class FolderFollower;
struct ArrivedWeld;
class MetricsPanel;
class ReferenceRow;
class TFormWeldHelp;
class PictureBox;
class LineList;
class StatusBar;
class TFormFolderOverview;
class WaveChart;
class WeldCommon;

// Asks the user for a folder: caption, instruction, initial folder (native
// path bytes). Returns the chosen folder or nothing when cancelled.
using FolderChooser = std::function<std::optional<std::string>(
    QWidget* parent, const QString& caption, const QString& instruction,
    const std::string& initial)>;

// The platform's modal folder chooser.
std::optional<std::string> ChooseFolderWithDialog(QWidget* parent, const QString& caption,
                                                  const QString& instruction,
                                                  const std::string& initial);

struct WeldMainOptions {
    std::string settingsPath;       // empty: Varmonix.ini beside the executable
    FolderChooser chooser;          // empty: the platform's folder chooser
    bool failOwnedObjects = false;  // stands in for a failed creation at start-up
    // kLanguageJapanese or kLanguageEnglish; none: LANGUAGE of section VIEW
    // of the settings file, English without it.
    std::optional<int> language;
};

class TFormWeldMain : public QWidget {
    Q_OBJECT
  public:
    explicit TFormWeldMain(WeldMainOptions options = {}, QWidget* parent = nullptr);
    ~TFormWeldMain() override;

    // False when creating the owned objects failed (the start-up then ends).
    bool Created() const { return created_; }

    // Components, named as in the form.
    QFrame* PnlBase() const { return PnlBase_; }
    PictureBox* ImgLogoKORVEN() const { return ImgLogoKORVEN_; }
    QFrame* PnlBaseSub() const { return PnlBaseSub_; }
    QGroupBox* GrpBoxMenu() const { return GrpBoxMenu_; }
    QPushButton* BtnOpen() const { return BtnOpen_; }
    QPushButton* BtnDisp() const { return BtnDisp_; }
    QPushButton* BtnExit() const { return BtnExit_; }
    WaveChart* ChtWave() const { return ChtWave_; }
    QFrame* ShpAxisHor(int i) const { return ShpAxisHor_[static_cast<size_t>(i)]; }
    QFrame* PnlBaseLelfAxisHor() const { return PnlBaseLelfAxisHor_; }
    QFrame* PnlBaseRightAxisHor() const { return PnlBaseRightAxisHor_; }
    QToolButton* SpdBtnExp01() const { return SpdBtnExp01_; }
    QToolButton* SpdBtnExp02() const { return SpdBtnExp02_; }
    QToolButton* SpdBtnExp03() const { return SpdBtnExp03_; }
    QLabel* LblExpTitle01() const { return LblExpTitle01_; }
    QLabel* LblExpTitle02() const { return LblExpTitle02_; }
    QLabel* LblExpTitle03() const { return LblExpTitle03_; }
    QPushButton* BitBtnRewd() const { return BitBtnRewd_; }
    QPushButton* BitBtnPrev() const { return BitBtnPrev_; }
    QPushButton* BitBtnNext() const { return BitBtnNext_; }
    QPushButton* BitBtnFfwd() const { return BitBtnFfwd_; }
    QComboBox* CmbBoxCsvFile() const { return CmbBoxCsvFile_; }
    StatusBar* StsBarWave() const { return StsBarWave_; }
    QTimer* TimToolTip() const { return TimToolTip_; }
    MetricsPanel* PnlMetrics() const { return PnlMetrics_; }  // figures, below the file list
    // "Follow": each weld that completes in the open folder is drawn.
    QCheckBox* ChkBoxFollow() const { return ChkBoxFollow_; }
    // How many welds failed since the folder was opened; hidden at none.
    QPushButton* BtnFailCount() const { return BtnFailCount_; }
    FolderFollower* Follower() const { return follower_; }
    // "Reference": the reference band behind the traces; disabled while no
    // reference can be used.
    QCheckBox* ChkBoxReference() const { return ChkBoxReference_; }
    // The drawn weld's share outside the band, shown while a reference is set.
    ReferenceRow* RowReference() const { return RowReference_; }
    int FailCount() const { return failCount_; }

    // Handlers.
    void FormShow();
    void FormResize();
    void BtnOpenClick();
    void BtnDispClick();
    void BtnExitClick();
    void SpdBtnExpClick(QToolButton* sender);
    void BitBtnRewdClick();
    void BitBtnPrevClick();
    void BitBtnNextClick();
    void BitBtnFfwdClick();
    void ImgLogoURLClick();
    void ChtWaveMouseMove(int x);
    void PnlBaseMouseDown();
    void CmbBoxCsvFileChange(int index);
    void TimToolTipTimer();
    void BtnAnalysisSetClick();
    void BtnOverviewClick();

    // Operations.
    void InitView();
    void SetCaptions();
    void LoadWaveFile();
    void LoadMultiWaves();
    // The overlay's file numbers, as the dialog chooses them.
    void SetOverlayList(const std::array<int32_t, 10>& multiNo);
    void EnableMainControls(bool enabled);
    void UpdateFileButtons();
    void SaveWaveSetting();
    void SuspendChart();
    void ResumeChartAfter(int delayMs);
    void FreeObjects();
    // Reads the reference the settings name (and its limit) again and judges
    // the drawn weld against it.
    void ReloadReference();
    // Draws weld `fileNo` of the open folder, as chosen in the overview.
    void ShowWeld(int32_t fileNo);
    // Draws a stored weld chosen in the overview, opening its folder.
    void ShowStoredWeld(const std::string& folder, const std::string& name);
    // The folder overview; none before it is first opened.
    TFormFolderOverview* Overview() const { return overview_; }
    // Steps 8 onward of the open command, for a folder chosen elsewhere;
    // `select` names the file to draw instead of the first. The open folder
    // is read again only for a file its list does not have yet.
    void OpenDataLogFolder(const std::string& path, const std::string& select = {});
    // A folder opens as chosen in the folder dialog, a wave file opens its
    // folder with the file drawn; another file gives message 964 and nothing
    // changes. For the command line at start.
    void OpenPath(const std::string& path);
    // A path dropped on the window: the open command with `path` for the
    // chooser's answer.
    void OpenDroppedPath(const std::string& path);

    // Keys and gestures.
    void RunCommand(ViewerCommand c);
    void ChtWaveGesture(const Gesture& g);
    void ChtWaveWheel(double anchor, double factor);
    void SetCursor(Cursor c, double t);
    void ShowHelp();

    // Pictures and data that leave the window; nothing before a file is drawn
    // or while a file or overlays are being read.
    // The chart with its scale columns and titles as an image on the clipboard.
    void CopyPicture();
    // The picture to a PNG, SVG or PDF file chosen by the save-path chooser.
    void SavePicture();
    // The samples of ExportRange() to a CSV file chosen by the save-path chooser.
    void ExportData();
    // Between the cursors when both are set, else the visible time range.
    TimeSpan ExportRange() const { return session_.ExportRange(); }
    // The actions of the export menu of the scale columns and titles.
    QMenu* ExportMenu();
    // Replaces the platform's save dialog.
    void SetSavePathChooser(SavePathChooser chooser) { savePathChooser_ = std::move(chooser); }
    // Zooms the time axis to lo..hi ms, as far as the zoom limits allow.
    void ShowTimeRange(double lo, double hi);
    TFormWeldHelp* HelpWindow() const { return help_; }
    // While a file or overlays are read, with the event loop running between
    // them: exports, the overview and exit wait.
    bool Busy() const { return busy_ > 0; }

    // What the window shows, as the session holds it.
    const ViewerSession& Session() const { return session_; }
    const std::string& CsvFolder() const { return session_.CsvFolder(); }
    const WeldWaveSetting& WaveSetting() const { return session_.WaveSetting(); }
    int32_t CsvFileNo() const { return session_.CsvFileNo(); }
    int32_t CsvFileCount() const { return session_.CsvFileCount(); }
    const std::array<int32_t, 10>& MultiNo() const { return session_.MultiNo(); }
    const TimeView& View() const { return session_.View(); }
    const MeasureCursors& Cursors() const { return session_.Cursors(); }
    // Figures of the range A..B of the drawn file; none unless both cursors are set.
    const std::optional<WeldMetrics>& RangeMetrics() const { return session_.RangeMetrics(); }
    // The drawn file; not loaded before a file is drawn.
    const LoadedWave& CurrentWave() const { return session_.Wave(); }
    // The drawn file's name: what pictures and exports are named after, which
    // is not the selected file when that one could not be read.
    std::string DrawnFileName() const { return session_.DrawnFileName(); }
    // How many files have been drawn since the window was made; tells a
    // caller whether its file was drawn or the display stayed as it was.
    uint64_t WavesDrawn() const { return session_.WavesDrawn(); }
    // Overlay slot i (0..9) as drawn; not readable when the slot is empty.
    const LoadedWave& OverlayWave(int i) const { return session_.Overlay(i); }
    // Figures of the drawn file; none before a file is drawn.
    const std::optional<WeldMetrics>& CurrentMetrics() const { return session_.Metrics(); }
    const AnalysisParams& Analysis() const { return session_.Analysis(); }
    const WeldCommon* Common() const { return Common_.get(); }
    // The objects made at creation are alive (FreeObjects releases them).
    bool OwnedObjectsAlive() const { return Common_ != nullptr; }

    const std::string& SettingsPath() const { return settingsPath_; }
    QLabel* ScaleLabel(int column, int index) const { return LblAxisHor[column][index]; }
    QLabel* UnitLabel(int column) const { return LblAxisUnit[column]; }
    QLabel* TitleLabel(int column) const { return LblExpTitle[column]; }
    ChartSeries* SeriesAt(int i) const { return SeriesWave[i]; }

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    friend class BusyScope;
    void FormCreate(bool failOwnedObjects);
    void BuildComponents();
    void BuildSideColumn();
    // The panel's parts where `layout` has them, for the window's size.
    void PlaceParts(const MainPanelLayout& layout);
    // Following the open folder.
    void BuildFollow();
    void ConnectFollow();
    void StartFollowing();
    void FollowArrived(const std::vector<ArrivedWeld>& welds);
    void FollowRemoved(const std::vector<std::string>& names);
    void DrawNewest(const std::string& name);
    void SetFollow(bool on);
    // A weld chosen by hand ends following.
    void StepByHand();
    // The count of failing welds and the latest failure in the status bar;
    // the folder again when the count is back at none.
    void ShowFailures(const QString& latest);
    void PlaceFailCount();
    // The reference band.
    void BuildReference();
    void ConnectReference();
    void SetReferenceShown(bool on);
    void SetReferenceCaption(const QString& text);
    void ShowReference();
    // The window where it was left (section VIEW); false when the settings
    // file has no place for it.
    bool RestorePlace();
    // Where the window and the overview are left, into section VIEW, when it
    // differs from what was read.
    void SavePlaces();
    // Writes a switch of section VIEW (`byDefault` when the file has none)
    // when it changes; a failed write is said.
    void KeepViewSwitch(std::optional<bool> ViewSettings::*key, bool on, bool byDefault);
    void Connect();
    // Runs a session action that may read files: the controls rest meanwhile
    // and trace 3's points are lent out to be filled beside. Then draws it.
    void RunLoad(const std::function<SessionChange()>& action);
    // Draws what `c` says has changed in the session.
    void Show(const SessionChange& c);
    void ShowAxes();
    void ShowWave();
    void ShowList();
    void ShowOverlayState();
    void ShowNotice();
    void ShowMessage(int captionId, int messageId);
    // The panel's figures: the range when both cursors are set, else the weld's.
    void ShowFigures();
    void ShowCursors();
    // Draws the time axis of the view: home as set up, or the zoom.
    void ShowTimeView();
    // Gives the overview the open folder and the settings it is measured with.
    void SyncOverview();
    void MakeShortcuts();
    // Fills the traces of a newly drawn weld: trace 3 on the helper thread
    // into points of its own, traces 1 and 2 here.
    void PrepareDrawWork();

    // Components.
    QFrame* PnlBase_;
    PictureBox* ImgLogoKORVEN_;
    QFrame* PnlBaseSub_;
    QGroupBox* GrpBoxMenu_;
    QPushButton *BtnOpen_, *BtnDisp_, *BtnExit_;
    WaveChart* ChtWave_;
    std::array<QFrame*, 9> ShpAxisHor_{};
    QFrame* PnlBaseLelfAxisHor_;
    QFrame* PnlBaseRightAxisHor_;
    QToolButton *SpdBtnExp01_, *SpdBtnExp02_, *SpdBtnExp03_;
    QLabel *LblExpTitle01_, *LblExpTitle02_, *LblExpTitle03_;
    QPushButton *BitBtnRewd_, *BitBtnPrev_, *BitBtnNext_, *BitBtnFfwd_;
    QComboBox* CmbBoxCsvFile_;
    StatusBar* StsBarWave_;
    QTimer* TimToolTip_;
    MetricsPanel* PnlMetrics_;
    ChartArea area_;
    QCheckBox* ChkBoxFollow_ = nullptr;
    QPushButton* BtnFailCount_ = nullptr;
    FolderFollower* follower_ = nullptr;
    int failCount_ = 0;
    bool followUpdate_ = false;  // the list changes as the folder is followed
    QCheckBox* ChkBoxReference_ = nullptr;
    ReferenceRow* RowReference_ = nullptr;
    LoadedReference reference_;  // as the settings name it
    Bound refLimit_;             // REF_OUTSIDE_PCT

    // State of the window's own.
    std::unique_ptr<WeldCommon> Common_;
    ViewerSession session_;
    bool FirstResize = false;
    std::array<ChartSeries*, 33> SeriesWave{};
    std::array<std::array<QLabel*, 11>, 3> LblAxisHor{};
    std::array<QLabel*, 3> LblAxisUnit{};
    std::array<QLabel*, 3> LblExpTitle{};
    ChartPoints trace3_;                       // trace 3's points while they are filled beside
    TFormFolderOverview* overview_ = nullptr;  // a window of its own, owned as a child
    TFormWeldHelp* help_ = nullptr;

    bool created_ = false;
    bool shownOnce_ = false;
    int busy_ = 0;
    std::string settingsPath_;
    FolderChooser chooser_;
    SavePathChooser savePathChooser_;
    std::optional<int> language_;
    ViewSettings view_;       // section VIEW as read at the first show, and saved since
    WindowPlace shownPlace_;  // where the window first came up
    QPoint dragOffset_;
    bool dragging_ = false;
    QMenu* exportMenu_ = nullptr;
};

extern TFormWeldMain* FormWeldMain;

}  // namespace vx
