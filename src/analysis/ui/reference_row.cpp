/*
 * Lays out a heading and three right-aligned value labels in a fixed 218 by 20 pixel strip and
 * fills them per quantity. SetCaptions stores the explanation tip that Show later puts on every
 * value, so it should run first. Clear empties the values and shows a reason as their tip instead.
 */
#include "analysis/ui/reference_row.h"

#include <QLabel>

#include "common/text_table.h"
#include "common/ui/fonts.h"
#include "common/ui/verdict_colors.h"
#include "common/weld_common.h"

namespace vx {
namespace {

constexpr int kWidth = 218, kHeight = 20, kHeadingWidth = 80;
// Each value gets an equal third of what the heading leaves: (218 - 80) / 3 = 46 pixels, so labels
// start at 83, 129 and 175, each 43 wide.
constexpr int kValueWidth = (kWidth - kHeadingWidth) / 3;

}  // namespace

ReferenceRow::ReferenceRow(QWidget* parent) : QWidget(parent) {
    setObjectName("PnlReference");
    resize(kWidth, kHeight);
    heading_ = new QLabel(this);
    heading_->setObjectName("LblOutsideTitle");
    heading_->setGeometry(0, 0, kHeadingWidth, kHeight);
    heading_->setFont(GothicFont(12, true));
    heading_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int q = 0; q < 3; ++q) {
        auto* l = new QLabel(this);
        l->setObjectName(QString("LblOutside%1").arg(q + 1));
        // Apart, so that failing neighbours do not run into one block.
        l->setGeometry(kHeadingWidth + q * kValueWidth + 3, 0, kValueWidth - 3, kHeight);
        l->setContentsMargins(0, 0, 3, 0);
        l->setFont(GothicFont(14, true));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setTextFormat(Qt::PlainText);
        // Without this the Window colour set in Show is never painted, and a failing share would
        // be white text on the row's own background.
        l->setAutoFillBackground(true);
        values_[q] = l;
    }
}

void ReferenceRow::SetCaptions(const WeldCommon& common) {
    heading_->setText(QString::fromStdString(common.LoadTextUtf8(kTextOutsidePct)));
    headingTip_ = QString::fromStdString(common.LoadTextUtf8(kTextOutsideExplained));
    heading_->setToolTip(headingTip_);
}

void ReferenceRow::Show(const OutsideText& text, const std::array<QColor, 3>& colors) {
    for (int q = 0; q < 3; ++q) {
        QLabel* l = values_[q];
        l->setText(QString::fromStdString(text.value[q]));
        // Starting from the widget's palette each time drops a fail background left from an
        // earlier call once the share passes.
        QPalette pal = palette();
        if (text.failing[q]) {
            pal.setColor(QPalette::Window, kFailColor);
            pal.setColor(QPalette::WindowText, Qt::white);
        } else {
            pal.setColor(QPalette::WindowText, colors[q]);
        }
        l->setPalette(pal);
        l->setToolTip(headingTip_);
    }
    setToolTip(QString());
}

void ReferenceRow::Clear(const QString& why) {
    for (QLabel* l : values_) {
        l->clear();
        // Resets any fail colours a previous Show left behind.
        l->setPalette(palette());
        l->setToolTip(why);
    }
    // An empty reason keeps the explanatory tip on the heading.
    heading_->setToolTip(why.isEmpty() ? headingTip_ : why);
}

}  // namespace vx
