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

    /// The price field's error: empty for a price, else the text of the expected form.
    Q_INVOKABLE [[nodiscard]] static QString priceError(const QString &text);
    /// The stock a quantity field's text gives (0 for anything that is not a whole number and
    /// for a negative one).
    Q_INVOKABLE [[nodiscard]] static int quantityFromText(const QString &text);
};
