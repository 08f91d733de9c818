#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// One free-form entry of the gym's details as views read it: its "title" and "content" texts
/// (empty when missing or not texts) and the whole entry as it is stored.
struct GymDetailsEntry {
    Q_GADGET
    QML_VALUE_TYPE(gymDetailsEntry)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString content READ content CONSTANT)
    Q_PROPERTY(QJsonObject fields MEMBER fields CONSTANT)

public:
    QJsonObject fields;

    [[nodiscard]] QString title() const { return text(QStringLiteral("title")); }
    [[nodiscard]] QString content() const { return text(QStringLiteral("content")); }

    bool operator==(const GymDetailsEntry &) const = default;

private:
    [[nodiscard]] QString text(const QString &key) const { return fields.value(key).toString(); }
};
