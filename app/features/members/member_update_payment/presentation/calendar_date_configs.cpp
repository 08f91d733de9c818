/*
 * Builds the setup for the payment's range calendar and hands it to QML. The QML singleton is the
 * registry's own instance, so C++ and QML share one object. calendarConfig takes the offered range
 * from the clock's today and the open month from the given day, or from today when that day is
 * invalid.
 */
#include "features/members/member_update_payment/presentation/calendar_date_configs.h"

#include <QJSEngine>

#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/service_registry.h"

using namespace Qt::StringLiterals;

namespace {

// For year Y, lastDate is 1 January of Y+50.
constexpr int yearsOffered = 50;

/// A locale of the language whose weeks start on Monday, so that the calendar's week does too.
QString mondayFirstLocale(const QString &languageCode) {
    if (languageCode == u"hu"_s)
        return u"hu_HU"_s;
    if (languageCode == u"ro"_s)
        return u"ro_RO"_s;
    // Any other language falls back to en_GB, whose week also starts on Monday.
    return u"en_GB"_s;
}

} // namespace

CalendarDateConfigs::CalendarDateConfigs(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock) {
}

CalendarDateConfigs &CalendarDateConfigs::instance() {
    return injector().get<CalendarDateConfigs>();
}

CalendarDateConfigs *CalendarDateConfigs::create(QQmlEngine *, QJSEngine *) {
    CalendarDateConfigs *configs = &instance();
    // With C++ ownership, the JS engine never deletes the registry's object.
    QJSEngine::setObjectOwnership(configs, QJSEngine::CppOwnership);
    return configs;
}

CalendarConfig CalendarDateConfigs::calendarConfig(QDate openOn) const {
    const QDate today = m_clock.today();
    const QDate reference = openOn.isValid() ? openOn : today;
    CalendarConfig config;
    config.firstDate = QDateTime(QDate(today.year(), 1, 1), QTime(0, 0));
    config.lastDate = QDateTime(QDate(today.year() + yearsOffered, 1, 1), QTime(0, 0));
    // QDate counts months from 1, so March (3) opens as 2.
    config.openMonth = reference.month() - 1;
    config.openYear = reference.year();
    config.referenceDate = QDateTime(reference, QTime(0, 0));
    config.localeName = mondayFirstLocale(TransformDateController::languageCodeForDates());
    return config;
}

CalendarConfig CalendarDateConfigs::calendarConfig(const QDateTime &openOn) const {
    // The day is taken in local time, so a QML date-time in another zone maps to the local day. An
    // invalid input becomes an invalid QDate, which opens on today.
    return calendarConfig(openOn.isValid() ? openOn.toLocalTime().date() : QDate());
}
