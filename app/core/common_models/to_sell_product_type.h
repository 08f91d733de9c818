#pragma once

#include <array>

#include <QStringView>

/// What the point of sale sells in a line: a subscription plan or an inventory product; stored
/// by name.
enum class ToSellProductType { Subscription, Product };

constexpr auto jsonEnumNames(ToSellProductType) {
    return std::array{QStringView(u"subscription"), QStringView(u"product")};
}
constexpr QStringView jsonEnumTypeName(ToSellProductType) {
    return u"ToSellProductType";
}
