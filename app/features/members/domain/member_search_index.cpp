#include "features/members/domain/member_search_index.h"

#include <numeric>

#include <QStringMatcher>

MemberSearchIndex::MemberSearchIndex(const QList<MemberModel> &members) {
    QList<QString> folded;
    folded.reserve(members.size());
    qsizetype length = 0;
    for (const MemberModel &member : members) {
        folded.append(member.name ? member.name->toLower() : QString());
        length += folded.constLast().size() + 1;
    }
    m_names.reserve(length);
    m_starts.reserve(members.size() + 1);
    for (const QString &name : std::as_const(folded)) {
        m_starts.append(m_names.size());
        m_names += name;
        m_names += u'\n';
    }
    m_starts.append(m_names.size());
}

QList<qsizetype> MemberSearchIndex::matches(const QString &query) const {
    QList<qsizetype> rows;
    if (query.isEmpty()) {
        rows.resize(size());
        std::iota(rows.begin(), rows.end(), qsizetype(0));
        return rows;
    }
    const QString folded = query.toLower();
    const QStringMatcher matcher(folded, Qt::CaseSensitive);
    qsizetype row = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = matcher.indexIn(m_names, from);
        if (at < 0)
            break;
        // Hits come in increasing order, so the row only ever moves forward.
        while (m_starts.at(row + 1) <= at)
            ++row;
        const qsizetype nameEnd = m_starts.at(row + 1) - 1;
        if (at + folded.size() <= nameEnd) {
            rows.append(row);
            from = m_starts.at(row + 1);
        } else {
            // The hit runs on into the next name: not a match of this one.
            from = at + 1;
        }
    }
    return rows;
}
