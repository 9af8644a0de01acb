/*
 * A modal dialog for editing the quality limits. It shows one row per limit with a label and a
 * minimum and maximum edit at fixed pixel positions, plus buttons to propose limits from the
 * selected welds, to accept and to cancel. The constructor fills the edits with the given limits
 * as text. FromSelectionClick overwrites the rows for which the selection proposes a bound.
 * OkClick parses all edits together and either points at the reported bad entry or stores the
 * parsed limits and accepts, so limits_ changes only on an accepted dialog.
 */
#include "analysis/ui/limits_set.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/limit_edit.h"
#include "common/number_text.h"
#include "common/text_table.h"
#include "common/ui/fonts.h"
#include "common/ui/message_box2.h"
#include "common/weld_common.h"

namespace vx {
namespace {

// Pixel layout: rows start 40 below the top and are 30 apart; the minimum edits start at x 280 and
// the maximum edits one edit width plus a 10 px gap further right.
constexpr int kTop = 40;
constexpr int kRowHeight = 30;
constexpr int kLabelWidth = 260;
constexpr int kEditLeft = 280, kEditWidth = 110, kEditGap = 10;

}  // namespace

TFormLimitsSet::TFormLimitsSet(const WeldCommon& common, const Limits& limits,
                               std::array<std::vector<double>, kLimitCount> selection,
                               QWidget* parent)
    : QDialog(parent), common_(common), limits_(limits), selection_(std::move(selection)) {
    auto text = [&common](int id) { return QString::fromStdString(common.LoadTextUtf8(id)); };
    setObjectName("FormLimitsSet");
    setWindowTitle(text(kTextLimitsTitle));
    setFont(GothicFont(15, true));
    // The right edge of the maximum column: 280 + 2 * 110 + 10 = 510, so the dialog is 526 wide.
    const int right = kEditLeft + 2 * kEditWidth + kEditGap;
    // The buttons sit 16 px below the last row, and the dialog ends 48 px below them.
    const int buttonsTop = kTop + kLimitCount * kRowHeight + 16;
    setFixedSize(right + 16, buttonsTop + 48);

    // s 0 heads the minimum column and s 1 the maximum column, at the same x as the edits below
    // them.
    for (int s = 0; s < 2; ++s) {
        auto* head = new QLabel(text(s == 0 ? kTextMinimum : kTextMaximum), this);
        head->setObjectName(s == 0 ? "LblLimitMin" : "LblLimitMax");
        head->setGeometry(kEditLeft + s * (kEditWidth + kEditGap), 10, kEditWidth, 24);
        head->setAlignment(Qt::AlignCenter);
    }
    const LimitTexts texts = TextsOfLimits(limits);
    for (int k = 0; k < kLimitCount; ++k) {
        const int top = kTop + k * kRowHeight;
        // Label texts are consecutive ids from kTextLimitArcTime, one per limit k in order;
        // OkClick's error message uses the same ids.
        auto* label = new QLabel(text(kTextLimitArcTime + k), this);
        label->setObjectName(QString("LblLimit%1").arg(k + 1));
        label->setGeometry(16, top, kLabelWidth, 26);
        label->setToolTip(QString::fromLatin1(kLimitKeys[k].name));
        for (int s = 0; s < 2; ++s) {
            auto* edit = new QLineEdit(QString::fromStdString(texts[k][s]), this);
            edit->setObjectName(QString(s == 0 ? "EdtLimitMin%1" : "EdtLimitMax%1").arg(k + 1));
            edit->setGeometry(kEditLeft + s * (kEditWidth + kEditGap), top, kEditWidth, 26);
            edit->setAlignment(Qt::AlignRight);
            // Edits[k][0] is the minimum and Edits[k][1] the maximum; OkClick reads them back into
            // LimitTexts in the same layout.
            Edits[k][s] = edit;
        }
        // The label's mnemonic moves focus to the row's minimum edit.
        label->setBuddy(Edits[k][0]);
    }

    BtnFromSelection = new QPushButton(text(kTextFromSelection), this);
    BtnFromSelection->setObjectName("BtnFromSelection");
    BtnFromSelection->setGeometry(16, buttonsTop, 180, 32);
    BtnFromSelection->setToolTip(text(kTextFromSelectionTip));
    // The button is enabled only when at least one limit has a selected value to propose from.
    bool any = false;
    for (const auto& v : selection_) any = any || !v.empty();
    BtnFromSelection->setEnabled(any);
    BtnOk = new QPushButton(text(kTextOk), this);
    BtnOk->setObjectName("BtnOk");
    BtnOk->setGeometry(right - 208, buttonsTop, 100, 32);
    BtnOk->setDefault(true);
    BtnCancel = new QPushButton(text(kTextCancel), this);
    BtnCancel->setObjectName("BtnCancel");
    BtnCancel->setGeometry(right - 100, buttonsTop, 100, 32);
    connect(BtnFromSelection, &QPushButton::clicked, this, [this] { FromSelectionClick(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormLimitsSet::FromSelectionClick() {
    for (int k = 0; k < kLimitCount; ++k) {
        const std::optional<Bound> b = ProposeLimit(k, selection_[k]);
        if (!b) continue;  // no selected weld has this figure: left as it is
        Edits[k][0]->setText(QString::fromStdString(ShortestText(*b->min)));
        Edits[k][1]->setText(QString::fromStdString(ShortestText(*b->max)));
    }
}

void TFormLimitsSet::OkClick() {
    LimitTexts texts;
    for (int k = 0; k < kLimitCount; ++k)
        for (int s = 0; s < 2; ++s) texts[k][s] = Edits[k][s]->text().toStdString();
    const auto r = ParseLimitTexts(texts);
    // On a parse error the dialog stays open. The message names the limit and the reason: a
    // non-number asks for a number or nothing, anything else reports a maximum below the minimum.
    // With no message box, only the focus moves.
    if (const auto* bad = std::get_if<BadLimit>(&r)) {
        auto text = [this](int id) { return QString::fromStdString(common_.LoadTextUtf8(id)); };
        const int why = bad->why == BadLimit::NotANumber ? kTextNumberOrEmpty : kTextMaxBelowMin;
        if (FormMessageBox2) {
            FormMessageBox2->SetTexts(text(kTextLimitsTitle),
                                      text(kTextLimitArcTime + bad->key) + "\r\n" + text(why));
            FormMessageBox2->ShowModal();
        }
        // The offending edit gets focus with its text selected, so typing replaces it at once.
        QLineEdit* edit = Edits[bad->key][bad->side];
        edit->setFocus();
        edit->selectAll();
        return;
    }
    // REF_OUTSIDE_PCT has no edit here; it stays as it was.
    const Bound refOutsidePct = limits_.refOutsidePct;
    limits_ = std::get<Limits>(r);
    limits_.refOutsidePct = refOutsidePct;
    accept();
}

}  // namespace vx
