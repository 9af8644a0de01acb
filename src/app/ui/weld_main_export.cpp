// The main window's exports: the chart as a picture (clipboard or file) and
// the samples of the visible range or of the cursor range as CSV.
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <algorithm>

#include "app/ui/weld_main.h"
#include "app/ui/window_picture.h"
#include "common/atomic_file.h"
#include "common/encoding.h"
#include "common/text_table.h"
#include "common/ui/form_tools.h"
#include "common/ui/message_box2.h"
#include "common/ui/qt_text.h"
#include "common/ui/save_file.h"
#include "common/weld_common.h"
#include "display/sample_export.h"
#include "wavefile/folder_scan.h"

namespace vx {

namespace {

// The drawn file's name without its extension, in the open folder.
std::string SuggestedPath(const std::string& folder, const std::string& fileName,
                          const std::string& ending) {
    const size_t dot = fileName.rfind('.');
    return JoinPath(folder,
                    (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ending);
}

}  // namespace

void TFormWeldMain::CopyPicture() {
    if (!session_.Wave().loaded || Busy()) return;
    if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(WindowImage(*this));
}

void TFormWeldMain::SavePicture() {
    if (!session_.Wave().loaded || Busy()) return;
    auto text = [this](int id) { return QString::fromStdString(Common_->LoadTextUtf8(id)); };
    // Named after the weld drawn, which is not the selected one when that
    // one could not be read.
    const SaveAsk ask{text(kTextSavePicture).remove("..."), text(kTextPictureFilter),
                      SuggestedPath(session_.CsvFolder(), session_.DrawnFileName(), ".png"),
                      text(kTextExportTitle), text(kTextPictureFailed)};
    SaveToChosenFile(this, savePathChooser_, ask,
                     [this](const std::string& path) { SaveWindowPicture(*this, path); });
}

void TFormWeldMain::ExportData() {
    const LoadedWave& wave = session_.Wave();
    if (!wave.loaded || Busy()) return;
    auto text = [this](int id) { return QString::fromStdString(Common_->LoadTextUtf8(id)); };
    // Never the weld file itself as the suggestion: a hasty OK would replace it.
    const SaveAsk ask{text(kTextExportData).remove("..."), text(kTextCsvFilter),
                      SuggestedPath(session_.CsvFolder(), session_.DrawnFileName(), "_samples.csv"),
                      text(kTextExportTitle), text(kTextExportFailed)};
    std::array<TitleUnit, 3> titles;
    for (int k = 0; k < 3; ++k)
        titles[k] = {Cp932ToUtf8(wave.titles[k].title), Cp932ToUtf8(wave.titles[k].unit)};
    SaveToChosenFile(this, savePathChooser_, ask, [&](const std::string& path) {
        WriteFileAtomically(path, SamplesCsv(titles, wave.samples, session_.ExportRange()));
    });
}

QMenu* TFormWeldMain::ExportMenu() {
    if (!exportMenu_) {
        exportMenu_ = new QMenu(this);
        exportMenu_->setObjectName("ExportMenu");
        for (const ViewerKey& k : ViewerKeys()) {
            if (k.command != ViewerCommand::CopyPicture &&
                k.command != ViewerCommand::SavePicture && k.command != ViewerCommand::ExportData)
                continue;
            QAction* a = exportMenu_->addAction(QString());
            a->setData(k.textId);
            a->setShortcut(QKeySequence::fromString(k.keys[0], QKeySequence::PortableText));
            a->setShortcutVisibleInContextMenu(true);
            a->setShortcutContext(Qt::WidgetShortcut);  // the window's shortcuts carry the keys
            connect(a, &QAction::triggered, this,
                    GuardedSlot([this, c = k.command](bool) { RunCommand(c); }));
        }
    }
    // In the language of the moment.
    for (QAction* a : exportMenu_->actions())
        a->setText(QString::fromStdString(Common_->LoadTextUtf8(a->data().toInt())));
    for (QAction* a : exportMenu_->actions()) a->setEnabled(session_.Wave().loaded);
    return exportMenu_;
}

}  // namespace vx
