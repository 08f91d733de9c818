#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QtQmlIntegration>

#include "core/common_models/product_sale.h"
#include "core/common_models/subscription_payment_entry_model.h"
#include "core/design_system/charts/pie_chart_section.h"
#include "features/sales/domain/subscription_pie_entry.h"

/// The subscription payments of a month summed up: counts and amounts by card and in cash.
struct DisplaySalesSummary {
    Q_GADGET
    QML_VALUE_TYPE(displaySalesSummary)
    Q_PROPERTY(int totalCount MEMBER totalCount CONSTANT)
    Q_PROPERTY(int cardCount MEMBER cardCount CONSTANT)
    Q_PROPERTY(int cashCount MEMBER cashCount CONSTANT)
    Q_PROPERTY(double totalAmount MEMBER totalAmount CONSTANT)
    Q_PROPERTY(double cardAmount MEMBER cardAmount CONSTANT)
    Q_PROPERTY(double cashAmount MEMBER cashAmount CONSTANT)

public:
    int totalCount = 0;
    int cardCount = 0;
    int cashCount = 0;
    double totalAmount = 0;
    double cardAmount = 0;
    double cashAmount = 0;
    bool operator==(const DisplaySalesSummary &) const = default;
};

/// The point of sale's sales of a month summed up: counts and amounts by way of payment.
struct PointOfSalesSummary {
    Q_GADGET
    QML_VALUE_TYPE(pointOfSalesSummary)
    Q_PROPERTY(int totalCount MEMBER totalCount CONSTANT)
    Q_PROPERTY(int cardCount MEMBER cardCount CONSTANT)
    Q_PROPERTY(int cashCount MEMBER cashCount CONSTANT)
    Q_PROPERTY(int otherCount MEMBER otherCount CONSTANT)
    Q_PROPERTY(double totalAmount MEMBER totalAmount CONSTANT)
    Q_PROPERTY(double cardAmount MEMBER cardAmount CONSTANT)
    Q_PROPERTY(double cashAmount MEMBER cashAmount CONSTANT)
    Q_PROPERTY(double otherAmount MEMBER otherAmount CONSTANT)

public:
    int totalCount = 0;
    int cardCount = 0;
    int cashCount = 0;
    int otherCount = 0;
    double totalAmount = 0;
    double cardAmount = 0;
    double cashAmount = 0;
    double otherAmount = 0;
    bool operator==(const PointOfSalesSummary &) const = default;
};

/// One line of the top sellers: a plan or product, how often it sold, its colour by rank.
struct TopSellingEntry {
    Q_GADGET
    QML_VALUE_TYPE(topSellingEntry)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)

public:
    QString name;
    int count = 0;
    QColor color;
    bool operator==(const TopSellingEntry &) const = default;
};

/// The month's figures the sales page shows beside its lists: summaries, top sellers and the
/// sections of the pies, and the paging of the lists.
namespace sales_insights {

inline constexpr int pageSize = 10;
inline constexpr int topSellingCount = 4;

/// The preview lines of a sale's card: "2x Protein bar" per line, the first four and "..." when
/// there are more than five; the seller's id for a sale without lines.
[[nodiscard]] QStringList previewItemLabels(const ProductSale &sale);

/// A count from a reply or a sum as the views show it: 0 to the largest `int`.
[[nodiscard]] int shownCount(qint64 count);

/// `count` of `total` in percent; 0 when the total is 0.
[[nodiscard]] double sharePercentage(qint64 count, qint64 total);

/// The plans paid for most, card and cash together, best first, at most four, coloured by rank.
[[nodiscard]] QList<TopSellingEntry>
topSellingSubscriptions(const QList<SubscriptionPieEntry> &card,
                        const QList<SubscriptionPieEntry> &cash);
/// The products sold in the greatest quantity over every line of `sales`, best first, at most
/// four, coloured by rank; lines without a name are left out.
[[nodiscard]] QList<TopSellingEntry> topSellingProducts(const QList<ProductSale> &sales);

/// 5 between the sections of a pie of fewer than five, else 2.
[[nodiscard]] double pieSectionsSpace(qsizetype count);
/// The smallest value a section of a pie of five or more is drawn with.
[[nodiscard]] double pieMinimumVisualValue(qint64 totalAppearances);
/// Whether the count of a section of `percentage` in a pie of `count` sections is left out.
[[nodiscard]] bool shouldHideSectionTitle(qsizetype count, double percentage);
/// The sections of a pie of `entries` as the kit's pie draws them, with the section at
/// `touchedIndex` (-1: none) touched: values raised to stay visible, labels (the count, the
/// plan's name when touched, none when too small), colours. A single grey section labelled "0"
/// for no entries.
[[nodiscard]] QList<PieChartSection> pieSections(const QList<SubscriptionPieEntry> &entries,
                                                 int touchedIndex);

/// The pages of `count` entries: at least one.
[[nodiscard]] int pageCount(qsizetype count);
/// The page shown when `stored` is asked for: no further than the last page.
[[nodiscard]] int shownPage(int stored, qsizetype count);
/// The first and one past the last position of the shown page.
[[nodiscard]] std::pair<qsizetype, qsizetype> pageRange(int shown, qsizetype count);

} // namespace sales_insights
