/*
 * Checks the sales rules on payments built by one helper. It covers how an amount is read from a
 * price text, two-decimal sums, newest-first ordering, the search's fields and normalisation, and
 * grouping payments by title into coloured pie entries.
 */
#include <QTest>

#include "features/sales/domain/sales_rules.h"

using namespace Qt::StringLiterals;
using namespace sales_rules;

namespace {

// Builds a payment with the given title and price. A day, when given, dates it at 9:00 on that day
// of one fixed month; without a day the payment stays undated.
SubscriptionPaymentEntryModel payment(std::optional<QString> title, std::optional<QString> price,
                                      std::optional<int> day = std::nullopt) {
    SubscriptionPaymentEntryModel entry;
    entry.subscriptionTitle = std::move(title);
    entry.subscriptionPrice = std::move(price);
    if (day)
        entry.dateOfPayment = DateTime::fromQDateTime(QDateTime(QDate(2025, 3, *day), QTime(9, 0)));
    return entry;
}

} // namespace

/// The sales page's rules as tables: amounts and sums, the newest-first order, the search and
/// the pie data by subscription.
class TestSalesRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountIsTheFirstWordOfThePrice_data() {
        QTest::addColumn<std::optional<QString>>("price");
        QTest::addColumn<double>("amount");
        // Only the first word counts, read as a number, with a comma taken as the decimal point
        // (99,50 gives 99.5). A first word that is not a number, an absent price or an empty one
        // all give 0.
        QTest::newRow("whole, currency") << std::optional(u"150 RON"_s) << 150.0;
        QTest::newRow("decimal comma") << std::optional(u"99,50 RON"_s) << 99.5;
        QTest::newRow("decimal point") << std::optional(u"12.25"_s) << 12.25;
        QTest::newRow("currency first") << std::optional(u"RON 150"_s) << 0.0;
        QTest::newRow("letters only") << std::optional(u"free"_s) << 0.0;
        QTest::newRow("absent") << std::optional<QString>() << 0.0;
        QTest::newRow("empty") << std::optional(QString()) << 0.0;
    }

    void amountIsTheFirstWordOfThePrice() {
        QFETCH(std::optional<QString>, price);
        QFETCH(double, amount);
        QCOMPARE(paymentAmount(payment(u"A"_s, price)), amount);
    }

    void sumsComeToTwoDecimals() {
        // An absent price adds zero: 150 + 99.5 + 0 = 249.5.
        QCOMPARE(
            sumSubscriptionPayments({payment(u"A"_s, u"150 RON"_s), payment(u"B"_s, u"99,50 RON"_s),
                                     payment(u"C"_s, std::nullopt)}),
            249.5);
        // Not 0.30000000000000004.
        QCOMPARE(sumSubscriptionPayments({payment(u"A"_s, u"0.1"_s), payment(u"A"_s, u"0.2"_s)}),
                 0.3);
        ProductSale first;
        first.total = 0.1;
        ProductSale second;
        second.total = 0.2;
        // Point-of-sale sums use each sale's total, and an empty list sums to 0.
        QCOMPARE(sumPointOfSales({first, second}), 0.3);
        QCOMPARE(sumPointOfSales({}), 0.0);
    }

    void newestFirstWithTheUndatedLast() {
        QList<SubscriptionPaymentEntryModel> payments{
            payment(u"3rd"_s, {}, 3), payment(u"none"_s, {}), payment(u"1st"_s, {}, 1),
            payment(u"2nd"_s, {}, 2)};
        // Newest first by payment date; the undated entry goes after every dated one.
        sortNewestFirst(payments);
        QStringList titles;
        for (const auto &each : payments)
            titles.append(*each.subscriptionTitle);
        QCOMPARE(titles, (QStringList{u"3rd"_s, u"2nd"_s, u"1st"_s, u"none"_s}));
    }

    void searchLooksAtTheTextsOfThePayment_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("matches");
        // The search is trimmed and case-insensitive, and it matches part of the e-mail.
        QTest::newRow("e-mail in capitals with blanks") << u"  ANA@EXAMPLE "_s << true;
        // 99,5 matches as part of the price text 99,50, not as a number.
        QTest::newRow("digits of the price") << u"99,5"_s << true;
        QTest::newRow("title") << u"monthly"_s << true;
        QTest::newRow("sessions") << u"12 sess"_s << true;
        QTest::newRow("restricted hour") << u"08:00"_s << true;
        // The transaction type is set on the entry, but it is not among the searched texts.
        QTest::newRow("transaction type is not searched") << u"stripe"_s << false;
        // Blanks alone trim to an empty search, which matches everything.
        QTest::newRow("empty matches all") << u"   "_s << true;
    }

    void searchLooksAtTheTextsOfThePayment() {
        QFETCH(QString, search);
        QFETCH(bool, matches);
        SubscriptionPaymentEntryModel entry = payment(u"Monthly"_s, u"99,50 RON"_s, 2);
        entry.userName = u"Ana Pop"_s;
        entry.userEmail = u"ana@example.com"_s;
        entry.subscriptionSessions = u"12 sessions"_s;
        entry.subscriptionRestrictedHour = u"08:00-12:00"_s;
        entry.transactionType = u"stripe"_s;
        // preparedSearch normalises the raw text once, and its result is what matchesSearch
        // compares against.
        QCOMPARE(matchesSearch(entry, preparedSearch(search)), matches);
    }

    void pieEntriesFollowFirstAppearance() {
        // Payments are grouped by title in order of first appearance, counting repeats. Null and
        // empty titles are left out, so these five payments give two entries.
        const auto entries =
            paymentsBySubscription({payment(u"A"_s, {}), payment(u"A"_s, {}), payment(u"B"_s, {}),
                                    payment(std::nullopt, {}), payment(QString(), {})});
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0), (SubscriptionPieEntry{u"A"_s, 2, piePalette().at(0)}));
        QCOMPARE(entries.at(1), (SubscriptionPieEntry{u"B"_s, 1, piePalette().at(1)}));
        QCOMPARE(entries.at(0).color, QColor(u"#8FD3C7"_s));

        // A ninth title takes the first colour again.
        QList<SubscriptionPaymentEntryModel> nine;
        for (int index = 0; index < 9; ++index)
            nine.append(payment(u"T%1"_s.arg(index), {}));
        // Colours wrap around the palette, so the ninth title at index 8 takes the first colour
        // again.
        QCOMPARE(paymentsBySubscription(nine).at(8).color, piePalette().at(0));
    }
};

QTEST_GUILESS_MAIN(TestSalesRules)
#include "tst_sales_rules.moc"
