/*
 * Shows one row per weld, taken from the open folder, from stored welds read by a date range and
 * folder pattern, or from folders the user picks, with a trend chart and control figures of one
 * column under the table. Each fill runs on one worker thread that hands rows back in batches
 * through queued calls on the window's thread. Every call carries the generation it was started
 * with, and calls of an older generation are dropped, so starting over only needs generation_
 * bumped and the worker stopped. The source box decides which bar is shown and which fill
 * StartFill runs, and pending_ holds a fill back until the window is shown. Limits, export and
 * teaching work on the rows the model holds and write through the settings file.
 */
#include "analysis/ui/folder_overview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QThread>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "analysis/control_chart.h"
#include "analysis/limit_edit.h"
#include "analysis/limits.h"
#include "analysis/reference_file.h"
#include "analysis/teach_run.h"
#include "analysis/ui/limits_set.h"
#include "analysis/ui/overview_model.h"
#include "analysis/ui/trend_chart.h"
#include "common/atomic_file.h"
#include "common/text_table.h"
#include "common/ui/fonts.h"
#include "common/ui/form_tools.h"
#include "common/ui/message_box2.h"
#include "common/ui/qt_text.h"
#include "common/weld_common.h"
#include "settings/settings_file.h"
#include "settings/ui/window_place.h"
#include "wavefile/folder_scan.h"

