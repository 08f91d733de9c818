/*
 * Prepares the member register off the UI thread. fromRows builds the search index on a pooled
 * thread while computeMembersStatistics runs on the calling thread. computeMembersStatistics
 * itself puts three row lists on pooled threads and works out the active members meanwhile.
 * prepareRegisterChange moves the members, index and statistics into RegisterChange::from together
 * with the lists the views show. Every pooled task captures the member list and the repository by
 * reference, so each result is taken before its function returns or the list is moved.
 */
#include "features/members/presentation/prepared_register.h"

#include <QSet>
#include <QtConcurrentRun>

#include "features/members/domain/members_local_repository.h"

namespace {

// Walks `rows` in order and keeps each trimmed email once, at its first appearance, skipping
// blanks. For example, emails " a@x ", "" and "a@x" give just ["a@x"]. Each row must index into
// `members`.
QStringList distinctEmails(const QList<MemberModel> &members, const QList<qsizetype> &rows) {
    QStringList emails;
    QSet<QString> seen;
    for (const qsizetype row : rows) {
        const QString email = members.at(row).email.value_or(QString()).trimmed();
        if (email.isEmpty() || seen.contains(email))
            continue;
        seen.insert(email);
        emails.append(email);
    }
    return emails;
}

} // namespace

MembersStatistics computeMembersStatistics(const QList<MemberModel> &members,
                                           const MembersLocalRepository &rules) {
    // The lists are independent of each other: three on pooled threads while this one works
    // out the active members and what follows from them. A list still waiting for a thread
    // when it is asked for is worked out by the thread that asks.
    QFuture<QList<qsizetype>> birthdays =
        QtConcurrent::run([&members, &rules] { return rules.birthdayRows(members); });
    // These lambdas hold references to the caller's list and repository, which stay valid only
    // because every future is taken below before this function returns.
    QFuture<QList<qsizetype>> expiring =
        QtConcurrent::run([&members, &rules] { return rules.expiringRows(members); });
    QFuture<QList<qsizetype>> expired =
        QtConcurrent::run([&members, &rules] { return rules.expiredRows(members); });
    MembersStatistics statistics;
    // Shared with the register, not copied.
    statistics.members = members;
    statistics.activeRows = rules.activeRows(members);
    statistics.activeMemberSubscriptions = rules.subscriptionsAt(members, statistics.activeRows);
    statistics.pieChartStatistics =
        rules.collectActiveMembersStatistics(statistics.activeMemberSubscriptions);
    // takeResult blocks until that list is ready, so nothing after this reads a half-built list.
    statistics.birthdayRows = birthdays.takeResult();
    statistics.expiringRows = expiring.takeResult();
    statistics.expiredRows = expired.takeResult();
    // Must come after the expired rows are taken, since the inactive emails are read from exactly
    // those rows.
    statistics.inactiveEmails = distinctEmails(members, statistics.expiredRows);
    return statistics;
}

// Keeps the order of `rows` and repeats a member whose row appears twice; every row must lie
// within `members`.
QList<MemberModel> MembersStatistics::membersAt(const QList<qsizetype> &rows) const {
    QList<MemberModel> picked;
    picked.reserve(rows.size());
    for (const qsizetype row : rows)
        picked.append(members.at(row));
    return picked;
}

PreparedRegister PreparedRegister::fromRows(QList<MemberModel> members,
                                            const MembersLocalRepository &rules) {
    PreparedRegister prepared;
    // The search index beside the statistics.
    QFuture<MemberSearchIndex> index =
        QtConcurrent::run([&members] { return MemberSearchIndex(members); });
    prepared.statistics = computeMembersStatistics(members, rules);
    // The index task reads `members` by reference, so its result is taken before the list is moved
    // out on the next line.
    prepared.index = index.takeResult();
    prepared.members = std::move(members);
    return prepared;
}

RegisterChange prepareRegisterChange(QList<MemberModel> rows, const MembersLocalRepository &rules,
                                     const ShownLists &shown) {
    PreparedRegister prepared = PreparedRegister::fromRows(std::move(rows), rules);
    return RegisterChange::from(shown, std::move(prepared.members), std::move(prepared.index),
                                std::move(prepared.statistics));
}
