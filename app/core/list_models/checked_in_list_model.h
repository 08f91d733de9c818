#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

#include "core/common_models/checked_in_model.h"

/// Check-in entries as a list for the views: today's panel, the access history by day and a
/// member's access history. A new list changes only the rows that differ, so a list replaced
/// every few seconds with the same entries keeps its delegates and its scroll position.
class CheckedInListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the states that list check-ins")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TimeInRole,
        TimeOutRole,
        /// The whole entry as the check-in card reads it: its JSON field names, with
        /// `dateUpdated` as a date-time (absent when the entry has none).
        EntryRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_entries.size()); }
    [[nodiscard]] const QList<CheckedInModel> &entries() const { return m_entries; }

    /// Replaces the rows: the common head and tail stay, the rows between are changed, inserted
    /// or removed.
    void setEntries(QList<CheckedInModel> entries);

Q_SIGNALS:
    void countChanged();

private:
    QList<CheckedInModel> m_entries;
};