namespace vx {
namespace {

// Height in pixels that BuildComponents gives every table row.
constexpr int kRowHeight = 22;
// Least time in milliseconds between two trend redraws while rows arrive. OnRows compares it with
// trendClock_, which UpdateTrend restarts.
constexpr qint64 kTrendPauseMs = 250;

// "<parent>/<folder name>_<what>.csv": beside the data-log folder, so the
// file never joins the welds it comes from.
std::string SuggestedCsvPath(const std::string& folder, const std::string& what) {
    namespace fs = std::filesystem;
    const fs::path p(folder);
    // An empty folder, or one ending in a separator such as "/data/cell3/" whose filename part is
    // empty, gives a bare "<what>.csv" with no folder.
    if (folder.empty() || !p.has_filename()) return what + ".csv";
    // For example, "/data/cell3" and "overview" give "/data/cell3_overview.csv".
    return (p.parent_path() / (p.filename().native() + "_" + what + ".csv")).native();
}

// Last component of the path, kept as native bytes. It is empty when the path ends in a separator.
std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().native();
}

// The reference the settings name. Never throws: it runs when the window is
// shown, and a file too large to hold judges nothing.
std::shared_ptr<const LoadedReference> ReferenceOfSettings(const std::string& iniPath) {
    // Shared, so that a job can point into this same object through an aliasing shared_ptr (see
    // StartMeasuring).
    auto r = std::make_shared<LoadedReference>();
    try {
        *r = LoadReferenceOf(iniPath);
    } catch (const std::exception& e) {
        // A failed load leaves no reference, and the message becomes the error that UpdateStatus
        // puts in the status tooltip.
        r->reference.reset();
        r->error = e.what();
    }
    return r;
}

// The folders a drop brings: dropped folders, and the folder of a dropped file.
std::vector<std::string> DroppedFolders(const QMimeData* mime) {
    std::vector<std::string> folders;
    // With no mime data or no URLs there is no folder, and dragEnterEvent then refuses the drag.
    if (!mime || !mime->hasUrls()) return folders;
    for (const QUrl& url : mime->urls()) {
        // Only local files count; other URLs are skipped.
        if (!url.isLocalFile()) continue;
        // A dropped file stands for its folder, so two files of one folder give that folder twice.
        // AddFolders then keeps only one.
        const QFileInfo info(url.toLocalFile());
        if (info.isDir())
            folders.push_back(ToNativePath(QDir::cleanPath(info.absoluteFilePath())));
        else if (info.isFile())
            folders.push_back(ToNativePath(QDir::cleanPath(info.absolutePath())));
    }
    return folders;
}

// A folder dialog in which several folders can be chosen at once: the
// platform's own dialog picks one only.
std::vector<std::string> ChooseFoldersWithDialog(QWidget* parent, const QString& caption) {
    QFileDialog dialog(parent, caption);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // The non-native dialog is needed because the selection modes below are set on its own list
    // and tree views.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Every list and tree view inside the dialog takes extended selection, so Ctrl and Shift pick
    // several folders.
    for (auto* view : dialog.findChildren<QListView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto* view : dialog.findChildren<QTreeView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    std::vector<std::string> folders;
    // A cancelled dialog returns an empty list, which AddFolders ignores.
    if (dialog.exec() != QDialog::Accepted) return folders;
    for (const QString& f : dialog.selectedFiles())
        folders.push_back(ToNativePath(QDir::cleanPath(f)));
    return folders;
}

// The last part of each path, joined: what the bar of chosen folders shows.
QString FolderNames(const std::vector<std::string>& folders) {
    QStringList names;
    for (const std::string& f : folders) {
        const QString path = FromNativePath(f);
        const QString name = QFileInfo(path).fileName();
        // A path with no last part, such as a root, is shown whole.
        names << (name.isEmpty() ? path : name);
    }
    return names.join(QStringLiteral(", "));
}

// What the status line says when a read of the store has ended.
QString StoredText(const WeldCommon& common, const HistoryOutcome& o, int have, int failing,
                   int unreadable, const QString& from, const QString& to) {
    auto text = [&](int id) { return QString::fromStdString(common.LoadTextUtf8(id)); };
    // A trouble with the query or the store replaces the counts entirely. Only
    // HistoryTrouble::None goes on to the summary.
    switch (o.trouble) {
        case HistoryTrouble::BadFrom:
            // The message names the day as the user typed it, trimmed.
            return text(kTextNotADay).arg(from.trimmed());
        case HistoryTrouble::BadTo:
            return text(kTextNotADay).arg(to.trimmed());
        case HistoryTrouble::Reversed:
            return text(kTextDaysReversed);
        case HistoryTrouble::NoStore:
            return text(kTextNothingStored);
        case HistoryTrouble::Unreadable:
            return text(kTextStoreUnreadable).arg(QString::fromStdString(o.detail));
        case HistoryTrouble::None:
            break;
    }
    QString s = text(kTextFilled).arg(have).arg(failing).arg(unreadable);
    // Rows the store held without a record are appended to the summary when there are any.
    if (o.skipped) s += QStringLiteral(" - ") + text(kTextRowsNoRecord).arg(o.skipped);
    return s;
}

}  // namespace

// The form is a top-level window even though it has a parent. Both choosers are held in fields
// that the buttons call through, so either can be replaced.
TFormFolderOverview::TFormFolderOverview(const WeldCommon& common, std::string settingsPath,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      saveChooser(ChooseSavePathWithDialog),
      common_(common),
      settingsPath_(std::move(settingsPath)) {
    setObjectName("FormFolderOverview");
    setFont(GothicFont(14));
    setAcceptDrops(true);
    // Captures this and loads its caption from common_ when called. The caption is the button's
    // text without the "...".
    folderChooser = [this](QWidget* parent) {
        return ChooseFoldersWithDialog(
            parent, QString::fromStdString(common_.LoadTextUtf8(kTextAddFolder)).remove("..."));
    };
    // The table shows the proxy, so every view row must be mapped with mapToSource before it
    // indexes model_->Rows().
    model_ = new OverviewModel(this);
    proxy_ = new OverviewProxy(this);
    proxy_->setSourceModel(model_);
    // The widgets must exist before SetCaptions fills them. The limits are loaded before the first
    // trend draw so that the chart has a bound.
    BuildComponents();
    SetCaptions();
    model_->SetLimits(LoadLimits(settingsPath_));
    UpdateTrend();
    UpdateStatus();
}

// Waits for a running worker, whose queued calls capture this window.
TFormFolderOverview::~TFormFolderOverview() { StopWorker(); }

// Creates every widget and layout and connects the signals. Captions are left to SetCaptions,
// which finds some widgets by object name.
void TFormFolderOverview::BuildComponents() {
    auto* top = new QHBoxLayout;
    CmbBoxSource = new QComboBox(this);
    CmbBoxSource->setObjectName("CmbBoxSource");
    BtnLimits = new QPushButton(this);
    BtnLimits->setObjectName("BtnLimits");
    BtnExport = new QPushButton(this);
    BtnExport->setObjectName("BtnExport");
    BtnTeach = new QPushButton(this);
    BtnTeach->setObjectName("BtnTeach");
    auto* trendLabel = new QLabel(this);
    trendLabel->setObjectName("LblTrend");
    CmbBoxTrend = new QComboBox(this);
    CmbBoxTrend->setObjectName("CmbBoxTrend");
    CmbBoxTrend->setMinimumWidth(200);
    trendLabel->setBuddy(CmbBoxTrend);
    CmbBoxTrendAxis = new QComboBox(this);
    CmbBoxTrendAxis->setObjectName("CmbBoxTrendAxis");
    top->addWidget(CmbBoxSource);
    top->addWidget(BtnLimits);
    top->addWidget(BtnExport);
    top->addWidget(BtnTeach);
    top->addStretch(1);
    top->addWidget(trendLabel);
    top->addWidget(CmbBoxTrend);
    top->addWidget(CmbBoxTrendAxis);

    // Which stored welds: shown only with "All stored welds".
    auto* storedBar = new QWidget(this);
    storedBar->setObjectName("PnlStored");
    auto* stored = new QHBoxLayout(storedBar);
    stored->setContentsMargins(0, 0, 0, 0);
    // Builds one labelled edit of the stored bar. Enter in any of the three edits clicks the Show
    // button, so a query can be run from the keyboard.
    const auto edit = [this, storedBar, stored](QLineEdit*& e, const char* name,
                                                const char* label) {
        auto* l = new QLabel(storedBar);
        l->setObjectName(label);
        e = new QLineEdit(storedBar);
        e->setObjectName(name);
        l->setBuddy(e);
        stored->addWidget(l);
        stored->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, [this] { BtnShowStored->click(); });
    };
    edit(EdtFromDay, "EdtFromDay", "LblFromDay");
    edit(EdtToDay, "EdtToDay", "LblToDay");
    edit(EdtFolderPattern, "EdtFolderPattern", "LblFolderPattern");
    for (QLineEdit* e : {EdtFromDay, EdtToDay}) {
        e->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
        e->setMaximumWidth(150);
    }
    EdtFolderPattern->setPlaceholderText(QStringLiteral("/data/cell*"));
    BtnShowStored = new QPushButton(storedBar);
    BtnShowStored->setObjectName("BtnShowStored");
    stored->addWidget(BtnShowStored);
    stored->setStretchFactor(EdtFolderPattern, 1);
    // Hidden until SourceChanged picks the stored source.
    storedBar->setVisible(false);

    // Which folders: shown only with "Chosen folders".
    auto* foldersBar = new QWidget(this);
    foldersBar->setObjectName("PnlFolders");
    auto* folders = new QHBoxLayout(foldersBar);
    folders->setContentsMargins(0, 0, 0, 0);
    LblFolders = new QLabel(foldersBar);
    LblFolders->setObjectName("LblFolders");
    LblFolders->setTextFormat(Qt::PlainText);
    LblFolders->setMinimumWidth(100);
    // The Ignored horizontal policy lets a long list of folder names shrink instead of widening
    // the window.
    LblFolders->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BtnAddFolder = new QPushButton(foldersBar);
    BtnAddFolder->setObjectName("BtnAddFolder");
    BtnClearFolders = new QPushButton(foldersBar);
    BtnClearFolders->setObjectName("BtnClearFolders");
    folders->addWidget(LblFolders, 1);
    folders->addWidget(BtnAddFolder);
    folders->addWidget(BtnClearFolders);
    foldersBar->setVisible(false);

    TblOverview = new QTableView(this);
    TblOverview->setObjectName("TblOverview");
    TblOverview->setModel(proxy_);
    // Beside the file's name where they are shown; the model keeps them last.
    TblOverview->horizontalHeader()->moveSection(kColFolder, kColFile + 1);
    TblOverview->horizontalHeader()->moveSection(kColDate, kColFile + 2);
    // Hidden for the open folder; SourceChanged shows them for the other two sources.
    TblOverview->setColumnHidden(kColFolder, true);
    TblOverview->setColumnHidden(kColDate, true);
    TblOverview->setFont(GothicFont(15));
    TblOverview->setSortingEnabled(true);
    // The table starts sorted by weld number.
    TblOverview->sortByColumn(kColNumber, Qt::AscendingOrder);
    TblOverview->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblOverview->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The table is read-only; selection drives the chart, limits and teaching.
    TblOverview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TblOverview->setWordWrap(false);
    TblOverview->verticalHeader()->hide();
    // Fixed row heights: ten thousand rows are never measured one by one.
    TblOverview->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TblOverview->verticalHeader()->setDefaultSectionSize(kRowHeight);
    TblOverview->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TblOverview->horizontalHeader()->setStretchLastSection(true);
    TblOverview->horizontalHeader()->setHighlightSections(false);

    ChtTrend = new TrendChart(this);
    ChtTrend->setMinimumHeight(180);
    LblControl = new QLabel(this);
    LblControl->setObjectName("LblControl");
    LblControl->setTextFormat(Qt::PlainText);
    LblControl->setFont(GothicFont(12));
    LblControl->setStyleSheet(QStringLiteral("color: rgb(0, 100, 100)"));  // as the control lines
    auto* trendPane = new QWidget(this);
    auto* trendLayout = new QVBoxLayout(trendPane);
    trendLayout->setContentsMargins(0, 0, 0, 0);
    trendLayout->setSpacing(2);
    trendLayout->addWidget(ChtTrend, 1);
    trendLayout->addWidget(LblControl);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("SplOverview");
    split->addWidget(TblOverview);
    split->addWidget(trendPane);
    // The table takes three fifths of the height and the trend two fifths, and neither pane can be
    // dragged shut.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);

    auto* bottom = new QHBoxLayout;
    PrgFill = new QProgressBar(this);
    PrgFill->setObjectName("PrgFill");
    PrgFill->setMaximumWidth(300);
    BtnCancelFill = new QPushButton(this);
    BtnCancelFill->setObjectName("BtnCancelFill");
    LblStatus = new QLabel(this);
    LblStatus->setObjectName("LblStatus");
    LblStatus->setTextFormat(Qt::PlainText);
    bottom->addWidget(PrgFill);
    bottom->addWidget(BtnCancelFill);
    bottom->addWidget(LblStatus, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(storedBar);
    layout->addWidget(foldersBar);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(1180, 820);

    // The button actions run through Guarded. Cancel and the trend boxes are connected directly.
    connect(BtnLimits, &QPushButton::clicked, this,
            [this] { Guarded([this] { BtnLimitsClick(); }); });
    connect(BtnExport, &QPushButton::clicked, this,
            [this] { Guarded([this] { BtnExportClick(); }); });
    connect(BtnTeach, &QPushButton::clicked, this,
            [this] { Guarded([this] { BtnTeachClick(); }); });
    connect(BtnCancelFill, &QPushButton::clicked, this, [this] { CancelFill(); });
    connect(CmbBoxTrend, &QComboBox::currentIndexChanged, this, [this](int) { UpdateTrend(); });
    connect(CmbBoxTrendAxis, &QComboBox::currentIndexChanged, this, [this](int) { UpdateTrend(); });
    connect(CmbBoxSource, &QComboBox::currentIndexChanged, this,
            [this](int) { Guarded([this] { SourceChanged(); }); });
    // Show reads the store only while the stored source is chosen.
    connect(BtnShowStored, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            if (ShowingStored()) StartStoredRead();
        });
    });
    connect(BtnAddFolder, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            if (folderChooser) AddFolders(folderChooser(this));
        });
    });
    // Clearing leaves the chosen source with no folders, so the fill goes idle and the status asks
    // for folders.
    connect(BtnClearFolders, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            chosen_.clear();
            SourceChanged();
        });
    });
    // Activating a row asks, through a signal, for that weld to be opened.
    connect(TblOverview, &QAbstractItemView::activated, this, [this](const QModelIndex& i) {
        // A stored or chosen weld may be of another folder than the one open.
        if (ShownSource() != Source::OpenFolder) {
            // The proxy row is mapped to the model row before its folder and name are read.
            const OverviewRow& r = model_->Rows()[proxy_->mapToSource(i).row()];
            emit StoredWeldChosen(r.folder, r.name);
            return;
        }
        // In the open folder the weld number alone names the weld.
        emit WeldChosen(i.data(OverviewModel::kNumberRole).toInt());
    });
    connect(TblOverview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateSelection(); });
    // Clicking a trend point selects that weld's row and scrolls to it.
    connect(ChtTrend, &TrendChart::PointClicked, this, [this](int n) { ShowRowOf(n); });
}

