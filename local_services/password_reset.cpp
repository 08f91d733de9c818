/*
 * Produces and reads back the local password-reset mails, and renders the pages of the reset form.
 * mail builds a plain-text message in English, Hungarian or Romanian, keeping each header on one
 * line with headerSafe and encoding non-ASCII header text as UTF-8 encoded words. writeMail stores
 * the message atomically as an .eml file in an owner-only folder, and readOutbox parses those
 * files back into rows ordered by the number in their names. On the form side, formFields strictly
 * decodes a URL-encoded body, refusalOf maps authentication error codes to Refusal kinds, and
 * formPage, donePage and refusalPage wrap their content in one HTML page sent with restrictive
 * headers.
 */
#include "password_reset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrix::local_services::password_reset {

namespace {

constexpr auto productName = "Tavrix Admin";
constexpr auto mailSuffix = ".eml";

/// One text in the three languages.
struct Text {
    // Each member holds UTF-8 bytes, which in() decodes for the chosen language.
    const char *en;
    const char *hu;
    const char *ro;
};

// Any language other than "hu" or "ro", an empty one included, falls back to English; callers pass
// the result of languageOf.
QString in(const QString &language, const Text &text) {
    if (language == "hu"_L1)
        return QString::fromUtf8(text.hu);
    if (language == "ro"_L1)
        return QString::fromUtf8(text.ro);
    return QString::fromUtf8(text.en);
}

constexpr Text mailSubject{"Set a new password for Tavrix Admin",
                           "Új jelszó beállítása a Tavrix Adminhoz",
                           "Setați o parolă nouă pentru Tavrix Admin"};
constexpr Text mailGreeting{"Hello,", "Üdvözöljük!", "Bună ziua,"};
// mail() fills %1 with the recipient address after the language has been picked.
constexpr Text mailLead{"Follow this link to set a new password for the Tavrix Admin account %1:",
                        "Ezzel a hivatkozással új jelszót állíthat be a(z) %1 Tavrix Admin-"
                        "fiókhoz:",
                        "Urmați acest link pentru a seta o parolă nouă pentru contul Tavrix Admin "
                        "%1:"};
constexpr Text mailOnce{
    "The link works once, within an hour. If you did not ask for a new password, you can ignore "
    "this mail.",
    "A hivatkozás egyszer használható, egy órán belül. Ha nem Ön kért új jelszót, hagyja "
    "figyelmen kívül ezt a levelet.",
    "Linkul funcționează o singură dată, timp de o oră. Dacă nu ați cerut o parolă nouă, puteți "
    "ignora acest mesaj."};

constexpr Text pageTitle{"Set a new password", "Új jelszó beállítása", "Setați o parolă nouă"};
// formPage fills %1 with the account's email.
constexpr Text pageLead{"Choose a new password for %1.", "Adjon meg új jelszót a(z) %1 fiókhoz.",
                        "Alegeți o parolă nouă pentru %1."};
constexpr Text newPasswordLabel{"New password", "Új jelszó", "Parola nouă"};
constexpr Text repeatPasswordLabel{"Repeat the new password", "Új jelszó még egyszer",
                                   "Repetați parola nouă"};
constexpr Text saveButton{"Save", "Mentés", "Salvați"};
constexpr Text doneTitle{"Password changed", "A jelszó megváltozott", "Parola a fost schimbată"};
constexpr Text doneText{"You can now sign in with your new password.",
                        "Most már bejelentkezhet az új jelszavával.",
                        "Acum vă puteți autentifica cu parola nouă."};
constexpr Text refusedTitle{"The password cannot be set here", "A jelszó itt nem állítható be",
                            "Parola nu poate fi setată aici"};

// Internal, and any value outside the listed cases, ends on the generic text after the switch.
Text refusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::UnknownCode:
        return {"This link is unknown or has already been used. Ask for a new one on the sign-in "
                "screen.",
                "Ez a hivatkozás ismeretlen, vagy már felhasználták. Kérjen újat a bejelentkezési "
                "képernyőn.",
                "Acest link este necunoscut sau a fost deja folosit. Cereți unul nou pe ecranul "
                "de autentificare."};
    case Refusal::ExpiredCode:
        return {"This link has expired. Ask for a new one on the sign-in screen.",
                "Ez a hivatkozás lejárt. Kérjen újat a bejelentkezési képernyőn.",
                "Acest link a expirat. Cereți unul nou pe ecranul de autentificare."};
    case Refusal::AccountDisabled:
        return {"This account is disabled.", "Ez a fiók le van tiltva.",
                "Acest cont este dezactivat."};
    case Refusal::PasswordsDiffer:
        return {"The two passwords differ.", "A két jelszó nem egyezik.",
                "Cele două parole diferă."};
    case Refusal::PasswordTooShort:
        // The form fields' minlength of 6 matches this text.
        return {"The password must have at least 6 characters.",
                "A jelszónak legalább 6 karakterből kell állnia.",
                "Parola trebuie să aibă cel puțin 6 caractere."};
    case Refusal::PasswordTooLong:
        return {"The password may have at most 4096 characters.",
                "A jelszó legfeljebb 4096 karakterből állhat.",
                "Parola poate avea cel mult 4096 de caractere."};
    case Refusal::PasswordHasNul:
        return {"The password may not contain a NUL character.",
                "A jelszó nem tartalmazhat NUL karaktert.",
                "Parola nu poate conține caracterul NUL."};
    case Refusal::FormNotChecked:
        return {"The form could not be checked. Open the link from the mail again.",
                "Az űrlap nem ellenőrizhető. Nyissa meg újra a levélben kapott hivatkozást.",
                "Formularul nu a putut fi verificat. Deschideți din nou linkul din mesaj."};
    case Refusal::UnknownAction:
        return {"This action is not available here.", "Ez a művelet itt nem érhető el.",
                "Această acțiune nu este disponibilă aici."};
    case Refusal::Internal:
        break;
    }
    return {"Something went wrong. Try again.", "Valami hiba történt. Próbálja újra.",
            "Ceva nu a mers bine. Încercați din nou."};
}

