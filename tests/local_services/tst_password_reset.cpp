// A password reset on the local services, as a person goes through it: the reset mail written
// into the outbox folder beside the database, its link opening the services' own page in the
// mail's language, the page's form setting the new password, and what the page refuses (used,
// tampered, expired codes; a form that is not its own; passwords that cannot be set).

#include "local_services_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

/// One mail file as a mail program would read it.
struct Mail {
    // Bare file name, without the outbox folder. It lets a test check the ".eml" ending and
    // compare the outbox listing with exactly this one file.
    QString fileName;
    // Every byte of the file, unparsed. It is printed as the failure message when no link was
    // found, and its line endings are counted against "\r\n".
    QByteArray raw;
    // The value is the text after the first colon, trimmed, so a Date value keeps its own colons.
    // A header that appears twice keeps only the later value, because QHash::insert replaces.
    QHash<QByteArray, QByteArray> headers; // names in lower case
    // Everything after the blank line that ends the headers, read as UTF-8.
    QString body;
    QString link;

    // FullyDecoded returns the code exactly as issued, with no percent escapes left. This is the
    // form the data-folder search and the hand-built forms need.
    [[nodiscard]] QString oobCode() const {
        return QUrlQuery(QUrl(link)).queryItemValue(u"oobCode"_s, QUrl::FullyDecoded);
    }
    // Read with the default decoding. The tests compare it only with short language tags such as
    // "hu" or "en".
    [[nodiscard]] QString lang() const { return QUrlQuery(QUrl(link)).queryItemValue(u"lang"_s); }
    /// The subject, its encoded words decoded.
    [[nodiscard]] QString subject() const {
        // Collects the decoded text of each encoded word in turn.
        QString subject;
        // Matches only UTF-8 words in Base64 ("B") form. It is static, so the pattern is compiled
        // once for all calls.
        static const QRegularExpression word(u"=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="_s);
        // Read as Latin-1, because an encoded subject is plain ASCII until its words are decoded.
        const QString value = QString::fromLatin1(headers.value("subject"));
        // A subject that does not begin with an encoded word, such as the English one, is returned
        // unchanged. Otherwise the subject is rebuilt only from the matched words, so the folding
        // spaces between them drop out, as RFC 2047 requires for adjacent encoded words.
        if (!value.startsWith("=?"_L1))
            return value;
        // Each word is decoded separately and appended. For example, "=?UTF-8?B?QUI=?="
        // contributes "AB".
        for (const auto &match : word.globalMatch(value))
            subject += QString::fromUtf8(QByteArray::fromBase64(match.captured(1).toLatin1()));
        return subject;
    }
};

// Returns an empty Mail when the file cannot be opened. It returns a Mail with only fileName and
// raw when no blank line separates head and body. In both cases the link is empty, which callers
// check.
Mail readMail(const QString &path) {
    Mail mail;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return mail;
    mail.fileName = QFileInfo(path).fileName();
    mail.raw = file.readAll();
    // RFC 5322 ends the header block with an empty line, so the first "\r\n\r\n" marks the split.
    // A file with bare "\n" line endings has no split and yields no headers.
    const qsizetype split = mail.raw.indexOf("\r\n\r\n");
    if (split < 0)
        return mail;
    // Folded header lines go on with a space.
    const QByteArray head = mail.raw.first(split).replace("\r\n ", " ");
    // Splitting on '\n' leaves a trailing '\r' on each line. That '\r' ends up in the value and is
    // removed by trimmed().
    for (const QByteArray &line : head.split('\n')) {
        // A line with no colon, or one that begins with a colon, is skipped instead of giving an
        // empty or invalid name.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            mail.headers.insert(line.first(colon).toLower(), line.mid(colon + 1).trimmed());
    }
    // Skips the four separator bytes.
    mail.body = QString::fromUtf8(mail.raw.mid(split + 4));
    for (const QString &line : mail.body.split(u"\r\n"_s)) {
        if (line.startsWith("http://"_L1))
            mail.link = line;
    }
    return mail;
}

