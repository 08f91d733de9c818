/*
 * Turns a FormValidator's rules into an error text. validate reads the value as text, with an
 * invalid or null value counted as empty, and walks the rules in order; the first rule that fails
 * gives its message. The singleton's factories build one-rule validators, and compose joins the
 * rule lists of several validators. isEmail matches the address against a pattern.
 */
#include "core/design_system/form/form_validators.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString FormValidator::validate(const QVariant &value) const {
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    for (const Rule rule : rules) {
        switch (rule) {
        case Rule::Required:
            // Required trims first, so a text of only spaces fails just as an empty one does.
            if (text.trimmed().isEmpty())
                return FormValidators::requiredMessage();
            break;
        case Rule::Email:
            if (!text.trimmed().isEmpty() && !FormValidators::isEmail(text.trimmed()))
                return FormValidators::emailMessage();
            break;
        }
    }
    return {};
}

FormValidators::FormValidators(QObject *parent)
    : QObject(parent) {
}

QString FormValidators::requiredMessage() {
    return u"This field cannot be empty."_s;
}

QString FormValidators::emailMessage() {
    return u"This field requires a valid email address."_s;
}

FormValidator FormValidators::required() {
    return {{FormValidator::Rule::Required}};
}

FormValidator FormValidators::email() {
    return {{FormValidator::Rule::Email}};
}

FormValidator FormValidators::compose(const QVariantList &validators) {
    FormValidator composed;
    for (const QVariant &v : validators) {
        // Entries that cannot convert to a FormValidator are skipped. For example,
        // compose([required(), email()]) gives Required then Email, so an empty text reports the
        // required message and never the e-mail one.
        if (v.canConvert<FormValidator>())
            composed.rules.append(v.value<FormValidator>().rules);
    }
    return composed;
}

bool FormValidators::isEmail(const QString &text) {
    // Local part of the usual printable characters, a domain of labels with at least one dot.
    static const QRegularExpression pattern(
        u"^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
        u"(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$"_s);
    // The pattern is static, so it is compiled once and then shared by every call.
    return pattern.match(text).hasMatch();
}
