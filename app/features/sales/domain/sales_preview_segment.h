#pragma once

#include <array>

#include <QStringView>

/// The part of the sales page that is shown.
enum class SalesPreviewSegment { Subscriptions, PointOfSale };

constexpr auto jsonEnumNames(SalesPreviewSegment) {
    return std::array{QStringView(u"subscriptions"), QStringView(u"pointOfSale")};
}
constexpr QStringView jsonEnumTypeName(SalesPreviewSegment) {
    return u"SalesPreviewSegment";
}
