/*
 * A payment-type filter with JSON names; `jsonEnumNames` lists the lowercase names in the enum's
 * declaration order, one for each value.
 */
#pragma once

#include <array>

#include <QStringView>

/// The payment-type filter of the sales lists.
enum class DisplaySalesFilter { All, Card, Cash, Other };

constexpr auto jsonEnumNames(DisplaySalesFilter) {
    return std::array{QStringView(u"all"), QStringView(u"card"), QStringView(u"cash"),
                      QStringView(u"other")};
}
constexpr QStringView jsonEnumTypeName(DisplaySalesFilter) {
    return u"DisplaySalesFilter";
}
