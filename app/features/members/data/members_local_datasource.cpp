/*
 * Selects members from an in-memory list by next payment or by this year's birthday, and tallies
 * subscriptions into pie-chart slices. Each instance selection reads the clock once and passes
 * that moment to a static rule. The rule builds one Moment for the whole list, keeps each accepted
 * member's row with a microsecond key, and inKeyOrder sorts the rows by that key. membersAt then
 * copies those rows out. The birthday rule also caches midnights by month and day, and local dates
 * by timestamp, so it does fewer time-zone conversions.
 */
#include "features/members/data/members_local_datasource.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include <QHash>

#include "core/common_models/color_randomize.h"
#include "core/dates/clock.h"
#include "core/json/date_time.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcMembersLocalDatasource, "tavrix.members.MembersLocalDatasource")

namespace {

// 24 × 3,600 × 1,000,000 µs is a fixed 24 hours, so dividing by it counts whole 24-hour spans, not
// calendar days.
constexpr qint64 microsPerDay = 86'400'000'000;
constexpr qint64 birthdayWindowDays = 60;
// Truncated whole days: a payment 6.9 days ahead gives 6 and is kept, while one 7.2 days ahead
// gives 7 and is dropped.
constexpr qint64 expiringWithinDays = 6;

// Now and the bounds of today's local date, read once for a whole list.
struct Moment {
    qint64 now = 0;
    qint64 todayStart = 0;
    qint64 tomorrowStart = 0;
    QDate today;
};

// Qt gives milliseconds, so each value is multiplied by 1000 and now loses anything below a
// millisecond. Tomorrow's start comes from addDays(1).startOfDay(), not from adding 24 hours, so a
// day that gains or loses an hour still ends at the next local midnight.
Moment momentAt(const QDateTime &now) {
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    return {local.toMSecsSinceEpoch() * 1000, today.startOfDay().toMSecsSinceEpoch() * 1000,
            today.addDays(1).startOfDay().toMSecsSinceEpoch() * 1000, today};
}

// Whether `date` falls on today's date, each read in its own zone. A local date-time is on today
// exactly when it lies between today's and tomorrow's local midnights, which spares a time-zone
// conversion per member.
bool isOnToday(const DateTime &date, const Moment &moment) {
    if (date.isUtc)
        return date.date() == moment.today;
    return date.microsecondsSinceEpoch >= moment.todayStart &&
           date.microsecondsSinceEpoch < moment.tomorrowStart;
}

// The member's next payment; now when it has none.
DateTime nextPaymentOf(const MemberModel &member, const Moment &moment) {
    // The expired rule needs next strictly before now, and the fallback equals now, so it can
    // never pass that test.
    if (member.subscription && member.subscription->next_payment)
        return *member.subscription->next_payment;
    return DateTime::fromMicrosecondsSinceEpoch(moment.now);
}

struct Keyed {
    qint64 key = 0;
    qsizetype index = 0;
};

// The rows of the kept members, ordered by key; equal keys keep the register's order.
QList<qsizetype> inKeyOrder(std::vector<Keyed> &kept) {
    if (kept.size() > 1) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Keyed &a, const Keyed &b) { return a.key < b.key; });
    }
    QList<qsizetype> rows;
    rows.reserve(static_cast<qsizetype>(kept.size()));
    for (const Keyed &entry : kept)
        rows.append(entry.index);
    return rows;
}

QList<MemberModel> membersAt(const QList<MemberModel> &members, const QList<qsizetype> &rows) {
    QList<MemberModel> picked;
    picked.reserve(rows.size());
    for (const qsizetype row : rows)
        picked.append(members.at(row));
    return picked;
}

// The rows of the members whose next payment `keep` accepts, ascending by next payment.
template <typename Keep>
QList<qsizetype> selectByNextPayment(const QList<MemberModel> &members, const QDateTime &now,
                                     Keep keep) {
    // One moment for the whole pass, so every member is judged against the same now even if the
    // pass crosses midnight.
    const Moment moment = momentAt(now);
    std::vector<Keyed> kept;
    kept.reserve(static_cast<size_t>(members.size()));
    for (qsizetype i = 0; i < members.size(); ++i) {
        const DateTime next = nextPaymentOf(members.at(i), moment);
        if (keep(next, moment))
            kept.push_back({next.microsecondsSinceEpoch, i});
    }
    return inKeyOrder(kept);
}

// This year's birthdays by month and day, worked out once per list: a list of thousands of
// members has at most 366 distinct birthdays.
class BirthdayTable {
public:
    explicit BirthdayTable(const Moment &moment)
        : m_moment(moment) {}

