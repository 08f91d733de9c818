#pragma once

#include "service_exchange.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

/// What a person sees of a password reset on the local services, which send no mail: the mail
/// kept as a file in the outbox folder, and the page its link opens, which sets the new
/// password. Both in English, Hungarian or Romanian.
namespace tavrix::local_services::password_reset {

/// The path of the page the reset link opens.
inline constexpr auto actionPath = "/__/auth/action";

/// "en", "hu" or "ro" for a language tag ("hu", "ro-RO", "en_GB"); English for any other.
[[nodiscard]] QString languageOf(QStringView tag);

/// The mail, in RFC 5322 form with CRLF line ends, UTF-8 text.
[[nodiscard]] QByteArray mail(const QString &to, const QString &link, const QString &language,
                              const QDateTime &date);

/// Writes `content` as `fileName` into `folder` whole or not at all, readable by the user alone.
bool writeMail(const QString &folder, const QString &fileName, const QByteArray &content,
               QString &error);

/// The mails in `folder`, oldest first: email, link, oobCode, locale (the mail's language),
/// createdAt (ms), file.
[[nodiscard]] QList<QJsonObject> readOutbox(const QString &folder);

/// The fields of an application/x-www-form-urlencoded body; nothing when malformed (not UTF-8,
/// a name given twice).
[[nodiscard]] std::optional<QHash<QString, QString>> formFields(const QByteArray &body);

/// Why a reset code or a new password was refused, as the page tells it.
enum class Refusal {
    UnknownCode,
    ExpiredCode,
    AccountDisabled,
    PasswordsDiffer,
    PasswordTooShort,
    PasswordTooLong,
    PasswordHasNul,
    FormNotChecked,
    UnknownAction,
    Internal,
};

/// The page's refusal for an error code of the authentication REST answers.
[[nodiscard]] Refusal refusalOf(const QString &errorCode);

/// What the form carries besides the passwords.
struct Form {
    QString language;
    QString email;
    QString oobCode;
    QString formToken;
};

/// The form that sets the new password; `problem` above it when given.
[[nodiscard]] HttpReply formPage(const Form &form, std::optional<Refusal> problem = {});
/// The page after the password was set.
[[nodiscard]] HttpReply donePage(const QString &language);
/// A page that says why nothing can be done; `status` 400, 403, 404, 405 or 500.
[[nodiscard]] HttpReply refusalPage(const QString &language, Refusal refusal, int status);

} // namespace tavrix::local_services::password_reset
