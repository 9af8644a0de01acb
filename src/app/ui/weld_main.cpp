/*
 * Builds the main window and runs its life from creation to close. The constructor resolves the
 * settings path and choosers, lays the widgets out at the designed size, and creates the owned
 * WeldCommon. It then looks up the chart series and scale labels by object name and wires every
 * control through GuardedSlot. On the first show the window is restored or centred, FormShow loads
 * language, texts and settings into the session, and the chart stays disabled until the
 * single-shot timer fires. created_ gates everything after creation: when it is false, no
 * connections, draw work or show-time setup happen.
 */
#include "app/ui/weld_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <cstdio>

#include "analysis/analysis_settings.h"
#include "analysis/ui/folder_overview.h"
#include "analysis/ui/metrics_panel.h"
#include "analysis/ui/reference_row.h"
#include "app/ui/chart_area.h"
#include "app/ui/pictures.h"
#include "app/ui/status_bar.h"
#include "app/version.h"
#include "app/window_layout.h"
#include "common/text_table.h"
#include "common/ui/fonts.h"
#include "common/ui/form_tools.h"
#include "common/ui/message_box2.h"
#include "common/ui/picture_box.h"
#include "common/weld_common.h"
#include "display/ui/wave_chart.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "settings/ui/weld_wave_set.h"
#include "settings/ui/window_place.h"
#include "settings/view_settings.h"
#include "wavefile/wave_csv.h"
#include "wavefile/wave_tables.h"

