// UI-thread time of one recomputation of the sales page for a month of 10,000 subscription
// payments and 10,000 point-of-sale sales: a keystroke in the payments' search and a change of
// the sales' payment-type filter each recompute the list's page, the days, the summaries, the
// pies and the top sellers. Printed against one plain pass over the month's payments (the
// baseline, measured in the same run) and against the goal of 16 ms, one frame.

#include <algorithm>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTextStream>

#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/gym_document_datasource.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/interface_language.h"
#include "features/sales/domain/sales_repository.h"
#include "features/sales/presentation/sales_controller.h"
#include "task_result.h"

using namespace Qt::StringLiterals;

namespace {

// Used for both the payments and the sales. The payments alternate between card and cash, so each
// list holds 5,000, which is the count checked after loading.
constexpr int entryCount = 10'000;
// medianMs sorts the 40 times and reports the one at index 20, the 21st smallest.
constexpr int rounds = 40;
constexpr double goalMs = 16.0;

/// The month as the backend would send it, served from memory so that only the page's own
/// work is timed.
class MonthRepository : public SalesRepository {
public:
    MonthRepository() {
        const QStringList plans{u"Monthly"_s, u"Student"_s,  u"Morning"_s, u"10 Sessions"_s,
                                u"Yoga"_s,    u"Day Pass"_s, u"Weekend"_s, u"Family"_s};
        const QDateTime start(QDate(2025, 3, 1), QTime(6, 0));
        // Payment i is stamped 251 s after 06:00 on 1 March and sale i 257 s after it. The last
        // sale, 9,999 × 257 s ≈ 29.7 days later, still falls on 30 March, so every entry lies in
        // the one month served.
        for (int i = 0; i < entryCount; ++i) {
            SubscriptionPaymentEntryModel payment;
            payment.userName = u"Member number %1"_s.arg(i);
            payment.userEmail = u"member%1@example.com"_s.arg(i);
            payment.subscriptionTitle = plans[i % plans.size()];
            // Every third payment has a comma-decimal price, so both price forms occur in the
            // data.
            payment.subscriptionPrice = i % 3 == 0 ? u"99,50 RON"_s : u"150 RON"_s;
            payment.subscriptionSessions = QString::number(i % 12);
            payment.dateOfPayment = DateTime::fromQDateTime(start.addSecs(i * 251));
            payment.transactionType = i % 2 == 0 ? u"Card"_s : u"Cash"_s;
            (i % 2 == 0 ? m_subscriptions.card : m_subscriptions.cash).append(payment);

            ProductSale sale;
            sale.saleId = u"sale-%1"_s.arg(i);
            sale.createdAt = DateTime::fromQDateTime(start.addSecs(i * 257));
            // The same remainder i % 3 that picks the payment type also picks the card, cash or
            // other list further down, so a sale's type and its list always agree.
            sale.paymentType = ProductSalePaymentType(i % 3);
            sale.currency = u"RON"_s;
            sale.soldByAdminName = u"Andrei"_s;
            // A sale has i % 3 + 1 lines, and line l has quantity l + 1. For example, i = 5 gives
            // products 5, 6 and 7, with quantities 1, 2 and 3, totals 9.5, 19 and 28.5, and a sale
            // total of 57.
            for (int line = 0; line <= i % 3; ++line) {
                ProductSaleItem item;
                item.name = u"Product %1"_s.arg((i + line) % 40);
                item.quantity = 1 + line;
                item.lineTotal = 9.5 * item.quantity;
                sale.total += item.lineTotal;
                sale.items.append(item);
            }
            (i % 3 == 0 ? m_sales.card : i % 3 == 1 ? m_sales.cash : m_sales.other).append(sale);
        }
        // Both responses offer and name only the month "3_2025", which holds the fixed clock's
        // date.
        m_subscriptions.availableMonths = m_sales.availableMonths = {u"3_2025"_s};
        m_subscriptions.monthKey = m_sales.monthKey = u"3_2025"_s;
    }

    // Both arguments are ignored, so every load returns the same month.
    QCoro::Task<Result<GetSubscriptionsSalesResponse>> getSubscriptionsSales(QString,
                                                                             QString) override {
        co_return m_subscriptions;
    }
    QCoro::Task<Result<GetPointOfSalesResponse>> getPointOfSales(QString, QString) override {
        co_return m_sales;
    }

