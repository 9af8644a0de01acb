#include "analysis/ui/folder_overview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QThread>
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
#include "settings/ui/window_place.h"
#include "wavefile/folder_scan.h"

namespace vx {
namespace {

constexpr int kRowHeight = 22;
constexpr qint64 kTrendPauseMs = 250;

// "<parent>/<folder name>_<what>.csv": beside the data-log folder, so the
// file never joins the welds it comes from.
std::string SuggestedCsvPath(const std::string& folder, const std::string& what) {
    namespace fs = std::filesystem;
    const fs::path p(folder);
    if (folder.empty() || !p.has_filename()) return what + ".csv";
    return (p.parent_path() / (p.filename().native() + "_" + what + ".csv")).native();
}

std::string FileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().native();
}

// The reference the settings name. Never throws: it runs when the window is
// shown, and a file too large to hold judges nothing.
std::shared_ptr<const LoadedReference> ReferenceOfSettings(const std::string& iniPath) {
    auto r = std::make_shared<LoadedReference>();
    try {
        *r = LoadReferenceOf(iniPath);
    } catch (const std::exception& e) {
        r->reference.reset();
        r->error = e.what();
    }
    return r;
}

}  // namespace

TFormFolderOverview::TFormFolderOverview(const WeldCommon& common, std::string settingsPath,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window),
      saveChooser(ChooseSavePathWithDialog),
      common_(common),
      settingsPath_(std::move(settingsPath)) {
    setObjectName("FormFolderOverview");
    setFont(GothicFont(14));
    model_ = new OverviewModel(this);
    proxy_ = new OverviewProxy(this);
    proxy_->setSourceModel(model_);
    BuildComponents();
    SetCaptions();
    model_->SetLimits(LoadLimits(settingsPath_));
    UpdateTrend();
    UpdateStatus();
}

TFormFolderOverview::~TFormFolderOverview() { StopWorker(); }

void TFormFolderOverview::BuildComponents() {
    auto* top = new QHBoxLayout;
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
    top->addWidget(BtnLimits);
    top->addWidget(BtnExport);
    top->addWidget(BtnTeach);
    top->addStretch(1);
    top->addWidget(trendLabel);
    top->addWidget(CmbBoxTrend);

    TblOverview = new QTableView(this);
    TblOverview->setObjectName("TblOverview");
    TblOverview->setModel(proxy_);
    TblOverview->setFont(GothicFont(15));
    TblOverview->setSortingEnabled(true);
    TblOverview->sortByColumn(kColNumber, Qt::AscendingOrder);
    TblOverview->setSelectionBehavior(QAbstractItemView::SelectRows);
    TblOverview->setSelectionMode(QAbstractItemView::ExtendedSelection);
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
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(1180, 820);

    connect(BtnLimits, &QPushButton::clicked, this,
            [this] { Guarded([this] { BtnLimitsClick(); }); });
    connect(BtnExport, &QPushButton::clicked, this,
            [this] { Guarded([this] { BtnExportClick(); }); });
    connect(BtnTeach, &QPushButton::clicked, this,
            [this] { Guarded([this] { BtnTeachClick(); }); });
    connect(BtnCancelFill, &QPushButton::clicked, this, [this] { CancelFill(); });
    connect(CmbBoxTrend, &QComboBox::currentIndexChanged, this, [this](int) { UpdateTrend(); });
    connect(TblOverview, &QAbstractItemView::activated, this, [this](const QModelIndex& i) {
        emit WeldChosen(i.data(OverviewModel::kNumberRole).toInt());
    });
    connect(TblOverview->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateSelection(); });
    connect(ChtTrend, &TrendChart::PointClicked, this, [this](int n) { ShowRowOf(n); });
}

void TFormFolderOverview::SetCaptions() {
    auto text = [this](int id) { return QString::fromStdString(common_.LoadTextUtf8(id)); };
    model_->SetCaptions(common_);
    BtnLimits->setText(text(kTextLimitsButton));
    BtnExport->setText(text(kTextExportCsv));
    BtnTeach->setText(text(kTextTeachButton));
    BtnCancelFill->setText(text(kTextCancel));
    findChild<QLabel*>("LblTrend")->setText(text(kTextTrend));
    CmbBoxTrend->clear();
    for (int c = kColArcTime; IsFigureColumn(c); ++c)
        CmbBoxTrend->addItem(text(ColumnCaptionId(c)), c);
    CmbBoxTrend->setCurrentIndex(kColCurrent - kColArcTime);

    // Wide enough for the caption and for a large figure of the column.
    static const char* const kSamples[kOverviewColumns] = {
        "000000",  "000000_0000.csv", "000000", "0000.0", "000.0", "00.00",     "000000",
        "0000000", "00.000",          "0000",   "0000",   "100.0", "unreadable"};
    const QFontMetrics header(TblOverview->horizontalHeader()->font());
    const QFontMetrics cell(TblOverview->font());
    for (int c = 0; c < kOverviewColumns; ++c) {
        const int w = std::max(header.horizontalAdvance(text(ColumnCaptionId(c))) + 24,
                               cell.horizontalAdvance(QString::fromLatin1(kSamples[c])) + 14);
        TblOverview->setColumnWidth(c, w);
    }
}

