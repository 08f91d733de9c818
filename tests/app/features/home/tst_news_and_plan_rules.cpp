/*
 * Tests, without a window, the pure rules behind the home page's news feed and plan form. Covered
 * are how a post's text is cut into plain and link pieces, escaped into markup and checked for
 * addresses that may open; how the feed is ordered and which posts it skips; each form field's
 * check and the discount check; how a backend refusal message maps to a reason; how a stored plan
 * fills the form and what the form sends back; the unchanged-edit test; and the lines of a plan's
 * card. `initTestCase` installs the English translation first, so every expected message and
 * period label below is the English one. Most cases are data driven: a `_data` slot adds rows and
 * its twin fetches them with `QFETCH`.
 */
#include <QJsonDocument>
#include <QTest>
#include <QTranslator>

#include "core/design_system/rules/drop_down_utils.h"
#include "features/home/news/domain/news_feed_rules.h"
#include "features/home/news/domain/news_text_links.h"
#include "features/home/subscriptions/domain/subscription_form.h"
#include "features/home/subscriptions/presentation/subscription_card_presenter.h"
#include "features/home/subscriptions/presentation/subscription_form_checks.h"

using namespace Qt::StringLiterals;

namespace {

using Pieces = QList<NewsTextPiece>;

// A piece with a null address is plain text; `split` gives this for every stretch that is not a
// link.
NewsTextPiece plain(const QString &text) {
    return {text, QString()};
}
// The first member is what the reader sees, the second what a click opens; the rows below show the
// two differ, the shown text dropping the scheme.
NewsTextPiece link(const QString &text, const QString &address) {
    return {text, address};
}

/// The period table in English, as the interface shows it.
QList<ConstantItemModel> table() {
    // Read anew at each call, so the labels follow the translator installed in `initTestCase`; the
    // `_data` slots that call this run after it.
    return DropDownUtils::instance().subscriptionTypesDropDownConstants();
}

// A literal that fails to parse gives `QJsonDocument` a null document whose `object()` is empty,
// so such a typo reaches `fromJson` as a plan with no keys.
SubscriptionModel planFrom(const char *json) {
    return SubscriptionModel::fromJson(QJsonDocument::fromJson(json).object()).value();
}

// Gives the edit request as the JSON object whose keys `editRequestCarriesEveryKey` counts and
// reads.
QJsonObject requestJson(const EditSubscriptionRequestModel &request) {
    return request.toJson();
}

} // namespace

// `QTest::addColumn` and `QFETCH` carry values through `QVariant`, so each custom type used in a
// data column must be declared here.
Q_DECLARE_METATYPE(Pieces)
Q_DECLARE_METATYPE(SubscriptionForm)
Q_DECLARE_METATYPE(SubscriptionModel)

/// The pure rules of the news feed and the plan form: links in posts, the order of the feed,
/// the form's checks, how a plan fills the form and what the form sends, the unchanged test and
/// the lines of a plan's card.
class TestNewsAndPlanRules : public QObject {
    Q_OBJECT

private:
    // A member so that the translator outlives its installation: `QCoreApplication` keeps only the
    // pointer.
    QTranslator m_english;

private Q_SLOTS:
    void initTestCase() {
        // Loaded from the resource, and a missing file fails the whole run here rather than as
        // English mismatches in every later case.
        QVERIFY(m_english.load(u":/i18n/tavrix_en.qm"_s));
        QCoreApplication::installTranslator(&m_english);
    }

    void linksOfAPost_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pieces>("pieces");

