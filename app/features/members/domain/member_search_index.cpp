#include "features/members/domain/member_search_index.h"

#include <numeric>

#include <QStringMatcher>

MemberSearchIndex::MemberSearchIndex(const QList<MemberModel> &members) {
    qsizetype length = 0;
    for (const MemberModel &member : members)
        length += (member.name ? member.name->size() : 0) + 1;
    QString names;
    names.reserve(length);
    m_starts.reserve(members.size() + 1);
    for (const MemberModel &member : members) {
        m_starts.append(names.size());
        if (member.name)
            names += *member.name;
        names += u'\n';
    }
    m_starts.append(names.size());
    // Lower-cased at once, which takes each character on its own, as lower-casing each name
    // would. A character whose lower case is longer (U+0130) moves the names after it: then each
    // name is lower-cased on its own.
    m_names = std::move(names).toLower();
    if (!startsStayed())
        lowerEachName(members);
}

bool MemberSearchIndex::startsStayed() const {
    if (m_names.size() != m_starts.constLast())
        return false;
    for (qsizetype row = 1; row < m_starts.size(); ++row) {
        if (m_names.at(m_starts.at(row) - 1) != u'\n')
            return false;
    }
    return true;
}

void MemberSearchIndex::lowerEachName(const QList<MemberModel> &members) {
    m_names.clear();
    m_starts.clear();
    for (const MemberModel &member : members) {
        m_starts.append(m_names.size());
        if (member.name)
            m_names += member.name->toLower();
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
