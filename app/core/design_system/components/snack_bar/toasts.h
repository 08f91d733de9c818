#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

#include "core/design_system/components/snack_bar/snackbar_type.h"
#include "localization/app_localizations.h"

class CustomSnackBar;
class ServiceRegistry;

/// The texts a toast can show: each one is a translated text of the interface language. Every
/// toast is raised from C++ through `Toasts`; the views only show them.
enum class ToastText {
    CheckYourEmail,
    ErrorText,
    ErrorUpdatingSessions,
    FewerSessionsLeft,
    GenericErrorMessage,
    GreatText,
    GymHasNoRoomMessage,
    MemberCacheNotSavedMessage,
    OutOfSignalMessage,
    PostTooLongMessage,
    ProfileUpdatedSuccessfully,
    ReceiptNotPreparedMessage,
    ReceiptNotWrittenMessage,
    ReceiptsWaitingElsewhereMessage,
    RemoveMoreSessions,
    SaleNotStoredMessage,
    SendEmailErrorMessage,
    SendEmailSuccessMessage,
    SomethingWentWrong,
    SuccessText,
    UpdateFailedMessage,
    UpdateFailedTitle,
    UpdateText,
    UpdateUnavailableMessage,
    UpdateUnavailableTitle,
    UpdatedUserSessions,
    UserAlreadyRegistered,
    UserNotFound,
    UserSubscribedToGym,
    Warning,
    WrongPasswordMessage,
};

/// How controllers and data sources raise a toast: by typed texts, shown in the language of the
/// moment through the toast service. Built once by the composition code and handed to whoever
/// raises toasts; a change of language needs nothing from its users.
class Toasts {
public:
    /// `texts` holds the text set of the current language (replaced on each change of
    /// language); `service` shows the toasts. Both outlive this helper.
    Toasts(const ServiceRegistry &texts, CustomSnackBar &service);

    /// The text id of `text`; null for a value that names no text.
#pragma GCC diagnostic push
    // No default, and a case left out is an error: every text has its id.
#pragma GCC diagnostic error "-Wswitch"
    [[nodiscard]] static constexpr const char *idOf(ToastText text) {
        switch (text) {
        case ToastText::CheckYourEmail:
            return "check_your_email";
        case ToastText::ErrorText:
            return "error_text";
        case ToastText::ErrorUpdatingSessions:
            return "error_updating_sessions";
        case ToastText::FewerSessionsLeft:
            return "fewer_sessions_left";
        case ToastText::GenericErrorMessage:
            return "generic_error_message";
        case ToastText::GreatText:
            return "great_text";
        case ToastText::GymHasNoRoomMessage:
            return "gym_has_no_room_message";
        case ToastText::MemberCacheNotSavedMessage:
            return "member_cache_not_saved_message";
        case ToastText::OutOfSignalMessage:
            return "out_of_signal_message";
        case ToastText::PostTooLongMessage:
            return "post_too_long_message";
        case ToastText::ProfileUpdatedSuccessfully:
            return "profile_updated_successfully_text";
        case ToastText::ReceiptNotPreparedMessage:
            return "receipt_not_prepared_message";
        case ToastText::ReceiptNotWrittenMessage:
            return "receipt_not_written_message";
        case ToastText::ReceiptsWaitingElsewhereMessage:
            return "receipts_waiting_elsewhere_message";
        case ToastText::RemoveMoreSessions:
            return "remove_more_sessions";
        case ToastText::SaleNotStoredMessage:
            return "sale_not_stored_message";
        case ToastText::SendEmailErrorMessage:
            return "send_email_error_message";
        case ToastText::SendEmailSuccessMessage:
            return "send_email_success_message";
        case ToastText::SomethingWentWrong:
            return "something_went_wrong";
        case ToastText::SuccessText:
            return "success_text";
        case ToastText::UpdateFailedMessage:
            return "update_failed_message";
        case ToastText::UpdateFailedTitle:
            return "update_failed_title";
        case ToastText::UpdateText:
            return "update_text";
        case ToastText::UpdateUnavailableMessage:
            return "update_unavailable_message";
        case ToastText::UpdateUnavailableTitle:
            return "update_unavailable_title";
        case ToastText::UpdatedUserSessions:
            return "updated_user_sessions";
        case ToastText::UserAlreadyRegistered:
            return "user_already_registered";
        case ToastText::UserNotFound:
            return "user_not_found";
        case ToastText::UserSubscribedToGym:
            return "user_subscribed_to_gym";
        case ToastText::Warning:
            return "warning";
        case ToastText::WrongPasswordMessage:
            return "wrong_password_message";
        }
        return nullptr;
    }
#pragma GCC diagnostic pop
    [[nodiscard]] static QString textOf(ToastText text, const AppLocalizations &set) {
        return set.text(idOf(text));
    }

    /// A toast of `kind`. Before start-up has installed a language, in English.
    void show(SnackbarType kind, ToastText title, ToastText message) const;
    /// A toast whose message is not one of ours, such as a hosted service's error code.
    void show(SnackbarType kind, ToastText title, const QString &message) const;
    /// A toast whose message holds a number in place of its "%1".
    void show(SnackbarType kind, ToastText title, ToastText message, qint64 number) const;
    /// A toast whose message holds `argument` (a folder, a name) in place of its "%1".
    void show(SnackbarType kind, ToastText title, ToastText message, const QString &argument) const;
    /// The one persistent warning, replacing any other; it stays until its lifetime ends, the
    /// user swipes it away or `removePersistent` takes it down.
    void showPersistent(ToastText title, ToastText message) const;
    void removePersistent() const;

private:
    template <typename Show>
    void inCurrentLanguage(Show show) const;

    const ServiceRegistry &m_texts;
    CustomSnackBar &m_service;
};

namespace toasts_detail {

constexpr bool isNamedKey(std::string_view id) {
    for (const char *key : AppLocalizations::namedKeys) {
        if (std::string_view(key) == id)
            return true;
    }
    return false;
}

/// How many texts `ToastText` names: its values run from 0 without a gap.
constexpr std::size_t textCount() {
    std::size_t count = 0;
    while (Toasts::idOf(static_cast<ToastText>(count)) != nullptr)
        ++count;
    return count;
}

constexpr bool everyIdIsNamedKey() {
    for (std::size_t value = 0; value < textCount(); ++value) {
        if (!isNamedKey(Toasts::idOf(static_cast<ToastText>(value))))
            return false;
    }
    return true;
}

} // namespace toasts_detail

// A toast text is one that `AppLocalizations` reads, and so exists in every language's catalogue
// (the localisation tests check the named ids in each one).
static_assert(toasts_detail::everyIdIsNamedKey(), "a toast text id is not a named text id");
static_assert(toasts_detail::textCount() == std::size_t(ToastText::WrongPasswordMessage) + 1,
              "every ToastText needs its id");
