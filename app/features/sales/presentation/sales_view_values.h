#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

/// A subscription payment as its card on the sales page shows it.
struct SalesPaymentCard {
    Q_GADGET
    QML_VALUE_TYPE(salesPaymentCard)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString userName MEMBER userName CONSTANT)
    Q_PROPERTY(QString price MEMBER price CONSTANT)
    Q_PROPERTY(QString dayLabel MEMBER dayLabel CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(bool isCard MEMBER isCard CONSTANT)

public:
    /// "-" for an absent title, name or price.
    QString title;
    QString userName;
    QString price;
    QString dayLabel;
    /// "HH:mm".
    QString time;
    /// Paid by card ("Card" exactly); else drawn as cash.
    bool isCard = false;
    bool operator==(const SalesPaymentCard &) const = default;
};

/// One sold line in the details of a point-of-sale sale.
struct PointOfSaleLineCard {
    Q_GADGET
    QML_VALUE_TYPE(pointOfSaleLineCard)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(int quantity MEMBER quantity CONSTANT)
    Q_PROPERTY(QString lineTotal MEMBER lineTotal CONSTANT)

public:
    QString name;
    int quantity = 0;
    /// One decimal, a blank and the sale's currency.
    QString lineTotal;
    bool operator==(const PointOfSaleLineCard &) const = default;
};

/// A point-of-sale sale as its card and its details dialog show it.
struct PointOfSaleSaleCard {
    Q_GADGET
    QML_VALUE_TYPE(pointOfSaleSaleCard)
    Q_PROPERTY(QString saleId MEMBER saleId CONSTANT)
    Q_PROPERTY(QString sellerName MEMBER sellerName CONSTANT)
    Q_PROPERTY(QStringList previewLines MEMBER previewLines CONSTANT)
    Q_PROPERTY(QString total MEMBER total CONSTANT)
    Q_PROPERTY(QString dayLabel MEMBER dayLabel CONSTANT)
    Q_PROPERTY(QString time MEMBER time CONSTANT)
    Q_PROPERTY(QString paymentType MEMBER paymentType CONSTANT)
    Q_PROPERTY(QList<PointOfSaleLineCard> lines MEMBER lines CONSTANT)

public:
    QString saleId;
    QString sellerName;
    QStringList previewLines;
    /// One decimal, a blank and the currency.
    QString total;
    QString dayLabel;
    QString time;
    /// "card", "cash" or "other".
    QString paymentType;
    QList<PointOfSaleLineCard> lines;
    bool operator==(const PointOfSaleSaleCard &) const = default;
};

/// One card of the summary band: the sales total or one way of payment.
struct SalesSummaryCard {
    Q_GADGET
    QML_VALUE_TYPE(salesSummaryCard)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString amount MEMBER amount CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(QString share MEMBER share CONSTANT)

public:
    /// "total", "card", "cash" or "other".
    QString kind;
    /// One decimal, a blank and the gym's currency.
    QString amount;
    int count = 0;
    /// The count's share of all, a whole percentage ("33%"); empty for the total.
    QString share;
    bool operator==(const SalesSummaryCard &) const = default;
};

/// The month's counters of a report, 0 for each the reply leaves out. Counts reach the views as
/// `int`, a type QML knows.
struct SalesCounts {
    Q_GADGET
    QML_VALUE_TYPE(salesCounts)
    Q_PROPERTY(int total MEMBER total CONSTANT)
    Q_PROPERTY(int card MEMBER card CONSTANT)
    Q_PROPERTY(int cash MEMBER cash CONSTANT)
    Q_PROPERTY(int other MEMBER other CONSTANT)

public:
    int total = 0;
    int card = 0;
    int cash = 0;
    int other = 0;
    bool operator==(const SalesCounts &) const = default;
};
