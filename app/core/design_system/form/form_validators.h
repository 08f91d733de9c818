#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

/// A ready-made field check: a list of rules run in order, the first failing one giving the error.
/// Its messages are the same in every language.
struct FormValidator {
    Q_GADGET
    QML_VALUE_TYPE(formValidator)

public:
    enum class Rule { Required, Email };

    QList<Rule> rules;

    /// The error text for `value`, or an empty text when it passes.
    Q_INVOKABLE [[nodiscard]] QString validate(const QVariant &value) const;

    bool operator==(const FormValidator &) const = default;
};

/// The ready-made validators, for C++ and QML.
class FormValidators : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FormValidators(QObject *parent = nullptr);

    static QString requiredMessage();
    static QString emailMessage();

    /// Fails on an absent value or a text that is empty or blank.
    Q_INVOKABLE [[nodiscard]] static FormValidator required();
    /// Fails on a text that is not an e-mail address; an empty text passes (pair with required).
    Q_INVOKABLE [[nodiscard]] static FormValidator email();
    /// All rules of the given validators, in order.
    Q_INVOKABLE [[nodiscard]] static FormValidator compose(const QVariantList &validators);

    [[nodiscard]] static bool isEmail(const QString &text);
};
