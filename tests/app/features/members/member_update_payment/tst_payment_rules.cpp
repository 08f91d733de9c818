// The pure rules of a recorded payment, as tables: the discount tile, the period, the start text
// (run in a zone two hours ahead of UTC), the values sent for a plan, the still-running payment,
// the discount label and the decision of an "Update" press.

#include <QTest>

#include <cmath>
#include <ctime>

#include "features/members/member_update_payment/domain/payment_rules.h"
#include "features/members/member_update_payment/domain/update_payment_request_model.h"

using namespace Qt::StringLiterals;

// Tests the pure payment rules as Qt Test tables: each _data slot builds named rows and the slot
// of the same name fetches one row at a time and compares a single rule's result with it. The
// metatype declarations let optionals, the plan and user models, the plan values and the decision
// enum be stored in table columns. Every date row counts from one fixed now, so the outcome does
// not depend on the day the test runs. main sets the process time zone before anything reads local
// time, which the start-text rows rely on, and requestKeys checks the JSON shape of a default
// request.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(RegularUserModel)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<SubscriptionModel>)
Q_DECLARE_METATYPE(PaymentPlanValues)
Q_DECLARE_METATYPE(UpdatePaymentDecision)

namespace {

// 10:15 on a Thursday, local time.
const QDateTime now(QDate(2025, 3, 6), QTime(10, 15));
// The rows build their days from this fixed date rather than the clock, so offsets such as
// today.addDays(-1) always land on the same calendar days.
const QDate today = now.date();

// The code is always "code-" plus the title, which is why the expected values say "code-Autumn
// offer" for the plan titled "Autumn offer".
SubscriptionModel plan(const QString &title, const QString &price) {
    SubscriptionModel model;
    model.title = title;
    model.price = price;
    model.subscriptionCode = u"code-"_s + title;
    return model;
}

// Both optionals are stored as given, so rows can tell an absent child name or partner address
// (nullopt) from an empty one.
RegularUserModel member(const std::optional<QString> &childName,
                        const std::optional<QString> &partnerEmail) {
    RegularUserModel user;
    user.user_ID = u"member-01"_s;
    user.childName = childName;
    user.partnerEmail = partnerEmail;
    return user;
}

} // namespace

class TestPaymentRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void discountTile_data() {
        QTest::addColumn<std::optional<bool>>("hasPercentageDiscount");
        QTest::addColumn<std::optional<double>>("discountTotal");
        QTest::addColumn<bool>("isShown");

