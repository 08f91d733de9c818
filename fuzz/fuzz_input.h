#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

namespace tavrix::fuzz {

/// One input of a target: a first byte that picks what is fuzzed, then the bytes themselves
/// (as JSON text, as text or raw). Seeds are written the same way, so a seed names its mode.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
        : m_mode(size > 0 ? data[0] : 0)
        , m_rest(size > 0 ? QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1),
                                                    qsizetype(size - 1))
                          : QByteArray()) {}

    /// The first byte, within [0, count).
    [[nodiscard]] int mode(int count) const { return m_mode % count; }
    /// The first byte as it is (for targets that read flags from it).
    [[nodiscard]] std::uint8_t modeByte() const { return m_mode; }
    [[nodiscard]] QByteArray bytes() const { return QByteArray(m_rest.constData(), m_rest.size()); }
    [[nodiscard]] QString text() const { return QString::fromUtf8(m_rest); }
    /// The bytes as a JSON document (object or array); nothing when they are not one.
    [[nodiscard]] std::optional<QJsonValue> json() const {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(m_rest, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        if (document.isObject())
            return QJsonValue(document.object());
        return QJsonValue(document.array());
    }

private:
    std::uint8_t m_mode;
    QByteArray m_rest;
};

/// The database root under which the targets name the documents they encode.
inline const QString documentsRoot = QStringLiteral("projects/fuzz/databases/(default)/documents");

} // namespace tavrix::fuzz
