// The main window's display-settings command, the history overlay and the
// trace toggles.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QToolButton>

#include "app/ui/weld_main.h"
#include "app/ui/weld_main_busy.h"
#include "common/ui/form_tools.h"
#include "display/loaded_wave.h"
#include "display/trace_map.h"
#include "display/ui/wave_chart.h"
#include "settings/settings_file.h"
#include "settings/ui/weld_wave_set.h"
#include "settings/view_settings.h"
#include "wavefile/overlay_file.h"
#include "wavefile/wave_csv.h"

namespace vx {

void TFormWeldMain::BtnDispClick() {
    if (!FormWeldWaveSet) return;
    WeldWaveSetting work = session_.WaveSetting();
    FormWeldWaveSet->SetWaveSetting(&work);
    FormWeldWaveSet->FileCount = session_.CsvFileCount();
    FormWeldWaveSet->ChkBoxFitOnLoad->setChecked(session_.FitOnLoad());
    const int result = FormWeldWaveSet->ShowModal();
    FormWeldWaveSet->SetWaveSetting(nullptr);
    if (result != 1) return;

    SuspendChart();
    const bool fit = FormWeldWaveSet->ChkBoxFitOnLoad->isChecked();
    session_.SetFitOnLoad(fit);
    try {
        vx::SaveWaveSetting(settingsPath_, work);
    } catch (const std::exception& e) {
        // Report it, but still show the settings now in force: stopping here
        // would leave the chart suspended and the display out of step.
        ShowException(QString::fromUtf8(e.what()));
    }
    KeepViewSwitch(&ViewSettings::fitOnLoad, fit, false);
    RunLoad([&] { return session_.ApplySettings(work, FormWeldWaveSet->MultiNo); });
    if (session_.WaveSetting().Multi.Enabled) {
        for (int i = 3; i < 33; ++i) SeriesWave[i]->Clear();
        LoadMultiWaves();
        UpdateFileButtons();
    }
    const bool multi = session_.WaveSetting().Multi.Enabled;
    for (int p = 0; p < 3; ++p) {
        const bool b = SeriesWave[p]->Active() && multi;
        for (int i = 0; i < 10; ++i) SeriesWave[3 + 10 * p + i]->SetActive(b);
    }
    ChtWave_->Replot();
    ResumeChartAfter(100);
}

void TFormWeldMain::SetOverlayList(const std::array<int32_t, 10>& multiNo) {
    Show(session_.SetOverlayList(multiNo));
}

void TFormWeldMain::LoadMultiWaves() {
    BusyScope busy(*this);
    // Each overlay is drawn as it comes, with the event loop running between
    // them; the busy scope keeps other commands out meanwhile.
    Show(session_.LoadOverlays([this](int i) {
        const LoadedWave& o = session_.Overlay(i);
        SeriesWave[3 + i]->SetSortedPoints(o.samples.t, o.samples.y1);
        SeriesWave[13 + i]->SetSortedPoints(o.samples.t, o.samples.y2);
        SeriesWave[23 + i]->SetSortedPoints(o.samples.t, o.samples.y3, &o.map3);
        ChtWave_->Replot();
        QCoreApplication::processEvents();
    }));
}

void TFormWeldMain::SpdBtnExpClick(QToolButton* sender) {
    const int k = sender->property("Tag").toInt() - 1;
    if (k < 0 || k > 2) return;
    const bool down = sender->isChecked();
    SeriesWave[k]->SetActive(down);
    const bool multi = session_.WaveSetting().Multi.Enabled;
    for (int i = 0; i < 10; ++i) SeriesWave[3 + 10 * k + i]->SetActive(multi ? down : false);
    ShowReference();  // a hidden trace's band goes with it
    ChtWave_->Replot();
}

}  // namespace vx
