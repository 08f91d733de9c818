/*
 * Keeps the count property current: every insertion, removal and reset of rows notifies views,
 * whichever subclass changes them.
 */
#include "core/list_models/record_list_model.h"

CountedListModel::CountedListModel(QObject *parent)
    : QAbstractListModel(parent) {
    connect(this, &QAbstractItemModel::rowsInserted, this, &CountedListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CountedListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &CountedListModel::countChanged);
}
