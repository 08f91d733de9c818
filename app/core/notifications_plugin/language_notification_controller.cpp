#include "core/notifications_plugin/language_notification_controller.h"

using namespace Qt::StringLiterals;

LanguageNotificationController &LanguageNotificationController::instance() {
    static LanguageNotificationController controller;
    return controller;
}

QString
LanguageNotificationController::updatePaymentNotificationMessage(const QString &languageCode,
                                                                 const QString &date) const {
    // These texts go to the member's phone in the member's language, whatever the language of
    // this application, so they are not part of its own text sets.
    if (languageCode == u"ro"_s)
        return u"Administratorul sălii va actualizat plata până la data de "_s + date;
    if (languageCode == u"hu"_s)
        return u"A terem adminisztrátora frissítette a fizetést "_s + date + u"-ig."_s;
    return u"Admin updated the payment for you until "_s + date;
}
