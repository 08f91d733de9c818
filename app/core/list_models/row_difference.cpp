#include "core/list_models/row_difference.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QHash>

namespace {

using RowPair = std::pair<qsizetype, qsizetype>;

/// The longest run of `pairs` (old row, new row), taken in their order, whose new rows ascend:
/// the rows that can stay while the others move around them.
QList<RowPair> longestAscending(const QList<RowPair> &pairs) {
    // tails[l]: the pair ending the best run of length l + 1 found so far (its new row lowest).
    QList<qsizetype> tails;
    QList<qsizetype> previous(pairs.size(), -1);
    for (qsizetype k = 0; k < pairs.size(); ++k) {
        const auto at = std::lower_bound(
            tails.begin(), tails.end(), pairs.at(k).second,
            [&pairs](qsizetype pair, qsizetype newRow) { return pairs.at(pair).second < newRow; });
        if (at != tails.begin())
            previous[k] = *(at - 1);
        if (at == tails.end())
            tails.append(k);
        else
            *at = k;
    }
    QList<RowPair> kept(tails.size());
    for (qsizetype k = tails.isEmpty() ? -1 : tails.last(), at = tails.size() - 1; k >= 0;
         k = previous.at(k), --at)
        kept[at] = pairs.at(k);
    return kept;
}

} // namespace

RowDifference RowDifference::byKey(const QStringList &before, const QStringList &after,
                                   int maxRuns) {
    const qsizetype oldSize = before.size();
    const qsizetype newSize = after.size();
    // The common case by far: the same rows with a few changed in one place. The equal ends are
    // matched where they stand, without a table.
    qsizetype head = 0;
    while (head < oldSize && head < newSize && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           before.at(oldSize - 1 - tail) == after.at(newSize - 1 - tail))
        ++tail;
    QList<qsizetype> keptFrom(newSize, -1);
    for (qsizetype row = 0; row < head; ++row)
        keptFrom[row] = row;
    for (qsizetype row = 0; row < tail; ++row)
        keptFrom[newSize - 1 - row] = oldSize - 1 - row;

    // Between them, rows are matched by key; a key met twice cannot say which row is which.
    QHash<QString, qsizetype> newRowOf;
    newRowOf.reserve(newSize - head - tail);
    for (qsizetype row = head; row < newSize - tail; ++row) {
        if (newRowOf.contains(after.at(row)))
            return {};
        newRowOf.insert(after.at(row), row);
    }
    QList<RowPair> matched;
    for (qsizetype row = head; row < oldSize - tail; ++row) {
        const auto found = newRowOf.find(before.at(row));
        if (found == newRowOf.end())
            continue;
        if (found.value() < 0)
            return {};
        matched.append({row, found.value()});
        found.value() = -1;
    }
    const QList<RowPair> kept = longestAscending(matched);
    // Fewer rows staying than coming and going: the list is another, shown from its start.
    const qsizetype staying = head + tail + kept.size();
    if (staying < (oldSize - staying) + (newSize - staying))
        return {};
    for (const auto &[oldRow, newRow] : kept)
        keptFrom[newRow] = oldRow;
    return {std::move(keptFrom), oldSize, maxRuns};
}

RowDifference RowDifference::ofAscending(const QList<qsizetype> &before,
                                         const QList<qsizetype> &after, int maxRuns) {
    // One walk over both that stops as soon as the runs are too many: a search that scatters
    // its rows over a long list resets without reading it to the end.
    constexpr qsizetype beyondEnd = std::numeric_limits<qsizetype>::max();
    RowDifference difference;
    difference.m_keptFrom = QList<qsizetype>(after.size(), -1);
    qsizetype oldRow = 0;
    qsizetype newRow = 0;
    qsizetype position = 0;
    while (oldRow < before.size() || newRow < after.size()) {
        const qsizetype old = oldRow < before.size() ? before.at(oldRow) : beyondEnd;
        const qsizetype wanted = newRow < after.size() ? after.at(newRow) : beyondEnd;
        if (old == wanted) {
            difference.m_keptFrom[newRow++] = oldRow++;
            ++position;
            continue;
        }
        if (old < wanted) {
            const qsizetype first = oldRow;
            while (oldRow < before.size() && before.at(oldRow) < wanted)
                ++oldRow;
            difference.m_runs.append({false, position, first, oldRow - first});
        } else {
            const qsizetype first = newRow;
            while (newRow < after.size() && after.at(newRow) < old)
                ++newRow;
            difference.m_runs.append({true, position, first, newRow - first});
            position += newRow - first;
        }
        if (difference.m_runs.size() > maxRuns)
            return {};
    }
    difference.m_isReset = false;
    return difference;
}

RowDifference::RowDifference(QList<qsizetype> keptFrom, qsizetype beforeSize, int maxRuns) {
    const qsizetype newSize = keptFrom.size();
    qsizetype position = 0;
    qsizetype nextOld = 0;
    // Each kept row, and the end, closes a gap: the old rows before it go, the new ones come.
    for (qsizetype newRow = 0; newRow <= newSize;) {
        qsizetype kept = newRow;
        while (kept < newSize && keptFrom.at(kept) < 0)
            ++kept;
        const qsizetype oldRow = kept < newSize ? keptFrom.at(kept) : beforeSize;
        if (oldRow > nextOld)
            m_runs.append({false, position, nextOld, oldRow - nextOld});
        if (kept > newRow) {
            m_runs.append({true, position, newRow, kept - newRow});
            position += kept - newRow;
        }
        if (m_runs.size() > maxRuns) {
            m_runs.clear();
            return;
        }
        ++position;
        nextOld = oldRow + 1;
        newRow = kept + 1;
    }
    m_isReset = false;
    m_keptFrom = std::move(keptFrom);
}
