/*
 * Keeps one record per field name: its owner, validator, current value, inclusion and shown error.
 * A separate map holds the saved values. Fields register and then push value and inclusion
 * changes. save copies the included values into the saved map, and validate and checkField run
 * check on the included fields and store the errors that errors() and fieldsWithErrors() read. A
 * field that already shows an error is checked again on every value change, so the error goes away
 * as the user corrects the input. A field with no error stays quiet until the next validate or
 * checkField.
 */
#include "core/design_system/form/tavrix_form_key.h"

#include "core/design_system/form/form_validators.h"

#include <QJSEngine>

TavrixFormKey::TavrixFormKey(QObject *parent)
    : QObject(parent) {
}

void TavrixFormKey::registerField(QObject *field, const QString &name, const QVariant &validator,
                                  const QVariant &value, bool included) {
    // The replacing record starts with no error, so a name that showed one must announce that its
    // error has gone.
    const bool hadError = !errorOf(name).isEmpty();
    m_fields.insert(name, Field{field, validator, value, included, {}});
    if (hadError)
        Q_EMIT errorsChanged();
}

void TavrixFormKey::unregisterField(QObject *field, const QString &name) {
    const auto it = m_fields.constFind(name);
    // A deleted owner (a null QPointer) no longer guards the name, so any caller may remove it. A
    // live but different owner means the name was registered again, so this late unregister is
    // ignored.
    if (it == m_fields.cend() || (it->owner && it->owner != field))
        return;
    const bool hadError = !it->error.isEmpty();
    m_fields.erase(it);
    // The saved value goes too, so values keeps no name that is not registered.
    if (m_values.remove(name) > 0)
        Q_EMIT valuesChanged();
    if (hadError)
        Q_EMIT errorsChanged();
}

void TavrixFormKey::setValidator(const QString &name, const QVariant &validator) {
    const auto it = m_fields.find(name);
    if (it != m_fields.end())
        it->validator = validator;
}

void TavrixFormKey::setFieldValue(const QString &name, const QVariant &value) {
    const auto it = m_fields.find(name);
    if (it == m_fields.end())
        return;
    it->value = value;
    // For example, after validate shows the required message, typing "a" clears it at once, while
    // an untouched field gets no error while typing. errorsChanged is emitted even when the new
    // error text equals the old one.
    if (!it->error.isEmpty()) {
        it->error = check(*it);
        Q_EMIT errorsChanged();
    }
}

void TavrixFormKey::setFieldIncluded(const QString &name, bool included) {
    const auto it = m_fields.find(name);
    if (it == m_fields.end() || it->included == included)
        return;
    it->included = included;
    // Excluding a field hides its error. Including it again does not check it until validate or
    // checkField runs.
    if (!included && !it->error.isEmpty()) {
        it->error.clear();
        Q_EMIT errorsChanged();
    }
}

void TavrixFormKey::save() {
    QVariantMap saved;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it->included)
            saved.insert(it.key(), it->value);
    }
    // QVariantMap equality compares keys and values, so saving unchanged input emits nothing.
    if (saved != m_values) {
        m_values = saved;
        Q_EMIT valuesChanged();
    }
}

bool TavrixFormKey::validate() {
    bool valid = true;
    bool changed = false;
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        // Excluded fields count as passing and lose any stored error.
        const QString error = it->included ? check(*it) : QString();
        if (!error.isEmpty())
            valid = false;
        if (error != it->error) {
            it->error = error;
            changed = true;
        }
    }
    if (changed)
        Q_EMIT errorsChanged();
    return valid;
}

bool TavrixFormKey::saveAndValidate() {
    // Saving first means values holds the checked input even when validation fails.
    save();
    return validate();
}

bool TavrixFormKey::checkField(const QString &name) {
    const auto it = m_fields.find(name);
    if (it == m_fields.end())
        return true;
    const QString error = it->included ? check(*it) : QString();
    if (error != it->error) {
        it->error = error;
        Q_EMIT errorsChanged();
    }
    return error.isEmpty();
}

void TavrixFormKey::resetErrors() {
    bool changed = false;
    for (auto &field : m_fields) {
        if (!field.error.isEmpty()) {
            field.error.clear();
            changed = true;
        }
    }
    if (changed)
        Q_EMIT errorsChanged();
}

QVariant TavrixFormKey::value(const QString &name) const {
    const auto it = m_fields.constFind(name);
    return it == m_fields.cend() ? QVariant() : it->value;
}

QString TavrixFormKey::errorOf(const QString &name) const {
    const auto it = m_fields.constFind(name);
    return it == m_fields.cend() ? QString() : it->error;
}

bool TavrixFormKey::hasField(const QString &name) const {
    return m_fields.contains(name);
}

QList<QObject *> TavrixFormKey::fieldsWithErrors() const {
    QList<QObject *> fields;
    for (const Field &field : m_fields) {
        if (!field.error.isEmpty() && field.owner)
            fields.append(field.owner.data());
    }
    return fields;
}

QVariantMap TavrixFormKey::errors() const {
    QVariantMap map;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (!it->error.isEmpty())
            map.insert(it.key(), it->error);
    }
    return map;
}

QString TavrixFormKey::check(const Field &field) const {
    // The variant must hold a FormValidator itself, not merely something convertible to one, so
    // every other type falls through to the function case.
    if (field.validator.canConvert<FormValidator>() &&
        field.validator.metaType() == QMetaType::fromType<FormValidator>())
        return field.validator.value<FormValidator>().validate(field.value);
    if (field.validator.metaType() == QMetaType::fromType<QJSValue>()) {
        QJSValue function = field.validator.value<QJSValue>();
        if (!function.isCallable())
            return {};
        // Without an engine the value reaches the function as a string rather than a converted
        // script value.
        QJSEngine *engine = qjsEngine(this);
        const QJSValue argument = engine != nullptr ? engine->toScriptValue(field.value)
                                                    : QJSValue(field.value.toString());
        const QJSValue result = function.call({argument});
        // undefined, null or an empty string passes. Any other result counts as an error,
        // including a number: 0 becomes the text "0".
        if (result.isUndefined() || result.isNull())
            return {};
        return result.toString();
    }
    // Any other kind of validator, including none at all, passes.
    return {};
}