void TFormFolderOverview::SetFolder(OverviewJob job) {
    StopWorker();
    job_ = std::move(job);
    FitFileColumn(job_.names);
    model_->Clear();
    state_ = State::Idle;
    auto title = QString::fromStdString(common_.LoadTextUtf8(kTextOverviewTitle));
    if (!job_.folder.empty()) title += QStringLiteral(" - ") + FromNativePath(job_.folder);
    setWindowTitle(title);
    pending_ = true;
    if (isVisible()) StartFill();
    UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::AddArrivals(std::vector<OverviewRow>&& rows) {
    if (rows.empty()) return;
    std::vector<std::string> names;
    for (const OverviewRow& r : rows) names.push_back(r.name);
    FitFileColumn(names);
    job_.names.insert(job_.names.end(), names.begin(), names.end());
    // Before its first fill, or during one, the fill measures them with the rest.
    if (pending_) return;
    if (state_ == State::Filling) {
        StartFill();
        return;
    }
    model_->Append(std::move(rows));
    UpdateTrend();
    UpdateStatus();
}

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
    const std::vector<int> columns = ColumnsOfStoredWidths(widths.size());
    for (size_t i = 0; i < columns.size(); ++i) TblOverview->setColumnWidth(columns[i], widths[i]);
    FitFileColumn(job_.names);
}

void TFormFolderOverview::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (pending_) StartFill();
}

void TFormFolderOverview::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (state_ != State::Filling || e->spontaneous()) return;  // not when merely minimized
    CancelFill();
    pending_ = true;
}

