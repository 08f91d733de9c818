/*
 * Sorts a window width into mobile, tablet or desktop and runs one layout builder for that class.
 * C++ callers use the template directly, while QML passes JavaScript functions, which are adapted
 * into std::function builders and sent through the same template.
 */
#include "core/design_system/rules/screen_type_helper.h"

using namespace Qt::StringLiterals;

ScreenTypeHelper::ScreenTypeHelper(QObject *parent)
    : QObject(parent) {
}

TavrixScreenType ScreenTypeHelper::getScreenType(qreal width) {
    // Limits are inclusive: 1024 gives Desktop, 1023.5 Tablet, 899.9 Mobile.
    if (width >= 1024)
        return TavrixScreenType::Desktop;
    if (width >= 900)
        return TavrixScreenType::Tablet;
    return TavrixScreenType::Mobile;
}

QString ScreenTypeHelper::toString(TavrixScreenType type) {
    switch (type) {
    case TavrixScreenType::Mobile:
        return u"TavrixScreenType.mobile"_s;
    case TavrixScreenType::Tablet:
        return u"TavrixScreenType.tablet"_s;
    case TavrixScreenType::Desktop:
        return u"TavrixScreenType.desktop"_s;
    }
    // Reached only for a value outside the three enumerators, and gives an empty string.
    return {};
}

TavrixScreenType ScreenTypeHelper::screenTypeOf(qreal width) const {
    return getScreenType(width);
}

QJSValue ScreenTypeHelper::screenOrElse(TavrixScreenType type, const QJSValue &mobile,
                                        const QJSValue &desktop, const QJSValue &tablet) const {
    using Builder = std::function<QJSValue(TavrixScreenType)>;
    // A non-callable value becomes an empty function; a callable one is called with the type as an
    // int.
    auto wrap = [](const QJSValue &function) -> Builder {
        if (!function.isCallable())
            return {};
        return [function](TavrixScreenType t) mutable {
            return function.call({QJSValue(static_cast<int>(t))});
        };
    };
    Builder mobileBuilder = wrap(mobile);
    Builder desktopBuilder = wrap(desktop);
    // The template calls mobile and desktop without checking them, so a missing one is replaced by
    // a function returning undefined.
    if (!mobileBuilder)
        mobileBuilder = [](TavrixScreenType) { return QJSValue(); };
    if (!desktopBuilder)
        desktopBuilder = [](TavrixScreenType) { return QJSValue(); };
    // Tablet stays empty when not callable, so the template sends a tablet to the desktop
    // function; for example, width 950 with no tablet function runs desktop.
    return screenOrElse<QJSValue>(type, mobileBuilder, desktopBuilder, wrap(tablet));
}
