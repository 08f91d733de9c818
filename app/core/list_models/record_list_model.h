#pragma once

#include <algorithm>

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>
#include <QStringList>

#include "core/list_models/row_difference.h"

/// A list model that tells views its row count as a property.
class CountedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit CountedListModel(QObject *parent = nullptr);

    [[nodiscard]] int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();
};

/// The rows of a list of records. `setRows` changes as little as it can (see RowDifference), so
/// a view keeps its delegates, its scroll position and its focus: a row of the same key stays
/// and changes in place, added and taken out rows are inserted and removed; rows changed in many
/// scattered places reset.
template <typename T>
class RecordListModel : public CountedListModel {
public:
    using CountedListModel::CountedListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        return roleData(m_rows.at(index.row()), role);
    }

    [[nodiscard]] const QList<T> &rows() const { return m_rows; }

    void setRows(QList<T> rows) {
        const RowDifference difference = RowDifference::byKey(keysOf(m_rows), keysOf(rows));
        if (difference.isReset()) {
            beginResetModel();
            m_rows = std::move(rows);
            endResetModel();
            return;
        }
        for (const RowRun &run : difference.runs()) {
            const auto first = static_cast<int>(run.position);
            const auto last = static_cast<int>(run.position + run.count - 1);
            if (run.isInsertion) {
                beginInsertRows({}, first, last);
                m_rows.insert(run.position, run.count, rows.at(run.first));
                std::copy_n(rows.cbegin() + run.first, run.count, m_rows.begin() + run.position);
                endInsertRows();
            } else {
                beginRemoveRows({}, first, last);
                m_rows.remove(run.position, run.count);
                endRemoveRows();
            }
        }
        const QList<qsizetype> &keptFrom = difference.keptFrom();
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (keptFrom.at(row) >= 0)
                setRow(row, rows.at(row));
        }
    }

    /// Changes one row in place; `roles` names what changed (everything when empty).
    void setRow(qsizetype row, T value, const QList<int> &roles = {}) {
        if (row < 0 || row >= m_rows.size() || m_rows.at(row) == value)
            return;
        m_rows[row] = std::move(value);
        const QModelIndex changed = index(static_cast<int>(row));
        Q_EMIT dataChanged(changed, changed, roles);
    }

protected:
    [[nodiscard]] virtual QVariant roleData(const T &row, int role) const = 0;
    /// What identifies a row across changes (a product's id).
    [[nodiscard]] virtual QString keyOf(const T &row) const = 0;

private:
    [[nodiscard]] QStringList keysOf(const QList<T> &rows) const {
        QStringList keys;
        keys.reserve(rows.size());
        for (const T &row : rows)
            keys.append(keyOf(row));
        return keys;
    }

    QList<T> m_rows;
};
