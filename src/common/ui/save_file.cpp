/*
 * Gets a save path from a replaceable chooser and runs the caller's writer on it. A FileWriteError
 * from the writer becomes a message in FormMessageBox2 and a false result, as does a cancelled or
 * empty choice.
 */
#include "common/ui/save_file.h"

#include <QFileDialog>
#include <QFileInfo>

#include "common/atomic_file.h"
#include "common/ui/message_box2.h"
#include "common/ui/qt_text.h"

namespace vx {

std::optional<std::string> ChooseSavePathWithDialog(QWidget* parent, const QString& caption,
                                                    const QString& filter,
                                                    const std::string& suggested) {
    QFileDialog dialog(parent, caption, FromNativePath(suggested), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suggested path's suffix becomes the default, so with "run.csv" suggested, a typed "run2"
    // comes back as "run2.csv".
    dialog.setDefaultSuffix(QFileInfo(FromNativePath(suggested)).suffix());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToNativePath(dialog.selectedFiles().front());
}

bool SaveToChosenFile(QWidget* parent, const SavePathChooser& chooser, const SaveAsk& ask,
                      const std::function<void(const std::string& path)>& write) {
    if (!chooser) return false;
    const std::optional<std::string> path = chooser(parent, ask.caption, ask.filter, ask.suggested);
    // An empty path counts as a cancel, so write never sees one.
    if (!path || path->empty()) return false;
    try {
        write(*path);
        return true;
    } catch (const FileWriteError& e) {
        if (FormMessageBox2) {
            FormMessageBox2->SetTexts(ask.failTitle, ask.failText + "\r\n" +
                                                         FromNativePath(e.Path()) + "\r\n" +
                                                         QString::fromStdString(e.Reason()));
            FormMessageBox2->ShowModal();
        }
        return false;
    }
}

}  // namespace vx
