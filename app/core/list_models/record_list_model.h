#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlEngine>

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

/// The rows of a list of records. `setRows` changes as little as it can, so a view keeps its
/// delegates, its scroll position and its focus: rows of the same keys in the same order are
/// changed in place, one row added or taken out is inserted or removed, anything else resets.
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
        if (sameKeys(m_rows, rows)) {
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (rows.at(i) == m_rows.at(i))
                    continue;
                m_rows[i] = rows.at(i);
                const QModelIndex changed = index(static_cast<int>(i));
                Q_EMIT dataChanged(changed, changed);
            }
            return;
        }
        if (const qsizetype added = extraRow(rows, m_rows); added >= 0) {
            beginInsertRows({}, static_cast<int>(added), static_cast<int>(added));
            m_rows.insert(added, rows.at(added));
            endInsertRows();
            setRows(std::move(rows)); // the others may have changed too
            return;
        }
        if (const qsizetype removed = extraRow(m_rows, rows); removed >= 0) {
            beginRemoveRows({}, static_cast<int>(removed), static_cast<int>(removed));
            m_rows.removeAt(removed);
            endRemoveRows();
            setRows(std::move(rows));
            return;
        }
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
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
    [[nodiscard]] bool sameKeys(const QList<T> &a, const QList<T> &b) const {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (keyOf(a.at(i)) != keyOf(b.at(i)))
                return false;
        }
        return true;
    }

    /// The index of the one row of `longer` that `shorter` lacks, the others being in the same
    /// order; -1 when the two differ otherwise.
    [[nodiscard]] qsizetype extraRow(const QList<T> &longer, const QList<T> &shorter) const {
        if (longer.size() != shorter.size() + 1)
            return -1;
        qsizetype skipped = -1;
        for (qsizetype i = 0, j = 0; i < longer.size(); ++i) {
            if (j < shorter.size() && keyOf(longer.at(i)) == keyOf(shorter.at(j))) {
                ++j;
                continue;
            }
            if (skipped >= 0)
                return -1;
            skipped = i;
        }
        return skipped;
    }

    QList<T> m_rows;
};
