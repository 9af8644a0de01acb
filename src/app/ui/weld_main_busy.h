#pragma once
// Scopes of the main window's loads: the controls rest while a file or the
// overlays are read, and trace 3's points are lent out to be filled beside;
// both are put back when the scope ends, also by an exception.
#include <QComboBox>
#include <QPushButton>
#include <array>

#include "app/ui/weld_main.h"
#include "display/ui/wave_chart.h"

namespace vx {

class BusyScope {
  public:
    explicit BusyScope(TFormWeldMain& w) : w_(w) {
        for (size_t i = 0; i < enabled_.size(); ++i) enabled_[i] = Controls()[i]->isEnabled();
        ++w_.busy_;
        w_.EnableMainControls(false);
    }
    ~BusyScope() {
        --w_.busy_;
        for (size_t i = 0; i < enabled_.size(); ++i) Controls()[i]->setEnabled(enabled_[i]);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    std::array<QWidget*, 7> Controls() const {
        return {w_.BtnOpen_,    w_.BtnDisp_,    w_.BitBtnRewd_,   w_.BitBtnPrev_,
                w_.BitBtnNext_, w_.BitBtnFfwd_, w_.CmbBoxCsvFile_};
    }
    TFormWeldMain& w_;
    std::array<bool, 7> enabled_{};
};

class LentPoints {
  public:
    LentPoints(ChartSeries& series, ChartPoints& points) : series_(series), points_(points) {
        points_ = series_.Lend();
    }
    ~LentPoints() { series_.TakeBack(std::move(points_)); }
    LentPoints(const LentPoints&) = delete;
    LentPoints& operator=(const LentPoints&) = delete;

  private:
    ChartSeries& series_;
    ChartPoints& points_;
};

}  // namespace vx
