/*
 * Builds and runs a fixed-size modal dialog that edits a caller-owned WeldWaveSetting record: one
 * tab has a minimum and maximum edit and a recommended-values button for each of four graphs, and
 * the other chooses the welds to overlay by range or by separate list. The constructor lays out
 * the widgets, wires their clicks through GuardedSlot and fills the per-row arrays that later code
 * indexes 0 to 3. Each time the dialog is shown it reloads every control from the record. Click
 * handlers write the overlay flag, the mode and the recommended scales into the record at once. OK
 * parses the edits, stores them and closes with result 1, while Cancel, Escape and the close box
 * give 2. SetWaveSetting and Common must be set before the dialog is shown.
 */
#include "settings/ui/weld_wave_set.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <stdexcept>

#include "common/text_table.h"
#include "common/ui/fonts.h"
#include "common/ui/form_tools.h"
#include "common/ui/message_box2.h"
#include "common/weld_common.h"
#include "settings/multi_list.h"
#include "settings/scale_edit.h"

namespace vx {

TFormWeldWaveSet* FormWeldWaveSet = nullptr;

namespace {

// Codes ShowModal returns through done(); every way of cancelling gives 2 rather than
// QDialog::Rejected, which is 0.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

// A maxLength of 0 or less keeps Qt's default length limit, which is what EdtSep uses.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int l, int t, int w, int h, int maxLength) {
    auto* e = Make<QLineEdit>(parent, name, l, t, w, h);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// Tab order along the given controls.
void TabChain(std::initializer_list<QWidget*> chain) {
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        // Each widget is linked to the one before it, so a list of one widget sets no order.
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QString Utf8(const std::string& s) { return QString::fromStdString(s); }
std::string Std(const QString& s) { return s.toStdString(); }

}  // namespace

TFormWeldWaveSet::TFormWeldWaveSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("FormWeldWaveSet");
    setModal(true);
    // The same size as PnlBase, which covers the whole dialog.
    setFixedSize(545, 251);
    setFont(GothicFont(19, true));

    PnlBase = Make<QFrame>(this, "PnlBase", 0, 0, 545, 251);
    PnlBase->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PnlBase->setLineWidth(3);
    const QFont f = GothicFont(16, true);
    PnlBase->setFont(f);

    // Page 0 is the scale tab and page 1 the overlay tab; SetCaptions sets their texts by these
    // indexes.
    PgCtrlDisp = Make<QTabWidget>(PnlBase, "PgCtrlDisp", 10, 10, 525, 195);
    TabScale = new QWidget;
    TabScale->setObjectName("TabScale");
    TabMulti = new QWidget;
    TabMulti->setObjectName("TabMulti");
    PgCtrlDisp->addTab(TabScale, QString());
    PgCtrlDisp->addTab(TabMulti, QString());
    PgCtrlDisp->setCurrentIndex(0);
    // Both tab pages must exist first, because these calls place widgets on them and MakeMultiTab
    // also repaints TabScale.
    MakeScaleTab();
    MakeMultiTab();

    // Left of the buttons, where the dialog has room for it.
    ChkBoxFitOnLoad = Make<QCheckBox>(PnlBase, "ChkBoxFitOnLoad", 14, 216, 285, 20);
    BtnDisp = Make<QPushButton>(PnlBase, "BtnDisp", 305, 214, 99, 25);
    BtnCancel = Make<QPushButton>(PnlBase, "BtnCancel", 413, 214, 99, 25);
    BtnDisp->setDefault(true);
    TabChain({PgCtrlDisp, ChkBoxFitOnLoad, BtnDisp, BtnCancel});