// Loads every caption from common_. It can run again after construction, and the chosen source and
// axis stay as they were.
void TFormFolderOverview::SetCaptions() {
    auto text = [this](int id) { return QString::fromStdString(common_.LoadTextUtf8(id)); };
    model_->SetCaptions(common_);
    BtnLimits->setText(text(kTextLimitsButton));
    BtnExport->setText(text(kTextExportCsv));
    BtnTeach->setText(text(kTextTeachButton));
    BtnCancelFill->setText(text(kTextCancel));
    findChild<QLabel*>("LblTrend")->setText(text(kTextTrend));
    findChild<QLabel*>("LblFromDay")->setText(text(kTextFromDay));
    findChild<QLabel*>("LblToDay")->setText(text(kTextToDay));
    findChild<QLabel*>("LblFolderPattern")->setText(text(kTextFolderPattern));
    BtnShowStored->setText(text(kTextShowStored));
    BtnAddFolder->setText(text(kTextAddFolder));
    BtnClearFolders->setText(text(kTextClearFolders));
    // New captions, not a new choice.
    for (auto [box, items] :
         {std::pair{CmbBoxSource,
                    std::vector{kTextSourceFolder, kTextSourceStored, kTextSourceChosen}},
          std::pair{CmbBoxTrendAxis, std::vector{kTextOverNumber, kTextOverDate}}}) {
        // Blocking signals keeps the clear and refill from calling SourceChanged or UpdateTrend,
        // and SourceChanged would restart the fill.
        const QSignalBlocker quiet(box);
        // An empty box reports -1, which becomes the first item.
        const int at = std::max(box->currentIndex(), 0);
        box->clear();
        for (int id : items) box->addItem(text(id));
        box->setCurrentIndex(at);
    }
    // The trend box lists the figure columns from kColArcTime on. Each item carries its column
    // number as data, which TrendColumn reads.
    CmbBoxTrend->clear();
    for (int c = kColArcTime; IsFigureColumn(c); ++c)
        CmbBoxTrend->addItem(text(ColumnCaptionId(c)), c);
    // Items start at kColArcTime, so this offset selects the current column. Signals are not
    // blocked here, so each refill redraws the trend and resets it to current.
    CmbBoxTrend->setCurrentIndex(kColCurrent - kColArcTime);

    // Wide enough for the caption and for a large figure of the column.
    static const char* const kSamples[kOverviewColumns] = {
        "000000",  "000000_0000.csv", "000000", "0000.0", "000.0", "00.00",     "000000",
        "0000000", "00.000",          "0000",   "0000",   "100.0", "unreadable"};
    const QFontMetrics header(TblOverview->horizontalHeader()->font());
    const QFontMetrics cell(TblOverview->font());
    // Each column is as wide as the larger of its caption plus 24 pixels and its sample figure
    // plus 14 pixels.
    for (int c = 0; c < kOverviewColumns; ++c) {
        const int w = std::max(header.horizontalAdvance(text(ColumnCaptionId(c))) + 24,
                               cell.horizontalAdvance(QString::fromLatin1(kSamples[c])) + 14);
        TblOverview->setColumnWidth(c, w);
    }
    // The folder column is thirty digit widths wide, and the date column fits a full timestamp.
    TblOverview->setColumnWidth(kColFolder, cell.horizontalAdvance(QStringLiteral("0")) * 30);
    TblOverview->setColumnWidth(kColDate,
                                cell.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 14);
    // The folder bar's texts are captions too, so they are rebuilt here.
    UpdateFolders();
}

