/*
 * Reads a fixed label-and-value table in both directions and lists its labels for a drop-down.
 */
#include "core/common_models/constant_item_model.h"

using namespace Qt::StringLiterals;

QStringList listOfEntryNames(const QList<ConstantItemModel> &items) {
    QStringList names;
    // Reserving the item count up front avoids regrowth while appending.
    names.reserve(items.size());
    for (const ConstantItemModel &item : items)
        names.append(item.entryName);
    return names;
}

Result<QString> getEntryNameByValue(const QList<ConstantItemModel> &items, qint64 value) {
    // A front-to-back scan: with repeated values the earlier item wins, and an empty list falls
    // through to NotFound.
    for (const ConstantItemModel &item : items) {
        if (item.value == value)
            return item.entryName;
    }
    return AppError::notFound(u"no item with the value "_s + QString::number(value));
}

Result<qint64> getValueByEntryName(const QList<ConstantItemModel> &items, QStringView entryName) {
    for (const ConstantItemModel &item : items) {
        if (item.entryName == entryName)
            return item.value;
    }
    return AppError::notFound(u"no item labelled \""_s + entryName + u"\""_s);
}
