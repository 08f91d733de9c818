#pragma once

#include <functional>
#include <optional>

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QtQmlIntegration>

/// Width classes of the window, on which the sign-in screen and the dashboard choose their layout.
class ScreenTypeHelper : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class TavrixScreenType { Mobile, Tablet, Desktop };
    Q_ENUM(TavrixScreenType)

    explicit ScreenTypeHelper(QObject *parent = nullptr);

    /// The class of a window `width` logical pixels wide: 1024 and more desktop, 900 and more
    /// tablet, else mobile.
    [[nodiscard]] static TavrixScreenType getScreenType(qreal width);
    /// "TavrixScreenType.mobile", "TavrixScreenType.tablet" or "TavrixScreenType.desktop".
    [[nodiscard]] static QString toString(TavrixScreenType type);

    /// Runs exactly one builder: the tablet one for a tablet when given, the mobile one for a
    /// mobile, otherwise the desktop one (so a caller without a tablet builder treats a tablet as a
    /// desktop).
    template <typename T>
    static T screenOrElse(TavrixScreenType type, const std::function<T(TavrixScreenType)> &mobile,
                          const std::function<T(TavrixScreenType)> &desktop,
                          const std::function<T(TavrixScreenType)> &tablet = {}) {
        if (type == TavrixScreenType::Tablet && tablet)
            return tablet(type);
        if (type == TavrixScreenType::Mobile)
            return mobile(type);
        return desktop(type);
    }

    Q_INVOKABLE [[nodiscard]] ScreenTypeHelper::TavrixScreenType screenTypeOf(qreal width) const;
    /// The same choice for QML: each builder is a function taking the type.
    Q_INVOKABLE QJSValue screenOrElse(ScreenTypeHelper::TavrixScreenType type,
                                      const QJSValue &mobile, const QJSValue &desktop,
                                      const QJSValue &tablet = QJSValue()) const;
};

using TavrixScreenType = ScreenTypeHelper::TavrixScreenType;
