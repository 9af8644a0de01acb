#pragma once
// The colours of a verdict against the limits, wherever one is shown: the
// overview's cells and trend, the report, the main window.
#include <QColor>

namespace vx {

inline const QColor kFailColor(200, 20, 20);  // a failing mark, figure or result
inline const QColor kPassColor(20, 130, 40);
inline const QColor kFailCellBack(255, 205, 205);  // a failing figure's table cell
inline const QColor kFailCellText(150, 0, 0);

}  // namespace vx
