// The main window's wave work: drawing what the session holds (axes, the
// drawn file, the file list and the figures), opening a data-log folder,
// stepping through it and the cursor read-out.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>

#include "analysis/analysis_settings.h"
#include "analysis/ui/analysis_set.h"
#include "analysis/ui/metrics_panel.h"
#include "app/ui/status_bar.h"
#include "app/ui/weld_main.h"
#include "app/ui/weld_main_busy.h"
#include "common/text_table.h"
#include "common/ui/qt_text.h"
#include "common/weld_common.h"
#include "display/readout.h"
#include "display/ui/wave_chart.h"
#include "settings/settings_file.h"
#include "settings/ui/weld_wave_set.h"
#include "wavefile/wave_tables.h"

namespace vx {

// Uses Qt's own dialog rather than the platform's, so that layout() is the dialog's grid and the
// instruction can be added as a new bottom row spanning every column. If the layout is not a grid,
// the label is simply left out. A cancelled dialog, or one accepted with nothing selected, gives
// nullopt; otherwise the first selected path is returned in native form.
std::optional<std::string> ChooseFolderWithDialog(QWidget* parent, const QString& caption,
                                                  const QString& instruction,
                                                  const std::string& initial) {
    QFileDialog dialog(parent, caption, FromNativePath(initial));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* label = new QLabel(instruction, &dialog);
        label->setWordWrap(true);
        grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToNativePath(dialog.selectedFiles().front());
}

// Writes the session's current wave setting to the settings file this window was started with.
void TFormWeldMain::SaveWaveSetting() {
    vx::SaveWaveSetting(settingsPath_, session_.WaveSetting());
}

// Builds the two drawing callbacks and gives them to the session, which decides when each runs.
// Both receive the same loaded wave: "beside" fills trace 3 and "here" gives series 0 and 1 their
// time and y1/y2 columns. Each series is passed the shared wave along with the columns it points
// into.
void TFormWeldMain::PrepareDrawWork() {
    DrawWork work;
    // Trace 3's points are filled on the helper thread into points lent out
    // by the series, never into the chart itself; RunLoad hands them back.
    // A long weld's traces keep the weld and draw it through their envelopes.
    work.beside = [this](const std::shared_ptr<const LoadedWave>& w) {
        trace3_.FillOwned(w, w->samples.t, w->samples.y3, &w->map3);
    };
    work.here = [this](const std::shared_ptr<const LoadedWave>& w) {
        SeriesWave[0]->SetOwnedPoints(w, w->samples.t, w->samples.y1);
        SeriesWave[1]->SetOwnedPoints(w, w->samples.t, w->samples.y2);
    };
    session_.SetDrawWork(std::move(work));
}

// BusyScope and LentPoints live only for the duration of the action. Closing the block ends both
// before Show runs, so the change is shown with the window no longer busy and series 2's points
// already returned.
void TFormWeldMain::RunLoad(const std::function<SessionChange()>& action) {
    SessionChange c;
    {
        BusyScope busy(*this);
        LentPoints lent(*SeriesWave[2], trace3_);
        c = action();
    }
    Show(c);
}

// Redraws only the parts the change marks. Figures are redrawn for a notice change too, because
// ShowFigures also refreshes the notice. Messages are shown last, in order, after every redraw.
void TFormWeldMain::Show(const SessionChange& c) {
    if (c.listChanged) ShowList();
    if (c.selectionChanged) {
        // The combo box counts from 0 and the session's file number from 1: file 1 is item 0. A
        // file number of 0 gives index -1, which leaves no item selected.
        CmbBoxCsvFile_->setCurrentIndex(session_.CsvFileNo() - 1);
        const std::string name = session_.SelectedFileName();
        // The tooltip is the full path, folder joined with the file name. An empty name clears the
        // tooltip.
        CmbBoxCsvFile_->setToolTip(
            name.empty()
                ? QString()
                : FromNativePath((std::filesystem::path(session_.CsvFolder()) / name).string()));
    }
    if (c.axesChanged) ShowAxes();
    if (c.viewChanged) ShowTimeView();
    if (c.waveChanged) ShowWave();
    if (c.cursorsChanged) ShowCursors();
    if (c.figuresChanged || c.noticeChanged) ShowFigures();
    // Not for a cursor's range: the band is the whole weld's.
    if (c.judgedChanged) ShowReference();
    if (c.overlayOff) ShowOverlayState();
    for (int id : c.messages) ShowMessage(kTextWaveWindowTitle, id);
}

// Copies the session's left and right axes into the chart. It then fills the 3 by 11 grid of scale
// captions from the axis setup's labels.
void TFormWeldMain::ShowAxes() {
    const ChartAxes& a = session_.Axes();
    ChtWave_->LeftAxis() = a.left;
    ChtWave_->RightAxis() = a.right;
    const AxisSetupResult& r = session_.AxisSetup();
    for (int p = 0; p < 3; ++p)
        for (int s = 0; s < 11; ++s)
            LblAxisHor[p][s]->setText(QString::fromStdString(r.labels[p][s]));
}

// With no wave loaded, every series is emptied and the titles and units come from the layout's
// text tables. With a wave loaded, they come from the file and are converted from CP932. The file
// buttons are updated only when a wave is loaded. Both cases replot.
void TFormWeldMain::ShowWave() {
    const LoadedWave& w = session_.Wave();
    if (!w.loaded) {
        for (ChartSeries* s : SeriesWave) s->Clear();
        for (int k = 0; k < 3; ++k) {
            LblExpTitle[k]->setText(
                QString::fromStdString(Common_->LoadTextUtf8(WaveTitleTable[w.layout][k])));
            LblAxisUnit[k]->setText(
                QString::fromStdString(Common_->LoadTextUtf8(WaveUnitTable[w.layout][k])));
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            LblExpTitle[k]->setText(FromCp932(w.titles[k].title));
            LblAxisUnit[k]->setText(FromCp932(w.titles[k].unit));
        }
        UpdateFileButtons();
    }
    ChtWave_->Replot();
}

void TFormWeldMain::ShowList() {
    CmbBoxCsvFile_->clear();
    // The list drops down as wide as its longest name; the box keeps its width.
    const QFontMetrics fm(CmbBoxCsvFile_->font());
    int widest = 0;
    for (const std::string& name : session_.CsvFileList()) {
        const QString text = FromNativePath(name);
        widest = std::max(widest, fm.horizontalAdvance(text));
        CmbBoxCsvFile_->addItem(text);
    }
    // Room around the text: both frame edges, the scroll bar and 16 more pixels. For example, a
    // frame of 1, a scroll bar of 12 and a widest name of 200 give a popup at least 230 wide, or
    // the box's own width if that is larger.
    const int frame = CmbBoxCsvFile_->view()->frameWidth() * 2 +
                      CmbBoxCsvFile_->view()->verticalScrollBar()->sizeHint().width() + 16;
    CmbBoxCsvFile_->view()->setMinimumWidth(std::max(CmbBoxCsvFile_->width(), widest + frame));
    // Welds that complete in the followed folder join the list and the
    // overview without starting either over.
    if (followUpdate_) return;
    // Reached only for a fresh list: shows the folder in status panel 0, resyncs the overview and
    // starts following the folder.
    StsBarWave_->SetPanelText(0, FromNativePath(session_.CsvFolder()));
    SyncOverview();
    StartFollowing();
}

void TFormWeldMain::ShowFigures() {
    const MeasureCursors& cur = session_.Cursors();
    // With a cursor range, the panel shows that range, using empty metrics if the session has none
    // for it; A and B are dereferenced, so Range() must imply both are set. Without a range, the
    // whole weld's metrics are shown if there are any, and otherwise the panel is cleared.
    if (cur.Range()) {
        const std::optional<WeldMetrics>& r = session_.RangeMetrics();
        PnlMetrics_->ShowRange(RangePanelValues(r ? *r : WeldMetrics{}, *cur.A(), *cur.B()));
    } else if (session_.Metrics()) {
        PnlMetrics_->Show(*session_.Metrics());
    } else {
        PnlMetrics_->Clear();
    }
    ShowNotice();
}

// No notice blanks the panel's notice text. When another file is drawn, the "showing" text fills
// %1 with the selected name and %2 with the drawn one; otherwise only %1 is filled.
void TFormWeldMain::ShowNotice() {
    const std::optional<NotDrawnNotice>& n = session_.Notice();
    if (!n) {
        PnlMetrics_->ShowNotice(QString());
        return;
    }
    const bool drawn = !n->drawn.empty();
    QString text =
        QString::fromStdString(Common_->LoadTextUtf8(drawn ? kTextNotReadShowing : kTextNotRead));
    text.replace("%1", FromNativePath(n->selected));
    if (drawn) text.replace("%2", FromNativePath(n->drawn));
    PnlMetrics_->ShowNotice(text);
}

void TFormWeldMain::EnableMainControls(bool enabled) {
    // Switches all seven controls together. UpdateFileButtons can later narrow the stepping
    // buttons and the list.
    for (QWidget* w : std::initializer_list<QWidget*>{BtnOpen_, BtnDisp_, BitBtnRewd_, BitBtnPrev_,
                                                      BitBtnNext_, BitBtnFfwd_, CmbBoxCsvFile_})
        w->setEnabled(enabled);
}

void TFormWeldMain::UpdateFileButtons() {
    const FileButtonState s = session_.FileButtons();
    // Rewind and previous share one flag, next and fast-forward another.
    BitBtnRewd_->setEnabled(s.rewdPrev);
    BitBtnPrev_->setEnabled(s.rewdPrev);
    BitBtnNext_->setEnabled(s.nextFfwd);
    BitBtnFfwd_->setEnabled(s.nextFfwd);
    CmbBoxCsvFile_->setEnabled(s.combo);
}

void TFormWeldMain::LoadWaveFile() {
    RunLoad([this] { return session_.LoadSelected(); });
}

void TFormWeldMain::BtnAnalysisSetClick() {
    // A cancelled dialog changes nothing. On OK, the session takes the parameters and the change
    // is shown, then the overview is resynced, and only then are the parameters saved.
    TFormAnalysisSet dialog(*Common_, session_.Analysis(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    Show(session_.SetAnalysis(dialog.Params()));  // even when the file cannot be written
    SyncOverview();
    SaveAnalysisParams(settingsPath_, session_.Analysis());
}

void TFormWeldMain::BtnOpenClick() {
    // The chart is suspended while the dialog is open and resumed with a delay of 100 once it
    // closes, whatever the choice.
    SuspendChart();
    const QString instruction = QString::fromStdString(Common_->LoadTextUtf8(kTextChooseFolder));
    const QString caption = QString::fromUtf8(LoadStrUtf8(LangOffset + kTextBrowseFolders));
    const std::string& folder = session_.CsvFolder();
    // Starts in the current folder, or, before any folder is open, in the program's directory with
    // a trailing slash.
    const std::string initial =
        !folder.empty() ? folder : ToNativePath(QCoreApplication::applicationDirPath()) + "/";
    std::optional<std::string> chosen = chooser_(this, caption, instruction, initial);
    ResumeChartAfter(100);
    if (!chosen || chosen->empty()) return;
    std::string path = *chosen;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    OpenDataLogFolder(path);
}

void TFormWeldMain::OpenDataLogFolder(const std::string& path, const std::string& select) {
    // A reference taught since the last open is judged against from now on.
    ReloadReference();
    // Set inside the action through the by-reference capture, so the code after RunLoad knows
    // whether the folder produced a list.
    bool listed = false;
    RunLoad([&] {
        SessionChange c = session_.OpenFolder(path, select);
        listed = c.listChanged;
        // The chart rests for a while in case the first drawing takes long.
        if (listed) ResumeChartAfter(10000);
        return c;
    });
    // Called again with 1000 once the load and its display have finished, and only when a list was
    // made.
    if (listed) ResumeChartAfter(1000);
}

void TFormWeldMain::ShowOverlayState() {
    // Switched off by a new folder: the overlay traces go, their points stay.
    if (FormWeldWaveSet) FormWeldWaveSet->ResetOverlayChoice();
    // Deactivates series 3 to 32, the 30 overlay series.
    for (int i = 3; i < 33; ++i) SeriesWave[i]->SetActive(false);
}

void TFormWeldMain::BitBtnRewdClick() {
    // Each step button calls StepByHand first, then loads through RunLoad so the result is drawn
    // and shown as for any load.
    StepByHand();
    RunLoad([this] { return session_.Step(FileStep::First); });
}
void TFormWeldMain::BitBtnPrevClick() {
    StepByHand();
    RunLoad([this] { return session_.Step(FileStep::Prev); });
}
void TFormWeldMain::BitBtnNextClick() {
    StepByHand();
    RunLoad([this] { return session_.Step(FileStep::Next); });
}
void TFormWeldMain::BitBtnFfwdClick() {
    StepByHand();
    RunLoad([this] { return session_.Step(FileStep::Last); });
}

void TFormWeldMain::CmbBoxCsvFileChange(int index) {
    StepByHand();
    // Converts the combo's 0-based index to the session's 1-based file number: item 2 selects file
    // 3.
    RunLoad([this, index] { return session_.Select(index + 1); });
}

// Clears the old hint first. The mouse x is turned into a time through series 0's screen mapping.
// The read-out covers the visible time range and only the traces currently active, and the time
// difference to cursor A is added to it.
void TFormWeldMain::ChtWaveMouseMove(int x) {
    ChtWave_->SetHint(QString());
    const RangeAxis& time = ChtWave_->BottomAxis();
    const std::array<bool, 3> active = {SeriesWave[0]->Active(), SeriesWave[1]->Active(),
                                        SeriesWave[2]->Active()};
    const double at = SeriesWave[0]->XScreenToValue(x);
    const std::string hint = ReadoutHint(time.Minimum(), time.Maximum(), at,
                                         ReadoutTraces(session_.Wave().samples, active));
    ChtWave_->SetHint(QString::fromStdString(WithDeltaToA(hint, at, session_.Cursors().A())));
}

}  // namespace vx
