/*
 * Works out the members page's panel and card sizes from the space available, using the page's
 * fixed sizes as bounds.
 */
#include "features/members/presentation/members_layout.h"

#include <algorithm>

qreal MembersLayout::contentPanelHeight(qreal available) {
    return std::max<qreal>(available - 40, 300);
}

qreal MembersLayout::sidePanelWidth(qreal available, qreal fullWidth, qreal gap) {
    const qreal shared = (available - 2 * gap - minDetailPanelWidth()) / 2;
    // The low bound is capped at fullWidth so that clamp's low never exceeds its high. With
    // available 1200 and gap 16, shared is (1200-32-420)/2 = 374, and a fullWidth of 350 gives
    // 350.
    return std::clamp<qreal>(shared, std::min(minSidePanelWidth(), fullWidth), fullWidth);
}

qreal MembersLayout::detailWidth(qreal available, qreal sidePanelWidth, qreal gap) {
    const qreal left = available - 2 * sidePanelWidth - 2 * gap;
    // With available 1000, side 300 and gap 16, 368 is left, which lies within 320 to 600.
    return std::clamp<qreal>(left, leastDetailPanelWidth(), detailPanelWidth());
}

qreal MembersLayout::shimmerPanelHeight(qreal available) {
    return std::max<qreal>(available - 90, 300);
}

bool MembersLayout::isStatisticsSideBySide(qreal width) {
    return width >= 1280;
}

qreal MembersLayout::summaryWidth(qreal width) {
    return std::min<qreal>(0.32 * width, 500);
}

qreal MembersLayout::dashboardPanelWidth(qreal width, qreal gap) {
    return std::max<qreal>(0, std::min<qreal>(width - summaryWidth(width) - gap, 900));
}

qreal MembersLayout::stackedDashboardHeight(qreal height) {
    return std::max<qreal>(0.72 * height, 500);
}

qreal MembersLayout::cardWidth(qreal width, int count, qreal gap) {
    // A count of zero or less gives 0 and avoids dividing by zero.
    if (count <= 0)
        return 0;
    // Width 1000, count 3 and gap 20 give (1000-40)/3 = 320.
    const qreal shared = (width - gap * (count - 1)) / count;
    return std::clamp<qreal>(shared, 0, maxCardWidth());
}
