#pragma once

#include <QObject>
#include <QtQmlIntegration>

/// The home page's columns: the left one at its full width (the theme's side panel), the middle
/// and the right one sharing the rest. In a window too narrow for that, the left column gives up
/// width first (down to 360), so that the other two keep the width a check-in card needs to show
/// a name's words and its times whole beside its mark.
class HomeLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal paneMinimumWidth READ paneMinimumWidth CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] static qreal leftColumnMinimumWidth() { return 360; }
    /// The narrowest the middle and the right column get while the left one can still give way.
    [[nodiscard]] static qreal paneMinimumWidth() { return 320; }

    /// The left column's width in `available` (the row's width, `gap` between columns):
    /// `fullWidth` while the two others get at least `paneMinimumWidth` each, else what they
    /// leave, never below 360.
    Q_INVOKABLE [[nodiscard]] static qreal leftColumnWidth(qreal available, qreal fullWidth,
                                                           qreal gap);
};
