#pragma once
// A save command: ask where with a chooser, write the file atomically, and
// say so in the message box when it cannot be written.
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vx {

// Asks where to save: caption, file-type filter, suggested path (native
// bytes). Nothing when cancelled.
using SavePathChooser = std::function<std::optional<std::string>(
    QWidget* parent, const QString& caption, const QString& filter, const std::string& suggested)>;

// The platform's save dialog; a name typed without an extension gets the
// suggested one's.
std::optional<std::string> ChooseSavePathWithDialog(QWidget* parent, const QString& caption,
                                                    const QString& filter,
                                                    const std::string& suggested);

struct SaveAsk {
    QString caption;        // of the chooser
    QString filter;         // file types offered
    std::string suggested;  // path, native bytes
    QString failTitle;      // of the message box when writing fails
    QString failText;       // its first line; the path and the reason follow
};

// Asks with `chooser`, then `write` writes the chosen path; a FileWriteError
// it throws is shown in the message box. False when cancelled or failed.
bool SaveToChosenFile(QWidget* parent, const SavePathChooser& chooser, const SaveAsk& ask,
                      const std::function<void(const std::string& path)>& write);

}  // namespace vx
