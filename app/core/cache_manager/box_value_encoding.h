#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "core/errors/result.h"
#include "core/json/date_time.h"

/// The self-describing value encoding of the local box store, byte for byte as stored files
/// hold it: each value starts with a type byte. The null value is the byte 0; a text is 4, its
/// UTF-8 length as a 32-bit unsigned little-endian integer and the UTF-8 bytes; a date-time is 18,
/// the milliseconds since the epoch (floor of the microseconds / 1,000) as a 64-bit IEEE-754
/// little-endian real and one byte, 1 for UTC and 0 for local. A record of an application type
/// starts with its type id plus 32 and holds its fields as such values, in a fixed order.
struct BoxValueType {
    static constexpr quint8 null = 0;
    static constexpr quint8 text = 4;
    static constexpr quint8 dateTime = 18;
    /// Application type ids are stored after the store's own types.
    static constexpr quint8 applicationOffset = 32;
};

class BoxValueWriter {
public:
    void writeNull() { m_bytes.append(char(BoxValueType::null)); }
    void writeText(const QString &text);
    void writeDateTime(const DateTime &dateTime);
    void writeText(const std::optional<QString> &text);
    void writeDateTime(const std::optional<DateTime> &dateTime);
    /// The first byte of a record of an application type.
    void writeRecordType(quint8 typeId);

    [[nodiscard]] QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

/// Reads values back; every read checks the type byte and the length left, so a damaged or
/// foreign value gives an error, never a read past its end.
class BoxValueReader {
public:
    explicit BoxValueReader(QByteArrayView bytes)
        : m_bytes(bytes) {}

    [[nodiscard]] Result<QString> readText();
    [[nodiscard]] Result<std::optional<QString>> readOptionalText();
    /// A text's UTF-8 bytes as they are stored, for a reader that makes the text itself.
    [[nodiscard]] Result<QByteArrayView> readUtf8();
    [[nodiscard]] Result<std::optional<QByteArrayView>> readOptionalUtf8();
    [[nodiscard]] Result<std::optional<DateTime>> readOptionalDateTime();
    /// Checks that the value is a record of `typeId`.
    [[nodiscard]] Result<void> readRecordType(quint8 typeId);

    [[nodiscard]] bool atEnd() const { return m_offset == m_bytes.size(); }

private:
    [[nodiscard]] std::optional<quint8> peekType() const;
    [[nodiscard]] Result<QByteArrayView> readUtf8Body();
    [[nodiscard]] Result<DateTime> readDateTimeBody();

    QByteArrayView m_bytes;
    qsizetype m_offset = 0;
};
