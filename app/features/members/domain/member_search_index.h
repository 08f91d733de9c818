#pragma once

#include <QList>
#include <QString>

#include "core/common_models/member_model.h"

/// The names of a member list lower-cased once, for the register's search: every name (empty
/// for a member without one) followed by a line break, in one text, with where each row begins.
/// A search then scans one text instead of lower-casing every name at every keystroke.
///
/// A plain value: built anywhere (off the UI thread for a large list), copied cheaply.
class MemberSearchIndex {
public:
    MemberSearchIndex() = default;
    explicit MemberSearchIndex(const QList<MemberModel> &members);

    [[nodiscard]] qsizetype size() const { return m_starts.isEmpty() ? 0 : m_starts.size() - 1; }

    /// The rows, ascending, whose lower-cased name contains the lower-cased `query`; every row
    /// for an empty query. The query is neither trimmed nor otherwise changed.
    [[nodiscard]] QList<qsizetype> matches(const QString &query) const;

private:
    /// Whether every name still starts where it did before lower-casing.
    [[nodiscard]] bool startsStayed() const;
    void lowerEachName(const QList<MemberModel> &members);

    QString m_names;
    // m_starts[i] is where row i's name begins; one more entry marks the end.
    QList<qsizetype> m_starts;
};