        QTest::newRow("no link") << u"Open at 8."_s << Pieces{plain(u"Open at 8."_s)};
        // Traced: "See " plain, then the link shown as "tavrix.example/schedule" opening the full
        // https address, then the final "." alone, so a sentence's period never ends up in the
        // address.
        QTest::newRow("https, final period")
            << u"See https://tavrix.example/schedule."_s
            << Pieces{plain(u"See "_s),
                      link(u"tavrix.example/schedule"_s, u"https://tavrix.example/schedule"_s),
                      plain(u"."_s)};
        // The query with `?`, `=` and `&` stays inside one link; only the space ends it.
        QTest::newRow("http with query")
            << u"http://gym.example/a?b=1&c=2 now"_s
            << Pieces{link(u"gym.example/a?b=1&c=2"_s, u"http://gym.example/a?b=1&c=2"_s),
                      plain(u" now"_s)};
        // The scheme is recognised in capitals, and both shown text and address keep the letters
        // as typed.
        QTest::newRow("scheme in capitals")
            << u"HTTPS://GYM.EXAMPLE"_s << Pieces{link(u"GYM.EXAMPLE"_s, u"HTTPS://GYM.EXAMPLE"_s)};
        QTest::newRow("scheme-less with www")
            << u"Timetable: www.tavrix.example/timetable"_s
            << Pieces{plain(u"Timetable: "_s), link(u"www.tavrix.example/timetable"_s,
                                                    u"https://www.tavrix.example/timetable"_s)};
        QTest::newRow("scheme-less domain, comma")
            << u"shop at tavrix-shop.example, today"_s
            << Pieces{plain(u"shop at "_s),
                      link(u"tavrix-shop.example"_s, u"https://tavrix-shop.example"_s),
                      plain(u", today"_s)};
        // The closing period after an e-mail is cut off just as after a web address.
        QTest::newRow("e-mail") << u"Write to desk@tavrix.example."_s
                                << Pieces{plain(u"Write to "_s),
                                          link(u"desk@tavrix.example"_s,
                                               u"mailto:desk@tavrix.example"_s),
                                          plain(u"."_s)};
        QTest::newRow("mailto") << u"mailto:contact@tavrix.example"_s
                                << Pieces{link(u"contact@tavrix.example"_s,
                                               u"mailto:contact@tavrix.example"_s)};
        QTest::newRow("in brackets")
            << u"(tavrix.example)"_s
            << Pieces{plain(u"("_s), link(u"tavrix.example"_s, u"https://tavrix.example"_s),
                      plain(u")"_s)};
        // Any scheme other than web and mail keeps the whole text as a single plain piece.
        QTest::newRow("javascript stays text")
            << u"javascript:alert('hello')"_s << Pieces{plain(u"javascript:alert('hello')"_s)};
        // Even with a host after `//`, nothing inside a javascript text is taken as a bare domain
        // link.
        QTest::newRow("javascript with an address after it")
            << u"javascript://tavrix.example/%0aalert(1)"_s
            << Pieces{plain(u"javascript://tavrix.example/%0aalert(1)"_s)};
        // A `file` address, with or without a host, is never turned into a link.
        QTest::newRow("file stays text")
            << u"file:///C:/Windows/win.ini"_s << Pieces{plain(u"file:///C:/Windows/win.ini"_s)};
        QTest::newRow("file with a host stays text")
            << u"file://server.example/share"_s << Pieces{plain(u"file://server.example/share"_s)};
        // Abbreviations with dots and decimal numbers must not be read as domains.
        QTest::newRow("abbreviations and numbers")
            << u"e.g. 1.5 kg, i.e. 2.50 RON"_s << Pieces{plain(u"e.g. 1.5 kg, i.e. 2.50 RON"_s)};
        // Markup characters stay plain pieces here; escaping them is `markup`'s work, checked in
        // the next case.
        QTest::newRow("two links and markup")
            << u"<b>a.example</b> & b@c.example"_s
            << Pieces{plain(u"<b>"_s), link(u"a.example"_s, u"https://a.example"_s),
                      plain(u"</b> & "_s), link(u"b@c.example"_s, u"mailto:b@c.example"_s)};
    }
    void linksOfAPost() {
        QFETCH(QString, text);
        QFETCH(Pieces, pieces);
        QCOMPARE(NewsTextLinks::split(text), pieces);
    }

    // `markup` escapes `<`, `>`, `&` and `"`, turns both `\n` and `\r\n` into one `<br>`, and
    // gives each anchor the link's index, 0 and 1, as its href. `addresses` lists the addresses in
    // the same order, so index 1 leads to the mailto address.
    void markupEscapesEverythingButItsOwnAnchors() {
        const auto pieces = NewsTextLinks::split(
            u"<script>alert(1)</script> & \"x\"\nsee a.example\r\nb@c.example"_s);
        QCOMPARE(NewsTextLinks::markup(pieces),
                 u"&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;<br>see "
                 "<a href=\"0\">a.example</a><br><a href=\"1\">b@c.example</a>"_s);
        QCOMPARE(NewsTextLinks::addresses(pieces),
                 (QStringList{u"https://a.example"_s, u"mailto:b@c.example"_s}));
    }

    void onlyWebAndMailAddressesOpen_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << u"https://tavrix.example/a"_s << true;
        QTest::newRow("http") << u"http://tavrix.example"_s << true;
        QTest::newRow("mailto") << u"mailto:desk@tavrix.example"_s << true;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("no host") << u"https://"_s << false;
        QTest::newRow("relative") << u"tavrix.example"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void onlyWebAndMailAddressesOpen() {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        QCOMPARE(NewsTextLinks::isOpenable(address), opens);
    }

    // Five posts in: index 2 has a numeric content and index 4 has none, so both are skipped. The
    // three read come out newest first. "third" carries the larger seconds value, so it is placed
    // above "first". The undated post, with `now` later than both dates, comes out on top.
    void feedIsNewestFirstAndSkipsWhatDoesNotRead() {
        const QDateTime now(QDate(2025, 3, 20), QTime(12, 0));
        const auto post = [](const char *json) { return QJsonDocument::fromJson(json).object(); };
        const QList<QJsonObject> news{
            post(R"({"content": "first", "adminName": "A", "imageUrl": "",
                     "date": {"_seconds": 1740823200, "_nanoseconds": 0}, "postId": "p1"})"),
            post(R"({"content": "undated", "adminName": "A", "imageUrl": "", "postId": "p2"})"),
            post(R"({"content": 5, "adminName": "A", "imageUrl": ""})"),
            post(R"({"content": "third", "adminName": "A", "imageUrl": "",
                     "date": {"_seconds": 1740996000, "_nanoseconds": 0}})"),
            post(R"({"adminName": "A", "imageUrl": ""})"),
        };
        const NewsFeedRead read = readNewsFeed(news, now);
        QStringList contents;
        for (const NewsPostEntity &entry : read.posts)
            contents.append(entry.content);
        QCOMPARE(contents, (QStringList{u"undated"_s, u"third"_s, u"first"_s}));
        QCOMPARE(read.skipped.size(), 2);
        // Each skipped entry names the post's index in the input list, so a log line leads back to
        // the raw document.
        QVERIFY(read.skipped.at(0).startsWith(u"news[2]"_s));
        QVERIFY(read.skipped.at(1).startsWith(u"news[4]"_s));

        // No list at all gives no posts, and an empty list gives nothing to skip.
        QVERIFY(readNewsFeed(std::nullopt, now).posts.isEmpty());
        QVERIFY(readNewsFeed(QList<QJsonObject>(), now).skipped.isEmpty());
    }

    // `check` picks the function in `fieldChecks`; a null `error` means the text passes.
    void fieldChecks_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");

        const QString required = u"This field cannot be empty."_s;
        const QString price = u"You should follow these examples-> 100 RON or 25.5 RON"_s;
        const QString hour = u"You should follow the pattern -> 15:30"_s;
        const QString numeric = u"Value must be numeric."_s;
        // The decimal comma too, as the backend stores a price and the sales read it.
        for (const char *text : {"100", "25.5", "25.55", "0.5", "00", "25.50", "25,5", "150,50"})
            QTest::addRow("price %s", text) << u"price"_s << QString::fromLatin1(text) << QString();
        // Zero, three decimals, a trailing or doubled separator, an exponent, a leading space, a
        // unit or a minus sign all get the same pattern message.
        for (const char *text :
             {"0", "25.555", "25,555", "25,", "1,5.5", "1e3", " 25", "25 RON", "-5"})
            QTest::addRow("price '%s'", text) << u"price"_s << QString::fromLatin1(text) << price;
        // Empty gets the "cannot be empty" message before any pattern check.
        QTest::newRow("price empty") << u"price"_s << QString() << required;
        // Hours need two digits on each side of the colon within 00–23 and 00–59, so "9:30",
        // "24:00", "12:60" and "1230" fail.
        for (const char *text : {"00:00", "09:30", "23:59", "07:30"})
            QTest::addRow("hour %s", text) << u"hour"_s << QString::fromLatin1(text) << QString();
        for (const char *text : {"9:30", "24:00", "12:60", "7:30", "1230"})
            QTest::addRow("hour '%s'", text) << u"hour"_s << QString::fromLatin1(text) << hour;
        // Spaces alone count as empty.
        QTest::newRow("hour blank") << u"hour"_s << u"  "_s << required;
        // Below 0 is told as such, not as no number.
        const QString negative = u"Use a number of 0 or more."_s;
        // Ages may have decimals but sessions may not; "- 3" with a space is no number at all,
        // while "-3" is told as below zero.
        QTest::newRow("age 18") << u"age"_s << u"18"_s << QString();
        QTest::newRow("age 0") << u"age"_s << u"0"_s << QString();
        QTest::newRow("age 1.5") << u"age"_s << u"1.5"_s << QString();
        QTest::newRow("age x") << u"age"_s << u"x"_s << numeric;
        QTest::newRow("age -3") << u"age"_s << u"-3"_s << negative;
        QTest::newRow("age -0.5") << u"age"_s << u"-0.5"_s << negative;
        QTest::newRow("age - 3") << u"age"_s << u"- 3"_s << numeric;
        QTest::newRow("sessions 12") << u"sessions"_s << u"12"_s << QString();
        QTest::newRow("sessions 0") << u"sessions"_s << u"0"_s << QString();
        QTest::newRow("sessions 2.5") << u"sessions"_s << u"2.5"_s << numeric;
        QTest::newRow("sessions -1") << u"sessions"_s << u"-1"_s << negative;
        QTest::newRow("sessions -5") << u"sessions"_s << u"-5"_s << negative;
        QTest::newRow("sessions -x") << u"sessions"_s << u"-x"_s << numeric;
        // Twenty digits fail as not numeric, while 2^53 still reads as a number and is told as
        // above the sessions limit.
        QTest::newRow("sessions too big") << u"sessions"_s << u"99999999999999999999"_s << numeric;
        QTest::newRow("sessions empty") << u"sessions"_s << QString() << required;
        // What the backend would refuse is refused here first.
        const QString digits = u"Use at most 12 digits before the decimal point."_s;
        const QString tooLong = u"Use at most 1000 characters."_s;
        const QString sessions = u"At most 1000000 sessions."_s;
        // The digit limit counts only the integer part: twelve digits with two decimals pass, and
        // thirteen fail even with a comma decimal after them.
        QTest::newRow("price of 12 digits") << u"price"_s << u"999999999999.99"_s << QString();
        QTest::newRow("price of 13 digits") << u"price"_s << u"1000000000000"_s << digits;
        QTest::newRow("price of 14 digits") << u"price"_s << u"99999999999999"_s << digits;
        QTest::newRow("price of 13 digits and a comma")
            << u"price"_s << u"1000000000000,5"_s << digits;
        QTest::newRow("sessions a million") << u"sessions"_s << u"1000000"_s << QString();
        QTest::newRow("sessions a million and one") << u"sessions"_s << u"1000001"_s << sessions;
        QTest::newRow("sessions 2^53") << u"sessions"_s << u"9007199254740992"_s << sessions;
        // 1001 digits fail on length before any numeric reading.
        QTest::newRow("age of 1001 digits") << u"age"_s << QString(1001, u'9') << tooLong;
        QTest::newRow("title of 1000 characters") << u"text"_s << QString(1000, u't') << QString();
        QTest::newRow("title of 1001 characters") << u"text"_s << QString(1001, u't') << tooLong;
        // A title of a single space counts as empty, while 1000 characters pass and 1001 do not.
        QTest::newRow("title blank") << u"text"_s << u" "_s << required;
    }
    void fieldChecks() {
        QFETCH(QString, check);
        QFETCH(QString, text);
        QFETCH(QString, error);
        // Any `check` other than the four named falls through to `sessionsError`.
        if (check == u"price"_s)
            QCOMPARE(SubscriptionFormChecks::priceError(text), error);
        else if (check == u"hour"_s)
            QCOMPARE(SubscriptionFormChecks::hourError(text), error);
        else if (check == u"age"_s)
            QCOMPARE(SubscriptionFormChecks::ageError(text), error);
        else if (check == u"text"_s)
            QCOMPARE(SubscriptionFormChecks::textError(text), error);
        else
            QCOMPARE(SubscriptionFormChecks::sessionsError(text), error);
    }

    // Both long-post messages map to `TooLong`. The no-room words behind another prefix give
    // `Other`, so a message merely containing them is not taken as no room. A null message also
    // gives `Other`.
    void postRefusalReasons_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<PostRefusal>("reason");
        QTest::newRow("post too long")
            << u"A post holds at most 10000 characters, its author and picture address at most "
               "1000."_s
            << PostRefusal::TooLong;
        QTest::newRow("edit too long")
            << u"A post holds at most 10000 characters."_s << PostRefusal::TooLong;
        QTest::newRow("no room") << u"The gym has no room for this: delete old posts or plans "
                                    "first."_s
                                 << PostRefusal::NoRoomInGym;
        QTest::newRow("other") << u"No post has this id"_s << PostRefusal::Other;
        QTest::newRow("none") << QString() << PostRefusal::Other;
        QTest::newRow("words inside another reason")
            << u"Forbidden: The gym has no room for this"_s << PostRefusal::Other;
    }
    void postRefusalReasons() {
        QFETCH(QString, message);
        QFETCH(PostRefusal, reason);
        QCOMPARE(postRefusalOf(message), reason);
    }

    // The discount's own format and limits are checked first; only then is it compared with the
    // price. Comma and point read alike, so "150,5" equals "150.50" and passes, while "150,51" is
    // one cent above "150,50".
    void discountCheck_data() {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("error");
        const QString higher = u"The discount is higher than the full price"_s;
        const QString pattern = u"You should follow these examples-> 100 RON or 25.5 RON"_s;
        QTest::newRow("lower") << u"10"_s << u"100"_s << QString();
        QTest::newRow("equal") << u"100"_s << u"100"_s << QString();
        QTest::newRow("higher") << u"100.5"_s << u"100"_s << higher;
        QTest::newRow("by a cent") << u"10.01"_s << u"10"_s << higher;
        QTest::newRow("not a price") << u"10;5"_s << u"100"_s << pattern;
        QTest::newRow("comma, lower") << u"10,5"_s << u"100"_s << QString();
        QTest::newRow("comma, above a comma price") << u"150,51"_s << u"150,50"_s << higher;
        QTest::newRow("comma, equal to a point price") << u"150,5"_s << u"150.50"_s << QString();
        QTest::newRow("of 13 digits")
            << u"1000000000000"_s << u"5"_s << u"Use at most 12 digits before the decimal point."_s;
        QTest::newRow("empty") << QString() << u"100"_s << u"This field cannot be empty."_s;
        // Until the price field holds a price there is nothing to compare with.
        QTest::newRow("price empty") << u"500"_s << QString() << QString();
        QTest::newRow("price not a number") << u"500"_s << u"abc"_s << QString();
    }
    void discountCheck() {
        QFETCH(QString, discount);
        QFETCH(QString, price);
        QFETCH(QString, error);
        QCOMPARE(SubscriptionFormChecks::discountError(discount, price), error);
    }

    // The " RON" suffix is read through. Equal counts as true, so the result says "not above".
    // Either side unreadable gives no answer rather than false.
    void priceLowerThanNormal() {
        using SubscriptionFormRules::priceLowerThanNormalVerification;
        QCOMPARE(priceLowerThanNormalVerification(u"10 RON"_s, u"100 RON"_s), std::optional(true));
        QCOMPARE(priceLowerThanNormalVerification(u"100"_s, u"100"_s), std::optional(true));
        QCOMPARE(priceLowerThanNormalVerification(u"100.5"_s, u"100"_s), std::optional(false));
        QCOMPARE(priceLowerThanNormalVerification(u"x"_s, u"100"_s), std::nullopt);
        QCOMPARE(priceLowerThanNormalVerification(u"1"_s, QString()), std::nullopt);
    }

    // Each stored value that is present fills its field and ticks its box; nulls and `false` leave
    // the defaults. Prices drop their unit ("25.5 RON" becomes "25.5", "5 RON" becomes "5"). A
    // level-two code alone ticks its box even with a null title.
    void prefillFillsEveryPresentValue() {
        const SubscriptionModel plan = planFrom(R"({
            "title": "Teen", "price": "25.5 RON", "days": 90, "numberOfSessions": 24,
            "requirePartner": false, "requireChild": true, "disableGeneralAccess": true,
            "subscriptionCode": "c1", "restrictedHour": "20:00", "restrictedHourStart": null,
            "ageRestriction": "17", "ageRestrictionMin": "14", "classicDiscountValue": null,
            "classicRecurringPeriod": "1 month", "classicRecurringPeriodDays": 30,
            "classicRecurringValue": "5 RON", "levelTwoAccessTitle": null,
            "levelTwoAccessCode": "S1A001", "isSubscriptionOnlyForThisGym": true,
            "hasRecurringPayment": null})");
        SubscriptionForm expected;
        expected.title = u"Teen"_s;
        expected.price = u"25.5"_s;
        expected.hasPeriod = true;
        expected.periodDays = 90;
        expected.sessions = u"24"_s;
        expected.hasSessionsLimit = true;
        expected.restrictedHourEnd = u"20:00"_s;
        expected.hasRestrictedHourEnd = true;
        expected.maxAge = u"17"_s;
        expected.hasMaxAge = true;
        expected.minAge = u"14"_s;
        expected.hasMinAge = true;
        expected.requireChild = true;
        expected.disableGeneralAccess = true;
        expected.levelTwoAccessCode = u"S1A001"_s;
        expected.hasLevelTwoAccess = true;
        expected.recurringPeriodDays = 30;
        expected.recurringPeriodLabel = u"1 month"_s;
        expected.classicRecurringDiscount = u"5"_s;
        expected.hasClassicRecurringDiscount = true;
        expected.isSubscriptionOnlyForThisGym = true;
        QCOMPARE(SubscriptionFormRules::prefill(plan, table()), expected);
        // The label comes from the table for days it holds.
        QCOMPARE(SubscriptionFormRules::recurringPeriodLabel(expected, table()), u"4 weeks"_s);

        // A label alone finds its days in the table; one the table lacks is kept as it is.
        const SubscriptionForm labelled = SubscriptionFormRules::prefill(
            planFrom(R"({"classicRecurringPeriod": "3 months"})"), table());
        QCOMPARE(labelled.recurringPeriodDays, std::optional<qint64>(90));
        const SubscriptionForm unknown = SubscriptionFormRules::prefill(
            planFrom(R"({"classicRecurringPeriod": "fortnight"})"), table());
        QCOMPARE(unknown.recurringPeriodDays, std::nullopt);
        QCOMPARE(SubscriptionFormRules::recurringPeriodLabel(unknown, table()), u"fortnight"_s);
        // A plan without a price opens with an empty price field.
        QCOMPARE(SubscriptionFormRules::prefill(planFrom(R"({"title": "x"})"), table()).price,
                 QString());
    }

    // Every key of a default model's JSON is expected and set to null except the three filled
    // here. The price gains the given currency ("70" becomes "70 EUR"). Unticked boxes go out as
    // null, never as `false`.
    void newPlanSendsTrueOrNullNeverFalse() {
        SubscriptionForm form;
        form.title = u"Evening"_s;
        form.price = u"70"_s;
        const SubscriptionModel empty =
            SubscriptionFormRules::buildPlan(form, u"EUR"_s, u"code-1"_s, table());
        QJsonObject expected;
        for (const QString &key : SubscriptionModel().toJson().keys())
            expected.insert(key, QJsonValue::Null);
        expected.insert(u"title"_s, u"Evening"_s);
        expected.insert(u"price"_s, u"70 EUR"_s);
        expected.insert(u"subscriptionCode"_s, u"code-1"_s);
        QCOMPARE(empty.toJson(), expected);

        // Texts under unchecked boxes are not sent.
        form.restrictedHourEnd = u"20:00"_s;
        form.classicDiscount = u"5"_s;
        // Ticked: 60 days, 12 sessions, and a recurring discount of 30 days that takes the table's
        // label "4 weeks" and the value "10 RON" in the given currency.
        form.hasPeriod = true;
        form.periodDays = 60;
        form.requirePartner = true;
        form.hasClassicRecurringDiscount = true;
        form.recurringPeriodDays = 30;
        form.classicRecurringDiscount = u"10"_s;
        form.hasSessionsLimit = true;
        form.sessions = u"12"_s;
        const SubscriptionModel plan =
            SubscriptionFormRules::buildPlan(form, u"RON"_s, u"code-2"_s, table());
        QCOMPARE(plan.restrictedHour, std::nullopt);
        QCOMPARE(plan.classicDiscountValue, std::nullopt);
        QCOMPARE(plan.days, std::optional<qint64>(60));
        QCOMPARE(plan.numberOfSessions, std::optional<qint64>(12));
        QCOMPARE(plan.requirePartner, std::optional(true));
        QCOMPARE(plan.requireChild, std::nullopt);
        QCOMPARE(plan.classicRecurringPeriod, std::optional(u"4 weeks"_s));
        QCOMPARE(plan.classicRecurringPeriodDays, std::optional<qint64>(30));
        QCOMPARE(plan.classicRecurringValue, std::optional(u"10 RON"_s));
    }

    // The stored plan is prefilled, then only the price is changed and level-two access unticked.
    void editRequestCarriesEveryKey() {
        const SubscriptionModel stored = planFrom(R"({"title": "Gold", "price": "100 RON",
            "days": 7, "subscriptionCode": "c7", "levelTwoAccessTitle": "Sauna",
            "levelTwoAccessCode": "S1"})");
        SubscriptionForm form = SubscriptionFormRules::prefill(stored, table());
        form.price = u"120"_s;
        form.hasLevelTwoAccess = false;
        const QJsonObject json = requestJson(
            SubscriptionFormRules::buildEditRequest(form, u"Gym A"_s, u"c7"_s, u"RON"_s, table()));
        // The request carries all 21 keys, `gymName` among them, so an omitted key cannot leave an
        // old value on the backend.
        QCOMPARE(json.size(), 21);
        QCOMPARE(json.value("gymName"_L1), QJsonValue(u"Gym A"_s));
        QCOMPARE(json.value("subscriptionCode"_L1), QJsonValue(u"c7"_s));
        QCOMPARE(json.value("price"_L1), QJsonValue(u"120 RON"_s));
        // A period outside the table is kept.
        QCOMPARE(json.value("days"_L1), QJsonValue(7));
        // Unticking level two sends both its title and code as null, and an unset partner rule is
        // null too.
        QCOMPARE(json.value("levelTwoAccessTitle"_L1), QJsonValue::Null);
        QCOMPARE(json.value("levelTwoAccessCode"_L1), QJsonValue::Null);
        QCOMPARE(json.value("requirePartner"_L1), QJsonValue::Null);
    }

    // The test asks whether the form would send what is already stored. Text under an unticked box
    // does not count. A stored `false` counts as a change, since the form would send null. A
    // period outside the table, such as 7 days, still matches. A stored plan without a title never
    // matches an empty form.
    void unchangedForm_data() {
        QTest::addColumn<SubscriptionModel>("plan");
        QTest::addColumn<SubscriptionForm>("form");
        QTest::addColumn<bool>("unchanged");

        const SubscriptionModel plain = planFrom(R"({"title": "Standard", "price": "100 RON",
            "days": 30, "requirePartner": true, "subscriptionCode": "c"})");
        const SubscriptionForm opened = SubscriptionFormRules::prefill(plain, table());
        QTest::newRow("as opened") << plain << opened << true;
        SubscriptionForm newPrice = opened;
        newPrice.price = u"120"_s;
        QTest::newRow("price") << plain << newPrice << false;
        SubscriptionForm noPeriod = opened;
        noPeriod.hasPeriod = false;
        QTest::newRow("period unchecked") << plain << noPeriod << false;
        SubscriptionForm otherPeriod = opened;
        otherPeriod.periodDays = 60;
        QTest::newRow("other period") << plain << otherPeriod << false;
        SubscriptionForm hidden = opened;
        hidden.restrictedHourEnd = u"20:00"_s;
        QTest::newRow("text under an unchecked box") << plain << hidden << true;
        SubscriptionForm checked = hidden;
        checked.hasRestrictedHourEnd = true;
        QTest::newRow("box checked") << plain << checked << false;

        const SubscriptionModel storedFalse =
            planFrom(R"({"title": "T", "price": "1 RON", "requirePartner": false})");
        QTest::newRow("stored false counts as a change")
            << storedFalse << SubscriptionFormRules::prefill(storedFalse, table()) << false;

        const SubscriptionModel week = planFrom(R"({"title": "W", "price": "45 RON", "days": 7})");
        QTest::newRow("period outside the table")
            << week << SubscriptionFormRules::prefill(week, table()) << true;

        const SubscriptionModel recurring = planFrom(R"({"title": "R", "price": "50 RON",
            "classicRecurringPeriod": "2 months", "classicRecurringPeriodDays": 60,
            "classicRecurringValue": "5 RON"})");
        const SubscriptionForm recurringForm = SubscriptionFormRules::prefill(recurring, table());
        QTest::newRow("recurring as opened") << recurring << recurringForm << true;
        SubscriptionForm otherRecurring = recurringForm;
        otherRecurring.recurringPeriodDays = 90;
        QTest::newRow("recurring period") << recurring << otherRecurring << false;
        SubscriptionForm otherValue = recurringForm;
        otherValue.classicRecurringDiscount = u"6"_s;
        QTest::newRow("recurring value") << recurring << otherValue << false;

        const SubscriptionModel discounted =
            planFrom(R"({"title": "D", "price": "50 RON", "classicDiscountValue": "5 RON"})");
        QTest::newRow("classic discount as opened")
            << discounted << SubscriptionFormRules::prefill(discounted, table()) << true;
        QTest::newRow("no stored title")
            << planFrom(R"({"price": "1 RON"})") << SubscriptionForm{} << false;
    }
    void unchangedForm() {
        QFETCH(SubscriptionModel, plan);
        QFETCH(SubscriptionForm, form);
        QFETCH(bool, unchanged);
        // Compared in RON, the currency of every stored price in these rows.
        QCOMPARE(SubscriptionFormRules::isNotChangedForm(form, plan, u"RON"_s, table()), unchanged);
    }

    // `periodLabel` takes the days through the table: 30 gives "4 weeks", 365 gives "12 months",
    // and 7 gives nothing. Access shows "start - end" with both hours, "Limited access:" with an
    // end only, and "Full time" with a start only or none.
    void cardLines_data() {
        QTest::addColumn<SubscriptionModel>("plan");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("access");
        QTest::addColumn<QString>("ages");
        QTest::addColumn<QStringList>("discounts");

        QTest::newRow("plain") << planFrom(R"({"title": "S", "price": "150 RON", "days": 30})")
                               << u"4 weeks"_s << u"Full time"_s << QString() << QStringList();
        QTest::newRow("start and end")
            << planFrom(R"({"restrictedHourStart": "06:00", "restrictedHour": "14:00"})")
            << QString() << u"06:00 - 14:00"_s << QString() << QStringList();
        QTest::newRow("start only") << planFrom(R"({"restrictedHourStart": "06:00"})") << QString()
                                    << u"Full time"_s << QString() << QStringList();
        QTest::newRow("end only") << planFrom(R"({"restrictedHour": "14:00"})") << QString()
                                  << u"Limited access: 14:00"_s << QString() << QStringList();
        QTest::newRow("7 days, both ages")
            << planFrom(R"({"days": 7, "ageRestrictionMin": "14", "ageRestriction": "17"})")
            << QString() << u"Full time"_s << u"14 - 17"_s << QStringList();
        QTest::newRow("maximum age") << planFrom(R"({"ageRestriction": "17"})") << QString()
                                     << u"Full time"_s << u"Max age limit 17"_s << QStringList();
        QTest::newRow("minimum age")
            << planFrom(R"({"days": 365, "ageRestrictionMin": "16"})") << u"12 months"_s
            << u"Full time"_s << u"Minimum age limit 16"_s << QStringList();
        // An empty recurring value adds no line; the classic discount shows as stored.
        QTest::newRow("classic discount")
            << planFrom(R"({"classicDiscountValue": "15 RON", "classicRecurringValue": ""})")
            << QString() << u"Full time"_s << QString() << QStringList{u"15 RON"_s};
        // A stored period label is used as is; with days only, the table gives the label (90
        // becomes "3 months"); with days the table lacks (45), the value stands alone.
        QTest::newRow("recurring with its label")
            << planFrom(R"({"classicRecurringPeriod": "1 month", "classicRecurringPeriodDays":
                30, "classicRecurringValue": "20 RON"})")
            << QString() << u"Full time"_s << QString()
            << QStringList{u"20 RON applied after 1 month"_s};
        QTest::newRow("recurring with days only")
            << planFrom(R"({"classicRecurringPeriodDays": 90, "classicRecurringValue": "30 RON"})")
            << QString() << u"Full time"_s << QString()
            << QStringList{u"30 RON applied after 3 months"_s};
        QTest::newRow("recurring without a period")
            << planFrom(R"({"classicRecurringPeriodDays": 45, "classicRecurringValue": "3 RON"})")
            << QString() << u"Full time"_s << QString() << QStringList{u"3 RON"_s};
    }
    void cardLines() {
        QFETCH(SubscriptionModel, plan);
        QFETCH(QString, period);
        QFETCH(QString, access);
        QFETCH(QString, ages);
        QFETCH(QStringList, discounts);
        // All four presenter functions are checked for every row, so each row also fixes the lines
        // it leaves empty.
        QCOMPARE(SubscriptionCardPresenter::periodLabel(plan), period);
        QCOMPARE(SubscriptionCardPresenter::accessLabel(plan), access);
        QCOMPARE(SubscriptionCardPresenter::ageRange(plan), ages);
        QCOMPARE(SubscriptionCardPresenter::discountNotes(plan), discounts);
    }
};

// `QTEST_GUILESS_MAIN` starts only a `QCoreApplication`, which is enough for the translator and
// these rules without any window.
QTEST_GUILESS_MAIN(TestNewsAndPlanRules)
#include "tst_news_and_plan_rules.moc"
