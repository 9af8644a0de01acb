/*
 * A table model for the folder overview. It holds the rows in arrival order, the current limits
 * and a shared reference, and turns each row into text, tooltip, alignment and colours per column.
 * Rows are judged when Append adds them and again whenever SetLimits or SetReference runs, so the
 * marks follow the latest limits and reference. Captions start as placeholders until SetCaptions
 * replaces them and refreshes the headers and all cells. OverviewProxy sorts through OverviewLess
 * on the model's rows rather than on the shown text.
 */
#include "analysis/ui/overview_model.h"

#include <QBrush>
#include <QColor>

#include "common/local_time.h"
#include "common/text_table.h"
#include "common/ui/qt_text.h"
#include "common/ui/verdict_colors.h"
#include "common/weld_common.h"

namespace vx {
namespace {

const QColor kResultPassBack(205, 235, 205);
const QColor kResultPassText(0, 100, 0);
const QColor kDimText(120, 120, 120);

QString Text(const WeldCommon& common, int id) {
    return QString::fromStdString(common.LoadTextUtf8(id));
}

// A failing cell of a drawn weld; a file without figures says so in its
// result instead of a row of marks.
bool Marked(const OverviewRow& r, int column) { return r.file.metrics && CellFails(r, column); }

}  // namespace

OverviewModel::OverviewModel(QObject* parent)
    : QAbstractTableModel(parent), reference_(std::make_shared<LoadedReference>()) {
    // The lists are sized here because SetCaptions assigns by index. There are five result texts,
    // one per RowResult: NoLimits, Pass, Fail, NotDrawn and Unreadable.
    for (int c = 0; c < kOverviewViewColumns; ++c) headers_ << QString();
    for (int r = 0; r < 5; ++r) results_ << QString();
    // Placeholders until SetCaptions: the limit keys' figure names, and tooltip formats that
    // insert only the range.
    for (int k = 0; k < kLimitCount; ++k) limitNames_ << QString::fromLatin1(kLimitKeys[k].figure);
    limitTip_ = QStringLiteral("%1");
    noValueTip_ = QStringLiteral("- %1");
    dateCaption_ = QStringLiteral("Date");
}

void OverviewModel::SetCaptions(const WeldCommon& common) {
    for (int c = 0; c < kOverviewViewColumns; ++c) headers_[c] = Text(common, ColumnCaptionId(c));
    // A row judged without limits shows an empty result cell.
    results_[static_cast<int>(RowResult::NoLimits)] = QString();
    results_[static_cast<int>(RowResult::Pass)] = Text(common, kTextPass);
    results_[static_cast<int>(RowResult::Fail)] = Text(common, kTextFail);
    results_[static_cast<int>(RowResult::NotDrawn)] = Text(common, kTextNotDrawn);
    results_[static_cast<int>(RowResult::Unreadable)] = Text(common, kTextUnreadable);
    for (int k = 0; k < kLimitCount; ++k) limitNames_[k] = Text(common, kTextLimitArcTime + k);
    limitTip_ = Text(common, kTextLimitTip);
    noValueTip_ = Text(common, kTextNoValueTip);
    dateCaption_ = Text(common, kTextDate);
    emit headerDataChanged(Qt::Horizontal, 0, kOverviewViewColumns - 1);
    // dataChanged is sent only when there are rows, since an empty table has no valid index range.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kOverviewViewColumns - 1));
}

void OverviewModel::Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void OverviewModel::Append(std::vector<OverviewRow>&& rows) {
    if (rows.empty()) return;
    // Rows are judged before insertion, so a view never sees an unjudged row.
    JudgeRows(rows, limits_, Judging());
    const int first = rowCount();
    // The new rows go after the last one: with 10 rows present and 3 arriving, rows 10 to 12.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.reserve(rows_.size() + rows.size());
    for (OverviewRow& r : rows) rows_.push_back(std::move(r));
    endInsertRows();
}

void OverviewModel::SetLimits(const Limits& limits) {
    limits_ = limits;
    // All stored rows are judged again and the whole table is reported changed at once.
    JudgeRows(rows_, limits_, Judging());
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, kOverviewViewColumns - 1));
}

void OverviewModel::SetReference(std::shared_ptr<const LoadedReference> ref) {
    // A null reference becomes an empty LoadedReference, so reference_ is never null and Judging
    // can dereference it; SetLimits then judges again with the same limits.
    reference_ = ref ? std::move(ref) : std::make_shared<LoadedReference>();
    SetLimits(limits_);
}

const Reference* OverviewModel::Judging() const {
    // nullptr when the loaded reference holds none: rows are judged by the limits alone.
    return reference_->reference ? &*reference_->reference : nullptr;
}

