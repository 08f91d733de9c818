/*
 * Encodes and decodes store values: the writer appends a type byte and then the body to one
 * growing byte array, and the reader walks an offset through a view, checking the type byte before
 * stepping past it and the bytes left before reading a body. Each failed check becomes a bad-data
 * error made by damaged.
 */
#include "core/cache_manager/box_value_encoding.h"

#include <bit>
#include <cmath>
#include <cstring>

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

AppError damaged(const QString &what) {
    return AppError::badData(u"stored value: "_s + what);
}

} // namespace

void BoxValueWriter::writeText(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    char length[4];
    // The length counts UTF-8 bytes, not characters: "café" is 5 bytes, so it is stored as 04, 05
    // 00 00 00 and the 5 bytes, 10 bytes in all.
    qToLittleEndian<quint32>(quint32(utf8.size()), length);
    m_bytes.append(char(BoxValueType::text));
    m_bytes.append(length, 4);
    m_bytes.append(utf8);
}

void BoxValueWriter::writeDateTime(const DateTime &dateTime) {
    char millis[8];
    // The milliseconds travel as the raw bits of a double; a whole number below 2^53 comes back
    // exactly.
    qToLittleEndian<quint64>(std::bit_cast<quint64>(double(dateTime.millisecondsSinceEpoch())),
                             millis);
    m_bytes.append(char(BoxValueType::dateTime));
    m_bytes.append(millis, 8);
    m_bytes.append(char(dateTime.isUtc ? 1 : 0));
}

void BoxValueWriter::writeText(const std::optional<QString> &text) {
    if (text)
        writeText(*text);
    else
        writeNull();
}

void BoxValueWriter::writeDateTime(const std::optional<DateTime> &dateTime) {
    if (dateTime)
        writeDateTime(*dateTime);
    else
        writeNull();
}

void BoxValueWriter::writeRecordType(quint8 typeId) {
    // For the member record's id 102 the byte is 134.
    m_bytes.append(char(quint8(typeId + BoxValueType::applicationOffset)));
}

std::optional<quint8> BoxValueReader::peekType() const {
    // At the end it gives no type, which equals no BoxValueType, so every read there fails as
    // damaged.
    if (m_offset >= m_bytes.size())
        return std::nullopt;
    return quint8(m_bytes[m_offset]);
}

Result<QString> BoxValueReader::readText() {
    auto utf8 = readUtf8();
    if (!utf8)
        return utf8.error();
    return QString::fromUtf8(utf8.value());
}

Result<std::optional<QString>> BoxValueReader::readOptionalText() {
    auto utf8 = readOptionalUtf8();
    if (!utf8)
        return utf8.error();
    if (!utf8.value())
        return std::optional<QString>();
    return std::optional<QString>(QString::fromUtf8(*utf8.value()));
}

Result<QByteArrayView> BoxValueReader::readUtf8() {
    if (peekType() != BoxValueType::text)
        return damaged(u"expected text"_s);
    ++m_offset;
    return readUtf8Body();
}

Result<std::optional<QByteArrayView>> BoxValueReader::readOptionalUtf8() {
    // A null takes one byte; anything else must be a text.
    if (peekType() == BoxValueType::null) {
        ++m_offset;
        return std::optional<QByteArrayView>();
    }
    auto utf8 = readUtf8();
    if (!utf8)
        return utf8.error();
    return std::optional<QByteArrayView>(utf8.value());
}

Result<std::optional<DateTime>> BoxValueReader::readOptionalDateTime() {
    const auto type = peekType();
    if (type == BoxValueType::null) {
        ++m_offset;
        return std::optional<DateTime>();
    }
    if (type != BoxValueType::dateTime)
        return damaged(u"expected a date-time"_s);
    ++m_offset;
    auto dateTime = readDateTimeBody();
    if (!dateTime)
        return dateTime.error();
    return std::optional<DateTime>(dateTime.value());
}

Result<void> BoxValueReader::readRecordType(quint8 typeId) {
    if (peekType() != quint8(typeId + BoxValueType::applicationOffset))
        return damaged(u"not a record of type "_s + QString::number(typeId));
    ++m_offset;
    return {};
}

Result<QByteArrayView> BoxValueReader::readUtf8Body() {
    // Checked before the 4 length bytes are read, so a value cut inside them is caught.
    if (m_bytes.size() - m_offset < 4)
        return damaged(u"text length cut short"_s);
    const quint32 length = qFromLittleEndian<quint32>(m_bytes.data() + m_offset);
    m_offset += 4;
    // Compared as 64-bit values, so a length close to 4 GiB cannot wrap the sum.
    if (quint64(m_bytes.size() - m_offset) < length)
        return damaged(u"text cut short"_s);
    // The view points into the reader's bytes and stays valid only as long as they do.
    const QByteArrayView utf8 = m_bytes.sliced(m_offset, length);
    m_offset += length;
    return utf8;
}

Result<DateTime> BoxValueReader::readDateTimeBody() {
    if (m_bytes.size() - m_offset < 9)
        return damaged(u"date-time cut short"_s);
    const double millis =
        std::bit_cast<double>(qFromLittleEndian<quint64>(m_bytes.data() + m_offset));
    // Any nonzero byte reads as UTC.
    const bool isUtc = quint8(m_bytes[m_offset + 8]) != 0;
    m_offset += 9;
    // Compared as a real first: a huge one does not fit the integer it is then taken as.
    constexpr double limit = double(DateTime::maxMicrosecondsSinceEpoch / 1000 + 1);
    if (!std::isfinite(millis) || std::abs(millis) > limit)
        return damaged(u"date-time out of range"_s);
    // The conversion drops the fraction toward zero: -1.5 becomes -1.
    const auto dateTime = DateTime::fromMillisecondsSinceEpoch(qint64(millis), isUtc);
    // The limit above is only a coarse bound; DateTime's own range check decides.
    if (!dateTime)
        return damaged(u"date-time out of range"_s);
    return *dateTime;
}