        const std::optional<double> none;
        // Each of the three flag states yields three rows, nine in all, named by prefixing the
        // flag description.
        for (const auto &[flagName, flag] :
             {std::pair{"gym discounts", std::optional<bool>(true)},
              std::pair{"gym without discounts", std::optional<bool>(false)},
              std::pair{"gym flag absent", std::optional<bool>()}}) {
            // An absent flag counts as no discounts, so of these nine rows only "gym discounts,
            // discount 12.5" expects the tile to show.
            const bool offered = flag.value_or(false);
            QTest::addRow("%s, discount 0", flagName) << flag << std::optional(0.0) << false;
            QTest::addRow("%s, discount absent", flagName) << flag << none << false;
            QTest::addRow("%s, discount 12.5", flagName) << flag << std::optional(12.5) << offered;
        }
        // Even with discounts offered, a negative or NaN total hides the tile, so only a positive
        // number counts.
        QTest::newRow("gym discounts, negative discount")
            << std::optional<bool>(true) << std::optional(-3.0) << false;
        QTest::newRow("gym discounts, discount not a number")
            << std::optional<bool>(true) << std::optional(std::nan("")) << false;
    }

    void discountTile() {
        QFETCH(std::optional<bool>, hasPercentageDiscount);
        QFETCH(std::optional<double>, discountTotal);
        QFETCH(bool, isShown);
        // An absent total reaches the rule as 0, so the "discount absent" rows expect the same
        // result as the "discount 0" rows.
        QCOMPARE(shouldShowApplyDiscountTile(hasPercentageDiscount, discountTotal.value_or(0)),
                 isShown);
    }

    // The period counts from now, not from the start day, and the calendar's days are local
    // midnights: a range ending today pays one day, as one ending tomorrow.
    void period_data() {
        QTest::addColumn<QDate>("lastDay");
        QTest::addColumn<qint64>("period");

        QTest::newRow("ends today") << today << qint64(1);
        QTest::newRow("ends tomorrow") << today.addDays(1) << qint64(1);
        QTest::newRow("ends the day after") << today.addDays(2) << qint64(2);
        QTest::newRow("ends in thirty days") << today.addDays(30) << qint64(30);
        // Days already past are not clamped: yesterday gives 0 and two days ago gives -1, one less
        // for each earlier day.
        QTest::newRow("ended yesterday") << today.addDays(-1) << qint64(0);
        QTest::newRow("ended two days ago") << today.addDays(-2) << qint64(-1);
    }

    void period() {
        QFETCH(QDate, lastDay);
        QFETCH(qint64, period);
        QCOMPARE(paymentPeriod(now, lastDay), period);
    }

    // The test runs in Bucharest's zone (UTC+2 in winter, UTC+3 in summer).
    void startText_data() {
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<QString>("text");

        // The expected text is local midnight of the first day written in UTC: 2024-03-06 00:00 at
        // UTC+2 is 2024-03-05T22:00:00.000Z.
        QTest::newRow("winter") << QDate(2024, 3, 6) << u"2024-03-05T22:00:00.000Z"_s;
        // In July the zone is UTC+3, so midnight of 1 July becomes 21:00 on 30 June.
        QTest::newRow("summer") << QDate(2024, 7, 1) << u"2024-06-30T21:00:00.000Z"_s;
        // Midnight of New Year's Day falls back into the previous year once shifted to UTC.
        QTest::newRow("new year") << QDate(2025, 1, 1) << u"2024-12-31T22:00:00.000Z"_s;
    }

    void startText() {
        QFETCH(QDate, firstDay);
        QFETCH(QString, text);
        QCOMPARE(subscriptionStartText(firstDay), text);
    }

    void planValues_data() {
        QTest::addColumn<std::optional<SubscriptionModel>>("subscription");
        QTest::addColumn<std::optional<QString>>("gymCurrency");
        QTest::addColumn<PaymentPlanValues>("values");

        const std::optional<QString> ron(u"RON"_s);
        PaymentPlanValues standard;
        standard.code = u"Standard"_s;
        standard.title = u"Standard"_s;
        // With no plan at all, code and title fall back to "Standard" and the price keeps its
        // default.
        QTest::newRow("no plan") << std::optional<SubscriptionModel>() << ron << standard;

        // A plan stored without a price is paid at 0 in the gym's currency.
        PaymentPlanValues free = standard;
        free.price = u"0 RON"_s;
        // An empty plan also falls back to "Standard", but unlike the no-plan row its price
        // becomes "0 RON".
        QTest::newRow("plan without title, code or price")
            << std::optional(SubscriptionModel()) << ron << free;
        SubscriptionModel trial;
        trial.title = u"Free trial"_s;
        trial.subscriptionCode = u"code-Free trial"_s;
        // The discount is ignored when there is no price to subtract from, so the price stays "0
        // HUF" in the gym's currency.
        trial.classicDiscountValue = u"10 HUF"_s;
        PaymentPlanValues freeTrial;
        freeTrial.code = u"code-Free trial"_s;
        freeTrial.title = u"Free trial"_s;
        freeTrial.price = u"0 HUF"_s;
        QTest::newRow("free trial, forints, a discount that has nothing to take")
            << std::optional(trial) << std::optional<QString>(u"HUF"_s) << freeTrial;
        // A price of only blanks is treated like a missing one.
        trial.price = u" "_s;
        QTest::newRow("price of blanks")
            << std::optional(trial) << std::optional<QString>(u"HUF"_s) << freeTrial;
        trial.price = std::nullopt;
        // When the gym's currency is missing or empty, the zero price is written in RON.
        freeTrial.price = u"0 RON"_s;
        QTest::newRow("gym without a currency")
            << std::optional(trial) << std::optional<QString>() << freeTrial;
        QTest::newRow("gym with an empty currency")
            << std::optional(trial) << std::optional<QString>(QString()) << freeTrial;

        SubscriptionModel discounted = plan(u"Autumn offer"_s, u"100 RON"_s);
        discounted.classicDiscountValue = u"10 RON"_s;
        discounted.numberOfSessions = 24;
        discounted.restrictedHour = u"12:00"_s;
        discounted.isSubscriptionOnlyForThisGym = true;
        discounted.requirePartner = true;
        discounted.requireChild = false;
        PaymentPlanValues sent;
        sent.isOnlyForThisGym = true;
        sent.sessions = 24;
        sent.requiresPartner = true;
        sent.code = u"code-Autumn offer"_s;
        // 100 RON less the 10 RON classic discount gives 90, written with one decimal as "90.0
        // RON"; requireChild false leaves requiresChild at its default.
        sent.price = u"90.0 RON"_s;
        sent.restrictedHour = u"12:00"_s;
        sent.title = u"Autumn offer"_s;
        QTest::newRow("classic discount") << std::optional(discounted) << ron << sent;

        // A price that does not parse as a number is sent as stored, and its discount is not
        // applied.
        SubscriptionModel unreadable = plan(u"Odd"_s, u"abc RON"_s);
        unreadable.classicDiscountValue = u"10 RON"_s;
        PaymentPlanValues asStored;
        asStored.code = u"code-Odd"_s;
        asStored.price = u"abc RON"_s;
        asStored.title = u"Odd"_s;
        QTest::newRow("price that is no number") << std::optional(unreadable) << ron << asStored;
    }

    void planValues() {
        QFETCH(std::optional<SubscriptionModel>, subscription);
        QFETCH(std::optional<QString>, gymCurrency);
        QFETCH(PaymentPlanValues, values);
        QCOMPARE(paymentPlanValues(subscription, gymCurrency), values);
    }

    void stillActive_data() {
        QTest::addColumn<std::optional<qint64>>("nextPaymentDays");
        QTest::addColumn<std::optional<qint64>>("sessions");
        QTest::addColumn<bool>("isActive");

        const std::optional<qint64> none;
        // An unknown session count does not end the payment, but a count of 0 does, even with the
        // next payment still ahead.
        QTest::newRow("future, sessions not counted") << std::optional<qint64>(3) << none << true;
        QTest::newRow("future, sessions left")
            << std::optional<qint64>(3) << std::optional<qint64>(4) << true;
        QTest::newRow("future, no session left")
            << std::optional<qint64>(3) << std::optional<qint64>(0) << false;
        QTest::newRow("past") << std::optional<qint64>(-1) << none << false;
        QTest::newRow("no next payment") << none << none << false;
    }

    void stillActive() {
        QFETCH(std::optional<qint64>, nextPaymentDays);
        QFETCH(std::optional<qint64>, sessions);
        QFETCH(bool, isActive);
        // The next payment is placed whole days from the fixed now, so +3 lies ahead of it and -1
        // behind.
        std::optional<DateTime> next;
        if (nextPaymentDays)
            next = DateTime::fromQDateTime(now.addDays(*nextPaymentDays));
        QCOMPARE(isPaymentStillActive(next, sessions, now), isActive);
    }

    void discountLabel_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<std::optional<QString>>("currency");
        QTest::addColumn<QString>("label");

        // The total always keeps one decimal, and the currency is appended after a space only when
        // it is present and non-empty.
        QTest::newRow("whole, RON") << 10.0 << std::optional(u"RON"_s) << u"10.0 RON"_s;
        QTest::newRow("whole, no currency") << 10.0 << std::optional<QString>() << u"10.0"_s;
        QTest::newRow("half, empty currency") << 12.5 << std::optional(u""_s) << u"12.5"_s;
    }

    void discountLabel() {
        QFETCH(double, total);
        QFETCH(std::optional<QString>, currency);
        QFETCH(QString, label);
        QCOMPARE(selectedApplyDiscountLabel(total, currency), label);
    }

    void updateDecision_data() {
        QTest::addColumn<QList<QDate>>("dates");
        QTest::addColumn<std::optional<SubscriptionModel>>("subscription");
        QTest::addColumn<RegularUserModel>("user");
        QTest::addColumn<UpdatePaymentDecision>("decision");

        const auto go = UpdatePaymentDecision::Go;
        const auto period = UpdatePaymentDecision::PeriodWarning;
        const auto requirement = UpdatePaymentDecision::RequirementWarning;
        const QList<QDate> month{today, today.addDays(30)};
        const std::optional<SubscriptionModel> standard = plan(u"Standard"_s, u"150 RON"_s);
        SubscriptionModel withChild = plan(u"Parent & child"_s, u"180 RON"_s);
        withChild.requireChild = true;
        SubscriptionModel forTwo = plan(u"Couple"_s, u"260 RON"_s);
        forTwo.requirePartner = true;
        const RegularUserModel alone = member(std::nullopt, std::nullopt);

        // Fewer than two dates means no period was chosen, so both the empty and the one-day rows
        // warn.
        QTest::newRow("no day") << QList<QDate>() << standard << alone << period;
        QTest::newRow("one day") << QList<QDate>{today} << standard << alone << period;
        QTest::newRow("a month") << month << standard << alone << go;
        // The rule looks at the number of dates, not at whether they differ: today listed twice
        // counts as a period.
        QTest::newRow("today alone, twice")
            << QList<QDate>{today, today} << standard << alone << go;
        // A range whose last day is before today warns, while one that ends today passes even if
        // it started in the past.
        QTest::newRow("last day yesterday")
            << QList<QDate>{today.addDays(-5), today.addDays(-1)} << standard << alone << period;
        QTest::newRow("started in the past, ends today")
            << QList<QDate>{today.addDays(-5), today} << standard << alone << go;
        // With no plan there is nothing to require, so the decision is Go.
        QTest::newRow("no plan") << month << std::optional<SubscriptionModel>() << alone << go;
        QTest::newRow("child wanted, none")
            << month << std::optional(withChild) << alone << requirement;
        QTest::newRow("child wanted, empty name")
            << month << std::optional(withChild) << member(u""_s, std::nullopt) << requirement;
        // A name of one blank is not trimmed and counts as given, while an empty name counts as
        // missing.
        QTest::newRow("child wanted, blank name counts")
            << month << std::optional(withChild) << member(u" "_s, std::nullopt) << go;
        QTest::newRow("child wanted, named")
            << month << std::optional(withChild) << member(u"Sofia"_s, std::nullopt) << go;
        QTest::newRow("partner wanted, empty address")
            << month << std::optional(forTwo) << member(std::nullopt, u""_s) << requirement;
        QTest::newRow("partner wanted, address")
            << month << std::optional(forTwo) << member(std::nullopt, u"p@example.com"_s) << go;
        // With both a one-day period and a missing child name, the period warning wins, showing
        // the period is checked first.
        QTest::newRow("period checked before the plan")
            << QList<QDate>{today} << std::optional(withChild) << alone << period;
    }

    void updateDecision() {
        QFETCH(QList<QDate>, dates);
        QFETCH(std::optional<SubscriptionModel>, subscription);
        QFETCH(RegularUserModel, user);
        QFETCH(UpdatePaymentDecision, decision);
        // Today is passed in, so the decision never reads the clock itself.
        QCOMPARE(decideUpdatePayment(dates, today, subscription, user), decision);
    }

    // Every key goes out, an absent value as null.
    void requestKeys() {
        UpdatePaymentRequestModel request;
        request.period = 2;
        const QJsonObject json = request.toJson();
        // A default request still carries all 16 keys, with unset values written as JSON null
        // rather than left out.
        QCOMPARE(json.size(), 16);
        QCOMPARE(json.value("subscriptionRestrictedHour"_L1), QJsonValue(QJsonValue::Null));
        QCOMPARE(json.value("subscriptionSessions"_L1), QJsonValue(QJsonValue::Null));
        QCOMPARE(json.value("period"_L1), QJsonValue(2));
        QCOMPARE(json.value("applyDiscount"_L1), QJsonValue(false));
    }
};

int main(int argc, char **argv) {
    // Before anything reads the zone: the start text is checked two hours ahead of UTC.
    qputenv("TZ", "Europe/Bucharest");
    // tzset makes the C library read TZ again right away, so the Bucharest offsets (UTC+2 in
    // winter, UTC+3 in summer) apply before the Qt application is created.
    tzset();
    QCoreApplication app(argc, argv);
    TestPaymentRules test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_payment_rules.moc"
