/*
 * Gives the left column what the two panes and gaps leave, clamped between the minimum and
 * fullWidth.
 */
#include "features/home/presentation/home_layout.h"

#include <algorithm>

qreal HomeLayout::leftColumnWidth(qreal available, qreal fullWidth, qreal gap) {
    const qreal left = available - 2 * gap - 2 * paneMinimumWidth();
    return std::clamp(left, std::min(leftColumnMinimumWidth(), fullWidth), fullWidth);
}
