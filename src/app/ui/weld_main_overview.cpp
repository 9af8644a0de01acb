// The main window's side of the folder overview: opening it, keeping it on
// the open folder, and drawing the weld chosen in it.
#include <QComboBox>
#include <QPushButton>

#include "analysis/ui/folder_overview.h"
#include "app/ui/weld_main.h"
#include "common/ui/form_tools.h"
#include "store/store_location.h"
#include "store/stored_metrics.h"
#include "store/stored_overview.h"

namespace vx {

void TFormWeldMain::BtnOverviewClick() {
    if (Busy()) return;  // it would measure a folder that is being replaced
    if (!overview_) {
        overview_ = new TFormFolderOverview(*Common_, settingsPath_, this);
        if (view_.overview) overview_->SetPlace(*view_.overview);
        if (!view_.overviewColumns.empty()) overview_->SetColumnWidths(view_.overviewColumns);
        connect(overview_, &TFormFolderOverview::WeldChosen, this,
                GuardedSlot([this](int n) { ShowWeld(n); }));
        connect(overview_, &TFormFolderOverview::StoredWeldChosen, this,
                GuardedSlot([this](const std::string& folder, const std::string& name) {
                    ShowStoredWeld(folder, name);
                }));
        // The store as the settings name it when the rows are read.
        overview_->historyReader =
            [settings = settingsPath_](
                const HistoryAsk& ask, const std::atomic<bool>& cancel,
                const std::function<void(std::vector<OverviewRow> &&)>& deliver) {
                const std::optional<std::string> store = StoreFileOf({}, settings);
                if (!store) return HistoryOutcome{HistoryTrouble::NoStore, {}, 0, 0};
                return ReadStoredRows(*store, ask, cancel, deliver);
            };
        // A reference taught or limits set there judge the drawn weld here,
        // and each weld that completes from now on.
        connect(overview_, &TFormFolderOverview::JudgingChanged, this, GuardedSlot([this] {
                    ReloadReference();
                    StartFollowing();
                }));
        SyncOverview();
    }
    overview_->show();
    overview_->raise();
    overview_->activateWindow();
}

void TFormWeldMain::SyncOverview() {
    if (!overview_) return;
    OverviewJob job;
    job.folder = session_.CsvFolder();
    job.names = session_.CsvFileList();
    job.setting = session_.WaveSetting();
    job.params = session_.Analysis();
    // Welds measured before, by the overview or --metrics, are taken from
    // the store while their files are unchanged.
    if (const std::optional<std::string> store = StoreFileOf({}, settingsPath_))
        job.openReuse = [file = *store] { return OpenStoredMetrics(file); };
    overview_->SetFolder(std::move(job));
}

void TFormWeldMain::ShowWeld(int32_t fileNo) {
    // Not while a folder is being opened or overlays are read.
    if (fileNo < 1 || fileNo > session_.CsvFileCount() || !BtnOpen_->isEnabled() || Busy()) return;
    StepByHand();
    RunLoad([this, fileNo] { return session_.Select(fileNo); });
    raise();
    activateWindow();
}

void TFormWeldMain::ShowStoredWeld(const std::string& folder, const std::string& name) {
    if (!BtnOpen_->isEnabled() || Busy()) return;
    // Its folder opens with it drawn; the open folder is merely stepped to it.
    OpenDataLogFolder(folder, name);
    raise();
    activateWindow();
}

}  // namespace vx
