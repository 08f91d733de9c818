#pragma once

#include <optional>

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/json/json_record.h"

/// One entry of a fixed table of labels and values behind a drop-down (written only).
struct ConstantItemModel : JsonRecordBase<ConstantItemModel> {
    QString entryName;
    qint64 value = 0;

    static constexpr QStringView jsonName = u"ConstantItemModel";
    static auto jsonFields() {
        using namespace Qt::StringLiterals;
        using R = ConstantItemModel;
        return std::tuple{
            jsonField(u"entryName"_s, &R::entryName),
            jsonField(u"value"_s, &R::value),
        };
    }
    bool operator==(const ConstantItemModel &) const = default;
};

/// The labels of the items, in the list's order.
[[nodiscard]] QStringList listOfEntryNames(const QList<ConstantItemModel> &items);
/// The label of the FIRST item whose value equals `value`; NotFound when none does.
[[nodiscard]] Result<QString> getEntryNameByValue(const QList<ConstantItemModel> &items,
                                                  qint64 value);
/// The value of the FIRST item whose label equals `entryName` exactly; NotFound when none does.
[[nodiscard]] Result<qint64> getValueByEntryName(const QList<ConstantItemModel> &items,
                                                 QStringView entryName);
