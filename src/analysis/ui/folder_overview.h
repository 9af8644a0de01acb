#pragma once
// "Folder overview": every weld of the open folder in one sortable table,
// judged against the quality limits and the reference weld, with a trend
// chart of one column below. A reference can be taught from selected welds.
// The figures are measured on a thread of their own and arrive in batches; a
// progress bar and Cancel show and stop the work while both windows stay
// usable. A double click on a row shows that weld in the main window.
// "All stored welds" shows the store's welds of a range of days and of
// matching folders instead, read the same way; the trend then also runs
// over the welds' dates. "Chosen folders" measures the welds of several
// folders, added one by one, several at once, or dropped on the window.
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/overview_fill.h"
#include "analysis/overview_history.h"
#include "common/ui/save_file.h"
#include "settings/view_settings.h"

class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;

namespace vx {

class OverviewModel;
class OverviewProxy;
class TrendChart;
class WeldCommon;

class TFormFolderOverview : public QWidget {
    Q_OBJECT
  public:
    // Limits are read from and written to `settingsPath`.
    TFormFolderOverview(const WeldCommon& common, std::string settingsPath,
                        QWidget* parent = nullptr);
    ~TFormFolderOverview() override;

    // The folder to show: the table is cleared and filled again, now when
    // the window is shown, else when it is next shown.
    void SetFolder(OverviewJob job);
    const OverviewJob& Job() const { return job_; }
    void CancelFill();
    // Welds that have just completed in the folder, measured, numbered after
    // the last row: they join the table and the trend.
    void AddArrivals(std::vector<OverviewRow>&& rows);
    // The rows are still coming.
    bool Filling() const { return state_ == State::Filling; }
    // Whose rows are shown.
    enum class Source { OpenFolder, Stored, Chosen };
    Source ShownSource() const;
    // The store's rows are shown, not the open folder's.
    bool ShowingStored() const { return ShownSource() == Source::Stored; }
    // Adds folders to the chosen ones (each once) and shows them.
    void AddFolders(const std::vector<std::string>& folders);
    const std::vector<std::string>& ChosenFolders() const { return chosen_; }
    // The trend runs over the welds' dates.
    bool TrendOverDate() const;
    // The measuring thread has not ended yet (it may run on briefly after
    // Cancel, until the file in hand is done).
    bool WorkerRunning() const;

    // Where the window is on the desktop and how wide its columns are, as
    // section VIEW keeps them; a place is clipped to the screen.
    WindowPlace Place() const;
    void SetPlace(const WindowPlace& place);
    std::vector<int> ColumnWidths() const;
    // Widths for the first columns; the file column stays wide enough for
    // the folder's names.
    void SetColumnWidths(const std::vector<int>& widths);

    OverviewModel* Model() const { return model_; }
    OverviewProxy* Proxy() const { return proxy_; }

    // Replaceable in tests; asks where the export and a taught reference go.
    SavePathChooser saveChooser;
    std::function<FileMetrics(const std::string& path, LineList& lines)> measureOverride;
    // Reads the stored rows; none: "All stored welds" finds nothing stored.
    HistoryReader historyReader;
    // Asks for folders to add (native paths); none chosen: empty.
    std::function<std::vector<std::string>(QWidget* parent)> folderChooser;

    // Components.
    QComboBox* CmbBoxSource;  // the open folder, or all stored welds
    QLineEdit* EdtFromDay;
    QLineEdit* EdtToDay;
    QLineEdit* EdtFolderPattern;
    QPushButton* BtnShowStored;
    QLabel* LblFolders;  // the chosen folders
    QPushButton* BtnAddFolder;
    QPushButton* BtnClearFolders;
    QComboBox* CmbBoxTrendAxis;  // over the weld number or the date
    QPushButton* BtnLimits;
    QPushButton* BtnExport;
    QPushButton* BtnTeach;
    QComboBox* CmbBoxTrend;
    QTableView* TblOverview;
    TrendChart* ChtTrend;
    QProgressBar* PrgFill;
    QPushButton* BtnCancelFill;
    QLabel* LblStatus;
    // Under the trend: the control-chart figures of its column.
    QLabel* LblControl;

    void BtnLimitsClick();
    void BtnExportClick();
    void BtnTeachClick();

  signals:
    // A row was double-clicked (or Enter pressed on it).
    void WeldChosen(int number);
    // The same on a stored weld or one of the chosen folders: its folder
    // and file name, native bytes.
    void StoredWeldChosen(const std::string& folder, const std::string& name);
    // The last row of a fill has arrived (not after Cancel).
    void FillFinished();
    // The settings' limits or reference changed here: what else shows them
    // reads them again.
    void JudgingChanged();

  protected:
    void showEvent(QShowEvent* e) override;
    // A closed overview stops measuring; shown again, it starts over.
    void hideEvent(QHideEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    enum class State { Idle, Filling, Done, Cancelled };

    void BuildComponents();
    void SetCaptions();
    void StartFill();
    void StartStoredRead();
    void StartChosenFill();
    // Starts the worker that measures `job`, listing `folders` first when
    // there are any.
    void StartMeasuring(OverviewJob job, std::vector<std::string> folders);
    void OnListed(quint64 generation, const std::vector<std::string>& names,
                  const std::vector<std::string>& unlisted);
    void UpdateFolders();
    void SourceChanged();
    void StopWorker();
    void OnRows(quint64 generation, std::vector<OverviewRow>&& rows);
    void OnFillEnded(quint64 generation);
    void OnStoredEnded(quint64 generation, const HistoryOutcome& outcome);
    void UpdateTrend();
    void UpdateStatus();
    void UpdateSelection();
    void ShowRowOf(int number);
    // Shows `text` lines in the message box.
    void Say(const QStringList& lines);
    int TrendColumn() const;
    // Widens the file column to the longest of `names`.
    void FitFileColumn(const std::vector<std::string>& names);
    void UpdateTitle();

    const WeldCommon& common_;
    std::string settingsPath_;
    OverviewJob job_;
    bool pending_ = false;
    State state_ = State::Idle;
    OverviewModel* model_;
    OverviewProxy* proxy_;
    std::unique_ptr<QThread> worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    quint64 generation_ = 0;
    HistoryOutcome stored_;              // how the last read of the store ended
    std::vector<std::string> chosen_;    // the chosen folders, in their order
    std::vector<std::string> unlisted_;  // of those, the ones without welds
    int chosenTotal_ = 0;                // their welds, once listed
    QElapsedTimer trendClock_;           // since the trend was last drawn
};

}  // namespace vx