/// An application/x-www-form-urlencoded body, as a browser sends a form.
QByteArray formBody(const QList<std::pair<QString, QString>> &fields) {
    // One "name=value" piece for each field, in the given order.
    QByteArrayList pairs;
    // toPercentEncoding escapes '+' as %2B and space as %20, and the replace then turns only the
    // %20s into '+', as a browser does. For example, "új parolă+ 2" becomes
    // "%C3%BAj+parol%C4%83%2B+2", so the server must tell an encoded plus from a space.
    for (const auto &[name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' +
                     QUrl::toPercentEncoding(value).replace("%20", "+"));
    // An empty field list gives an empty body.
    return pairs.join('&');
}

/// The value of the hidden field `name` in a page.
QString hiddenValue(const QByteArray &html, const QString &name) {
    // Requires the name attribute to be followed by exactly one space and then the value
    // attribute. The name goes into the pattern unescaped, which works for the plain field names
    // used here. HTML entities in the value are not unescaped.
    const QRegularExpression field(u"name=\"%1\" value=\"([^\"]*)\""_s.arg(name));
    // With no match, captured(1) is an empty string. Callers use that to detect a missing token.
    return field.match(QString::fromUtf8(html)).captured(1);
}

// All group and other bits. A file's permissions masked with this must come out empty to show that
// only the owner can read, write or enter it.
constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

// Each test builds its own LocalServicesFixture, so no database, outbox or clock state passes from
// one test to the next.
class TestPasswordReset : public QObject {
    Q_OBJECT

private:
    // Tests read either status 200 or errorMessage(), such as "INVALID_PASSWORD", from the reply.
    static LocalServicesFixture::Response signIn(LocalServicesFixture &services,
                                                 const QString &email, const QString &password) {
        return services.request("POST", services.identityToolkitUrl(u"signInWithPassword"_s),
                                QJsonObject{{u"email"_s, email}, {u"password"_s, password}});
    }

    // Sends the request with the JSON body already serialized. The status alone tells resetMail
    // whether a mail should have been written.
    static LocalServicesFixture::Response
    requestReset(LocalServicesFixture &services, const QString &email, const QByteArray &locale) {
        // The locale header goes in only when one is given. The "none" row relies on this to test
        // a request with no language at all.
        QList<std::pair<QByteArray, QByteArray>> headers;
        if (!locale.isEmpty())
            headers.append({"X-Firebase-Locale", locale});
        return services.request(
            "POST", services.identityToolkitUrl(u"sendOobCode"_s),
            QJsonDocument(QJsonObject{{u"requestType"_s, u"PASSWORD_RESET"_s}, {u"email"_s, email}})
                .toJson(),
            {}, headers);
    }

    /// The folder "outbox" beside the database.
    static QString outboxDir(LocalServicesFixture &services) {
        // The outbox path is derived from the database path. The mail files are checked directly
        // on disk, so they are not read back through any service.
        return QFileInfo(services.services().databasePath()).dir().filePath(u"outbox"_s);
    }

    /// The mail files of the outbox, by name.
    static QStringList mailFiles(LocalServicesFixture &services) {
        // QDir::Hidden also lists dot-files, so a leftover temporary file would count as an extra
        // mail. The listing is sorted by name.
        return QDir(outboxDir(services)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    /// Asks for a reset of `email` and reads the one mail it adds to the outbox.
    static Mail resetMail(LocalServicesFixture &services, const QString &email,
                          const QByteArray &locale = {}) {
        // Takes a listing first, because earlier resets in the same test leave their mails behind.
        // The new mail is then found by difference.
        const QStringList before = mailFiles(services);
        // A refused request gives an empty Mail, so the caller's link check fails.
        if (requestReset(services, email, locale).status != 200)
            return {};
        QStringList added = mailFiles(services);
        // removeOne drops one matching entry per earlier name, leaving only the files the request
        // added.
        for (const QString &name : before)
            added.removeOne(name);
        // Zero new files, or more than one, is treated as failure. A reset must write exactly one
        // mail.
        if (added.size() != 1)
            return {};
        // Reads the one added file from the outbox.
        return readMail(QDir(outboxDir(services)).filePath(added.first()));
    }

    // The base URL with only its path replaced. The mail link must begin with this URL plus '?',
    // and every form post goes to it.
    static QUrl actionUrl(LocalServicesFixture &services) {
        QUrl url = services.baseUrl();
        url.setPath(u"/__/auth/action"_s);
        return url;
    }

    /// Posts the page's form as a browser on the page itself does.
    static LocalServicesFixture::Response
    submit(LocalServicesFixture &services, const QList<std::pair<QString, QString>> &fields,
           QList<std::pair<QByteArray, QByteArray>> headers = {}) {
        const QByteArray origin = services.baseUrl().toString(QUrl::RemovePath).toLatin1();
        // Origin is added only when the caller did not pass one, so a test can send a foreign
        // origin in its place.
        if (std::none_of(headers.begin(), headers.end(),
                         [](const auto &header) { return header.first == "Origin"; }))
            headers.append({"Origin", origin});
        // In the same way, Sec-Fetch-Site defaults to "same-origin" unless the caller set it, for
        // example to "cross-site".
        if (std::none_of(headers.begin(), headers.end(),
                         [](const auto &header) { return header.first == "Sec-Fetch-Site"; }))
            headers.append({"Sec-Fetch-Site"_ba, "same-origin"_ba});
        // Always a form content type. The JSON post to the same URL is made separately, not
        // through this helper.
        headers.append({"Content-Type"_ba, "application/x-www-form-urlencoded"_ba});
        return services.request("POST", actionUrl(services), formBody(fields), {}, headers);
    }

    /// The form of `page` filled in with `password` twice.
    static QList<std::pair<QString, QString>>
    filledForm(const QByteArray &page, const QString &password, const QString &repeated = {}) {
        // The hidden fields are copied from the page, so the post carries the code, language and
        // token that page issued. formToken is the fourth entry, and theFormRefusesWhatItCannotSet
        // removes it or replaces it by that index (3). Only a null repeated value, the default,
        // repeats the password into confirmPassword.
        return {{u"mode"_s, hiddenValue(page, u"mode"_s)},
                {u"oobCode"_s, hiddenValue(page, u"oobCode"_s)},
                {u"lang"_s, hiddenValue(page, u"lang"_s)},
                {u"formToken"_s, hiddenValue(page, u"formToken"_s)},
                {u"newPassword"_s, password},
                {u"confirmPassword"_s, repeated.isNull() ? password : repeated}};
    }

    // Decodes the body as UTF-8, so non-ASCII labels such as "Új jelszó" compare as text.
    static QString text(const LocalServicesFixture::Response &reply) {
        return QString::fromUtf8(reply.body);
    }

private Q_SLOTS:
    // The whole way for the demo administrator: the mail in the outbox in the language the
    // request named, its link's page in that language, the new password set there and signing
    // in at once, the old one no longer.
    void theMailsLinkSetsANewPassword_data() {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("done");
        // The English subject expected for the "en", "none" and unsupported-language rows.
        const QString en = u"Set a new password for Tavrix Admin"_s;
        // A plain "hu" tag: both the mail and its page come out in Hungarian.
        QTest::newRow("hu") << "hu"_ba << u"hu"_s << u"Új jelszó beállítása a Tavrix Adminhoz"_s
                            << u"Új jelszó"_s << u"A jelszó megváltozott"_s;
        // A region tag such as "ro-RO" is reduced to its language, "ro", in the mail and the link.
        QTest::newRow("ro-RO") << "ro-RO"_ba << u"ro"_s
                               << u"Setați o parolă nouă pentru Tavrix Admin"_s << u"Parola nouă"_s
                               << u"Parola a fost schimbată"_s;
        QTest::newRow("en") << "en"_ba << u"en"_s << en << u"New password"_s
                            << u"Password changed"_s;
        // An empty QByteArray sends no locale header at all, and English is the fallback.
        QTest::newRow("none") << QByteArray() << u"en"_s << en << u"New password"_s
                              << u"Password changed"_s;
        // "de-AT" is not offered, so English is used rather than failing.
        QTest::newRow("a language not offered")
            << "de-AT"_ba << u"en"_s << en << u"New password"_s << u"Password changed"_s;
    }
    void theMailsLinkSetsANewPassword() {
        QFETCH(QByteArray, locale);
        QFETCH(QString, language);
        QFETCH(QString, subject);
        QFETCH(QString, label);
        QFETCH(QString, done);
        // Default options, which provide the demo administrator, its email and its password.
        LocalServicesFixture services;
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        const QString email = LocalServicesFixture::demoEmail();

        const Mail mail = resetMail(services, email, locale);
        // The raw mail is the failure text, so a mail with no link shows what was written.
        QVERIFY2(!mail.link.isEmpty(), mail.raw.constData());
        QVERIFY(mail.fileName.endsWith(".eml"_L1));
        // The To header carries the address in angle brackets with no display name.
        QCOMPARE(mail.headers.value("to"), "<" + email.toUtf8() + ">");
        // subject() decodes encoded words, so a non-ASCII subject compares as plain text.
        QCOMPARE(mail.subject(), subject);
        // The Date header must parse in RFC 2822 form.
        QVERIFY(
            QDateTime::fromString(QString::fromLatin1(mail.headers.value("date")), Qt::RFC2822Date)
                .isValid());
        QCOMPARE(mail.headers.value("content-type"), "text/plain; charset=UTF-8"_ba);
        // Content-Language must be the reduced language. For example, "ro-RO" must give "ro".
        QCOMPARE(mail.headers.value("content-language"), language.toLatin1());
        QVERIFY(mail.body.contains(email));
        // The link points to the services' own action page on the same host and port, followed by
        // its query.
        QVERIFY2(mail.link.startsWith(actionUrl(services).toString() + u'?'),
                 qPrintable(mail.link));
        QCOMPARE(mail.lang(), language);
        // The code must be at least 40 characters long.
        QVERIFY(mail.oobCode().size() >= 40);

        // Opening the link as a browser would, with a GET.
        const auto page = services.request("GET", QUrl(mail.link));
        QCOMPARE(page.status, 200);
        // The page carries the mail's language in its html element.
        QVERIFY(text(page).contains(u"<html lang=\"%1\">"_s.arg(language)));
        QVERIFY2(text(page).contains(label), page.body.constData());
        QVERIFY(text(page).contains(email));

        // A space and a plus, which the form's encoding changes, and a letter of each language.
        const QString newPassword = u"új parolă+ 2"_s;
        // The password contains a space and a plus, so this post also checks that formBody's '+'
        // and %2B are told apart.
        const auto saved = submit(services, filledForm(page.body, newPassword));
        QCOMPARE(saved.status, 200);
        QVERIFY2(text(saved).contains(done), saved.body.constData());
        // The new password signs in straight away, in the same fixture.
        QCOMPARE(signIn(services, email, newPassword).status, 200);
        // The demo password from before the reset is refused.
        QCOMPARE(signIn(services, email, LocalServicesFixture::demoPassword()).errorMessage(),
                 u"INVALID_PASSWORD"_s);
    }

    // Five wrong passwords lock the account, also against the right one, and tell the person to
    // reset the password: the reset ends the lock-out, and the new password signs in at once.
    void aResetEndsTheLockOut() {
        // A fresh fixture, so the lock-out count starts at zero.
        LocalServicesFixture services;
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        const QString email = LocalServicesFixture::demoEmail();
        // Five wrong guesses, each refused as a wrong password.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(signIn(services, email, u"guess-%1"_s.arg(i)).errorMessage(),
                     u"INVALID_PASSWORD"_s);
        // The sixth attempt uses the right password and is still refused because of the lock.
        const auto locked = signIn(services, email, LocalServicesFixture::demoPassword());
        // The error text has the form "CODE : explanation". section() keeps the part before " : ".
        QCOMPARE(locked.errorMessage().section(u" : "_s, 0, 0), u"TOO_MANY_ATTEMPTS_TRY_LATER"_s);
        QVERIFY(locked.errorMessage().contains(u"resetting your password"_s));

        // No locale is given, so this mail is the English one.
        const Mail mail = resetMail(services, email);
        const auto page = services.request("GET", QUrl(mail.link));
        QCOMPARE(page.status, 200);
        // The reset goes through even while the account is locked.
        QCOMPARE(submit(services, filledForm(page.body, u"after-the-lock"_s)).status, 200);
        const auto signedIn = signIn(services, email, u"after-the-lock"_s);
        QCOMPARE(signedIn.status, 200);
        // The sign-in belongs to the demo administrator, so the reset acted on the account that
        // was locked.
        QCOMPARE(signedIn.object().value("localId"_L1).toString(),
                 LocalServicesFixture::demoAdminUid());
    }

    // Codes the page and the REST call refuse, each with a page that says why; the password
    // stays what it was.
    void refusedCodes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("restError");
        QTest::addColumn<QString>("says");
        // The same wording for used, tampered, made-up, missing and superseded codes, so the page
        // does not tell those cases apart.
        const QString unknown = u"This link is unknown or has already been used."_s;
        QTest::newRow("used") << u"used"_s << 400 << u"INVALID_OOB_CODE"_s << unknown;
        QTest::newRow("tampered") << u"tampered"_s << 400 << u"INVALID_OOB_CODE"_s << unknown;
        QTest::newRow("made up") << u"made up"_s << 400 << u"INVALID_OOB_CODE"_s << unknown;
        QTest::newRow("missing") << u"missing"_s << 400 << u"MISSING_OOB_CODE"_s << unknown;
        // A second reset is requested and used. The first mail's code must then be refused.
        QTest::newRow("an earlier code of a reset address")
            << u"earlier"_s << 400 << u"INVALID_OOB_CODE"_s << unknown;
        // The clock is moved ahead for this row, and the code is refused as expired.
        QTest::newRow("expired") << u"expired"_s << 400 << u"EXPIRED_OOB_CODE"_s
                                 << u"This link has expired."_s;
        // The account is disabled after the mail is sent.
        QTest::newRow("of a disabled account")
            << u"disabled"_s << 400 << u"USER_DISABLED"_s << u"This account is disabled."_s;
    }
    void refusedCodes() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, restError);
        QFETCH(QString, says);
        // The clock lambda holds its own copy of this shared pointer, so the test can move the
        // time it returns after the fixture exists. The expired row sets it to 3601 seconds ahead.
        auto offset = std::make_shared<std::atomic<qint64>>(0);
        // No demo seed: the only account is the one created below.
        LocalServicesFixture services({.useDemoSeed = false, .tokenClock = [offset] {
                                           return QDateTime::currentSecsSinceEpoch() + *offset;
                                       }});
        // createUser comes before the validity check, so one check covers both the services and
        // the new user.
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));

        const Mail mail = resetMail(services, user.email);
        QVERIFY(!mail.link.isEmpty());
        QUrl link(mail.link);
        QUrlQuery query(link);
        // Follows which password must still sign in at the end. It changes only where a code was
        // really spent.
        QString expectedPassword = user.password;
        // For "used", the mail's own code is spent. For "earlier", a second mail's code is spent
        // and the first mail is the one tried. Either way the password becomes "first-new-pw".
        if (kind == "used"_L1 || kind == "earlier"_L1) {
            const Mail used = kind == "used"_L1 ? mail : resetMail(services, user.email);
            const auto page = services.request("GET", QUrl(used.link));
            QCOMPARE(submit(services, filledForm(page.body, u"first-new-pw"_s)).status, 200);
            expectedPassword = u"first-new-pw"_s;
        } else if (kind == "tampered"_L1) {
            // The sixth character is changed to 'A' or, if it already was 'A', to 'B', so the code
            // always differs in exactly one place.
            QString code = mail.oobCode();
            code[5] = code[5] == u'A' ? u'B' : u'A';
            // Removed and added again, the code moves to the end of the query. Query order does
            // not matter to the page.
            query.removeQueryItem(u"oobCode"_s);
            query.addQueryItem(u"oobCode"_s, code);
        } else if (kind == "made up"_L1) {
            query.removeQueryItem(u"oobCode"_s);
            // 43 characters, the length of a plausible code, but never issued.
            query.addQueryItem(u"oobCode"_s, QString(43, u'x'));
        } else if (kind == "missing"_L1) {
            // With no oobCode in the query, the code read below is empty.
            query.removeQueryItem(u"oobCode"_s);
        } else if (kind == "expired"_L1) {
            *offset = 3601;
        } else if (kind == "disabled"_L1) {
            // Disables the account that the code belongs to.
            QVERIFY(services.services().setAccountDisabled(user.uid, true));
        }
        // For "used", "earlier", "expired" and "disabled", the query is left as the mail had it.
        link.setQuery(query);
        // The decoded code used by both the hand-built form and the REST call.
        const QString code = query.queryItemValue(u"oobCode"_s, QUrl::FullyDecoded);

        // The link page itself must refuse with the expected status.
        const auto page = services.request("GET", link);
        QCOMPARE(page.status, status);
        // The page says why it refused.
        QVERIFY2(text(page).contains(says), page.body.constData());
        // No form is offered, so nothing can be posted from this page.
        QVERIFY(!text(page).contains(u"<form"_s));
        // Nor does a post of a form made up with the code set anything.
        const auto posted = submit(services, {{u"mode"_s, u"resetPassword"_s},
                                              {u"oobCode"_s, code},
                                              {u"newPassword"_s, u"not-set-pw"_s},
                                              {u"confirmPassword"_s, u"not-set-pw"_s}});
        // This post has no formToken, but the expected reply is the code's refusal (same status
        // and text), not the 403 for a form that could not be checked.
        QCOMPARE(posted.status, status);
        QVERIFY(text(posted).contains(says));
        // The JSON resetPassword endpoint with the same code gives the matching error name.
        const auto rest = services.request(
            "POST", services.identityToolkitUrl(u"resetPassword"_s),
            QJsonObject{{u"oobCode"_s, code}, {u"newPassword"_s, u"not-set-pw"_s}});
        // For example, a missing code gives MISSING_OOB_CODE rather than INVALID_OOB_CODE.
        QCOMPARE(rest.errorMessage(), restError);

        // Re-enabled so that the sign-ins below depend on the password alone.
        if (kind == "disabled"_L1)
            QVERIFY(services.services().setAccountDisabled(user.uid, false));
        // None of the three attempts set "not-set-pw".
        QCOMPARE(signIn(services, user.email, u"not-set-pw"_s).errorMessage(),
                 u"INVALID_PASSWORD"_s);
        // The password is the one from before, or "first-new-pw" where a code was spent.
        QCOMPARE(signIn(services, user.email, expectedPassword).status, 200);
    }

    // What the form refuses sets nothing and leaves the code usable: the form comes back with
    // the reason, or a page says the form could not be checked.
    void theFormRefusesWhatItCannotSet_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        // The two entries differ.
        QTest::newRow("passwords differ") << u"differ"_s << 400 << u"The two passwords differ."_s;
        // Six characters is the minimum. The row posts five.
        QTest::newRow("too short")
            << u"short"_s << 400 << u"The password must have at least 6 characters."_s;
        // 4096 characters is the maximum. The row posts 4097.
        QTest::newRow("too long") << u"long"_s << 400
                                  << u"The password may have at most 4096 characters."_s;
        // A NUL character travels in the form as %00.
        QTest::newRow("a NUL character")
            << u"nul"_s << 400 << u"The password may not contain a NUL character."_s;
        const QString notChecked = u"The form could not be checked."_s;
        // Form-check refusals are 403 and reply with a page, not the form.
        QTest::newRow("no form token") << u"no token"_s << 403 << notChecked;
        QTest::newRow("another page's token") << u"other token"_s << 403 << notChecked;
        QTest::newRow("posted from another site") << u"cross-site"_s << 403 << notChecked;
        // A JSON post to the form's URL is refused with 400.
        QTest::newRow("not a form") << u"json"_s << 400 << u"This action is not available here."_s;
        // The expected text is empty, and contains() of an empty string is always true, so only
        // the status is checked for this row.
        QTest::newRow("another origin") << u"origin"_s << 403 << QString();
    }
    void theFormRefusesWhatItCannotSet() {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QString, says);
        // No demo seed, so only the two created users exist.
        LocalServicesFixture services({.useDemoSeed = false});
        const auto user = services.createUser(u"user@example.com"_s);
        // A second user, so the "other token" row can open a second reset page.
        const auto other = services.createUser(u"other@example.com"_s);
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        const Mail mail = resetMail(services, user.email);
        const auto page = services.request("GET", QUrl(mail.link));
        QCOMPARE(page.status, 200);

        // A valid form. Most rows below change one thing in it.
        auto form = filledForm(page.body, u"new-password"_s);
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        if (kind == "differ"_L1) {
            form = filledForm(page.body, u"new-password"_s, u"new-passw0rd"_s);
        } else if (kind == "short"_L1) {
            // Five characters, one below the minimum.
            form = filledForm(page.body, u"abc12"_s);
        } else if (kind == "long"_L1) {
            // 4097 characters, one above the maximum.
            form = filledForm(page.body, QString(4097, u'p'));
        } else if (kind == "nul"_L1) {
            // An embedded U+0000 inside an otherwise valid password.
            form = filledForm(page.body, u"new-pass"_s + QChar(0) + u"word"_s);
        } else if (kind == "no token"_L1) {
            // Index 3 is formToken in filledForm's order.
            form.removeAt(3);
        } else if (kind == "other token"_L1) {
            // A real reset page for the other user, so its token is valid, just not this page's.
            const auto otherPage =
                services.request("GET", QUrl(resetMail(services, other.email).link));
            form[3].second = hiddenValue(otherPage.body, u"formToken"_s);
            // A non-empty token, so this row tests a foreign token rather than a missing one.
            QVERIFY(!form[3].second.isEmpty());
        } else if (kind == "cross-site"_L1) {
            // Origin still defaults to the services' own, so only the fetch-site header differs.
            headers = {{"Sec-Fetch-Site", "cross-site"}};
        } else if (kind == "origin"_L1) {
            // Sec-Fetch-Site still defaults to "same-origin", so only the origin differs.
            headers = {{"Origin", "http://evil.example"}};
        }
        LocalServicesFixture::Response reply;
        // A JSON body sent straight to the action URL, without submit's form headers.
        if (kind == "json"_L1) {
            reply = services.request(
                "POST", actionUrl(services),
                QJsonObject{{u"oobCode"_s, mail.oobCode()}, {u"newPassword"_s, u"new-password"_s}});
        } else {
            reply = submit(services, form, headers);
        }
        // Checked before the password checks, so every row ends with the account unchanged.
        QCOMPARE(reply.status, status);
        QVERIFY2(text(reply).contains(says), reply.body.constData());
        // A 400 for a bad password gives the form back with a fresh token. JSON and 403 replies do
        // not include a form.
        if (status == 400 && kind != "json"_L1) // The form again, to try once more.
            QVERIFY(!hiddenValue(reply.body, u"formToken"_s).isEmpty());
        // The refused post set nothing.
        QCOMPARE(signIn(services, user.email, u"new-password"_s).errorMessage(),
                 u"INVALID_PASSWORD"_s);
        // The old password still signs in.
        QCOMPARE(signIn(services, user.email, user.password).status, 200);

        // The code still sets a password.
        QCOMPARE(submit(services, filledForm(page.body, u"new-password"_s)).status, 200);
        // The first page's form, posted after the refusal, still sets the password, so the refused
        // post spent neither the code nor that page's token.
        QCOMPARE(signIn(services, user.email, u"new-password"_s).status, 200);
    }

    // A person may clear the outbox by deleting its folder: the next mail makes it again, for
    // the user alone.
    void aDeletedOutboxIsMadeAgain() {
        // No demo seed: one created user.
        LocalServicesFixture services({.useDemoSeed = false});
        const auto user = services.createUser(u"user@example.com"_s);
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        // The first reset makes the outbox.
        QVERIFY(!resetMail(services, user.email).link.isEmpty());
        // Deleting the outbox folder with its mail removes the folder entirely.
        QVERIFY(QDir(outboxDir(services)).removeRecursively());

        // The next reset writes its mail even though the folder is gone.
        const Mail mail = resetMail(services, user.email);
        QVERIFY(!mail.link.isEmpty());
        // The new folder holds only this mail.
        QCOMPARE(mailFiles(services), QStringList{mail.fileName});
        // The folder made again is still owner-only.
        QCOMPARE(QFileInfo(outboxDir(services)).permissions() & groupOrOther,
                 QFileDevice::Permissions());
        const auto page = services.request("GET", QUrl(mail.link));
        // The code in the new mail still works.
        QCOMPARE(submit(services, filledForm(page.body, u"new-password"_s)).status, 200);
        QCOMPARE(signIn(services, user.email, u"new-password"_s).status, 200);
    }

    // Whatever the page shows of its address or of the account is escaped: an address may hold
    // markup, the link's language may be anything.
    void thePageEscapesWhatItEchoes() {
        LocalServicesFixture services({.useDemoSeed = false});
        // The address contains markup, quotes, an ampersand and an apostrophe.
        const QString email = uR"(a<b>"x"&y'<script>@example.com)"_s;
        const auto user = services.createUser(email);
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        const Mail mail = resetMail(services, user.email);
        QVERIFY(!mail.link.isEmpty());
        QUrl link(mail.link);
        QUrlQuery query(link);
        // lang is replaced with text that would close the attribute and open a script.
        query.removeQueryItem(u"lang"_s);
        query.addQueryItem(u"lang"_s, u"\"><script>alert(1)</script>"_s);
        link.setQuery(query);
        // The page is still served, with status 200.
        const auto page = services.request("GET", link);
        QCOMPARE(page.status, 200);
        // No raw tag from either the address or the language appears.
        QVERIFY(!text(page).contains(u"<script>"_s));
        QVERIFY(!text(page).contains(u"<b>"_s));
        // The address shows with &lt;, &gt;, &quot; and &amp;, and the apostrophe left as it is.
        QVERIFY(text(page).contains(u"a&lt;b&gt;&quot;x&quot;&amp;y'&lt;script&gt;@example.com"_s));
        // An unusable language falls back to English instead of being written into the page.
        QVERIFY(text(page).contains(u"<html lang=\"en\">"_s));
    }

    // The mail holds the code, and the database only its digest; the mail is for the user
    // alone and never half written; the page tells a browser to keep its address to itself.
    void theCodeIsKeptPrivate() {
        // The demo seed, so the database already holds content to search.
        LocalServicesFixture services;
        QVERIFY2(services.isValid(), qPrintable(services.errorString()));
        // A Romanian reset for the demo administrator.
        const Mail mail = resetMail(services, LocalServicesFixture::demoEmail(), "ro");
        const QString code = mail.oobCode();
        QVERIFY(!code.isEmpty());
        // Every file of the data folder, database and its log included.
        QStringList holders;
        // Only the files directly in the data folder are read. entryInfoList does not recurse, so
        // the outbox, where the mail must hold the code, is not searched.
        const QString dataDir = QFileInfo(services.services().databasePath()).absolutePath();
        for (const QFileInfo &file : QDir(dataDir).entryInfoList(QDir::Files)) {
            QFile content(file.absoluteFilePath());
            QVERIFY(content.open(QIODevice::ReadOnly));
            // A plain byte search for the code in each file.
            if (content.readAll().contains(code.toLatin1()))
                holders.append(file.fileName());
        }
        // On failure, the comparison prints the names of the files that hold the code.
        QCOMPARE(holders, QStringList());

        // The outbox folder is owner-only.
        QCOMPARE(QFileInfo(outboxDir(services)).permissions() & groupOrOther,
                 QFileDevice::Permissions());
        // Exactly one file, with no temporary companion.
        QCOMPARE(mailFiles(services), QStringList{mail.fileName});
        // The mail file itself is owner-only too.
        QCOMPARE(QFileInfo(QDir(outboxDir(services)).filePath(mail.fileName)).permissions() &
                     groupOrOther,
                 QFileDevice::Permissions());
        // Lines end as RFC 5322 has them.
        QCOMPARE(mail.raw.count('\n'), mail.raw.count("\r\n"));

        // Path and query only, as they appear on an HTTP request line.
        const QByteArray target =
            QUrl(mail.link).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        // A hand-written request, so the raw header bytes of the reply can be read.
        const QByteArray answer = services.rawExchange("GET " + target +
                                                       " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                       "Connection: close\r\n\r\n");
        // The reply starts with a 200 status line.
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
        // Lower-cased so the header names and values below match regardless of letter case.
        const QByteArray head = answer.first(answer.indexOf("\r\n\r\n")).toLower();
        // Each header must appear exactly in this form.
        for (const char *header :
             {"content-type: text/html; charset=utf-8", "cache-control: no-store",
              "referrer-policy: no-referrer", "x-frame-options: deny",
              "content-security-policy: default-src 'none'"})
            QVERIFY2(head.contains(header), head.constData());
    }
};

// A main without a GUI application runs this test object's slots.
QTEST_GUILESS_MAIN(TestPasswordReset)
#include "tst_password_reset.moc"