int OverviewModel::RowOfNumber(int number) const {
    // Rows arrive in number order, so number n sits at n - 1.
    const int row = number - 1;
    // The row's own number is checked, so a gap gives -1 rather than a wrong row. For example,
    // number 5 gives row 4, or -1 with fewer than 5 rows. The row is in model order, not sorted
    // order.
    return row >= 0 && row < rowCount() && rows_[row].number == number ? row : -1;
}

int OverviewModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no index has child rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int OverviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kOverviewViewColumns;
}

QString OverviewModel::ResultText(const OverviewRow& r) const {
    return results_[static_cast<int>(ResultOf(r))];
}

QString OverviewModel::ToolTip(const OverviewRow& r, int column) const {
    // The whole path, and the weld's date: rows of many folders tell them apart.
    if (column == kColFile) {
        // Rows without a folder show the name alone; the others show their whole path.
        QString tip = FromNativePath(r.folder.empty() ? r.name : RowPath(r));
        if (r.dateNs)
            tip += '\n' + dateCaption_ + ": " + QString::fromStdString(LocalDateText(*r.dateNs));
        return tip;
    }
    if (column == kColResult) {
        // Only failing rows get a tooltip: one line per failed limit with its range, and one for
        // the reference when any of its checks failed.
        if (ResultOf(r) != RowResult::Fail) return {};
        QStringList lines;
        for (int k : r.verdict->failed)
            lines << limitNames_[k] + ": " +
                         QString::fromStdString(BoundRangeText(limits_.bound[k]));
        if (!r.verdict->failedReference.empty())
            lines << headers_[kColRefOutside] + ": " +
                         QString::fromStdString(BoundRangeText(limits_.refOutsidePct));
        return lines.join('\n');
    }
    // Other cells get a tooltip only when marked: the limit's range, in the value format when the
    // figure exists, else in the no-value format.
    if (!Marked(r, column)) return {};
    const QString range = QString::fromStdString(BoundRangeText(ColumnLimit(limits_, column)));
    return (ColumnFigure(r, column) ? limitTip_ : noValueTip_).arg(range);
}

QVariant OverviewModel::data(const QModelIndex& index, int role) const {
    // The row check keeps a stale index from reading past the rows.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const OverviewRow& r = rows_[index.row()];
    const int c = index.column();
    const RowResult result = ResultOf(r);
    switch (role) {
        case Qt::DisplayRole:
            if (c == kColNumber) return r.number;
            if (c == kColFile) return FromNativePath(r.name);
            if (c == kColResult) return ResultText(r);
            if (c == kColFolder) return FromNativePath(r.folder);
            if (c == kColDate)
                return r.dateNs ? QString::fromStdString(LocalDateText(*r.dateNs)) : QString();
            // Every remaining column is a figure column, formatted by FigureText.
            return QString::fromStdString(FigureText(r, c));
        case Qt::ToolTipRole:
            return ToolTip(r, c);
        case Qt::TextAlignmentRole:
            if (c == kColFile || c == kColFolder || c == kColDate)
                return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            if (c == kColResult) return QVariant(Qt::AlignCenter);
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // The result cell is coloured by its verdict first, then failing figure cells are
            // marked; the foreground also dims whole rows that are unreadable or not drawn.
            if (c == kColResult && result == RowResult::Fail) return QBrush(kFailColor);
            if (c == kColResult && result == RowResult::Pass) return QBrush(kResultPassBack);
            if (Marked(r, c)) return QBrush(kFailCellBack);
            return {};
        case Qt::ForegroundRole:
            if (c == kColResult && result == RowResult::Fail) return QBrush(Qt::white);
            if (c == kColResult && result == RowResult::Pass) return QBrush(kResultPassText);
            if (Marked(r, c)) return QBrush(kFailCellText);
            if (result == RowResult::Unreadable || result == RowResult::NotDrawn)
                return QBrush(kDimText);
            return {};
        // Gives the weld number from any column, independent of sorting.
        case kNumberRole:
            return r.number;
        default:
            return {};
    }
}

QVariant OverviewModel::headerData(int section, Qt::Orientation o, int role) const {
    // Only horizontal headers have text, and it is centred.
    if (o != Qt::Horizontal || section < 0 || section >= kOverviewViewColumns) return {};
    if (role == Qt::DisplayRole) return headers_[section];
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    return {};
}

bool OverviewProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto* m = qobject_cast<const OverviewModel*>(sourceModel());
    // Any other source model falls back to the default comparison.
    if (!m) return QSortFilterProxyModel::lessThan(left, right);
    // These are source indices, so their rows index Rows() directly; both indices share the sort
    // column.
    return OverviewLess(m->Rows()[left.row()], m->Rows()[right.row()], left.column());
}

}  // namespace vx
