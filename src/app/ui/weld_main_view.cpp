// The main window's work on the view: time zoom and pan, the measurement
// cursors, the keys, and folders or files dropped on the window.
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include "app/ui/weld_help.h"
#include "app/ui/weld_main.h"
#include "common/text_table.h"
#include "common/ui/form_tools.h"
#include "common/ui/qt_text.h"
#include "display/ui/wave_chart.h"
#include "settings/settings_file.h"
#include "wavefile/folder_scan.h"

namespace vx {

// Each key listed for a command becomes its own window-wide shortcut, so one command can have
// several keys, and a null entry in its key list is skipped. These shortcuts are what fire for the
// export commands too, since the export menu's actions only show the keys.
void TFormWeldMain::MakeShortcuts() {
    for (const ViewerKey& k : ViewerKeys()) {
        for (const char* key : k.keys) {
            if (key == nullptr) continue;
            auto* s =
                new QShortcut(QKeySequence::fromString(key, QKeySequence::PortableText), this);
            s->setObjectName(QString("Key:") + key);
            s->setContext(Qt::WindowShortcut);
            connect(s, &QShortcut::activated, this,
                    GuardedSlot([this, c = k.command] { RunCommand(c); }));
        }
    }
}

// No command does more than the control it stands for. Chart commands need the chart enabled, and
// file commands need their button enabled. The picture and export commands check for a loaded wave
// and Busy() themselves.
void TFormWeldMain::RunCommand(ViewerCommand c) {
    using C = ViewerCommand;
    // The keys of the chart rest while it is suspended, as its mouse does.
    const bool chart = ChtWave_->isEnabled();
    switch (c) {
        case C::ZoomIn:
        case C::ZoomOut:
            if (chart)
                Show(session_.ZoomAroundCentre(c == C::ZoomIn ? kKeyZoomIn : 1 / kKeyZoomIn));
            return;
        case C::PanLeft:
        case C::PanRight:
            // The share of the visible span to move by. It is negated for left, so left and right
            // are mirror steps.
            if (chart) Show(session_.PanByShare(c == C::PanLeft ? -kKeyPanShare : kKeyPanShare));
            return;
        case C::Home:
            if (chart) Show(session_.GoHome());
            return;
        case C::Fit:
            if (chart) Show(session_.FitToWave());
            return;
        case C::CursorA:
        case C::CursorB:
            if (!chart) return;
            // Without a time from the chart's mouse, the key sets no cursor.
            if (const std::optional<double> t = ChtWave_->MouseTime())
                SetCursor(c == C::CursorA ? Cursor::A : Cursor::B, *t);
            return;
        case C::ClearCursors:
            if (chart) Show(session_.ClearCursors());
            return;
        // The file keys do what their buttons do, and nothing while a button
        // is disabled (at the ends of the list, or while busy).
        case C::NextFile:
            if (BitBtnNext_->isEnabled()) BitBtnNextClick();
            return;
        case C::PrevFile:
            if (BitBtnPrev_->isEnabled()) BitBtnPrevClick();
            return;
        case C::FirstFile:
            if (BitBtnRewd_->isEnabled()) BitBtnRewdClick();
            return;
        case C::LastFile:
            if (BitBtnFfwd_->isEnabled()) BitBtnFfwdClick();
            return;
        case C::Open:
            if (BtnOpen_->isEnabled()) BtnOpenClick();
            return;
        case C::DisplaySettings:
            if (BtnDisp_->isEnabled()) BtnDispClick();
            return;
        case C::Exit:
            BtnExitClick();
            return;
        case C::Overview:
            BtnOverviewClick();
            return;
        case C::Follow:
            // Toggles from the box's state. Turning it on through SetFollow also draws the newest
            // weld when the window is not busy.
            SetFollow(!ChkBoxFollow_->isChecked());
            return;
        case C::Reference:
            // The box is enabled only while a reference is in use (ShowReference sets this), so
            // the key does nothing when there is no reference or it cannot be read.
            if (ChkBoxReference_->isEnabled()) SetReferenceShown(!ChkBoxReference_->isChecked());
            return;
        case C::CopyPicture:
            CopyPicture();
            return;
        case C::SavePicture:
            SavePicture();
            return;
        case C::ExportData:
            ExportData();
            return;
        case C::Help:
            ShowHelp();
            return;
    }
}

void TFormWeldMain::ShowTimeView() {
    const TimeView& view = session_.View();
    const TimeSpan r = view.Range();
    // The axis is built from the view with the tick room the chart needs for the current range,
    // and only then applied.
    ChtWave_->BottomAxis() = view.Axis(ChtWave_->TimeTickRoom(r.lo, r.hi));
    ChtWave_->ApplyAxes();
}

void TFormWeldMain::ShowTimeRange(double lo, double hi) { Show(session_.ShowRange({lo, hi})); }

void TFormWeldMain::ChtWaveGesture(const Gesture& g) {
    switch (g.kind) {
        case GestureKind::SetCursor:
            SetCursor(g.cursor, g.t0);
            return;
        case GestureKind::ZoomBand:
            Show(session_.ZoomToBand(g.t0, g.t1));
            return;
        case GestureKind::Pan:
            Show(session_.ShowRange({g.t0, g.t1}));
            return;
        // When the gesture carries undoClick, the cursor change from its click is undone first.
        // Both changes are merged with |= so Show handles them together.
        case GestureKind::Home: {
            SessionChange c;
            if (g.undoClick) c = session_.UndoCursor();
            c |= session_.GoHome();
            Show(c);
            return;
        }
        // Any other gesture kind changes nothing here.
        default:
            return;
    }
}

void TFormWeldMain::ChtWaveWheel(double anchor, double factor) {
    Show(session_.ZoomAt(anchor, factor));
}

void TFormWeldMain::SetCursor(Cursor c, double t) { Show(session_.SetCursor(c, t)); }

void TFormWeldMain::ShowCursors() {
    ChtWave_->SetCursors(session_.Cursors().A(), session_.Cursors().B());
}

void TFormWeldMain::ShowHelp() {
    if (!help_) help_ = new TFormWeldHelp(*Common_, this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

// ------------------------------------------------------------ opening paths

void TFormWeldMain::OpenPath(const std::string& path) {
    // The format check in the wave settings decides whether a file counts as a wave file. Anything
    // else is reported as a failed open and nothing is opened.
    const OpenTarget t =
        ClassifyOpenPath(path, ParseFormatCheck(session_.WaveSetting().Format.Check));
    std::string folder = t.folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    switch (t.kind) {
        case OpenTarget::Kind::Folder:
            OpenDataLogFolder(folder);
            return;
        case OpenTarget::Kind::WaveFile:
            // A wave file opens its folder with that file drawn, as a stored weld chosen in the
            // overview does.
            OpenDataLogFolder(folder, t.name);
            return;
        case OpenTarget::Kind::NotWave:
            ShowMessage(kTextWaveWindowTitle, kTextFileOpenFailed);
            return;
    }
}

void TFormWeldMain::OpenDroppedPath(const std::string& path) {
    if (!BtnOpen_->isEnabled()) return;  // busy: the open command is not available either
    SuspendChart();
    ResumeChartAfter(100);  // as after the folder dialog
    OpenPath(path);
}

namespace {

// The first local file or folder among dropped URLs.
std::optional<std::string> DroppedPath(const QMimeData* mime) {
    // Non-local URLs and empty local paths are passed over. Only the first usable one counts; the
    // rest of the drop is ignored.
    if (!mime || !mime->hasUrls()) return std::nullopt;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            return ToNativePath(url.toLocalFile());
    return std::nullopt;
}

}  // namespace

void TFormWeldMain::dragEnterEvent(QDragEnterEvent* e) {
    // Drags with no local path are not accepted, so the window refuses them before any drop.
    if (DroppedPath(e->mimeData())) e->acceptProposedAction();
}

void TFormWeldMain::dropEvent(QDropEvent* e) {
    const std::optional<std::string> path = DroppedPath(e->mimeData());
    if (!path) return;
    // The path is copied into the timer's lambda, since the mime data belongs to the drop event
    // and is gone once it returns.
    e->acceptProposedAction();
    // Opened once the drop is over: the open may show a message box, and the
    // drag source should not wait for it.
    QTimer::singleShot(0, this, [this, p = *path] { Guarded([&] { OpenDroppedPath(p); }); });
}

}  // namespace vx