void TFormFolderOverview::SetFolder(OverviewJob job) {
    // The stored or chosen welds stay; going back to the folder measures it anew.
    if (ShownSource() != Source::OpenFolder) {
        job_ = std::move(job);
        return;
    }
    // An earlier fill of the old folder is stopped before its rows can reach the model.
    StopWorker();
    job_ = std::move(job);
    // Widens the file column to fit the new names; it never narrows it.
    FitFileColumn(job_.names);
    model_->Clear();
    state_ = State::Idle;
    UpdateTitle();
    // A hidden window fills when showEvent runs.
    pending_ = true;
    if (isVisible()) StartFill();
    UpdateTrend();
    UpdateStatus();
}

// New welds join job_'s names whatever source is shown, so the next fill of the folder includes
// them.
void TFormFolderOverview::AddArrivals(std::vector<OverviewRow>&& rows) {
    if (rows.empty()) return;
    std::vector<std::string> names;
    for (const OverviewRow& r : rows) names.push_back(r.name);
    job_.names.insert(job_.names.end(), names.begin(), names.end());
    // The folder's list is measured when it is shown again.
    if (ShownSource() != Source::OpenFolder) return;
    FitFileColumn(names);
    // Before its first fill, or during one, the fill measures them with the rest.
    if (pending_) return;
    // A running fill starts over with the longer list rather than mixing its rows with the given
    // ones.
    if (state_ == State::Filling) {
        StartFill();
        return;
    }
    // After a finished or cancelled fill, the given rows are appended as they are, without
    // measuring them again.
    model_->Append(std::move(rows));
    UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::UpdateTitle() {
    auto title = QString::fromStdString(common_.LoadTextUtf8(kTextOverviewTitle));
    if (ShowingStored())
        title +=
            QStringLiteral(" - ") + QString::fromStdString(common_.LoadTextUtf8(kTextStoredTitle));
    else if (ShownSource() == Source::Chosen)
        title += QStringLiteral(" - ") + FolderNames(chosen_);
    else if (!job_.folder.empty())
        title += QStringLiteral(" - ") + FromNativePath(job_.folder);
    setWindowTitle(title);
}

// Maps the box's index to a source. Both -1 (an empty box) and 0 mean the open folder.
TFormFolderOverview::Source TFormFolderOverview::ShownSource() const {
    switch (CmbBoxSource->currentIndex()) {
        case 1:
            return Source::Stored;
        case 2:
            return Source::Chosen;
        default:
            return Source::OpenFolder;
    }
}

// A folder is skipped when its string is already in chosen_. The comparison is exact, with no
// normalising beyond the cleanPath done by the choosers.
void TFormFolderOverview::AddFolders(const std::vector<std::string>& folders) {
    if (folders.empty()) return;
    for (const std::string& f : folders)
        if (std::find(chosen_.begin(), chosen_.end(), f) == chosen_.end()) chosen_.push_back(f);
    // If the chosen source is already shown, the fill starts over now. Otherwise, switching the
    // box starts it through SourceChanged.
    if (ShownSource() == Source::Chosen)
        SourceChanged();
    else
        CmbBoxSource->setCurrentIndex(2);  // starts over through SourceChanged
}

void TFormFolderOverview::UpdateFolders() {
    const QString names = FolderNames(chosen_);
    // With no folders the label asks for some; otherwise it gives the count and the last part of
    // each path. The tooltip lists the full paths.
    LblFolders->setText(chosen_.empty()
                            ? QString::fromStdString(common_.LoadTextUtf8(kTextChooseFolders))
                            : QString::fromStdString(common_.LoadTextUtf8(kTextFoldersChosen))
                                      .arg(static_cast<int>(chosen_.size())) +
                                  QStringLiteral(": ") + names);
    QStringList paths;
    for (const std::string& f : chosen_) paths << FromNativePath(f);
    LblFolders->setToolTip(paths.join('\n'));
    BtnClearFolders->setEnabled(!chosen_.empty());
}

// A drag is accepted only when it would bring at least one folder. The same check runs again on
// the drop.
void TFormFolderOverview::dragEnterEvent(QDragEnterEvent* e) {
    if (!DroppedFolders(e->mimeData()).empty()) e->acceptProposedAction();
}

void TFormFolderOverview::dropEvent(QDropEvent* e) {
    std::vector<std::string> folders = DroppedFolders(e->mimeData());
    if (folders.empty()) return;
    e->acceptProposedAction();
    Guarded([&] { AddFolders(folders); });
}

bool TFormFolderOverview::TrendOverDate() const { return CmbBoxTrendAxis->currentIndex() == 1; }

// Resets whatever the last source left behind: the worker, rows, stored outcome, unlisted folders
// and listed total. It then fills anew or marks the fill pending.
void TFormFolderOverview::SourceChanged() {
    const Source source = ShownSource();
    findChild<QWidget*>("PnlStored")->setVisible(source == Source::Stored);
    findChild<QWidget*>("PnlFolders")->setVisible(source == Source::Chosen);
    // Rows of many folders tell them apart by folder and date.
    TblOverview->setColumnHidden(kColFolder, source == Source::OpenFolder);
    TblOverview->setColumnHidden(kColDate, source == Source::OpenFolder);
    StopWorker();
    model_->Clear();
    state_ = State::Idle;
    stored_ = {};
    unlisted_.clear();
    chosenTotal_ = 0;
    UpdateFolders();
    UpdateTitle();
    pending_ = true;
    if (isVisible()) StartFill();
    UpdateTrend();
    UpdateStatus();
}

// Only widens: names that fit leave the column as the user or an earlier list set it. The 14
// pixels of padding match SetCaptions.
void TFormFolderOverview::FitFileColumn(const std::vector<std::string>& names) {
    const QFontMetrics cell(TblOverview->font());
    int widest = 0;
    for (const std::string& name : names)
        widest = std::max(widest, cell.horizontalAdvance(FromNativePath(name)));
    if (widest + 14 > TblOverview->columnWidth(kColFile))
        TblOverview->setColumnWidth(kColFile, widest + 14);
}

WindowPlace TFormFolderOverview::Place() const { return PlaceOf(*this); }

void TFormFolderOverview::SetPlace(const WindowPlace& place) {
    PutAt(*this, place, minimumSizeHint());
}

std::vector<int> TFormFolderOverview::ColumnWidths() const {
    std::vector<int> widths;
    for (int c = 0; c < kOverviewColumns; ++c) widths.push_back(TblOverview->columnWidth(c));
    return widths;
}

void TFormFolderOverview::SetColumnWidths(const std::vector<int>& widths) {
    // ColumnsOfStoredWidths says which column each stored width belongs to. The file column is
    // widened again afterwards if a stored width is too narrow for job_'s names.
    const std::vector<int> columns = ColumnsOfStoredWidths(widths.size());
    for (size_t i = 0; i < columns.size(); ++i) TblOverview->setColumnWidth(columns[i], widths[i]);
    FitFileColumn(job_.names);
}

void TFormFolderOverview::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A fill held back while the window was hidden starts when it is shown.
    if (pending_) StartFill();
}

