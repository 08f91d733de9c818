#pragma once

// What a view holds of a list model, kept up to date from the model's signals alone, as a view
// does: one entry per row with the text of one role, read when the row came or was last told
// changed, and the number of the delegate a view would have made for it.

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

class ModelReplica {
public:
    ModelReplica(QAbstractItemModel &model, int role)
        : m_model(model)
        , m_role(role) {
        readAll();
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 m_rows.insert(row, {textAt(row), m_made++});
                             m_inserted += last - first + 1;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex &, int first, int last) {
                             m_rows.remove(first, last - first + 1);
                             m_removed += last - first + 1;
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                         [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                             for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                                 m_rows[row].text = textAt(row);
                                 ++m_changed;
                             }
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] {
            readAll();
            ++m_resets;
        });
    }

    [[nodiscard]] QStringList texts() const {
        QStringList texts;
        for (const Row &row : m_rows)
            texts.append(row.text);
        return texts;
    }
    /// The delegate of each row, numbered in the order they were made.
    [[nodiscard]] QList<int> delegates() const {
        QList<int> delegates;
        for (const Row &row : m_rows)
            delegates.append(row.delegate);
        return delegates;
    }
    /// Delegates made so far (the first rows' included).
    [[nodiscard]] int made() const { return m_made; }
    [[nodiscard]] int inserted() const { return m_inserted; }
    [[nodiscard]] int removed() const { return m_removed; }
    /// Rows told changed in place.
    [[nodiscard]] int changed() const { return m_changed; }
    [[nodiscard]] int resets() const { return m_resets; }

private:
    struct Row {
        QString text;
        int delegate = 0;
    };

    [[nodiscard]] QString textAt(int row) const {
        return m_model.data(m_model.index(row, 0), m_role).toString();
    }

    void readAll() {
        m_rows.clear();
        for (int row = 0; row < m_model.rowCount(); ++row)
            m_rows.append({textAt(row), m_made++});
    }

    QAbstractItemModel &m_model;
    int m_role;
    QList<Row> m_rows;
    int m_made = 0;
    int m_inserted = 0;
    int m_removed = 0;
    int m_changed = 0;
    int m_resets = 0;
};