namespace vx {

// Starts null; nothing in this file assigns it.
TFormWeldMain* FormWeldMain = nullptr;

namespace {

// A frameless QFrame at l,t with size w×h under `parent`, for plain grouping panels.
QFrame* MakePanel(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    auto* f = Make<QFrame>(parent, name, l, t, w, h);
    f->setFrameStyle(QFrame::NoFrame);
    return f;
}

}  // namespace

TFormWeldMain::TFormWeldMain(WeldMainOptions options, QWidget* parent)
    : QWidget(parent),
      settingsPath_(std::move(options.settingsPath)),
      chooser_(std::move(options.chooser)),
      language_(options.language) {
    // The path is settled here because FormCreate, RestorePlace and InitView all read
    // settingsPath_ later.
    if (settingsPath_.empty()) settingsPath_ = PrepareSettingsFile(LocateSettings());
    if (!chooser_) chooser_ = ChooseFolderWithDialog;
    savePathChooser_ = ChooseSavePathWithDialog;
    setObjectName("FormWeldMain");
    setWindowIcon(AppIcon());
    setFont(GothicFont(19, true));
    // The designed size is the smallest: the window only grows from it.
    resize(kDesignedClientWidth, kDesignedClientHeight);
    setMinimumSize(kDesignedClientWidth, kDesignedClientHeight);
    setAcceptDrops(true);  // a folder or a wave file dropped anywhere on the window
    BuildComponents();
    // FormCreate can leave created_ false; the draw work and signal wiring are then skipped, so a
    // failed window reacts to nothing.
    FormCreate(options.failOwnedObjects);
    if (created_) {
        PrepareDrawWork();
        Connect();
    }
}

TFormWeldMain::~TFormWeldMain() {
    // The help and overview windows hold on to Common: children go first.
    const QObjectList children = this->children();
    for (QObject* c : children) delete c;
    FreeObjects();
}

void TFormWeldMain::BuildComponents() {
    PnlBase_ = MakeMainPanel(this);
    // The filter lets eventFilter drag the panel inside a maximized window.
    PnlBase_->installEventFilter(this);

    // The same layout function that FormResize calls with the real size, here at the designed
    // size, so both start from the same geometry.
    const MainPanelLayout layout = LayOutMainPanel(kDesignedClientWidth, kDesignedClientHeight);
    const Box& logo = layout.logo;
    ImgLogoKORVEN_ =
        Make<PictureBox>(PnlBase_, "ImgLogoKORVEN", logo.left, logo.top, logo.width, logo.height);
    ImgLogoKORVEN_->SetPicture(LogoPicture());

    const Box& sub = layout.sub;
    PnlBaseSub_ = MakePanel(PnlBase_, "PnlBaseSub", sub.left, sub.top, sub.width, sub.height);

    const Box& menu = layout.menu;
    GrpBoxMenu_ =
        Make<QGroupBox>(PnlBase_, "GrpBoxMenu", menu.left, menu.top, menu.width, menu.height);
    GrpBoxMenu_->setFont(GothicFont(19, true));
    // Button positions are fixed inside the group box; PlaceParts moves only the box, so they keep
    // these offsets.
    BtnOpen_ = Make<QPushButton>(GrpBoxMenu_, "BtnOpen", 30, 25, 150, 40);
    BtnDisp_ = Make<QPushButton>(GrpBoxMenu_, "BtnDisp", 230, 25, 227, 40);
    BtnExit_ = Make<QPushButton>(GrpBoxMenu_, "BtnExit", 508, 25, 150, 40);

    // The chart, its scale columns, toggles and titles, as a picture has them.
    area_ = BuildChartArea(PnlBase_);
    // area_ keeps the parts for PlaceChartArea; the named members are copies of its pointers for
    // the accessors.
    const ChartArea& area = area_;
    ChtWave_ = area.chart;
    ShpAxisHor_ = area.grid;
    PnlBaseLelfAxisHor_ = area.left;
    PnlBaseRightAxisHor_ = area.right;
    SpdBtnExp01_ = area.toggles[0];
    SpdBtnExp02_ = area.toggles[1];
    SpdBtnExp03_ = area.toggles[2];
    LblExpTitle01_ = area.titles[0];
    LblExpTitle02_ = area.titles[1];
    LblExpTitle03_ = area.titles[2];
    BuildSideColumn();
}

void TFormWeldMain::BuildSideColumn() {
    BitBtnRewd_ = Make<QPushButton>(PnlBaseRightAxisHor_, "BitBtnRewd", 0, 212, 25, 25);
    BitBtnPrev_ = Make<QPushButton>(PnlBaseRightAxisHor_, "BitBtnPrev", 28, 212, 27, 25);
    BitBtnNext_ = Make<QPushButton>(PnlBaseRightAxisHor_, "BitBtnNext", 70, 212, 27, 25);
    BitBtnFfwd_ = Make<QPushButton>(PnlBaseRightAxisHor_, "BitBtnFfwd", 100, 212, 25, 25);
    BitBtnRewd_->setIcon(StepIcon(StepGlyph::First));
    BitBtnPrev_->setIcon(StepIcon(StepGlyph::Prev));
    BitBtnNext_->setIcon(StepIcon(StepGlyph::Next));
    BitBtnFfwd_->setIcon(StepIcon(StepGlyph::Last));
    const QRect list = FileListRect();
    CmbBoxCsvFile_ = Make<QComboBox>(PnlBaseRightAxisHor_, "CmbBoxCsvFile", list.left(), list.top(),
                                     list.width(), list.height());
    CmbBoxCsvFile_->setFont(FileListFont());
    CmbBoxCsvFile_->setEditable(false);
    CmbBoxCsvFile_->setMaxVisibleItems(5);

    // Two panels: panel 0's width is recomputed by FormResize from the bar's width, and panel 1
    // keeps 100 and shows the version.
    StsBarWave_ = new StatusBar(this, 2);
    StsBarWave_->setObjectName("StsBarWave");
    // A starting place only; FormResize pins the bar to the bottom edge at the window's full
    // width.
    StsBarWave_->setGeometry(0, 641, 951, 22);
    StsBarWave_->setFont(PGothicFont(12));
    StsBarWave_->SetPanelWidth(0, 775);
    StsBarWave_->SetPanelWidth(1, 100);

    PnlMetrics_ = new MetricsPanel(PnlBaseRightAxisHor_);
    PnlMetrics_->move(0, 284);

    BuildFollow();
    BuildReference();

    // Used as the chart's resume timer, not for tooltips: ResumeChartAfter overwrites this
    // interval and TimToolTipTimer re-enables the chart.
    TimToolTip_ = new QTimer(this);
    TimToolTip_->setObjectName("TimToolTip");
    TimToolTip_->setSingleShot(true);
    TimToolTip_->setInterval(1000);
}

void TFormWeldMain::FormCreate(bool failOwnedObjects) {
    // With failOwnedObjects set, Common_ stays null and the failure branch runs: FailStart reports
    // it and created_ stays false.
    if (!failOwnedObjects) Common_ = std::make_unique<WeldCommon>();
    if (!Common_) {
        FreeObjects();
        FailStart(QStringLiteral("Failed program start.(wave)"));
        return;
    }
    Common_->SetPriority(3);
    // Order sets SeriesWave's indices: 0..2 are Series001..003, 3..12 Series101..110, 13..22
    // Series201..210 and 23..32 Series301..310.
    static const char* const names[33] = {
        "Series001", "Series002", "Series003", "Series101", "Series102", "Series103", "Series104",
        "Series105", "Series106", "Series107", "Series108", "Series109", "Series110", "Series201",
        "Series202", "Series203", "Series204", "Series205", "Series206", "Series207", "Series208",
        "Series209", "Series210", "Series301", "Series302", "Series303", "Series304", "Series305",
        "Series306", "Series307", "Series308", "Series309", "Series310"};
    for (int i = 0; i < 33; ++i) SeriesWave[i] = ChtWave_->Series(names[i]);
    // Names are the column then a two-digit step, e.g. p=0, s=9 gives "LblAxisHor110" and p=2, s=0
    // gives "LblAxisHor301"; a missing label leaves null in its slot.
    for (int p = 0; p < 3; ++p) {
        for (int s = 0; s < 11; ++s)
            LblAxisHor[p][s] = PnlBaseLelfAxisHor_->findChild<QLabel*>(
                QString("LblAxisHor%1%2").arg(p + 1).arg(s + 1, 2, 10, QChar('0')));
        LblAxisUnit[p] =
            PnlBaseLelfAxisHor_->findChild<QLabel*>(QString("LblAxisHor%1Unit").arg(p + 1));
    }
    // Gathered into an array so TitleLabel(column) can index the three titles 0..2.
    LblExpTitle = {LblExpTitle01_, LblExpTitle02_, LblExpTitle03_};
    created_ = true;
}

void TFormWeldMain::Connect() {
    connect(BtnOpen_, &QPushButton::clicked, this, GuardedSlot([this](bool) { BtnOpenClick(); }));
    connect(BtnDisp_, &QPushButton::clicked, this, GuardedSlot([this](bool) { BtnDispClick(); }));
    connect(BtnExit_, &QPushButton::clicked, this, GuardedSlot([this](bool) { BtnExitClick(); }));
    connect(PnlMetrics_->SettingsButton(), &QToolButton::clicked, this,
            GuardedSlot([this](bool) { BtnAnalysisSetClick(); }));
    connect(PnlMetrics_->OverviewButton(), &QToolButton::clicked, this,
            GuardedSlot([this](bool) { BtnOverviewClick(); }));
    // One handler serves all three toggles; capturing `b` tells SpdBtnExpClick which one was
    // clicked.
    for (QToolButton* b : {SpdBtnExp01_, SpdBtnExp02_, SpdBtnExp03_})
        connect(b, &QToolButton::clicked, this,
                GuardedSlot([this, b](bool) { SpdBtnExpClick(b); }));
    connect(BitBtnRewd_, &QPushButton::clicked, this,
            GuardedSlot([this](bool) { BitBtnRewdClick(); }));
    connect(BitBtnPrev_, &QPushButton::clicked, this,
            GuardedSlot([this](bool) { BitBtnPrevClick(); }));
    connect(BitBtnNext_, &QPushButton::clicked, this,
            GuardedSlot([this](bool) { BitBtnNextClick(); }));
    connect(BitBtnFfwd_, &QPushButton::clicked, this,
            GuardedSlot([this](bool) { BitBtnFfwdClick(); }));
    // `activated` comes only from the user, not from selecting an item in code.
    connect(CmbBoxCsvFile_, &QComboBox::activated, this,
            GuardedSlot([this](int i) { CmbBoxCsvFileChange(i); }));
    connect(ImgLogoKORVEN_, &PictureBox::Clicked, this, GuardedSlot([this] { ImgLogoURLClick(); }));
    // Only the x coordinate is passed on; the y argument is dropped.
    connect(ChtWave_, &WaveChart::MouseMoved, this,
            GuardedSlot([this](int x, int) { ChtWaveMouseMove(x); }));
    connect(ChtWave_, &WaveChart::Gestured, this,
            GuardedSlot([this](const Gesture& g) { ChtWaveGesture(g); }));
    connect(ChtWave_, &WaveChart::WheelZoom, this,
            GuardedSlot([this](double anchor, double factor) { ChtWaveWheel(anchor, factor); }));
    MakeShortcuts();
    ConnectFollow();
    ConnectReference();
    // The chart's own right click sets cursor B: the exports are offered on
    // the scale columns and the titles beside it.
    for (QWidget* side : {static_cast<QWidget*>(PnlBaseLelfAxisHor_),
                          static_cast<QWidget*>(PnlBaseRightAxisHor_)}) {
        side->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(side, &QWidget::customContextMenuRequested, this,
                GuardedSlot([this, side](const QPoint& at) {
                    // The menu is fetched on each request and popped up at the click point, mapped
                    // from the column's coordinates to the screen.
                    ExportMenu()->popup(side->mapToGlobal(at));
                }));
    }
    connect(TimToolTip_, &QTimer::timeout, this,
            [this] { Guarded([this] { TimToolTipTimer(); }); });
}

// Runs its setup once and only for a created window; later shows just call the base handler.
void TFormWeldMain::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!shownOnce_ && created_) {
        shownOnce_ = true;
        // RestorePlace must come before FormShow: it loads view_, whose follow, reference and fit
        // switches InitView reads.
        if (!RestorePlace()) CenterOnScreen(this);
        // Recorded after restoring or centring, so SavePlaces can tell whether the user moved the
        // window since.
        shownPlace_ = PlaceOf(*this);
        Guarded([this] { FormShow(); });
        // The platform sized the window before it was shown; this is the
        // first resize that FormShow's flag waits for.
        FormResize();
    }
}