void TFormFolderOverview::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A hide done by the program, not by the window system, cancels the fill and marks it pending,
    // so the next show starts it over.
    if (state_ != State::Filling || e->spontaneous()) return;  // not when merely minimized
    CancelFill();
    pending_ = true;
}

// Dispatches to the fill of the shown source. Only the open folder is handled here.
void TFormFolderOverview::StartFill() {
    if (ShownSource() == Source::Stored) {
        StartStoredRead();
        return;
    }
    if (ShownSource() == Source::Chosen) {
        StartChosenFill();
        return;
    }
    pending_ = false;
    StopWorker();
    model_->Clear();
    // Bumping the generation makes any queued rows of the old fill be dropped when they arrive.
    ++generation_;
    if (job_.names.empty()) {
        state_ = State::Idle;
        UpdateTrend();
        UpdateStatus();
        return;
    }
    // The open folder's names are measured as they are, with no folders to list.
    StartMeasuring(job_, {});
}

// Bumping the generation and clearing unlisted_ and chosenTotal_ come before the worker starts, so
// the status shows an unknown total until OnListed arrives.
void TFormFolderOverview::StartChosenFill() {
    pending_ = false;
    StopWorker();
    model_->Clear();
    ++generation_;
    unlisted_.clear();
    chosenTotal_ = 0;
    if (chosen_.empty()) {
        state_ = State::Idle;
        UpdateTrend();
        UpdateStatus();
        return;
    }
    // As the open folder is measured, only with other files.
    OverviewJob job = job_;
    // The worker fills names and their folders by listing chosen_.
    job.folder.clear();
    job.names.clear();
    StartMeasuring(std::move(job), chosen_);
}

