// The main window following its open folder while the power source writes
// it: new welds join the file list, "Follow" draws each as it completes, the
// overview measures them, and a failing weld is impossible to miss.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "analysis/ui/folder_overview.h"
#include "app/ui/status_bar.h"
#include "app/ui/weld_main.h"
#include "common/text_table.h"
#include "common/ui/form_tools.h"
#include "common/ui/qt_text.h"
#include "common/ui/verdict_colors.h"
#include "common/weld_common.h"
#include "store/stored_metrics.h"
#include "watch/ui/folder_follower.h"
#include "wavefile/folder_scan.h"

namespace vx {

void TFormWeldMain::BuildFollow() {
    // Beside the file list, where the right column has room.
    ChkBoxFollow_ = Make<QCheckBox>(PnlBaseRightAxisHor_, "ChkBoxFollow", 131, 249, 89, 20);
    ChkBoxFollow_->setFont(FileListFont());
    // Over the status bar's folder panel, at its right end; shown while welds fail.
    BtnFailCount_ = Make<QPushButton>(this, "BtnFailCount", 0, 0, 120, 22);
    BtnFailCount_->setFlat(true);
    QFont font = StsBarWave_->font();  // the status bar's own, made to stand out
    font.setBold(true);
    BtnFailCount_->setFont(font);
    QPalette pal = BtnFailCount_->palette();
    pal.setColor(QPalette::ButtonText, kFailColor);
    BtnFailCount_->setPalette(pal);
    BtnFailCount_->hide();
    follower_ = new FolderFollower(this);
}

void TFormWeldMain::ConnectFollow() {
    connect(follower_, &FolderFollower::Arrived, this,
            GuardedSlot([this](const std::vector<ArrivedWeld>& w) { FollowArrived(w); }));
    connect(follower_, &FolderFollower::Removed, this,
            GuardedSlot([this](const std::vector<std::string>& n) { FollowRemoved(n); }));
    // A folder that went away (a share that dropped out) is no longer looked
    // at; opening it again follows it again.
    connect(follower_, &FolderFollower::FolderLost, this, [this] { follower_->Stop(); });
    connect(ChkBoxFollow_, &QCheckBox::clicked, this,
            GuardedSlot([this](bool on) { SetFollow(on); }));
    connect(BtnFailCount_, &QPushButton::clicked, this, GuardedSlot([this](bool) {
                failCount_ = 0;
                ShowFailures(QString());
            }));
}

void TFormWeldMain::StartFollowing() {
    failCount_ = 0;
    ShowFailures(QString());
    if (session_.CsvFolder().empty()) {
        follower_->Stop();
        return;
    }
    follower_->Follow(session_.CsvFolder(), settingsPath_,
                      static_cast<int>(LoadSettleTime(settingsPath_).count()),
                      session_.CsvFileList());
}

void TFormWeldMain::FollowArrived(const std::vector<ArrivedWeld>& welds) {
    if (Busy()) {
        // A file or the overlays are being read: these wait their turn.
        QTimer::singleShot(50, this, [this, welds] { Guarded([&] { FollowArrived(welds); }); });
        return;
    }
    const std::vector<std::string>& before = session_.CsvFileList();
    const std::string lastBefore = before.empty() ? std::string() : before.back();
    const std::string selected = session_.SelectedFileName();
    std::vector<std::string> added;
    std::vector<OverviewRow> rows;  // the new welds, for the overview
    bool rewritten = false, selectedRewritten = false, appended = true;
    for (const ArrivedWeld& w : welds) {
        const bool listed = std::binary_search(before.begin(), before.end(), w.name, FileNameLess);
        if (listed) {
            rewritten = true;
            selectedRewritten |= w.name == selected;
        } else {
            added.push_back(w.name);
            OverviewRow& r = rows.emplace_back();
            r.name = w.name;
            r.file = w.file;
            r.verdict = w.verdict;
            r.folder = session_.CsvFolder();
            const FileStamp stamp = StampOf(JoinPath(r.folder, r.name));
            if (stamp.Valid()) r.dateNs = stamp.mtimeNs;
            appended &= lastBefore.empty() || FileNameLess(lastBefore, w.name);
        }
    }
    followUpdate_ = true;
    Show(session_.FolderChanged(added, {}));
    followUpdate_ = false;

    if (overview_) {
        if (rewritten || !appended) {
            SyncOverview();
        } else {
            // All after the last listed file: numbered at the end, in list order.
            std::sort(rows.begin(), rows.end(), [](const OverviewRow& a, const OverviewRow& b) {
                return FileNameLess(a.name, b.name);
            });
            int32_t number = session_.CsvFileCount() - static_cast<int32_t>(rows.size());
            for (OverviewRow& r : rows) r.number = ++number;
            overview_->AddArrivals(std::move(rows));
        }
    }

    QString failure;
    for (const ArrivedWeld& w : welds)
        if (Failed(w)) {
            ++failCount_;
            failure = QString::fromStdString(FailureText(w));
        }
    if (!failure.isEmpty()) {
        ShowFailures(failure);
        QApplication::alert(this);
    }

    if (ChkBoxFollow_->isChecked() && !welds.empty())
        DrawNewest(welds.back().name);
    else if (selectedRewritten)
        RunLoad([this] { return session_.LoadSelected(); });
}

void TFormWeldMain::FollowRemoved(const std::vector<std::string>& names) {
    if (Busy()) {
        QTimer::singleShot(50, this, [this, names] { Guarded([&] { FollowRemoved(names); }); });
        return;
    }
    followUpdate_ = true;
    Show(session_.FolderChanged({}, names));
    followUpdate_ = false;
    SyncOverview();
}

void TFormWeldMain::DrawNewest(const std::string& name) {
    const std::vector<std::string>& list = session_.CsvFileList();
    const auto at = std::lower_bound(list.begin(), list.end(), name, FileNameLess);
    if (at == list.end() || *at != name) return;
    const int32_t no = static_cast<int32_t>(at - list.begin()) + 1;
    RunLoad([this, no] { return session_.Select(no); });
}

void TFormWeldMain::SetFollow(bool on) {
    if (ChkBoxFollow_->isChecked() != on) ChkBoxFollow_->setChecked(on);
    KeepViewSwitch(&ViewSettings::follow, on, false);
    // Turned on, it shows the newest weld at once.
    if (on && session_.CsvFileCount() > 0 && !Busy()) DrawNewest(session_.CsvFileList().back());
}

void TFormWeldMain::StepByHand() {
    if (ChkBoxFollow_->isChecked()) SetFollow(false);
}

void TFormWeldMain::ShowFailures(const QString& latest) {
    QLabel* panel = StsBarWave_->findChild<QLabel*>("StatusPanel0");
    if (failCount_ == 0) {
        BtnFailCount_->hide();
        if (panel) panel->setPalette(QPalette());
        StsBarWave_->SetPanelText(0, FromNativePath(session_.CsvFolder()));
        return;
    }
    StsBarWave_->SetPanelText(0, latest.isEmpty() ? StsBarWave_->PanelText(0) : latest);
    if (panel) {
        QPalette pal = panel->palette();
        pal.setColor(QPalette::WindowText, kFailColor);
        panel->setPalette(pal);
    }
    BtnFailCount_->setText(
        QString::fromStdString(Common_->LoadTextUtf8(kTextFailingCount)).arg(failCount_));
    PlaceFailCount();
    BtnFailCount_->show();
    BtnFailCount_->raise();
}

void TFormWeldMain::PlaceFailCount() {
    BtnFailCount_->setGeometry(width() - 100 - 122, height() - 22, 120, 22);
}

}  // namespace vx
