// The main window and the reference weld: the band behind the drawn weld's
// traces with marks where it left the band, the "Reference" check box (and
// key R) that shows or hides it, and the share outside in the right column.
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QStyle>

#include "analysis/limits.h"
#include "analysis/reference_file.h"
#include "analysis/ui/reference_row.h"
#include "app/ui/chart_area.h"
#include "app/ui/weld_main.h"
#include "common/text_table.h"
#include "common/ui/form_tools.h"
#include "common/ui/qt_text.h"
#include "common/ui/verdict_colors.h"
#include "common/weld_common.h"
#include "display/ui/wave_chart.h"

namespace vx {

void TFormWeldMain::BuildReference() {
    // Beside the file buttons, as "Follow" stands beside the file list.
    ChkBoxReference_ = Make<QCheckBox>(PnlBaseRightAxisHor_, "ChkBoxReference", 131, 214, 89, 20);
    ChkBoxReference_->setFont(FileListFont());
    // Between the trace titles and the file buttons: the figures panel
    // fills the column below them at the designed size.
    RowReference_ = new ReferenceRow(PnlBaseRightAxisHor_);
    RowReference_->move(0, 188);
    RowReference_->hide();
}

void TFormWeldMain::SetReferenceCaption(const QString& text) {
    // The file list's font where the caption fits beside the buttons, else
    // the largest that does.
    const int room = ChkBoxReference_->width() -
                     ChkBoxReference_->style()->pixelMetric(QStyle::PM_IndicatorWidth) -
                     ChkBoxReference_->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) - 2;
    QFont font = FileListFont();
    while (font.pixelSize() > 10 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    ChkBoxReference_->setFont(font);
    ChkBoxReference_->setText(text);
}

void TFormWeldMain::ConnectReference() {
    connect(ChkBoxReference_, &QCheckBox::clicked, this,
            GuardedSlot([this](bool on) { SetReferenceShown(on); }));
}

void TFormWeldMain::ReloadReference() {
    reference_ = LoadReferenceOf(settingsPath_);
    refLimit_ = LoadLimits(settingsPath_).refOutsidePct;
    std::shared_ptr<const Reference> ref;
    if (reference_.reference) ref = std::make_shared<const Reference>(*reference_.reference);
    Show(session_.SetReference(std::move(ref)));
}

void TFormWeldMain::SetReferenceShown(bool on) {
    if (ChkBoxReference_->isChecked() != on) ChkBoxReference_->setChecked(on);
    KeepViewSwitch(&ViewSettings::showReference, on, true);
    ShowReference();
}

void TFormWeldMain::ShowReference() {
    auto text = [this](int id) { return QString::fromStdString(Common_->LoadTextUtf8(id)); };
    const bool usable = session_.ReferenceInUse() != nullptr;
    QString tip = FromNativePath(reference_.file);
    if (!reference_.Set())
        tip = text(kTextNoReference);
    else if (!usable)
        tip = text(kTextReferenceUnreadable).arg(QString::fromStdString(reference_.error));
    ChkBoxReference_->setEnabled(usable);
    ChkBoxReference_->setToolTip(tip);

    const JudgedWave& judged = session_.Judged();
    std::array<bool, 3> shown{};
    for (int k = 0; k < 3; ++k) shown[k] = SeriesWave[k]->Active();
    const bool drawBand = usable && ChkBoxReference_->isChecked();
    ChtWave_->SetReferenceBands(drawBand ? judged.bands : std::vector<ChartBand>{}, shown);

    // The row is there while a reference is set; one that cannot be read
    // says so in the fail colour.
    RowReference_->setVisible(reference_.Set());
    QPalette pal = RowReference_->palette();
    pal.setColor(QPalette::WindowText, usable ? palette().color(QPalette::WindowText) : kFailColor);
    RowReference_->Heading()->setPalette(pal);
    if (!usable || !judged.judgement) {
        RowReference_->Clear(usable ? QString() : tip);
        return;
    }
    std::array<QColor, 3> colors{};
    const std::array<QuantityColumns, 3> cols = ColumnsOfLayout(session_.Wave().layout);
    for (int q = 0; q < 3; ++q) {
        const int c = cols[q].Used();
        colors[q] = WaveChart::TraceColor(c >= 0 ? c : q);
    }
    RowReference_->Show(OutsidePanelValues(judged.judgement, refLimit_), colors);
}

}  // namespace vx
