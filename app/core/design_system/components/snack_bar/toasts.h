#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

#include "core/design_system/components/snack_bar/snackbar_type.h"
#include "localization/app_localizations.h"

class CustomSnackBar;
class ServiceRegistry;

/// The texts a toast raised from C++ can show: each one is a translated text of the interface
/// language. Views raise their own toasts with qsTrId.
enum class ToastText {
    CheckYourEmail,
    ErrorText,
    ErrorUpdatingSessions,
    FewerSessionsLeft,
    GenericErrorMessage,
    GreatText,
    MemberCacheNotSavedMessage,
    OutOfSignalMessage,
    ProfileUpdatedSuccessfully,
    RemoveMoreSessions,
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
    /// The text id of each `ToastText`, in the order of the enumeration.
    static constexpr std::array<const char *, 25> ids{
        "check_your_email",
        "error_text",
        "error_updating_sessions",
        "fewer_sessions_left",
        "generic_error_message",
        "great_text",
        "member_cache_not_saved_message",
        "out_of_signal_message",
        "profile_updated_successfully_text",
        "remove_more_sessions",
        "send_email_error_message",
        "send_email_success_message",
        "something_went_wrong",
        "success_text",
        "update_failed_message",
        "update_failed_title",
        "update_text",
        "update_unavailable_message",
        "update_unavailable_title",
        "updated_user_sessions",
        "user_already_registered",
        "user_not_found",
        "user_subscribed_to_gym",
        "warning",
        "wrong_password_message",
    };

    /// `texts` holds the text set of the current language (replaced on each change of
    /// language); `service` shows the toasts. Both outlive this helper.
    Toasts(const ServiceRegistry &texts, CustomSnackBar &service);

    [[nodiscard]] static constexpr const char *idOf(ToastText text) {
        return ids[static_cast<std::size_t>(text)];
    }
    [[nodiscard]] static QString textOf(ToastText text, const AppLocalizations &set) {
        return set.text(idOf(text));
    }

    /// A toast of `kind`. Before start-up has installed a language, in English.
    void show(SnackbarType kind, ToastText title, ToastText message) const;
    /// A toast whose message is not one of ours, such as a hosted service's error code.
    void show(SnackbarType kind, ToastText title, const QString &message) const;
    /// A toast whose message holds a number in place of its "%1".
    void show(SnackbarType kind, ToastText title, ToastText message, qint64 number) const;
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

constexpr bool everyIdIsNamedKey() {
    for (const char *id : Toasts::ids) {
        if (!isNamedKey(id))
            return false;
    }
    return true;
}

} // namespace toasts_detail

// A toast text is one that `AppLocalizations` reads, and so exists in every language's catalogue
// (the localisation tests check the named ids in each one).
static_assert(toasts_detail::everyIdIsNamedKey(), "a toast text id is not a named text id");
static_assert(Toasts::ids.size() == std::size_t(ToastText::WrongPasswordMessage) + 1,
              "every ToastText needs its id, in the enumeration's order");