    // The local midnight of the birthday in the current year (a day the month lacks rolls over).
    std::optional<qint64> midnightOf(int month, int day) {
        // Slot month × 32 + day. Months 1–12 and days 1–31 reach at most 12 × 32 + 31 = 415,
        // inside the 416 slots; 15 March uses 3 × 32 + 15 = 111.
        std::optional<qint64> &slot = m_midnights.at(static_cast<size_t>(month * 32 + day));
        if (!slot) {
            const auto midnight = DateTime::fromParts(false, m_moment.today.year(), month, day);
            // A date fromParts cannot build falls back to today's midnight, so that member counts
            // as having a birthday today. Every slot is filled before it is returned, which lets
            // callers dereference the result.
            slot = midnight ? midnight->microsecondsSinceEpoch : m_moment.todayStart;
        }
        return slot;
    }

private:
    Moment m_moment;
    std::array<std::optional<qint64>, 13 * 32> m_midnights{};
};

} // namespace

MembersLocalDatasource::MembersLocalDatasource(const Clock &clock)
    : LoggerMixin(lcMembersLocalDatasource())
    , m_clock(clock) {
}

// The call* selections return copies of the members. The *Rows variants return only the indices,
// for callers that keep working on the same list.
QList<MemberModel>
MembersLocalDatasource::callGetActiveSubscriptions(const QList<MemberModel> &members) const {
    return membersAt(members, activeRows(members));
}

QList<MemberModel>
MembersLocalDatasource::callGetExpiredSubscriptions(const QList<MemberModel> &members) const {
    return membersAt(members, expiredRows(members));
}

QList<MemberModel>
MembersLocalDatasource::callGetExpiringSubscriptions(const QList<MemberModel> &members) const {
    return membersAt(members, expiringRows(members));
}

QList<MemberModel>
MembersLocalDatasource::callGetNextBirthdays(const QList<MemberModel> &members) const {
    return membersAt(members, birthdayRows(members));
}

QList<qsizetype> MembersLocalDatasource::activeRows(const QList<MemberModel> &members) const {
    return activeRowsAt(members, m_clock.now());
}

QList<qsizetype> MembersLocalDatasource::expiredRows(const QList<MemberModel> &members) const {
    return expiredRowsAt(members, m_clock.now());
}

QList<qsizetype> MembersLocalDatasource::expiringRows(const QList<MemberModel> &members) const {
    return expiringRowsAt(members, m_clock.now());
}

QList<qsizetype> MembersLocalDatasource::birthdayRows(const QList<MemberModel> &members) const {
    return birthdayRowsAt(members, m_clock.now());
}

QList<MemberModel> MembersLocalDatasource::activeAt(const QList<MemberModel> &members,
                                                    const QDateTime &now) {
    return membersAt(members, activeRowsAt(members, now));
}

QList<MemberModel> MembersLocalDatasource::expiredAt(const QList<MemberModel> &members,
                                                     const QDateTime &now) {
    return membersAt(members, expiredRowsAt(members, now));
}

QList<MemberModel> MembersLocalDatasource::expiringAt(const QList<MemberModel> &members,
                                                      const QDateTime &now) {
    return membersAt(members, expiringRowsAt(members, now));
}

QList<MemberModel> MembersLocalDatasource::birthdaysAt(const QList<MemberModel> &members,
                                                       const QDateTime &now) {
    return membersAt(members, birthdayRowsAt(members, now));
}

QList<qsizetype> MembersLocalDatasource::activeRowsAt(const QList<MemberModel> &members,
                                                      const QDateTime &now) {
    // An 08:00 payment seen at 15:00 the same local day is still active, because isOnToday accepts
    // it.
    return selectByNextPayment(members, now, [](const DateTime &next, const Moment &moment) {
        return moment.now < next.microsecondsSinceEpoch || isOnToday(next, moment);
    });
}

QList<qsizetype> MembersLocalDatasource::expiredRowsAt(const QList<MemberModel> &members,
                                                       const QDateTime &now) {
    // The exact reverse of active, so a payment earlier today counts as active and never as
    // expired.
    return selectByNextPayment(members, now, [](const DateTime &next, const Moment &moment) {
        return next.microsecondsSinceEpoch < moment.now && !isOnToday(next, moment);
    });
}

