#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// One step that turns a model's rows into new ones: `count` rows removed or inserted at
/// `position` of the rows as they stand after the earlier steps. `first` is the first of them
/// among the old rows (a removal) or the new rows (an insertion).
struct RowRun {
    bool isInsertion = false;
    qsizetype position = 0;
    qsizetype first = 0;
    qsizetype count = 0;

    bool operator==(const RowRun &) const = default;
};

/// How a list model goes from its rows to new ones while keeping as many rows as it can, so a
/// view keeps their delegates, its scroll position and its focus. Told in the order a model
/// tells its views: the removals and insertions (`runs`), after which the rows stand in the new
/// order, each kept row still holding its old value; then the kept rows whose value changed.
///
/// When the rows differ in more separate places than `maxRuns`, or cannot be matched one to one
/// (the same key twice), the difference is a reset: replacing everything costs a view less.
/// Rows matched by key also reset when fewer rows stay than come and go (another month, a
/// filter that keeps a few): the view then shows the new list from its start.
class RowDifference {
public:
    /// More separate runs of removed or inserted rows than this and the rows are reset instead.
    static constexpr int defaultMaxRuns = 32;

    /// Between two lists of rows named by their keys (a member's id): a row stays when its key
    /// does, even if other rows moved around it; rows whose order changed are taken out and put
    /// back where they now stand.
    static RowDifference byKey(const QStringList &before, const QStringList &after,
                               int maxRuns = defaultMaxRuns);
    /// Between two ascending lists of row numbers of one larger list (the rows a search shows):
    /// equal numbers are the same row.
    static RowDifference ofAscending(const QList<qsizetype> &before, const QList<qsizetype> &after,
                                     int maxRuns = defaultMaxRuns);

    [[nodiscard]] bool isReset() const { return m_isReset; }
    [[nodiscard]] bool isEmpty() const { return !m_isReset && m_runs.isEmpty(); }
    [[nodiscard]] const QList<RowRun> &runs() const { return m_runs; }
    /// For each new row, the old row it keeps; -1 for an inserted one. Empty for a reset.
    [[nodiscard]] const QList<qsizetype> &keptFrom() const { return m_keptFrom; }

private:
    /// `keptFrom` has one entry per new row, the kept old rows ascending.
    RowDifference(QList<qsizetype> keptFrom, qsizetype beforeSize, int maxRuns);
    RowDifference() = default;

    bool m_isReset = true;
    QList<RowRun> m_runs;
    QList<qsizetype> m_keptFrom;
};