void TFormFolderOverview::StartMeasuring(OverviewJob job, std::vector<std::string> folders) {
    // The settings file may have been edited since: --metrics would read it now.
    const Limits limits = LoadLimits(settingsPath_);
    const std::shared_ptr<const LoadedReference> reference = ReferenceOfSettings(settingsPath_);
    model_->SetLimits(limits);
    model_->SetReference(reference);
    state_ = State::Filling;
    // A fresh flag for each fill, because CancelFill may already have set the last one.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    job.limits = limits;
    if (reference->reference) {
        // This aliasing shared_ptr points at the reference inside the loaded object and keeps the
        // whole loaded object alive while the job holds it.
        job.reference = std::shared_ptr<const Reference>(reference, &*reference->reference);
        job.referenceFile = reference->file;
    }
    // Records kept without a judgement would lack one: a reference that
    // cannot be read leaves the store out, as --metrics does.
    if (reference->Set() && !reference->reference) job.openReuse = nullptr;
    // A measuring of the caller's own takes nothing from earlier runs.
    if (measureOverride) {
        job.measure = measureOverride;
        job.openReuse = nullptr;
    }
    // Captured by value, because the UI thread changes generation_ and cancel_ while the worker
    // runs.
    const quint64 generation = generation_;
    const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    worker_.reset(QThread::create([this, job = std::move(job), folders = std::move(folders),
                                   generation, cancel]() mutable {
        // Nothing may escape a thread: a failure to hand a batch on ends the fill.
        try {
            // Only the chosen source passes folders. They are listed on the worker, and the names
            // and their folders fill the job before measuring.
            if (!folders.empty()) {
                FolderFiles listed =
                    ListFolders(folders, ParseFormatCheck(job.setting.Format.Check), *cancel);
                job.names = std::move(listed.names);
                job.folderOfName = std::move(listed.folderOfName);
                // OnListed runs on the window's thread and gets a copy of the names, since the job
                // keeps them for measuring.
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, names = job.names, unlisted = std::move(listed.unlisted)] {
                        OnListed(generation, names, unlisted);
                    },
                    Qt::QueuedConnection);
            }
            // Each batch moves into a shared_ptr because the queued lambda must be copyable.
            // OnRows then moves the rows back out.
            MeasureFolder(job, *cancel, [this, generation](std::vector<OverviewRow>&& rows) {
                auto batch = std::make_shared<std::vector<OverviewRow>>(std::move(rows));
                QMetaObject::invokeMethod(
                    this, [this, generation, batch] { OnRows(generation, std::move(*batch)); },
                    Qt::QueuedConnection);
            });
        } catch (...) {
        }
        // The end is posted whether the fill finished, was cancelled or threw, so the state always
        // leaves Filling unless a newer fill has started.
        QMetaObject::invokeMethod(
            this, [this, generation] { OnFillEnded(generation); }, Qt::QueuedConnection);
    }));
    worker_->setObjectName("OverviewFill");
    worker_->start();
    UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::OnListed(quint64 generation, const std::vector<std::string>& names,
                                   const std::vector<std::string>& unlisted) {
    // Results of an earlier fill are ignored. chosenTotal_ gives the progress bar its range.
    if (generation != generation_) return;
    chosenTotal_ = static_cast<int>(names.size());
    unlisted_ = unlisted;
    FitFileColumn(names);
    UpdateStatus();
}