/// A header value without the characters that would end or fold its line.
QString headerSafe(QString value) {
    for (QChar &c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u'?';
    }
    return value;
}

/// `text` as a header value: as it is when plain ASCII, else as UTF-8 encoded words of 75
/// characters at most, each on a line of its own.
QByteArray encodedHeader(const QString &text) {
    const QString safe = headerSafe(text);
    // Pure ASCII needs no encoding, and toLatin1 converts it exactly.
    if (std::all_of(safe.begin(), safe.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return safe.toLatin1();
    QList<QByteArray> words;
    QByteArray chunk;
    // 45 bytes give 60 of base64: with "=?UTF-8?B?" and "?=", 72. Characters stay whole.
    for (qsizetype i = 0; i < safe.size();) {
        // A surrogate pair is taken whole, so a word never splits the UTF-8 bytes of one
        // character. Example: with 44 bytes in the chunk, a two-byte 'é' would make 46, so the
        // chunk closes at 44 and 'é' starts the next word.
        const qsizetype length = safe[i].isHighSurrogate() && i + 1 < safe.size() ? 2 : 1;
        const QByteArray bytes = safe.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > 45) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    // The last chunk holds at least one character, because an empty text is all ASCII and has
    // already returned above.
    words.append(chunk);
    QList<QByteArray> encoded;
    for (const QByteArray &word : words)
        encoded.append("=?UTF-8?B?" + word.toBase64() + "?=");
    // CRLF followed by a space folds the header, so each encoded word sits on its own continuation
    // line.
    return encoded.join("\r\n ");
}

HttpReply page(const QString &language, const QString &title, const QString &content, int status) {
    // All the placeholders are filled by one arg call, so text put in for one placeholder is not
    // rescanned for the others. The title is escaped here, while content arrives already built
    // from escaped pieces.
    const QString html =
        u"<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>%2 – %3</title><style>"
        "body{font-family:system-ui,sans-serif;background:#f3f4f6;color:#1f2937;margin:0}"
        "main{max-width:26rem;margin:3rem auto;background:#fff;padding:1.5rem 2rem;"
        "border-radius:12px;box-shadow:0 1px 4px rgba(0,0,0,.15)}"
        "h1{font-size:1.4rem}label{display:block;margin-top:1rem}"
        "input{width:100%;box-sizing:border-box;padding:.5rem;margin-top:.25rem;font-size:1rem}"
        "button{margin-top:1.5rem;padding:.6rem 1.5rem;font-size:1rem;background:#004aff;"
        "color:#fff;border:0;border-radius:6px}"
        ".problem{color:#b91c1c;font-weight:600}"
        "</style></head><body><main><h1>%2</h1>%4</main></body></html>\n"_s.arg(
            language, title.toHtmlEscaped(), QString::fromLatin1(productName), content);
    HttpReply reply;
    reply.status = status;
    reply.body = html.toUtf8();
    reply.contentType = "text/html; charset=utf-8";
    // The address holds the reset code: it goes nowhere, and the page loads nothing and is
    // framed by no one.
    reply.headers = {
        {"Cache-Control", "no-store"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; "
                                    "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
    };
    return reply;
}

QString paragraph(const QString &text, bool isProblem = false) {
    // The text is HTML-escaped; a problem paragraph gets role="alert" so that screen readers
    // announce it.
    return (isProblem ? u"<p class=\"problem\" role=\"alert\">"_s : u"<p>"_s) +
           text.toHtmlEscaped() + u"</p>"_s;
}

QString hiddenField(const char *name, const QString &value) {
    // Escaping the value also escapes any double quotes, so it cannot end the attribute.
    return u"<input type=\"hidden\" name=\"%1\" value=\"%2\">"_s.arg(QLatin1String(name),
                                                                     value.toHtmlEscaped());
}

QString passwordField(const char *name, const QString &label) {
    // %1 serves as the label's for, the input's id and its name at once. The required and
    // minlength attributes let the browser refuse empty or short entries before posting.
    return u"<label for=\"%1\">%2</label><input id=\"%1\" name=\"%1\" type=\"password\" "
           "autocomplete=\"new-password\" required minlength=\"6\">"_s.arg(QLatin1String(name),
                                                                           label.toHtmlEscaped());
}

/// The number in a mail's file name that orders the mails.
qint64 mailNumber(const QString &fileName) {
    // Example: "reset-12.eml" gives 12. A name without a dash and digits before .eml captures
    // nothing and gives 0, so it sorts first.
    static const QRegularExpression number(u"-(\\d+)\\.eml$"_s);
    return number.match(fileName).captured(1).toLongLong();
}

} // namespace

QString languageOf(QStringView tag) {
    // Only the primary subtag counts: the tag is split on '-', then on '_', and lowercased.
    // "hu-HU" and "RO_ro" give "hu" and "ro"; "de-DE" or an empty tag gives "en".
    const QString language = tag.split(u'-').first().split(u'_').first().toString().toLower();
    return language == "hu"_L1 || language == "ro"_L1 ? language : u"en"_s;
}

QByteArray mail(const QString &to, const QString &link, const QString &language,
                const QDateTime &date) {
    QByteArray text;
    // Every line, headers and body alike, ends with CRLF.
    auto line = [&text](const QByteArray &content) { text += content + "\r\n"; };
    line("From: " + encodedHeader(QString::fromLatin1(productName)) + " <noreply@tavrix.local>");
    // The address goes in angle brackets without encoding, only stripped of line-breaking
    // characters; readOutbox reads it back from exactly this form.
    line("To: <" + headerSafe(to).toUtf8() + '>');
    line("Subject: " + encodedHeader(in(language, mailSubject)));
    // The date is written in UTC in RFC 2822 form, which readOutbox parses back into milliseconds.
    line("Date: " + date.toUTC().toString(Qt::RFC2822Date).toLatin1());
    line("MIME-Version: 1.0");
    line("Content-Type: text/plain; charset=UTF-8");
    // 8bit means the body is raw UTF-8 with no transfer encoding.
    line("Content-Transfer-Encoding: 8bit");
    line("Content-Language: " + language.toLatin1());
    // The empty line ends the headers, and readOutbox switches to the body at the first empty
    // line.
    line({});
    line(in(language, mailGreeting).toUtf8());
    line({});
    line(in(language, mailLead).arg(to).toUtf8());
    line({});
    line(link.toUtf8());
    line({});
    line(in(language, mailOnce).toUtf8());
    line({});
    line(productName);
    return text;
}

bool writeMail(const QString &folder, const QString &fileName, const QByteArray &content,
               QString &error) {
    // A person may clear the outbox by deleting the folder: it is made again, for them alone.
    constexpr auto ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Permissions are set only when this call creates the folder; a folder that already exists
    // keeps its own.
    if (!QFileInfo::exists(folder) &&
        (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnly))) {
        error = u"cannot create the folder"_s;
        return false;
    }
    // Written beside its final name and renamed into place: the folder never shows half a mail.
    QSaveFile file(QDir(folder).filePath(fileName));
    // Any failed step returns the file's error text. A QSaveFile that is never committed discards
    // its temporary file, so no partial mail appears.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(content) != content.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

QList<QJsonObject> readOutbox(const QString &folder) {
    // Only regular files whose names end in .eml are listed.
    QStringList names = QDir(folder).entryList({u"*"_s + QLatin1String(mailSuffix)}, QDir::Files);
    // Sorted by number rather than by name, so "-10" comes after "-9", where plain name order
    // would put it before.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return mailNumber(a) < mailNumber(b); });
    QList<QJsonObject> mails;
    for (const QString &name : std::as_const(names)) {
        QFile file(QDir(folder).filePath(name));
        // A file that cannot be opened is skipped without being reported.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QJsonObject row{{u"file"_s, file.fileName()}};
        bool inBody = false;
        // Lines are split on LF and then trimmed, which also removes the CR of each CRLF.
        for (const QByteArray &rawLine : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(rawLine.trimmed());
            if (!inBody) {
                // Headers are read until the first empty line, and only To, Content-Language and
                // Date are kept. For To, mid(5) drops "To: <" and chopped(1) drops the closing
                // '>'.
                if (line.isEmpty())
                    inBody = true;
                else if (line.startsWith("To: <"_L1) && line.endsWith(u'>'))
                    row.insert(u"email"_s, line.mid(5).chopped(1));
                else if (line.startsWith("Content-Language: "_L1))
                    row.insert(u"locale"_s, line.mid(18));
                else if (line.startsWith("Date: "_L1))
                    row.insert(u"createdAt"_s, static_cast<double>(QDateTime::fromString(
                                                                       line.mid(6), Qt::RFC2822Date)
                                                                       .toMSecsSinceEpoch()));
            } else if (line.startsWith("http://"_L1) && !row.contains("link"_L1)) {
                row.insert(u"link"_s, line);
                row.insert(u"oobCode"_s,
                           QUrlQuery(QUrl(line)).queryItemValue(u"oobCode"_s, QUrl::FullyDecoded));
            }
        }
        // A row holds only the keys that were found, plus file, which every row has.
        mails.append(row);
    }
    return mails;
}

std::optional<QHash<QString, QString>> formFields(const QByteArray &body) {
    QHash<QString, QString> fields;
    // Empty pairs, as in "a=1&&b=2", are skipped; a pair without '=' is a name with an empty
    // value.
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        auto decode = [](QByteArray bytes) -> std::optional<QString> {
            QStringDecoder utf8(QStringDecoder::Utf8);
            // '+' becomes a space before percent-decoding, so a literal plus must arrive as %2B:
            // "x+y%2B" decodes to "x y+".
            QString text = utf8(QByteArray::fromPercentEncoding(bytes.replace('+', ' ')));
            // Bytes that are not valid UTF-8 in any name or value refuse the whole body.
            if (utf8.hasError())
                return std::nullopt;
            return text;
        };
        const auto name = decode(equals < 0 ? pair : pair.first(equals));
        const auto value = decode(equals < 0 ? QByteArray() : pair.mid(equals + 1));
        // A repeated name refuses the whole body rather than picking one of its values.
        if (!name || !value || fields.contains(*name))
            return std::nullopt;
        fields.insert(*name, *value);
    }
    return fields;
}

Refusal refusalOf(const QString &errorCode) {
    // Codes are matched exactly, except the two password families, which are matched by prefix
    // because they carry detail after the code.
    if (errorCode == "EXPIRED_OOB_CODE"_L1)
        return Refusal::ExpiredCode;
    if (errorCode == "INVALID_OOB_CODE"_L1 || errorCode == "MISSING_OOB_CODE"_L1 ||
        errorCode == "EMAIL_NOT_FOUND"_L1)
        return Refusal::UnknownCode;
    if (errorCode == "USER_DISABLED"_L1)
        return Refusal::AccountDisabled;
    if (errorCode.startsWith("WEAK_PASSWORD"_L1))
        return Refusal::PasswordTooShort;
    if (errorCode.startsWith("PASSWORD_DOES_NOT_MEET_REQUIREMENTS"_L1))
        return errorCode.contains("NUL"_L1) ? Refusal::PasswordHasNul : Refusal::PasswordTooLong;
    // Unknown codes, an empty one included, map to Internal and so to the generic text.
    return Refusal::Internal;
}

HttpReply formPage(const Form &form, std::optional<Refusal> problem) {
    // The email is put into the lead text first, and paragraph then escapes the whole sentence.
    QString content = paragraph(in(form.language, pageLead).arg(form.email));
    if (problem)
        content += paragraph(in(form.language, refusalText(*problem)), true);
    // The hidden fields carry the code, the language and the form token back with the post, and
    // mode is fixed to resetPassword.
    content += u"<form method=\"post\" action=\"%1\">"_s.arg(QLatin1String(actionPath)) +
               hiddenField("mode", u"resetPassword"_s) + hiddenField("oobCode", form.oobCode) +
               hiddenField("lang", form.language) + hiddenField("formToken", form.formToken) +
               passwordField("newPassword", in(form.language, newPasswordLabel)) +
               passwordField("confirmPassword", in(form.language, repeatPasswordLabel)) +
               u"<button type=\"submit\">%1</button></form>"_s.arg(
                   in(form.language, saveButton).toHtmlEscaped());
    // A page that shows a problem answers 400, and a fresh form answers 200.
    return page(form.language, in(form.language, pageTitle), content, problem ? 400 : 200);
}

HttpReply donePage(const QString &language) {
    return page(language, in(language, doneTitle), paragraph(in(language, doneText)), 200);
}

HttpReply refusalPage(const QString &language, Refusal refusal, int status) {
    // The refusal page has no form, and the caller chooses its status.
    return page(language, in(language, refusedTitle),
                paragraph(in(language, refusalText(refusal)), true), status);
}

} // namespace tavrix::local_services::password_reset