void TFormWeldMain::FormShow() {
    // FormResize hands this flag to PanelPositionAfterResize, which treats the first resize after
    // showing differently.
    FirstResize = true;
    ClearForm(this);
    ClearForm(FormWeldWaveSet);
    // The settings dialog may not exist yet; its clear and its Common link are both null-safe.
    if (FormWeldWaveSet) FormWeldWaveSet->Common = Common_.get();
    Common_->SetLanguage(1);
    // An explicit language_ wins over the file. value_or evaluates its argument first, so the
    // settings file is read either way.
    if (language_.value_or(LoadLanguageCode(settingsPath_)) == kLanguageJapanese)
        Common_->UseJapaneseTexts();
    // Taken after the language is chosen, so the offset matches the texts in use.
    LangOffset = Common_->TextOffset();
    InitView();
    SetCaptions();
    // The window starts with file navigation disabled, before any folder is open.
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtnRewd_, BitBtnPrev_, BitBtnNext_,
                                                      BitBtnFfwd_, CmbBoxCsvFile_})
        w->setEnabled(false);
    ChtWave_->Series("SeriesDummyL")->Clear();
    ChtWave_->Series("SeriesDummyR")->Clear();
    StsBarWave_->SetPanelText(1, QString::fromLatin1(kVersionText));
    StsBarWave_->findChild<QLabel*>("StatusPanel1")->setAlignment(Qt::AlignCenter);
    // The chart is disabled now, and the timer re-enables it 1000 ms later through
    // TimToolTipTimer.
    SuspendChart();
    ResumeChartAfter(1000);
}

