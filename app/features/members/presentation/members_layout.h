#pragma once

#include <QObject>
#include <QtQmlIntegration>

/// The sizes the members page alone uses and its layout rules, for its views: the statistics'
/// two panels side by side from a width of 1280 or one above the other below it, and the row of
/// count cards. Gaps, paddings and the sizes other pages share come from the theme.
class MembersLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal sendEmailButtonWidth READ sendEmailButtonWidth CONSTANT)
    Q_PROPERTY(qreal detailPanelWidth READ detailPanelWidth CONSTANT)
    Q_PROPERTY(qreal titleGap READ titleGap CONSTANT)
    Q_PROPERTY(qreal maxCardWidth READ maxCardWidth CONSTANT)
    Q_PROPERTY(qreal legendDotSize READ legendDotSize CONSTANT)
    Q_PROPERTY(qreal chartRingWidth READ chartRingWidth CONSTANT)
    Q_PROPERTY(qreal chartSectionSpace READ chartSectionSpace CONSTANT)
    Q_PROPERTY(qreal chartHeightFraction READ chartHeightFraction CONSTANT)
    Q_PROPERTY(int chartAnimationMs READ chartAnimationMs CONSTANT)
    Q_PROPERTY(qreal emailDialogWidthFraction READ emailDialogWidthFraction CONSTANT)
    Q_PROPERTY(qreal emailDialogHeightFraction READ emailDialogHeightFraction CONSTANT)
    Q_PROPERTY(int emailContentLines READ emailContentLines CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static qreal sendEmailButtonWidth() { return 220; }
    [[nodiscard]] static qreal detailPanelWidth() { return 600; }
    /// The selected member's page is this wide at least while the list and the preview can
    /// still give way.
    [[nodiscard]] static qreal minDetailPanelWidth() { return 420; }
    [[nodiscard]] static qreal minSidePanelWidth() { return 300; }
    /// Narrower than this the selected member's page does not get: the panels scroll sideways
    /// (in a window narrower than the dashboard's narrowest).
    [[nodiscard]] static qreal leastDetailPanelWidth() { return 320; }
    /// Between the tab buttons and the tab's title.
    [[nodiscard]] static qreal titleGap() { return 32; }
    [[nodiscard]] static qreal maxCardWidth() { return 400; }
    [[nodiscard]] static qreal legendDotSize() { return 20; }
    [[nodiscard]] static qreal chartRingWidth() { return 50; }
    [[nodiscard]] static qreal chartSectionSpace() { return 2; }
    /// Of the window's height.
    [[nodiscard]] static qreal chartHeightFraction() { return 0.3; }
    [[nodiscard]] static int chartAnimationMs() { return 150; }
    [[nodiscard]] static qreal emailDialogWidthFraction() { return 0.42; }
    [[nodiscard]] static qreal emailDialogHeightFraction() { return 0.56; }
    [[nodiscard]] static int emailContentLines() { return 10; }

    /// The height of the list's panels: the height available less 40, at least 300.
    Q_INVOKABLE [[nodiscard]] static qreal contentPanelHeight(qreal available);
    /// The width of the list and of the preview while a member is selected, in `available`:
    /// `fullWidth` while the two and the selected member's page at 420 fit, a `gap` after each;
    /// else they share what that page leaves, down to 300.
    Q_INVOKABLE [[nodiscard]] static qreal sidePanelWidth(qreal available, qreal fullWidth,
                                                          qreal gap);
    /// The width of the selected member's page beside the list and the preview (each
    /// `sidePanelWidth` wide, a `gap` after each) in `available`: what is left, at most 600. It
    /// shrinks with the window, so that the list stays in view, down to 320: at the dashboard's
    /// narrowest window (1024) all three still fit.
    Q_INVOKABLE [[nodiscard]] static qreal detailWidth(qreal available, qreal sidePanelWidth,
                                                       qreal gap);
    /// The height of the loading page's cards: the height available less 90, at least 300.
    Q_INVOKABLE [[nodiscard]] static qreal shimmerPanelHeight(qreal available);
    /// The statistics' panels stand side by side from this width on, else one above the other.
    Q_INVOKABLE [[nodiscard]] static bool isStatisticsSideBySide(qreal width);
    /// Side by side: the quick summary takes 0.32 of the width, at most 500.
    Q_INVOKABLE [[nodiscard]] static qreal summaryWidth(qreal width);
    /// Side by side: the dashboard panel takes the rest less the gap between them, at most 900.
    Q_INVOKABLE [[nodiscard]] static qreal dashboardPanelWidth(qreal width, qreal gap);
    /// Stacked: the dashboard panel is 0.72 of the height, at least 500.
    Q_INVOKABLE [[nodiscard]] static qreal stackedDashboardHeight(qreal height);
    /// Each of `count` cards sharing `width` with a `gap` between two, at most 400.
    Q_INVOKABLE [[nodiscard]] static qreal cardWidth(qreal width, int count, qreal gap);
};