void TFormFolderOverview::StartFill() {
    pending_ = false;
    StopWorker();
    model_->Clear();
    // The settings file may have been edited since: --metrics would read it now.
    const Limits limits = LoadLimits(settingsPath_);
    const std::shared_ptr<const LoadedReference> reference = ReferenceOfSettings(settingsPath_);
    model_->SetLimits(limits);
    model_->SetReference(reference);
    ++generation_;
    if (job_.names.empty()) {
        state_ = State::Idle;
        UpdateTrend();
        UpdateStatus();
        return;
    }
    state_ = State::Filling;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    OverviewJob job = job_;
    job.limits = limits;
    if (reference->reference) {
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
    const quint64 generation = generation_;
    const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    worker_.reset(QThread::create([this, job = std::move(job), generation, cancel] {
        // Nothing may escape a thread: a failure to hand a batch on ends the fill.
        try {
            MeasureFolder(job, *cancel, [this, generation](std::vector<OverviewRow>&& rows) {
                auto batch = std::make_shared<std::vector<OverviewRow>>(std::move(rows));
                QMetaObject::invokeMethod(
                    this, [this, generation, batch] { OnRows(generation, std::move(*batch)); },
                    Qt::QueuedConnection);
            });
        } catch (...) {
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { OnFillEnded(generation); }, Qt::QueuedConnection);
    }));
    worker_->setObjectName("OverviewFill");
    worker_->start();
    UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::StopWorker() {
    if (!worker_) return;
    if (cancel_) *cancel_ = true;
    worker_->wait();  // ends with the file in hand
    worker_.reset();
}

bool TFormFolderOverview::WorkerRunning() const { return worker_ && worker_->isRunning(); }

void TFormFolderOverview::CancelFill() {
    if (state_ != State::Filling) return;
    if (cancel_) *cancel_ = true;
    state_ = State::Cancelled;  // rows still on their way are dropped
    UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::OnRows(quint64 generation, std::vector<OverviewRow>&& rows) {
    if (generation != generation_ || state_ != State::Filling) return;
    model_->Append(std::move(rows));
    // Drawing ten thousand points for every batch would slow the fill; a
    // few times a second is enough to watch it grow.
    if (!trendClock_.isValid() || trendClock_.elapsed() >= kTrendPauseMs) UpdateTrend();
    UpdateStatus();
}

void TFormFolderOverview::OnFillEnded(quint64 generation) {
    if (generation != generation_ || state_ != State::Filling) return;
    state_ = State::Done;
    UpdateTrend();
    UpdateStatus();
    emit FillFinished();
}

int TFormFolderOverview::TrendColumn() const {
    const QVariant c = CmbBoxTrend->currentData();
    return c.isValid() ? c.toInt() : kColCurrent;
}

void TFormFolderOverview::UpdateTrend() {
    trendClock_.start();
    const int column = TrendColumn();
    ChtTrend->SetTitles(QString::fromStdString(common_.LoadTextUtf8(kTextColumnNumber)),
                        CmbBoxTrend->currentText());
    const Bound limit = ColumnLimit(model_->CurrentLimits(), column);
    ChtTrend->SetLimit(limit);
    std::vector<TrendPoint> points = TrendPoints(model_->Rows(), column);
    std::vector<double> values;
    values.reserve(points.size());
    for (const TrendPoint& p : points) values.push_back(p.value);
    const ControlFigures control = ComputeControlFigures(values, limit);
    ChtTrend->SetControl(control);
    ChtTrend->SetPoints(std::move(points));
    const int key = LimitKeyOfColumn(column);
    LblControl->setText(
        QString::fromStdString(ControlFiguresText(control, key >= 0 ? LimitDecimals(key) : 1)));
}

void TFormFolderOverview::UpdateStatus() {
    auto text = [this](int id) { return QString::fromStdString(common_.LoadTextUtf8(id)); };
    const int total = static_cast<int>(job_.names.size());
    const int have = model_->rowCount();
    PrgFill->setRange(0, std::max(total, 1));
    PrgFill->setValue(have);
    PrgFill->setVisible(state_ == State::Filling);
    BtnCancelFill->setVisible(state_ == State::Filling);
    BtnExport->setEnabled(have > 0);
    BtnTeach->setEnabled(have > 0);
    int failing = 0, unreadable = 0;
    for (const OverviewRow& r : model_->Rows()) {
        const RowResult res = ResultOf(r);
        if (res == RowResult::Fail) ++failing;
        if (res == RowResult::Unreadable) ++unreadable;
    }
    QString s;
    if (job_.folder.empty())
        s = text(kTextNoFolder);
    else if (state_ == State::Filling)
        s = text(kTextMeasuring).arg(have).arg(total);
    else if (state_ == State::Cancelled)
        s = text(kTextCancelled).arg(have).arg(total);
    else
        s = text(kTextFilled).arg(have).arg(failing).arg(unreadable);
    // Which reference the column and the results are judged against.
    const LoadedReference& ref = model_->CurrentReference();
    if (!job_.folder.empty() && ref.Set()) {
        const int id = ref.reference ? kTextReferenceInUse : kTextReferenceUnread;
        s += QStringLiteral(" - ") + text(id).arg(FromNativePath(FileNameOf(ref.file)));
    }
    LblStatus->setText(s);
    LblStatus->setToolTip(!ref.Set()      ? QString()
                          : ref.reference ? FromNativePath(ref.file)
                                          : QString::fromStdString(ref.error));
}

void TFormFolderOverview::UpdateSelection() {
    std::vector<int> numbers;
    for (const QModelIndex& i : TblOverview->selectionModel()->selectedRows())
        numbers.push_back(i.data(OverviewModel::kNumberRole).toInt());
    ChtTrend->SetSelected(numbers);
}

void TFormFolderOverview::ShowRowOf(int number) {
    const int source = model_->RowOfNumber(number);
    if (source < 0) return;
    const QModelIndex at = proxy_->mapFromSource(model_->index(source, 0));
    TblOverview->selectRow(at.row());
    TblOverview->scrollTo(at);
}

void TFormFolderOverview::BtnLimitsClick() {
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
    SaveLimits(settingsPath_, dialog.Chosen());
    emit JudgingChanged();
}

void TFormFolderOverview::BtnExportClick() {
    auto text = [this](int id) { return QString::fromStdString(common_.LoadTextUtf8(id)); };
    if (model_->rowCount() == 0) return;
    const SaveAsk ask{text(kTextExportCsv).remove("..."), text(kTextCsvFilter),
                      SuggestedCsvPath(job_.folder, "overview"), text(kTextOverviewTitle),
                      text(kTextExportFailed)};
    SaveToChosenFile(this, saveChooser, ask, [this](const std::string& path) {
        // The rows in the order the table shows them.
        std::vector<const OverviewRow*> rows;
        rows.reserve(static_cast<size_t>(proxy_->rowCount()));
        for (int r = 0; r < proxy_->rowCount(); ++r)
            rows.push_back(&model_->Rows()[proxy_->mapToSource(proxy_->index(r, 0)).row()]);
        // The reference's fields as --metrics fills them.
        const LoadedReference& ref = model_->CurrentReference();
        const ReferenceInUse inUse{ref.file, model_->Judging()};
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
    if (chosen.empty()) {
        Say({text(kTextTeachNoSelection)});
        return;
    }
    std::vector<std::string> paths;
    for (const OverviewRow* r : chosen)
        paths.push_back(job_.folder.empty() ? r->name : JoinPath(job_.folder, r->name));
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
    if (!written) return;
    // Absolute: a relative FILE is read against the settings file's folder.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(saved, ec);
    SaveReferenceFile(settingsPath_, ec ? saved : absolute.native());
    emit JudgingChanged();
    // The judgements need the samples: every weld is measured again.
    pending_ = true;
    if (isVisible()) StartFill();
}

void TFormFolderOverview::Say(const QStringList& lines) {
    if (!FormMessageBox2) return;
    FormMessageBox2->SetTexts(QString::fromStdString(common_.LoadTextUtf8(kTextOverviewTitle)),
                              lines.join(QStringLiteral("\r\n")));
    FormMessageBox2->ShowModal();
}

}  // namespace vx