void TFormWeldMain::InitView() {
    StsBarWave_->SetPanelText(0, QString());
    WeldWaveSetting setting = session_.WaveSetting();
    // The overlay is switched off before the file's values are read into the setting.
    setting.Multi.Enabled = false;
    vx::LoadWaveSetting(settingsPath_, setting);
    // Absent switches take these defaults: fit on load off, follow off, reference shown.
    session_.SetFitOnLoad(view_.fitOnLoad.value_or(false));
    ChkBoxFollow_->setChecked(view_.follow.value_or(false));
    ChkBoxReference_->setChecked(view_.showReference.value_or(true));
    // Reset returns what changed, Show draws it, and the reference is then judged against the
    // freshly reset session.
    Show(session_.Reset(setting, LoadAnalysisParams(settingsPath_)));
    ReloadReference();
}

void TFormWeldMain::SetCaptions() {
    auto text = [this](int id) { return QString::fromStdString(Common_->LoadTextUtf8(id)); };
    setWindowTitle(text(kTextWaveWindowTitle));
    TFormWeldWaveSet* d = FormWeldWaveSet;
    GrpBoxMenu_->setTitle(text(kTextMenu));
    BtnOpen_->setText(text(kTextOpen));
    BtnDisp_->setText(text(kTextDisplaySetting));
    BtnExit_->setText(text(kTextExit));
    if (d) d->SetCaptions(*Common_);
    PnlMetrics_->SetCaptions(*Common_);
    ChkBoxFollow_->setText(text(kTextFollow));
    SetReferenceCaption(text(kTextReference));
    RowReference_->SetCaptions(*Common_);
    std::array<std::string, 4> scales;
    // Scales 0..2 take consecutive text ids starting at kTextCurrent; scale 3 is the time axis.
    for (int k = 0; k < 3; ++k) scales[k] = Common_->LoadTextUtf8(kTextCurrent + k);
    scales[3] = Common_->LoadTextUtf8(kTextTime);
    session_.SetScaleCaptions(scales, Common_->LoadTextUtf8(kTextInitialValues));
}

void TFormWeldMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Resizes before the first show are ignored; showEvent calls FormResize itself once the window
    // is placed.
    if (created_ && shownOnce_) FormResize();
}

void TFormWeldMain::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // State changes go through FormResize too, since it chooses placement by minimized, maximized
    // or normal.
    if (e->type() == QEvent::WindowStateChange && created_ && shownOnce_) FormResize();
}

void TFormWeldMain::FormResize() {
    StsBarWave_->setGeometry(0, height() - 22, width(), 22);
    const WindowState state = isMinimized()   ? WindowState::Minimized
                              : isMaximized() ? WindowState::Maximized
                                              : WindowState::Normal;
    const MainPanelLayout layout = LayOutMainPanel(width(), height());
    // While minimized the parts keep their places; the panel position is still asked for.
    if (state != WindowState::Minimized) PlaceParts(layout);
    const QRect outer = frameGeometry();
    // PanelPositionAfterResize works from the outer frame size. When it returns none, the panel
    // stays where it is, e.g. where it was dragged.
    if (auto pos =
            PanelPositionAfterResize(state, FirstResize, outer.width(), outer.height(), layout))
        PnlBase_->move(pos->left, pos->top);
    StsBarWave_->SetPanelWidth(0, StatusPanel0Width(StsBarWave_->width()));
    PlaceFailCount();
}

void TFormWeldMain::PlaceParts(const MainPanelLayout& layout) {
    PnlBase_->resize(layout.panel.width, layout.panel.height);
    GrpBoxMenu_->setGeometry(RectOf(layout.menu));
    ImgLogoKORVEN_->setGeometry(RectOf(layout.logo));
    PnlBaseSub_->setGeometry(RectOf(layout.sub));
    PlaceChartArea(area_, layout);
}

