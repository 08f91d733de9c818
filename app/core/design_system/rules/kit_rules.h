#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration>

/// The kit's pure layout rules, for the QML controls.
class KitRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit KitRules(QObject *parent = nullptr);

    /// Page numbers for the pagination row, 0 standing for a gap.
    Q_INVOKABLE [[nodiscard]] QVariantList paginationEntries(int current, int total) const;
    /// {x, y} of the screen region of a centre point in a window.
    Q_INVOKABLE [[nodiscard]] QPointF screenRegion(QPointF centre, QSizeF window) const;
    /// Top-left corner of the options menu for a button and a region from `screenRegion`.
    Q_INVOKABLE [[nodiscard]] QPointF menuPosition(QRectF button, QSizeF menu,
                                                   QPointF region) const;
    Q_INVOKABLE [[nodiscard]] QString initialOf(const QString &name) const;
    Q_INVOKABLE [[nodiscard]] int swapperPosition(const QStringList &keys,
                                                  const QString &current) const;
    /// {start, end} after a tap on `day` in a range calendar (an absent end is an invalid date).
    Q_INVOKABLE [[nodiscard]] QVariantMap nextRange(QDate start, QDate end, QDate day) const;
    Q_INVOKABLE [[nodiscard]] bool isDayWithin(QDate day, QDate first, QDate last) const;
    /// Whether the stepper's minus button acts for a value.
    Q_INVOKABLE [[nodiscard]] bool canDecrement(int value) const { return value >= 1; }
    /// The characters of a text as a field with a limit counts them (`characterCount`).
    Q_INVOKABLE [[nodiscard]] int characterCount(const QString &text) const;
    /// The ranges {start, end} a field removes, in this order, to hold its text to
    /// `maxCharacters` after an edit (`fitToCharacters`); none when it fits.
    Q_INVOKABLE [[nodiscard]] QVariantList excessRanges(const QString &text, int cursor,
                                                        int maxCharacters) const;
    /// Columns of a grid of cards (`cardGridColumns` of kit_layout_rules.h).
    Q_INVOKABLE [[nodiscard]] int cardGridColumns(qreal width) const;
    /// The pretty date of the interface language (`TransformDateController`), or the locale's
    /// day and month when the dates service is not registered.
    Q_INVOKABLE [[nodiscard]] QString prettyDate(const QDateTime &date, bool withoutYear) const;
};
