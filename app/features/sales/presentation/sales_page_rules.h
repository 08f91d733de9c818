#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlEngine>

/// The sales page's layout maths and the colours that carry a meaning there, for the views.
class SalesPageRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor amountColor READ amountColor CONSTANT)
    Q_PROPERTY(QColor sectionTitleColor READ sectionTitleColor CONSTANT)
    Q_PROPERTY(QColor pointOfSaleSegmentStart READ pointOfSaleSegmentStart CONSTANT)
    Q_PROPERTY(QColor pointOfSaleSegmentEnd READ pointOfSaleSegmentEnd CONSTANT)
    Q_PROPERTY(QList<QColor> subscriptionsTotalGradient READ subscriptionsTotalGradient CONSTANT)
    Q_PROPERTY(QList<QColor> pointOfSaleTotalGradient READ pointOfSaleTotalGradient CONSTANT)

public:
    explicit SalesPageRules(QObject *parent = nullptr);

    /// The insight panel's width for the width `available` to the two panels: 0.3 of it less
    /// the margins, within 300 to 420.
    Q_INVOKABLE [[nodiscard]] static double insightWidth(double available);
    /// The width of the two panels together: no wider than the list's 1156 and the insights.
    Q_INVOKABLE [[nodiscard]] static double contentWidth(double available);
    /// Side by side from 900 logical pixels (less the margins), else one under the other.
    Q_INVOKABLE [[nodiscard]] static bool isSideBySide(double available);
    /// The width of one summary card: a third of the band from 400 up, at most 500.
    Q_INVOKABLE [[nodiscard]] static double summaryCardWidth(double available);
    /// Two columns of entry cards from 616 logical pixels, else one.
    Q_INVOKABLE [[nodiscard]] static int listColumns(double available);

    /// The sentence on the best seller as one styled text: `name` and `count` bold in the amount
    /// colour, the two texts between and after them in the text's own colour. One text, so that
    /// where it wraps the blank stays at the end of a line instead of opening the next one. The
    /// name comes from the data and is escaped.
    Q_INVOKABLE [[nodiscard]] static QString leadingSentence(const QString &name, int count,
                                                             const QString &isLeadingWith,
                                                             const QString &salesThisMonth);

    [[nodiscard]] static QColor amountColor() { return {0x14, 0xB8, 0xA6}; }
    [[nodiscard]] static QColor sectionTitleColor() { return {0x27, 0x34, 0x33}; }
    [[nodiscard]] static QColor pointOfSaleSegmentStart() { return {0xFF, 0x69, 0x00}; }
    [[nodiscard]] static QColor pointOfSaleSegmentEnd() { return {0xFE, 0x9A, 0x00}; }
    /// Stops at 0, 0.55 and 1.
    [[nodiscard]] static QList<QColor> subscriptionsTotalGradient();
    [[nodiscard]] static QList<QColor> pointOfSaleTotalGradient();
};