bool TFormWeldMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PnlBase_) {
        if (event->type() == QEvent::MouseButtonPress) {
            PnlBaseMouseDown();
            // The press point inside the panel. The moves below keep that point under the cursor.
            if (dragging_) dragOffset_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove && dragging_) {
            // Example: panel at (100,50) grabbed at (10,20); the mouse at panel-local (15,20) maps
            // to (115,70) in the window, so the panel moves to (105,50).
            const QPoint inWindow =
                PnlBase_->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint());
            PnlBase_->move(inWindow - dragOffset_);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            dragging_ = false;
        }
    }
    // The event is never consumed here, so the panel still gets its own mouse handling.
    return QWidget::eventFilter(watched, event);
}

void TFormWeldMain::PnlBaseMouseDown() {
    // Only a maximized window lets the panel be dragged around inside it.
    dragging_ = isMaximized();
}

void TFormWeldMain::ImgLogoURLClick() {
    const QString hint = ImgLogoKORVEN_->toolTip();
    // The link is the logo's tooltip; with no tooltip set, the click does nothing.
    if (!hint.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(hint));
}

void TFormWeldMain::BtnExitClick() {
    // While busy the button does nothing; closeEvent refuses as well for closes from elsewhere.
    if (!Busy()) close();
}

void TFormWeldMain::closeEvent(QCloseEvent* e) {
    // A load in progress runs the event loop between files; the window stays
    // until it is done.
    if (Busy()) {
        e->ignore();
        return;
    }
    // Places are saved only for a window that was created and actually shown once.
    if (shownOnce_ && created_) SavePlaces();
    QWidget::closeEvent(e);
}

bool TFormWeldMain::RestorePlace() {
    view_ = LoadViewSettings(settingsPath_);
    if (!view_.main) return false;
    // The window's minimum size is passed along with the stored place.
    PutAt(*this, *view_.main, minimumSize());
    return true;
}

void TFormWeldMain::KeepViewSwitch(std::optional<bool> ViewSettings::*key, bool on,
                                   bool byDefault) {
    // Nothing is written when the stored value, or `byDefault` if absent, already equals `on`.
    if ((view_.*key).value_or(byDefault) == on) return;
    ViewSettings v;
    // The write carries only this key. view_ changes only after it succeeds, so a failed write
    // leaves the next call trying again.
    v.*key = on;
    try {
        SaveViewSettings(settingsPath_, v);
        view_.*key = on;
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    }
}

void TFormWeldMain::SavePlaces() {
    ViewSettings v = view_;
    // A window left where it first came up needs no place of its own: a run
    // that changed nothing writes nothing.
    if (view_.main || PlaceOf(*this) != shownPlace_) v.main = PlaceOf(*this);
    // Overview places are saved only when the overview has been opened.
    if (overview_) {
        v.overview = overview_->Place();
        v.overviewColumns = overview_->ColumnWidths();
    }
    if (v == view_) return;
    try {
        SaveViewSettings(settingsPath_, v);
        view_ = v;
    } catch (const std::exception& e) {
        // On the way out there is no one to ask: the file keeps its old places.
        std::fprintf(stderr, "varmonix: %s\n", e.what());
    }
}

void TFormWeldMain::SuspendChart() {
    // Stopping the timer keeps an earlier ResumeChartAfter from re-enabling the chart during the
    // suspension.
    TimToolTip_->stop();
    ChtWave_->setEnabled(false);
}

void TFormWeldMain::ResumeChartAfter(int delayMs) {
    TimToolTip_->stop();
    // The new interval stays for later starts too; the timer is single-shot, so it fires once.
    TimToolTip_->setInterval(delayMs);
    TimToolTip_->start();
}

void TFormWeldMain::TimToolTipTimer() {
    TimToolTip_->stop();
    if (!ChtWave_->isEnabled()) ChtWave_->setEnabled(true);
}

// After this Common_ is null: OwnedObjectsAlive turns false and ShowMessage, which dereferences
// Common_, must not run.
void TFormWeldMain::FreeObjects() { Common_.reset(); }

void TFormWeldMain::ShowMessage(int captionId, int messageId) {
    SetMessageBox2(*Common_, captionId, messageId);
    // The text is set on the shared message box; if it does not exist, nothing is shown.
    if (FormMessageBox2) FormMessageBox2->ShowModal();
}

}  // namespace vx