    // This must follow both tab builders, since it connects to their widgets; FormCreate then
    // fills the arrays that every later method indexes.
    ConnectHandlers();
    FormCreate();
}

void TFormWeldWaveSet::MakeScaleTab() {
    LblScaleMin = Make<QLabel>(TabScale, "LblScaleMin", 160, 5, 84, 20);
    LblScaleMin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblScaleMax = Make<QLabel>(TabScale, "LblScaleMax", 248, 5, 82, 20);
    LblScaleMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    LblWave1 = Make<QLabel>(TabScale, "LblWave1", 20, 28, 145, 24);
    // Wave edits take at most 4 characters, while the time and range edits take 7.
    EdtMinWave1 = MakeEdit(TabScale, "EdtMinWave1", 170, 28, 73, 24, 4);
    EdtMaxWave1 = MakeEdit(TabScale, "EdtMaxWave1", 256, 28, 73, 24, 4);
    BtnRecomCurrent = Make<QPushButton>(TabScale, "BtnRecomCurrent", 342, 27, 155, 25);
    LblWave2 = Make<QLabel>(TabScale, "LblWave2", 20, 58, 145, 24);
    EdtMinWave2 = MakeEdit(TabScale, "EdtMinWave2", 170, 58, 73, 24, 4);
    EdtMaxWave2 = MakeEdit(TabScale, "EdtMaxWave2", 256, 58, 73, 24, 4);
    BtnRecomVoltage = Make<QPushButton>(TabScale, "BtnRecomVoltage", 342, 58, 155, 25);
    LblWave3 = Make<QLabel>(TabScale, "LblWave3", 20, 88, 145, 24);
    EdtMinWave3 = MakeEdit(TabScale, "EdtMinWave3", 170, 88, 73, 24, 4);
    EdtMaxWave3 = MakeEdit(TabScale, "EdtMaxWave3", 256, 88, 73, 24, 4);
    BtnRecomWireSpeed = Make<QPushButton>(TabScale, "BtnRecomWireSpeed", 342, 88, 155, 25);
    PnlSep = Make<QFrame>(TabScale, "PnlSep", 10, 120, 495, 2);
    PnlSep->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    LblTime = Make<QLabel>(TabScale, "LblTime", 20, 128, 145, 24);
    EdtMinTime = MakeEdit(TabScale, "EdtMinTime", 170, 128, 73, 24, 7);
    EdtMaxTime = MakeEdit(TabScale, "EdtMaxTime", 256, 128, 73, 24, 7);
    BtnRecomTime = Make<QPushButton>(TabScale, "BtnRecomTime", 342, 128, 155, 25);
    for (QLabel* l : {LblWave1, LblWave2, LblWave3, LblTime})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    TabChain({EdtMinWave1, EdtMaxWave1, EdtMinWave2, EdtMaxWave2, EdtMinWave3, EdtMaxWave3,
              EdtMinTime, EdtMaxTime, BtnRecomCurrent, BtnRecomVoltage, BtnRecomWireSpeed,
              BtnRecomTime});
}

void TFormWeldWaveSet::MakeMultiTab() {
    GrpBoxMulti = Make<QGroupBox>(TabMulti, "GrpBoxMulti", 13, 32, 476, 97);
    ChkBoxMulti = Make<QCheckBox>(TabMulti, "ChkBoxMulti", 21, 30, 460, 17);
    // The check box starts disabled; ResetOverlayChoice is the only code here that enables it.
    ChkBoxMulti->setEnabled(false);
    // The check box covers the group box's top edge like a title; page and
    // box share one explicit background so the covered stretch does not show.
    for (QWidget* w : {TabScale, TabMulti, static_cast<QWidget*>(ChkBoxMulti)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, palette().color(QPalette::Window));
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
    // The check box is created after the group box, and raising it keeps it drawn on top of the
    // box's edge.
    ChkBoxMulti->raise();
    RadBtnRange = Make<QRadioButton>(GrpBoxMulti, "RadBtnRange", 15, 30, 190, 20);
    // This is only the starting state; ShowWaveSetting sets the radio buttons again from the
    // record.
    RadBtnRange->setChecked(true);
    EdtRangeSta = MakeEdit(GrpBoxMulti, "EdtRangeSta", 213, 28, 50, 24, 7);
    LblRange = Make<QLabel>(GrpBoxMulti, "LblRange", 281, 28, 12, 24);
    LblRange->setFont(GothicFont(12));
    LblRange->setAlignment(Qt::AlignCenter);
    EdtRangeEnd = MakeEdit(GrpBoxMulti, "EdtRangeEnd", 303, 28, 50, 24, 7);
    RadBtnSep = Make<QRadioButton>(GrpBoxMulti, "RadBtnSep", 15, 60, 190, 20);
    EdtSep = MakeEdit(GrpBoxMulti, "EdtSep", 213, 58, 140, 24, 0);
    TabChain({RadBtnRange, RadBtnSep, EdtRangeSta, EdtRangeEnd, EdtSep});
}

void TFormWeldWaveSet::ConnectHandlers() {
    for (QPushButton* b : {BtnRecomCurrent, BtnRecomVoltage, BtnRecomWireSpeed, BtnRecomTime})
        connect(b, &QPushButton::clicked, this, GuardedSlot([this, b](bool) { BtnRecomClick(b); }));
    connect(ChkBoxMulti, &QCheckBox::clicked, this,
            GuardedSlot([this](bool) { ChkBoxMultiClick(); }));
    for (QRadioButton* r : {RadBtnRange, RadBtnSep})
        connect(r, &QRadioButton::clicked, this, GuardedSlot([this, r](bool) { RadBtnClick(r); }));
    connect(BtnDisp, &QPushButton::clicked, this, GuardedSlot([this](bool) { BtnDispClick(); }));
    connect(BtnCancel, &QPushButton::clicked, this,
            GuardedSlot([this](bool) { BtnCancelClick(); }));
}

void TFormWeldWaveSet::FormCreate() {
    // Index k names the same row in all four arrays and in Scale.Graph[k] and GraphRecom[k]: rows
    // 0 to 2 are the waves and row 3 is time.
    EdtMin = {EdtMinWave1, EdtMinWave2, EdtMinWave3, EdtMinTime};
    EdtMax = {EdtMaxWave1, EdtMaxWave2, EdtMaxWave3, EdtMaxTime};
    LblGraph = {LblWave1, LblWave2, LblWave3, LblTime};
    BtnRecom = {BtnRecomCurrent, BtnRecomVoltage, BtnRecomWireSpeed, BtnRecomTime};
}

// Returns the code passed to done(): kResultOk from OK and kResultCancel otherwise.
int TFormWeldWaveSet::ShowModal() { return exec(); }

void TFormWeldWaveSet::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The dialog is centred again on every show, after the base class has handled the event.
    CenterOnScreen(this);
    FormShow();
}

void TFormWeldWaveSet::FormShow() {
    // Without Common the start is reported as failed and the record is not loaded.
    if (!Common) {
        FailStart(QStringLiteral("Failed program start.(setting)"));
        return;
    }
    Guarded([this] { ShowWaveSetting(); });
}

void TFormWeldWaveSet::ShowWaveSetting() {
    // The pattern accepts digits only, and also the empty string, so no sign can be typed.
    static const QRegularExpression digits("[0-9]*");
    std::vector<QLineEdit*> numeric(EdtMin.begin(), EdtMin.end());
    numeric.insert(numeric.end(), EdtMax.begin(), EdtMax.end());
    numeric.push_back(EdtRangeSta);
    numeric.push_back(EdtRangeEnd);
    for (QLineEdit* e : numeric) {
        // ShowWaveSetting runs on every show, so the check adds a validator only once per edit.
        if (!e->validator()) e->setValidator(new QRegularExpressionValidator(digits, e));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Only as wide as its caption, so the box's edge shows on both sides of it.
    ChkBoxMulti->resize(std::min(492, ChkBoxMulti->sizeHint().width() + 6), 17);
    // Without a record the controls keep whatever text they last held.
    if (!WaveSetting) return;
    WeldWaveSetting& s = *WaveSetting;
    for (int k = 0; k < 4; ++k) {
        EdtMin[k]->setText(QString::number(s.Scale.Graph[k].Min));
        EdtMax[k]->setText(QString::number(s.Scale.Graph[k].Max));
        LblGraph[k]->setText(Utf8(s.Scale.Graph[k].Caption));
        BtnRecom[k]->setText(Utf8(s.Scale.GraphRecom[k].Caption));
    }
    // setChecked does not emit clicked, so ChkBoxMultiClick does not run while the controls are
    // being loaded.
    ChkBoxMulti->setChecked(s.Multi.Enabled);
    (s.Multi.SelMode == 0 ? RadBtnRange : RadBtnSep)->setChecked(true);
    std::string range[2];
    // RangeText is split at ',' into the two strings that the start and end edits show.
    WeldCommon::SplitFields(s.Multi.RangeText, ",", false, 2, range);
    EdtRangeSta->setText(Utf8(range[0]));
    EdtRangeEnd->setText(Utf8(range[1]));
    EdtSep->setText(Utf8(s.Multi.SepText));
    // EnableControls reads the record, not the widgets, so it must come after the record is in
    // place.
    EnableControls();
}

void TFormWeldWaveSet::EnableControls() {
    // All four scale rows are always enabled; only the overlay controls depend on the record.
    for (int k = 0; k < 4; ++k) {
        EdtMin[k]->setEnabled(true);
        EdtMax[k]->setEnabled(true);
        LblGraph[k]->setEnabled(true);
        BtnRecom[k]->setEnabled(true);
    }
    // Without a record, both flags are false and every overlay control is disabled.
    const bool on = WaveSetting && WaveSetting->Multi.Enabled;
    const bool range = WaveSetting && WaveSetting->Multi.SelMode == 0;
    RadBtnRange->setEnabled(on);
    RadBtnSep->setEnabled(on);
    EdtRangeSta->setEnabled(on && range);
    LblRange->setEnabled(on && range);
    EdtRangeEnd->setEnabled(on && range);
    EdtSep->setEnabled(on && !range);
}

void TFormWeldWaveSet::BtnRecomClick(QPushButton* sender) {
    if (!WaveSetting) return;
    for (int k = 0; k < 4; ++k) {
        // The sender is matched by identity; a button not in BtnRecom changes nothing.
        if (BtnRecom[k] != sender) continue;
        GraphInfo& g = WaveSetting->Scale.Graph[k];
        const GraphInfo& r = WaveSetting->Scale.GraphRecom[k];
        // The recommended values go into the record at once, so Cancel does not take them back.
        g.Min = r.Min;
        g.Max = r.Max;
        EdtMin[k]->setText(QString::number(g.Min));
        EdtMax[k]->setText(QString::number(g.Max));
        EnableControls();
        return;
    }
}

void TFormWeldWaveSet::ChkBoxMultiClick() {
    if (!WaveSetting) return;
    // The flag is stored as soon as the box is clicked, not when OK is pressed.
    WaveSetting->Multi.Enabled = ChkBoxMulti->isChecked();
    EnableControls();
}

void TFormWeldWaveSet::RadBtnClick(QRadioButton* sender) {
    if (!WaveSetting) return;
    // Any sender other than RadBtnRange selects mode 1.
    WaveSetting->Multi.SelMode = sender == RadBtnRange ? 0 : 1;
    EnableControls();
}

void TFormWeldWaveSet::BtnDispClick() {
    if (!WaveSetting) return;
    std::array<ScaleRowText, 4> rows;
    for (int k = 0; k < 4; ++k) rows[k] = {Std(EdtMin[k]->text()), Std(EdtMax[k]->text())};
    // A non-negative result is the index of the first row that fails; focus goes to that row's
    // maximum edit and the dialog stays open.
    if (const int bad = FirstInvalidScaleRow(rows); bad >= 0) {
        // The message text is set only when Common exists, and the box is shown only when
        // FormMessageBox2 exists.
        if (Common) SetMessageBox2(*Common, kTextSettingWindowTitle, kTextScaleMaxBelowMin);
        if (FormMessageBox2) FormMessageBox2->ShowModal();
        EdtMax[bad]->setFocus();
        return;
    }
    // MakeMultiList rewrites the range or separate-list edits with the text it returns, and that
    // text is what gets stored below; when overlay is unchecked, MultiNo keeps its earlier
    // contents.
    if (ChkBoxMulti->isChecked()) MakeMultiList();
    for (int k = 0; k < 4; ++k) {
        for (auto [edit, target] : {std::pair{EdtMin[k], &WaveSetting->Scale.Graph[k].Min},
                                    std::pair{EdtMax[k], &WaveSetting->Scale.Graph[k].Max}}) {
            const std::string text = Std(edit->text());
            std::optional<int32_t> v = StrictInt(text);
            // A text StrictInt rejects throws before done(), so the dialog stays open, but the
            // rows already parsed keep their new values in the record.
            if (!v) throw std::runtime_error(NotAnIntegerMessage(text));
            *target = *v;
        }
    }
    // Only the text of the chosen mode is kept; the other mode's text is cleared.
    if (RadBtnRange->isChecked()) {
        WaveSetting->Multi.RangeText =
            MakeRangeText(Std(EdtRangeSta->text()), Std(EdtRangeEnd->text()));
        WaveSetting->Multi.SepText.clear();
    } else {
        WaveSetting->Multi.RangeText.clear();
        WaveSetting->Multi.SepText = Std(EdtSep->text());
    }
    done(kResultOk);
}

void TFormWeldWaveSet::BtnCancelClick() { done(kResultCancel); }

// Makes the close box and Escape return 2, the same code as the Cancel button.
void TFormWeldWaveSet::reject() { done(kResultCancel); }

void TFormWeldWaveSet::MakeMultiList() {
    // MultiNo is zeroed before either branch replaces it.
    MultiNo.fill(0);
    // The mode comes from the record when there is one, and from the radio button otherwise.
    const bool range = WaveSetting ? WaveSetting->Multi.SelMode == 0 : RadBtnRange->isChecked();
    if (range) {
        // FileCount is passed along with the edit texts, and the start and end texts that come
        // back replace what the user typed.
        RangeListResult r =
            MakeRangeList(Std(EdtRangeSta->text()), Std(EdtRangeEnd->text()), FileCount);
        EdtRangeSta->setText(Utf8(r.StaText));
        EdtRangeEnd->setText(Utf8(r.EndText));
        MultiNo = r.MultiNo;
    } else {
        SepListResult r = MakeSepList(Std(EdtSep->text()), FileCount);
        EdtSep->setText(Utf8(r.Text));
        MultiNo = r.MultiNo;
    }
}

void TFormWeldWaveSet::SetCaptions(const WeldCommon& common) {
    // Each caption is loaded by its text id as UTF-8; the graph labels and recommended-button
    // texts come from the record in ShowWaveSetting instead.
    auto text = [&common](int id) { return QString::fromStdString(common.LoadTextUtf8(id)); };
    setWindowTitle(text(kTextSettingWindowTitle));
    PgCtrlDisp->setTabText(0, text(kTextScaleTab));
    PgCtrlDisp->setTabText(1, text(kTextOverlayTab));
    LblScaleMin->setText(text(kTextMinimum));
    LblScaleMax->setText(text(kTextMaximum));
    LblTime->setText(text(kTextTime));
    BtnCancel->setText(text(kTextCancel));
    RadBtnRange->setText(text(kTextRangeChoice));
    LblRange->setText(text(kTextRangeDash));
    RadBtnSep->setText(text(kTextIndependentChoice));
    ChkBoxMulti->setText(text(kTextOverlayWaves));
    BtnDisp->setText(text(kTextOk));
    ChkBoxFitOnLoad->setText(text(kTextFitEachWeld));
}

void TFormWeldWaveSet::ResetOverlayChoice() {
    // Only the check box is changed; the record's Multi.Enabled keeps its value until the box is
    // clicked.
    ChkBoxMulti->setEnabled(true);
    ChkBoxMulti->setChecked(false);
}

}  // namespace vx