QList<qsizetype> MembersLocalDatasource::expiringRowsAt(const QList<MemberModel> &members,
                                                        const QDateTime &now) {
    return selectByNextPayment(members, now, [](const DateTime &next, const Moment &moment) {
        // Integer division truncates toward zero, as the whole days are counted.
        const qint64 days = (next.microsecondsSinceEpoch - moment.now) / microsPerDay;
        // A past payment gives zero or negative days and passes this check, so the next line
        // decides. A payment earlier today gives 0 and is kept; one two days ago gives −2 and is
        // not on today, so it is dropped.
        if (days > expiringWithinDays)
            return false;
        return moment.now < next.microsecondsSinceEpoch || isOnToday(next, moment);
    });
}

QList<qsizetype> MembersLocalDatasource::birthdayRowsAt(const QList<MemberModel> &members,
                                                        const QDateTime &now) {
    const Moment moment = momentAt(now);
    BirthdayTable table(moment);
    // A local date costs a time-zone conversion: members born on the same day share one.
    QHash<qint64, QDate> localDates;
    // A UTC date-time gives its date directly. Other date-times are cached by their exact
    // timestamp, so members sharing a birth instant cost one conversion.
    const auto dateOf = [&localDates](const DateTime &dateTime) {
        if (dateTime.isUtc)
            return dateTime.date();
        auto found = localDates.constFind(dateTime.microsecondsSinceEpoch);
        if (found == localDates.cend())
            found = localDates.insert(dateTime.microsecondsSinceEpoch, dateTime.date());
        return found.value();
    };
    std::vector<Keyed> kept;
    for (qsizetype i = 0; i < members.size(); ++i) {
        const MemberModel &member = members.at(i);
        // A member without a date of birth is given today, so that member lands in the window at 0
        // days.
        const QDate born = member.date_of_birth ? dateOf(*member.date_of_birth) : moment.today;
        // An invalid date has no month and day to look up in the table, so that member is skipped.
        if (!born.isValid())
            continue;
        const auto birthday = table.midnightOf(born.month(), born.day());
        // Days are counted from today's midnight in the current year only. A birthday earlier this
        // year is negative and dropped, with no wrap into next year, so in late December an
        // early-January birthday is not reached.
        const qint64 days = (*birthday - moment.todayStart) / microsPerDay;
        if (days >= 0 && days <= birthdayWindowDays)
            kept.push_back({*birthday, i});
    }
    return inKeyOrder(kept);
}

QList<SubscriptionMiniModel>
MembersLocalDatasource::callGetActiveUsersGymModels(const QList<MemberModel> &members) const {
    QList<SubscriptionMiniModel> subscriptions;
    subscriptions.reserve(members.size());
    for (const MemberModel &member : members)
        subscriptions.append(member.subscription.value_or(SubscriptionMiniModel{}));
    return subscriptions;
}

QList<SubscriptionMiniModel>
MembersLocalDatasource::subscriptionsAt(const QList<MemberModel> &members,
                                        const QList<qsizetype> &rows) const {
    QList<SubscriptionMiniModel> subscriptions;
    subscriptions.reserve(rows.size());
    for (const qsizetype row : rows)
        subscriptions.append(members.at(row).subscription.value_or(SubscriptionMiniModel{}));
    return subscriptions;
}

QList<PieChartStatisticsModel> MembersLocalDatasource::collectActiveMembersStatistics(
    const QList<SubscriptionMiniModel> &subscriptions) const {
    QList<PieChartStatisticsModel> slices;
    // Maps each title to its slice's index, so slices stay in first-seen order and each
    // subscription costs one lookup.
    QHash<QString, qsizetype> positions;
    for (const SubscriptionMiniModel &subscription : subscriptions) {
        const QString title = subscription.subscriptionTypeName.value_or(QString());
        auto position = positions.constFind(title);
        if (position == positions.cend()) {
            position = positions.insert(title, slices.size());
            PieChartStatisticsModel slice;
            slice.title = title;
            slices.append(slice);
        }
        ++slices[*position].numberOfAppearances;
    }
    // With no subscriptions there are no slices, so the division below never runs on a zero total.
    const auto total = static_cast<double>(subscriptions.size());
    for (PieChartStatisticsModel &slice : slices) {
        // With 3 subscriptions, 2 of type A and 1 untitled, A gets 2 / 3 × 100 ≈ 66.7 and the
        // untitled slice ≈ 33.3.
        slice.percentage = static_cast<double>(slice.numberOfAppearances) / total * 100;
        // A colour is drawn from the shared ColorRandomize instance for every slice on every call;
        // nothing here ties a colour to a title.
        slice.colorHex = ColorRandomize::instance().randomColorHex();
    }
    // Stable, so slices with equal shares keep first-seen order.
    std::stable_sort(slices.begin(), slices.end(),
                     [](const PieChartStatisticsModel &a, const PieChartStatisticsModel &b) {
                         return a.percentage > b.percentage;
                     });
    return slices;
}
