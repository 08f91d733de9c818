#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration>

#include "core/common_models/constant_item_model.h"

/// The period table of subscription plans, which the plan form and the plan cards share.
class DropDownUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Gives the text of a localisation id in the current interface language.
    using TextLookup = std::function<QString(const char *id)>;

    explicit DropDownUtils(TextLookup texts = {}, QObject *parent = nullptr);

    static DropDownUtils &instance();

    /// Eight periods built afresh at each read, labelled in the current language: 1 day, 2 weeks,
    /// 4 weeks (30 days), 2, 3, 4, 6 and 12 months (365 days).
    [[nodiscard]] QList<ConstantItemModel> subscriptionTypesDropDownConstants() const;
    /// The label of the period of `days`, empty when no period has that many days.
    Q_INVOKABLE [[nodiscard]] QString getTextEntry(qint64 days) const;
    /// The days of the period labelled `label`, 0 when none is.
    Q_INVOKABLE [[nodiscard]] qint64 daysOf(const QString &label) const;
    /// The labels in table order, for a drop-down (read again after a change of language).
    Q_INVOKABLE [[nodiscard]] QStringList subscriptionTypeLabels() const;

private:
    TextLookup m_texts;
};
