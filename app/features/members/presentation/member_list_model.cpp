#include "features/members/presentation/member_list_model.h"

#include <limits>

namespace {

constexpr qsizetype beyondEnd = std::numeric_limits<qsizetype>::max();

QDateTime shownDate(const std::optional<DateTime> &date, const std::function<QDateTime()> &now) {
    return date ? date->toQDateTime() : now();
}

// One step of the difference between two ascending row lists: `count` rows removed or inserted
// at `position` of the list as it stands after the earlier steps.
struct Change {
    bool isInsertion = false;
    qsizetype position = 0;
    qsizetype first = 0;
    qsizetype count = 0;
};

QList<Change> differenceOf(const QList<qsizetype> &before, const QList<qsizetype> &after,
                           int maxRuns) {
    QList<Change> changes;
    qsizetype i = 0;
    qsizetype j = 0;
    qsizetype position = 0;
    while (i < before.size() || j < after.size()) {
        const qsizetype old = i < before.size() ? before.at(i) : beyondEnd;
        const qsizetype wanted = j < after.size() ? after.at(j) : beyondEnd;
        if (old == wanted) {
            ++i;
            ++j;
            ++position;
        } else if (old < wanted) {
            const qsizetype first = i;
            while (i < before.size() && before.at(i) < wanted)
                ++i;
            changes.append({false, position, first, i - first});
        } else {
            const qsizetype first = j;
            while (j < after.size() && after.at(j) < old)
                ++j;
            changes.append({true, position, first, j - first});
            position += j - first;
        }
        if (changes.size() > maxRuns)
            return {};
    }
    return changes;
}

} // namespace

MemberListModel::MemberListModel(std::function<QDateTime()> now, QObject *parent)
    : QAbstractListModel(parent)
    , m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }) {
}

int MemberListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant MemberListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MemberModel &member = m_members.at(m_shown.at(index.row()));
    switch (role) {
    case IdRole:
        return member.id.value_or(QString());
    case NameRole:
        return member.name.value_or(QString());
    case EmailRole:
        return member.email.value_or(QString());
    case NextPaymentRole:
        return shownDate(member.subscription ? member.subscription->next_payment : std::nullopt,
                         m_now);
    case DateOfBirthRole:
        return shownDate(member.date_of_birth, m_now);
    default:
        return {};
    }
}

QHash<int, QByteArray> MemberListModel::roleNames() const {
    return {{IdRole, "memberId"},
            {NameRole, "name"},
            {EmailRole, "email"},
            {NextPaymentRole, "nextPayment"},
            {DateOfBirthRole, "dateOfBirth"}};
}

void MemberListModel::setMembers(QList<MemberModel> members) {
    MemberSearchIndex index(members);
    setMembers(std::move(members), std::move(index));
}

void MemberListModel::setMembers(QList<MemberModel> members, MemberSearchIndex index) {
    const int before = count();
    beginResetModel();
    m_members = std::move(members);
    m_index = std::move(index);
    m_shown = m_index.matches(m_query);
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

void MemberListModel::setQuery(const QString &query) {
    if (query == m_query)
        return;
    m_query = query;
    show(m_index.matches(m_query));
}

QList<MemberModel> MemberListModel::shownMembers() const {
    QList<MemberModel> shown;
    shown.reserve(m_shown.size());
    for (qsizetype row : m_shown)
        shown.append(m_members.at(row));
    return shown;
}

void MemberListModel::show(QList<qsizetype> rows) {
    const int before = count();
    const QList<Change> changes = differenceOf(m_shown, rows, maxChangeRuns);
    if (changes.isEmpty() && m_shown != rows) {
        beginResetModel();
        m_shown = std::move(rows);
        endResetModel();
    } else {
        for (const Change &change : changes) {
            const auto first = static_cast<int>(change.position);
            const auto last = static_cast<int>(change.position + change.count - 1);
            if (change.isInsertion) {
                beginInsertRows({}, first, last);
                m_shown.insert(change.position, change.count, 0);
                std::copy_n(rows.cbegin() + change.first, change.count,
                            m_shown.begin() + change.position);
                endInsertRows();
            } else {
                beginRemoveRows({}, first, last);
                m_shown.remove(change.position, change.count);
                endRemoveRows();
            }
        }
    }
    if (count() != before)
        Q_EMIT countChanged();
}
