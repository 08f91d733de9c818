#include "json_codecs.h"

#include <charconv>

#include <QJsonArray>
#include <QMetaType>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

QString kindName(JsonKind kind) {
    switch (kind) {
    case JsonKind::Absent:
        return u"nothing"_s;
    case JsonKind::Flag:
        return u"a flag"_s;
    case JsonKind::Number:
        return u"a number"_s;
    case JsonKind::Text:
        return u"text"_s;
    case JsonKind::List:
        return u"a list"_s;
    case JsonKind::Object:
        return u"an object"_s;
    case JsonKind::Timestamp:
        return u"a timestamp"_s;
    case JsonKind::Other:
        break;
    }
    return u"another kind of value"_s;
}

} // namespace

AppError jsonTypeError(QStringView expected, JsonKind found) {
    return AppError::badData(u"expected "_s + expected + u", found "_s + kindName(found));
}

AppError jsonErrorAt(QStringView where, const AppError &error) {
    AppError located = error;
    located.message = where + u": "_s + error.message;
    return located;
}

QString plainDecimalText(double value) {
    if (std::isnan(value))
        return u"NaN"_s;
    if (std::isinf(value))
        return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
    if (value == 0)
        return std::signbit(value) ? u"-0.0"_s : u"0.0"_s;

    // The shortest digits that read back as the same double, then placed the way the numbers of
    // the backend's JSON are written: plain up to 21 integer digits and down to 1e-6.
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc())
        return QString::number(value);
    const QString scientific = QString::fromLatin1(buffer, end - buffer);
    const qsizetype e = scientific.indexOf(u'e');
    const bool negative = scientific.startsWith(u'-');
    QString digits = scientific.left(e).remove(u'-').remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);

    const qsizetype k = digits.size();
    const qsizetype n = exponent + 1; // position of the decimal point after the first n digits
    QString text;
    if (k <= n && n <= 21) {
        text = digits + QString(n - k, u'0') + u".0"_s;
    } else if (0 < n && n <= 21) {
        text = digits.left(n) + u'.' + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        text = u"0."_s + QString(-n, u'0') + digits;
    } else {
        text = digits.left(1);
        if (k > 1)
            text += u'.' + digits.mid(1);
        text += u'e' + QString(exponent < 0 ? u'-' : u'+') + QString::number(qAbs(exponent));
    }
    return negative ? u'-' + text : text;
}

QString jsonValueText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return u"null"_s;
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return QString::number(value.toInteger());
        return plainDecimalText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QStringList items;
        for (const QJsonValue &item : value.toArray())
            items.append(jsonValueText(item));
        return u'[' + items.join(u", "_s) + u']';
    }
    case QJsonValue::Object: {
        QStringList items;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            items.append(it.key() + u": "_s + jsonValueText(it.value()));
        return u'{' + items.join(u", "_s) + u'}';
    }
    }
    return {};
}

size_t jsonValueHash(const QJsonObject &value, size_t seed) {
    return qHash(value, seed);
}
