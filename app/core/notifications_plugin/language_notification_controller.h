#pragma once

#include <QString>

/// The texts of the push notifications, in the member's language.
class LanguageNotificationController {
public:
    [[nodiscard]] static LanguageNotificationController &instance();

    /// The notification of an updated payment that runs until `date` (a pretty date with the
    /// year), in the language of `languageCode` ("en", "hu", "ro"; English for any other).
    [[nodiscard]] QString updatePaymentNotificationMessage(const QString &languageCode,
                                                           const QString &date) const;
};
