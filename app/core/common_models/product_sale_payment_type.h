#pragma once

#include <array>

#include <QStringView>

/// How a point-of-sale sale was paid; stored by name.
enum class ProductSalePaymentType { Card, Cash, Other };

constexpr auto jsonEnumNames(ProductSalePaymentType) {
    return std::array{QStringView(u"card"), QStringView(u"cash"), QStringView(u"other")};
}
constexpr QStringView jsonEnumTypeName(ProductSalePaymentType) {
    return u"ProductSalePaymentType";
}
