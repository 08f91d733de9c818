#pragma once

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQmlIntegration>

/// The key of one form: its fields register under their names, and the whole form is saved and
/// validated before any request. A field that is not included (under an unchecked box) is neither
/// checked nor part of the saved values.
///
/// A validator is a `FormValidator` or a function taking the value and returning an error text
/// (empty or nothing when the value passes).
class TavrixFormKey : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)

public:
    explicit TavrixFormKey(QObject *parent = nullptr);

    /// Registers `field` under `name`; a later registration under the same name replaces it.
    Q_INVOKABLE void registerField(QObject *field, const QString &name, const QVariant &validator,
                                   const QVariant &value, bool included = true);
    /// Removes the field's registration, unless another field took its name since.
    Q_INVOKABLE void unregisterField(QObject *field, const QString &name);
    Q_INVOKABLE void setValidator(const QString &name, const QVariant &validator);
    /// A field whose error is showing is checked again at each change.
    Q_INVOKABLE void setFieldValue(const QString &name, const QVariant &value);
    Q_INVOKABLE void setFieldIncluded(const QString &name, bool included);

    /// Copies the included fields' values into `values`.
    Q_INVOKABLE void save();
    /// Checks every included field; true when none fails.
    Q_INVOKABLE bool validate();
    /// save() then validate().
    Q_INVOKABLE bool saveAndValidate();
    /// Checks the field `name` now, without waiting for the whole form to be validated, and
    /// shows its error; true when it passes (or is not included).
    Q_INVOKABLE bool checkField(const QString &name);
    /// Clears every error.
    Q_INVOKABLE void resetErrors();

    Q_INVOKABLE [[nodiscard]] QVariant value(const QString &name) const;
    Q_INVOKABLE [[nodiscard]] QString errorOf(const QString &name) const;
    Q_INVOKABLE [[nodiscard]] bool hasField(const QString &name) const;
    /// The fields that show an error, as registered (in no particular order).
    Q_INVOKABLE [[nodiscard]] QList<QObject *> fieldsWithErrors() const;

    [[nodiscard]] QVariantMap values() const { return m_values; }
    [[nodiscard]] QVariantMap errors() const;

Q_SIGNALS:
    void valuesChanged();
    void errorsChanged();

private:
    struct Field {
        QPointer<QObject> owner;
        QVariant validator;
        QVariant value;
        bool included = true;
        QString error;
    };

    [[nodiscard]] QString check(const Field &field) const;

    QHash<QString, Field> m_fields;
    QVariantMap m_values;
};
