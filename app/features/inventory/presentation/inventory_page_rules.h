#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

/// The inventory forms' rules for the views: the VAT groups' labels and the reading of the
/// price and quantity fields. A label depends on the interface language, which the caller
/// passes (`InterfaceLanguage.code`) so that its binding follows a change of language.
class InventoryPageRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The most units a quantity field takes: its plus button stops there.
    Q_PROPERTY(int maxQuantity READ maxQuantity CONSTANT)

public:
    explicit InventoryPageRules(QObject *parent = nullptr);

    /// "21%" for 1, "11%" for 2, the text of "No VAT" for any other code.
    Q_INVOKABLE [[nodiscard]] static QString getVatGroupLabel(int code,
                                                              const QString &languageCode = {});
    /// The labels of the groups 5, 2 and 1, in that order (views read them as the controller's
    /// `vatGroupLabels`, which follows the language).
    [[nodiscard]] static QList<QString> buildVatGroupOptions();
    /// The first of the groups 5, 2 and 1 whose label is `label`; 5 when none is.
    Q_INVOKABLE [[nodiscard]] static int getVatGroupValue(const QString &label);

    [[nodiscard]] static int maxQuantity();

    /// The price field's error: empty for a price, else the text of the expected form, or of
    /// the most a product costs.
    Q_INVOKABLE [[nodiscard]] static QString priceError(const QString &text);
    /// The quantity field's error: empty when the text gives a stock, else why it does not (a
    /// number below 0, above the most, or no whole number).
    Q_INVOKABLE [[nodiscard]] static QString quantityError(const QString &text);
    /// The stock a quantity field's text gives: 0 for an empty field; -1 when the text is
    /// refused (`quantityError` tells why).
    Q_INVOKABLE [[nodiscard]] static int quantityFromText(const QString &text);
};