// Reads stored welds on a worker with the day range and folder pattern of the stored bar. The rows
// arrive through OnRows like a folder's.
void TFormFolderOverview::StartStoredRead() {
    pending_ = false;
    StopWorker();
    model_->Clear();
    // Judged against the limits and reference in use now.
    model_->SetLimits(LoadLimits(settingsPath_));
    model_->SetReference(ReferenceOfSettings(settingsPath_));
    ++generation_;
    state_ = State::Filling;
    stored_ = {};
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    HistoryAsk ask;
    ask.from = EdtFromDay->text().toStdString();
    ask.to = EdtToDay->text().toStdString();
    ask.folderGlob = ToNativePath(EdtFolderPattern->text());  // folders are kept as native bytes
    const quint64 generation = generation_;
    const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    // The reader is copied into the thread. Without one, the outcome stays NoStore.
    worker_.reset(QThread::create([this, ask, reader = historyReader, generation, cancel] {
        HistoryOutcome outcome;
        outcome.trouble = HistoryTrouble::NoStore;
        try {
            if (reader)
                outcome = reader(ask, *cancel, [this, generation](std::vector<OverviewRow>&& rows) {
                    auto batch = std::make_shared<std::vector<OverviewRow>>(std::move(rows));
                    QMetaObject::invokeMethod(
                        this, [this, generation, batch] { OnRows(generation, std::move(*batch)); },
                        Qt::QueuedConnection);
                });
        } catch (const std::exception& e) {
            outcome.trouble = HistoryTrouble::Unreadable;
            outcome.detail = e.what();
        } catch (...) {
            outcome.trouble = HistoryTrouble::Unreadable;
        }
        QMetaObject::invokeMethod(
            this, [this, generation, outcome] { OnStoredEnded(generation, outcome); },
            Qt::QueuedConnection);
    }));
    worker_->setObjectName("OverviewStored");
    worker_->start();
    UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::OnStoredEnded(quint64 generation, const HistoryOutcome& outcome) {
    // A stale or cancelled read's outcome is dropped.
    if (generation != generation_ || state_ != State::Filling) return;
    stored_ = outcome;
    state_ = State::Done;
    UpdateTrend();
    UpdateStatus();
    emit FillFinished();
}

// Sets the flag and blocks until the thread ends. Callers then bump generation_ or change state_,
// so calls the worker had already queued are dropped.
void TFormFolderOverview::StopWorker() {
    if (!worker_) return;
    if (cancel_) *cancel_ = true;
    worker_->wait();  // ends with the file in hand
    worker_.reset();
}

bool TFormFolderOverview::WorkerRunning() const { return worker_ && worker_->isRunning(); }

// Does not wait for the worker. The flag asks it to stop, and the state change makes OnRows and
// OnFillEnded drop whatever still comes; the thread is joined at the next StopWorker.
void TFormFolderOverview::CancelFill() {
    if (state_ != State::Filling) return;
    if (cancel_) *cancel_ = true;
    state_ = State::Cancelled;  // rows still on their way are dropped
    UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::OnRows(quint64 generation, std::vector<OverviewRow>&& rows) {
    // Only rows of the running fill reach the model.
    if (generation != generation_ || state_ != State::Filling) return;
    model_->Append(std::move(rows));
    // Drawing ten thousand points for every batch would slow the fill; a
    // few times a second is enough to watch it grow.
    if (!trendClock_.isValid() || trendClock_.elapsed() >= kTrendPauseMs) UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::OnFillEnded(quint64 generation) {
    // Emits FillFinished only for the fill that is running and not cancelled.
    if (generation != generation_ || state_ != State::Filling) return;
    state_ = State::Done;
    UpdateTrend();
    UpdateStatus();
    emit FillFinished();
}

// The current item's data is its column. An empty box falls back to the current column.
int TFormFolderOverview::TrendColumn() const {
    const QVariant c = CmbBoxTrend->currentData();
    return c.isValid() ? c.toInt() : kColCurrent;
}

// Redraws the chart from every row the model holds. Restarting trendClock_ here is what OnRows
// measures its pause from.
void TFormFolderOverview::UpdateTrend() {
    trendClock_.start();
    const int column = TrendColumn();
    const bool overDate = TrendOverDate();
    ChtTrend->SetDateAxis(overDate);
    ChtTrend->SetTitles(
        QString::fromStdString(common_.LoadTextUtf8(overDate ? kTextDate : kTextColumnNumber)),
        CmbBoxTrend->currentText());
    // The column's bound under the limits now in use draws the limit and feeds the control
    // figures.
    const Bound limit = ColumnLimit(model_->CurrentLimits(), column);
    ChtTrend->SetLimit(limit);
    std::vector<TrendPoint> points = overDate ? TrendPointsOverDate(model_->Rows(), column)
                                              : TrendPoints(model_->Rows(), column);
    // The figures are those of the rows shown, whichever the axis.
    std::vector<double> values;
    values.reserve(model_->Rows().size());
    for (const OverviewRow& r : model_->Rows())
        if (const std::optional<double> v = ColumnFigure(r, column)) values.push_back(*v);
    const ControlFigures control = ComputeControlFigures(values, limit);
    ChtTrend->SetControl(control);
    ChtTrend->SetPoints(std::move(points));
    // Columns without a limit key show their control figures with one decimal.
    const int key = LimitKeyOfColumn(column);
    LblControl->setText(
        QString::fromStdString(ControlFiguresText(control, key >= 0 ? LimitDecimals(key) : 1)));
}

// Rebuilds the progress bar, button states and status line from the source, the state and the
// rows.
void TFormFolderOverview::UpdateStatus() {
    auto text = [this](int id) { return QString::fromStdString(common_.LoadTextUtf8(id)); };
    const bool stored = ShowingStored();
    const bool chosen = ShownSource() == Source::Chosen;
    const int total = chosen ? chosenTotal_ : static_cast<int>(job_.names.size());
    const int have = model_->rowCount();
    // How many stored welds there are is known only at the end.
    // Nor the chosen folders' before they are listed.
    PrgFill->setRange(0, stored || (chosen && total == 0) ? 0 : std::max(total, 1));
    PrgFill->setValue(have);
    PrgFill->setVisible(state_ == State::Filling);
    BtnCancelFill->setVisible(state_ == State::Filling);
    // Exporting and teaching both need at least one row.
    BtnExport->setEnabled(have > 0);
    BtnTeach->setEnabled(have > 0);
    int failing = 0, unreadable = 0;
    for (const OverviewRow& r : model_->Rows()) {
        const RowResult res = ResultOf(r);
        if (res == RowResult::Fail) ++failing;
        if (res == RowResult::Unreadable) ++unreadable;
    }
    QString s;
    // Stored welds are described first, then a missing choice or folder, then the fill state. For
    // example, 40 of 100 while measuring reads as the measuring text with 40 and 100.
    if (stored && state_ == State::Filling)
        s = text(kTextReadingStore).arg(have);
    else if (stored)
        s = StoredText(common_, stored_, have, failing, unreadable, EdtFromDay->text(),
                       EdtToDay->text());
    else if (chosen && chosen_.empty())
        s = text(kTextChooseFolders);
    else if (!chosen && job_.folder.empty())
        s = text(kTextNoFolder);
    else if (state_ == State::Filling)
        s = text(kTextMeasuring).arg(have).arg(total);
    else if (state_ == State::Cancelled)
        s = text(kTextCancelled).arg(have).arg(total);
    else
        s = text(kTextFilled).arg(have).arg(failing).arg(unreadable);
    // Chosen folders that could not be listed are named after the rest.
    if (chosen && !unlisted_.empty())
        s += QStringLiteral(" - ") + text(kTextFoldersUnlisted).arg(FolderNames(unlisted_));
    // Which reference the column and the results are judged against.
    const LoadedReference& ref = model_->CurrentReference();
    // The reference is named only when there is something to judge. When it could not be read, the
    // tooltip gives the error instead of the path.
    if ((stored || chosen || !job_.folder.empty()) && ref.Set()) {
        const int id = ref.reference ? kTextReferenceInUse : kTextReferenceUnread;
        s += QStringLiteral(" - ") + text(id).arg(FromNativePath(FileNameOf(ref.file)));
    }
    LblStatus->setText(s);
    LblStatus->setToolTip(!ref.Set()      ? QString()
                          : ref.reference ? FromNativePath(ref.file)
                                          : QString::fromStdString(ref.error));
}

// Passes the weld numbers of the selected rows to the chart.
void TFormFolderOverview::UpdateSelection() {
    std::vector<int> numbers;
    for (const QModelIndex& i : TblOverview->selectionModel()->selectedRows())
        numbers.push_back(i.data(OverviewModel::kNumberRole).toInt());
    ChtTrend->SetSelected(numbers);
}

void TFormFolderOverview::ShowRowOf(int number) {
    // A number not in the model (-1) is ignored. The model row is mapped to the proxy because the
    // table's order is the proxy's.
    const int source = model_->RowOfNumber(number);
    if (source < 0) return;
    const QModelIndex at = proxy_->mapFromSource(model_->index(source, 0));
    TblOverview->selectRow(at.row());
    TblOverview->scrollTo(at);
}

void TFormFolderOverview::BtnLimitsClick() {
    // For each limit key, holds the figures of the selected rows that have metrics. The dialog
    // gets them with the limits in use.
    std::array<std::vector<double>, kLimitCount> selection;
    for (const QModelIndex& i : TblOverview->selectionModel()->selectedRows()) {
        const OverviewRow& r = model_->Rows()[proxy_->mapToSource(i).row()];
        if (!r.file.metrics) continue;
        for (int k = 0; k < kLimitCount; ++k)
            if (const std::optional<double> v = LimitFigure(*r.file.metrics, k))
                selection[k].push_back(*v);
    }
    TFormLimitsSet dialog(common_, model_->CurrentLimits(), std::move(selection), this);
    if (dialog.exec() != QDialog::Accepted) return;
    model_->SetLimits(dialog.Chosen());  // the table follows even when the file cannot be written
    UpdateTrend();
    UpdateStatus();
    // The file is written after the table and chart have followed the new limits.
    SaveLimits(settingsPath_, dialog.Chosen());
    emit JudgingChanged();
}

void TFormFolderOverview::BtnExportClick() {
    auto text = [this](int id) { return QString::fromStdString(common_.LoadTextUtf8(id)); };
    // With no rows there is nothing to export.
    if (model_->rowCount() == 0) return;
    // The suggested name is built from job_.folder even for stored or chosen welds. For example,
    // "/data/cell3" while showing stored welds gives "/data/cell3_stored.csv".
    const SaveAsk ask{text(kTextExportCsv).remove("..."), text(kTextCsvFilter),
                      SuggestedCsvPath(job_.folder, ShowingStored()                   ? "stored"
                                                    : ShownSource() == Source::Chosen ? "folders"
                                                                                      : "overview"),
                      text(kTextOverviewTitle), text(kTextExportFailed)};
    SaveToChosenFile(this, saveChooser, ask, [this](const std::string& path) {
        // The rows in the order the table shows them.
        std::vector<const OverviewRow*> rows;
        rows.reserve(static_cast<size_t>(proxy_->rowCount()));
        for (int r = 0; r < proxy_->rowCount(); ++r)
            rows.push_back(&model_->Rows()[proxy_->mapToSource(proxy_->index(r, 0)).row()]);
        // The reference's fields as --metrics fills them.
        const LoadedReference& ref = model_->CurrentReference();
        const ReferenceInUse inUse{ref.file, model_->Judging()};
        // The reference fields are filled only when the settings name a reference.
        WriteFileAtomically(path, OverviewCsv(job_.folder, rows, model_->CurrentLimits(),
                                              ref.Set() ? &inUse : nullptr));
    });
}

void TFormFolderOverview::BtnTeachClick() {
    auto text = [this](int id) { return QString::fromStdString(common_.LoadTextUtf8(id)); };
    // In weld-number order: the first weld's interval is the reference's step.
    std::vector<const OverviewRow*> chosen;
    for (const QModelIndex& i : TblOverview->selectionModel()->selectedRows())
        chosen.push_back(&model_->Rows()[proxy_->mapToSource(i).row()]);
    std::sort(chosen.begin(), chosen.end(),
              [](const OverviewRow* a, const OverviewRow* b) { return a->number < b->number; });
    // With nothing selected, the user is told so and no file is asked for.
    if (chosen.empty()) {
        Say({text(kTextTeachNoSelection)});
        return;
    }
    std::vector<std::string> paths;
    for (const OverviewRow* r : chosen) paths.push_back(RowPath(*r));
    // Each file is read by its path. A single refused file means no reference, and every refusal
    // is listed with its reason.
    const TaughtFiles taught = TeachFromFiles(settingsPath_, paths);
    if (!taught.reference) {
        QStringList lines{text(kTextTeachRefused)};
        for (const RefusedWeld& w : taught.refused)
            lines << FromNativePath(FileNameOf(w.path)) + ": " +
                         text(kTextTeachUnreadable + static_cast<int>(w.why));
        Say(lines);
        return;
    }

    const SaveAsk ask{text(kTextTeachButton), text(kTextCsvFilter),
                      SuggestedCsvPath(job_.folder, "reference"), text(kTextOverviewTitle),
                      text(kTextReferenceWriteFailed)};
    std::string saved;
    const bool written = SaveToChosenFile(this, saveChooser, ask, [&](const std::string& path) {
        SaveReference(path, *taught.reference);
        saved = path;
    });
    // A cancelled or failed save leaves the settings as they were.
    if (!written) return;
    // Absolute: a relative FILE is read against the settings file's folder.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(saved, ec);
    // If the path cannot be made absolute, it is stored as chosen.
    SaveReferenceFile(settingsPath_, ec ? saved : absolute.native());
    emit JudgingChanged();
    // The judgements need the samples: every weld is measured again.
    pending_ = true;
    if (isVisible()) StartFill();
}

void TFormFolderOverview::Say(const QStringList& lines) {
    // Without a message box nothing is shown. The lines are joined with CRLF.
    if (!FormMessageBox2) return;
    FormMessageBox2->SetTexts(QString::fromStdString(common_.LoadTextUtf8(kTextOverviewTitle)),
                              lines.join(QStringLiteral("\r\n")));
    FormMessageBox2->ShowModal();
}

}  // namespace vx
