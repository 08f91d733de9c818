/*
 * Serves check-in entries to views by role and replaces them by comparing the held list with the
 * new one. Rows equal at both ends stay untouched. The differing middle is overwritten in place as
 * far as both lists reach. The rest is removed or inserted inside the begin and end calls that
 * views require.
 */
#include "core/list_models/checked_in_list_model.h"

#include <QDateTime>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// Starts from the entry's JSON fields, then overwrites dateUpdated with a date-time, or with an
// invalid QVariant when the entry has none.
QVariantMap entryMap(const CheckedInModel &entry) {
    QVariantMap map = entry.toJson().toVariantMap();
    map.insert(u"dateUpdated"_s,
               entry.dateUpdated ? QVariant(entry.dateUpdated->toQDateTime()) : QVariant());
    return map;
}

} // namespace

int CheckedInListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CheckedInListModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CheckedInModel &entry = m_entries.at(index.row());
    switch (role) {
    case NameRole:
        return entry.name.value_or(QString());
    case TimeInRole:
        return entry.time_in.value_or(QString());
    case TimeOutRole:
        return entry.time_out.value_or(QString());
    case EntryRole:
        return entryMap(entry);
    default:
        return {};
    }
}

QHash<int, QByteArray> CheckedInListModel::roleNames() const {
    return {
        {NameRole, "name"}, {TimeInRole, "timeIn"}, {TimeOutRole, "timeOut"}, {EntryRole, "entry"}};
}

void CheckedInListModel::setEntries(QList<CheckedInModel> entries) {
    const qsizetype oldSize = m_entries.size();
    const qsizetype newSize = entries.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && m_entries.at(head) == entries.at(head))
        ++head;
    qsizetype tail = 0;
    // Bounded by what the head left on both sides, so head and tail never claim the same row: with
    // old [A,B,A] and new [A], head is 1 and tail stays 0.
    while (tail < oldSize - head && tail < newSize - head &&
           m_entries.at(oldSize - 1 - tail) == entries.at(newSize - 1 - tail))
        ++tail;
    const qsizetype oldMiddle = oldSize - head - tail;
    const qsizetype newMiddle = newSize - head - tail;
    // Example: old [A,B,C,D] and new [A,X,D] give head 1 and tail 1, old middle 2 and new middle
    // 1, so row 1 becomes X and row 2 (C) is removed.
    const qsizetype changed = std::min(oldMiddle, newMiddle);

    for (qsizetype row = head; row < head + changed; ++row)
        m_entries[row] = entries.at(row);
    if (changed > 0)
        Q_EMIT dataChanged(index(int(head)), index(int(head + changed - 1)));
    if (oldMiddle > newMiddle) {
        const qsizetype first = head + changed;
        beginRemoveRows({}, int(first), int(first + oldMiddle - newMiddle - 1));
        m_entries.remove(first, oldMiddle - newMiddle);
        endRemoveRows();
    } else if (newMiddle > oldMiddle) {
        const qsizetype first = head + changed;
        beginInsertRows({}, int(first), int(first + newMiddle - oldMiddle - 1));
        // The rows before first already match the new list, so each inserted row comes from the
        // same position in it.
        for (qsizetype row = first; row < first + newMiddle - oldMiddle; ++row)
            m_entries.insert(row, entries.at(row));
        endInsertRows();
    }
    // Only removals and insertions change the size; rows overwritten in place leave count as it
    // was.
    if (oldSize != newSize)
        Q_EMIT countChanged();
}