    GetSubscriptionsSalesResponse m_subscriptions;
    GetPointOfSalesResponse m_sales;
};

template <typename Step>
double medianMs(Step step) {
    // Each round gets its index, so a step can vary its input from one round to the next.
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        step(round);
        // Nanoseconds divided by 1e6 give milliseconds with their fraction.
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

/// An administrator of "Bench" whose entry there blocks nothing.
AdminModel unrestrictedAdmin() {
    // Every block flag is set to false, so no restriction applies to the Bench entry.
    QJsonObject entry{{u"code"_s, 1}, {u"gymImagePath"_s, u""_s}, {u"name"_s, u"Bench"_s}};
    for (const char *flag : {"blockAccessMembersList", "blockAddMember", "blockCheckInView",
                             "blockPostDetailsAndSubscriptions", "blockPostNews", "blockSales",
                             "blockSendEmail", "blockSessionAdjustment", "blockStatistics"})
        entry.insert(QString::fromLatin1(flag), false);
    AdminModel admin;
    admin.user_ID = u"bench"_s;
    admin.current_gym = u"Bench"_s;
    admin.gym_subscriptions = QList{entry};
    return admin;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    // 20 March 2025 at noon lies inside the month the repository serves.
    FixedClock clock(QDateTime(QDate(2025, 3, 20), QTime(12, 0)));
    TransformDateController dates(clock);
    MonthRepository repository;
    // Nobody signed in: no gym document is followed.
    UserController users;
    GymDocumentDatasource documents(nullptr);
    CurrentGym currentGym(users, documents);
    // The restrictions are read from an administrator of their own, whose entry blocks nothing.
    UserController unrestricted;
    unrestricted.setAdmin(unrestrictedAdmin());
    const AdminRestrictionController restrictions(unrestricted);
    ServiceRegistry services;
    InterfaceLanguage language(services);
    SalesController controller(SalesController::Parts{.repository = repository,
                                                      .dates = dates,
                                                      .clock = clock,
                                                      .currentGym = currentGym,
                                                      .users = users,
                                                      .restrictions = restrictions,
                                                      .language = language},
                               std::make_unique<SalesState>());
    // Both loads finish before anything is timed, so the timings below cover only recomputation.
    taskResult([&]() -> QCoro::Task<bool> {
        co_await controller.subscriptionsInitState();
        co_await controller.pointOfSalesInitState();
        co_return true;
    }());
    // The card list holds the even-indexed payments, 5,000 of them. Any other count means the
    // state was not filled, and the run ends with 1.
    if (controller.state()->subscriptionsResponse()->card.size() != entryCount / 2) {
        out << "the month did not load\n";
        return 1;
    }

    // Baseline: one pass over the month's payments, lower-casing each member's name.
    const auto &payments = repository.m_subscriptions.card;
    int found = 0;
    // Each round lower-cases all 10,000 names and searches them for the round's number. Adding to
    // found keeps the pass's result in use.
    const double baseline = medianMs([&](int round) {
        const QString wanted = QString::number(round);
        for (const auto *list : {&payments, &std::as_const(repository.m_subscriptions.cash)}) {
            for (const auto &payment : *list)
                found += payment.userName->toLower().contains(wanted) ? 1 : 0;
        }
    });

    // The 40 rounds cycle through these six queries, so consecutive calls always get a different
    // query.
    const QStringList typed{u"m"_s, u"me"_s, u"mem"_s, u"memb"_s, u"member 1"_s, u"99"_s};
    const double keystroke = medianMs([&](int round) {
        controller.onUpdateDisplaySalesSearchQuery(typed[round % typed.size()]);
    });
    // round % 4 steps through the filter values 0 to 3, so each call changes the filter from the
    // previous one.
    const double filter =
        medianMs([&](int round) { controller.onUpdatePointOfSaleDisplayTypeFilter(round % 4); });

    out << "bench_sales: a month of " << entryCount << " payments and " << entryCount
        << " sales (median of " << rounds << " runs)\n";
    // found % 2 is printed so the baseline's counting cannot be dropped as unused work.
    out << "  baseline, one pass over the payments: " << baseline << " ms (" << found % 2 << ")\n";
    for (const auto &[name, ms] : {std::pair{"search keystroke (subscriptions)", keystroke},
                                   std::pair{"payment-type filter (point of sale)", filter}}) {
        // A ratio of 2 means the step took twice the plain pass. "met" is printed when the median
        // is at most 16 ms.
        out << "  " << name << ": " << ms << " ms, " << ms / baseline
            << " x baseline, goal <= " << goalMs << " ms: " << (ms <= goalMs ? "met" : "NOT met")
            << "\n";
    }
    return 0;
}
