/*
 * Declares the abstract base of the per-language text sets. The protected constructor loads one
 * catalogue into m_translator, and text() answers each id from it, or with the id itself when the
 * id is missing. Every named accessor passes one fixed id to text(), and each of those ids is
 * listed in namedKeys. Subclasses supply only languageCode(). Because the base is abstract and
 * cannot be copied, a set is reached through a pointer or reference, never held as a copy.
 */
#pragma once

#include <QString>
#include <QTranslator>

#include <array>

/// The texts of one interface language, read by controllers and data sources, which have no view
/// to ask (views use qsTrId). A set holds no state besides its catalogue: take the registered set
/// for the operation at hand only, since a change of language replaces it.
class AppLocalizations {
public:
    /// The ids that code outside the views reads, each with an accessor below.
    static constexpr std::array namedKeys{
        "check_your_email",
        "day_text",
        "error_text",
        "error_updating_sessions",
        "fewer_sessions_left",
        "generic_error_message",
        "great_text",
        "gym_has_no_room_message",
        "language_english_text",
        "language_hungarian_text",
        "language_romanian_text",
        "member_cache_not_saved_message",
        "months_text",
        "out_of_signal_message",
        "post_too_long_message",
        "profile_updated_successfully_text",
        "receipt_not_prepared_message",
        "receipt_not_written_message",
        "receipts_waiting_elsewhere_message",
        "remove_more_sessions",
        "sale_not_stored_message",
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
        "weeks_text",
        "wrong_password_message",
        "january",
        "february",
        "march",
        "april",
        "may",
        "june",
        "july",
        "august",
        "september",
        "october",
        "november",
        "december",
    };

    // Virtual, so deleting a set through an AppLocalizations pointer also runs its subclass's
    // destructor; it is defined as defaulted in the source file.
    virtual ~AppLocalizations();
    // Copying is deleted because the QTranslator member is a QObject and cannot be copied; share
    // one set by reference or pointer instead.
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    /// "en", "hu" or "ro".
    [[nodiscard]] virtual QString languageCode() const = 0;

    /// Whether the compiled catalogue was found; without it every text is its id.
    [[nodiscard]] bool isLoaded() const { return m_isLoaded; }

    /// The text of `id` in this language; the id itself when the catalogue lacks it.
    [[nodiscard]] QString text(const char *id) const;

    /// The name of the month numbered 1 to 12; empty for any other number.
    [[nodiscard]] QString monthName(int month) const;

    // Each accessor below passes one literal id to text(). An id that the catalogue lacks, or one
    // misspelt here, comes back as the id itself rather than as an error, so these literals must
    // match namedKeys and the catalogue's ids exactly.
    [[nodiscard]] QString checkYourEmail() const { return text("check_your_email"); }
    [[nodiscard]] QString dayText() const { return text("day_text"); }
    [[nodiscard]] QString errorText() const { return text("error_text"); }
    [[nodiscard]] QString errorUpdatingSessions() const { return text("error_updating_sessions"); }
    [[nodiscard]] QString fewerSessionsLeft() const { return text("fewer_sessions_left"); }
    [[nodiscard]] QString genericErrorMessage() const { return text("generic_error_message"); }
    [[nodiscard]] QString greatText() const { return text("great_text"); }
    [[nodiscard]] QString gymHasNoRoomMessage() const { return text("gym_has_no_room_message"); }
    [[nodiscard]] QString languageEnglishText() const { return text("language_english_text"); }
    [[nodiscard]] QString languageHungarianText() const { return text("language_hungarian_text"); }
    [[nodiscard]] QString languageRomanianText() const { return text("language_romanian_text"); }
    [[nodiscard]] QString memberCacheNotSavedMessage() const {
        return text("member_cache_not_saved_message");
    }
    [[nodiscard]] QString monthsText() const { return text("months_text"); }
    [[nodiscard]] QString outOfSignalMessage() const { return text("out_of_signal_message"); }
    [[nodiscard]] QString postTooLongMessage() const { return text("post_too_long_message"); }
    [[nodiscard]] QString profileUpdatedSuccessfullyText() const {
        return text("profile_updated_successfully_text");
    }
    [[nodiscard]] QString receiptNotPreparedMessage() const {
        return text("receipt_not_prepared_message");
    }
    [[nodiscard]] QString receiptNotWrittenMessage() const {
        return text("receipt_not_written_message");
    }
    /// Holds "%1": the folders the receipts wait in.
    [[nodiscard]] QString receiptsWaitingElsewhereMessage() const {
        // When the catalogue lacks this id, the returned id holds no "%1" for the caller's arg()
        // to fill.
        return text("receipts_waiting_elsewhere_message");
    }
    [[nodiscard]] QString removeMoreSessions() const { return text("remove_more_sessions"); }
    [[nodiscard]] QString saleNotStoredMessage() const { return text("sale_not_stored_message"); }
    [[nodiscard]] QString sendEmailErrorMessage() const { return text("send_email_error_message"); }
    [[nodiscard]] QString sendEmailSuccessMessage() const {
        return text("send_email_success_message");
    }
    [[nodiscard]] QString somethingWentWrong() const { return text("something_went_wrong"); }
    [[nodiscard]] QString successText() const { return text("success_text"); }
    [[nodiscard]] QString updateFailedMessage() const { return text("update_failed_message"); }
    [[nodiscard]] QString updateFailedTitle() const { return text("update_failed_title"); }
    [[nodiscard]] QString updateText() const { return text("update_text"); }
    [[nodiscard]] QString updateUnavailableMessage() const {
        return text("update_unavailable_message");
    }
    [[nodiscard]] QString updateUnavailableTitle() const {
        return text("update_unavailable_title");
    }
    [[nodiscard]] QString updatedUserSessions() const { return text("updated_user_sessions"); }
    [[nodiscard]] QString userAlreadyRegistered() const { return text("user_already_registered"); }
    [[nodiscard]] QString userNotFound() const { return text("user_not_found"); }
    [[nodiscard]] QString userSubscribedToGym() const { return text("user_subscribed_to_gym"); }
    [[nodiscard]] QString warning() const { return text("warning"); }
    [[nodiscard]] QString weeksText() const { return text("weeks_text"); }
    [[nodiscard]] QString wrongPasswordMessage() const { return text("wrong_password_message"); }
    // These read the same ids that monthName() indexes, so january() returns the same text as
    // monthName(1), and so on through december().
    [[nodiscard]] QString january() const { return text("january"); }
    [[nodiscard]] QString february() const { return text("february"); }
    [[nodiscard]] QString march() const { return text("march"); }
    [[nodiscard]] QString april() const { return text("april"); }
    [[nodiscard]] QString may() const { return text("may"); }
    [[nodiscard]] QString june() const { return text("june"); }
    [[nodiscard]] QString july() const { return text("july"); }
    [[nodiscard]] QString august() const { return text("august"); }
    [[nodiscard]] QString september() const { return text("september"); }
    [[nodiscard]] QString october() const { return text("october"); }
    [[nodiscard]] QString november() const { return text("november"); }
    [[nodiscard]] QString december() const { return text("december"); }

protected:
    /// Loads the compiled catalogue of `languageCode` from the library's resources.
    explicit AppLocalizations(const QString &languageCode);

private:
    // Held by value for the set's whole lifetime. text() only reads from it, and no shown member
    // loads it again after the constructor.
    QTranslator m_translator;
    // Set once, from QTranslator::load's result in the constructor. When it is false, every call
    // to text() returns its own id unchanged.
    bool m_isLoaded = false;
};
