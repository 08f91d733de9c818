/*
 * Holds one typed database field value and the value types it can carry. DocumentValue keeps its
 * value in a std::variant whose alternative index is cast straight to Kind, and each toX accessor
 * hands back that alternative or a fixed fallback, never a converted value. Arrays and maps sit
 * behind shared_ptr, so copies of a DocumentValue share the nested container, and toArray/toMap
 * return copies of it. Timestamp converts between its seconds-plus-nanoseconds form and
 * microseconds or milliseconds by truncation. The three marker kinds only describe writes for the
 * server to apply.
 */
#pragma once

#include <compare>
#include <memory>
#include <variant>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

namespace tavrix::platform {

/// A database timestamp: seconds since the Unix epoch and nanoseconds within the second, UTC.
/// Kept apart from text so that a timestamp field and a date string never mix.
struct Timestamp {
    qint64 seconds = 0;
    // Kept within 0 to 999,999,999 by fromMicrosecondsSinceEpoch, even for instants before the
    // epoch.
    qint32 nanoseconds = 0;

    // Compares seconds first, then nanoseconds, which orders instants correctly only while
    // nanoseconds stays in its 0 to 999,999,999 range.
    auto operator<=>(const Timestamp &) const = default;

    /// The instant in UTC (QDateTime keeps milliseconds only).
    [[nodiscard]] QDateTime toDateTime() const {
        // Sub-millisecond digits are dropped: {1, 999999999} gives 1999 ms.
        return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + nanoseconds / 1000000, Qt::UTC);
    }
    [[nodiscard]] qint64 toMicrosecondsSinceEpoch() const {
        return seconds * 1000000 + nanoseconds / 1000;
    }
    // Division truncates toward zero, so a negative remainder is moved into range. For -1,500,000:
    // secs -1, rest -500,000, then rest 500,000 and secs -2, giving {-2, 500000000}, which is -1.5
    // s.
    [[nodiscard]] static Timestamp fromMicrosecondsSinceEpoch(qint64 micros) {
        qint64 secs = micros / 1000000;
        qint64 rest = micros % 1000000;
        if (rest < 0) {
            rest += 1000000;
            --secs;
        }
        return {secs, static_cast<qint32>(rest * 1000)};
    }
    [[nodiscard]] static Timestamp fromDateTime(const QDateTime &dateTime) {
        // Only millisecond precision survives, so nanoseconds is always a multiple of 1,000,000
        // here.
        return fromMicrosecondsSinceEpoch(dateTime.toMSecsSinceEpoch() * 1000);
    }
};

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoPoint &) const = default;
};

/// A reference to another document, by its path relative to the database root
/// ("gyms/demo/check_in/07_03_2025").
struct DocumentReferenceValue {
    QString path;
    bool operator==(const DocumentReferenceValue &) const = default;
};

/// Write-only markers: the server fills in the time, adds to the stored number, or removes the
/// field.
struct ServerTimestampMarker {
    bool operator==(const ServerTimestampMarker &) const = default;
};
struct IncrementMarker {
    // The variant keeps an integer increment and a double increment apart, so increment(1) and
    // increment(1.0) are different values.
    std::variant<qint64, double> by;
    bool operator==(const IncrementMarker &) const = default;
};
struct DeleteFieldMarker {
    bool operator==(const DeleteFieldMarker &) const = default;
};

class DocumentValue;
using DocumentArray = QList<DocumentValue>;
using DocumentData = QMap<QString, DocumentValue>;

/// One typed field value of a document, as the document database stores it.
class DocumentValue {
public:
    enum class Kind {
        Null,
        Boolean,
        Integer,
        Double,
        Timestamp,
        String,
        Bytes,
        Reference,
        GeoPoint,
        Array,
        Map,
        ServerTimestamp,
        Increment,
        DeleteField,
    };

    DocumentValue() = default;
    DocumentValue(std::nullptr_t) {}
    DocumentValue(bool value)
        : m_data(value) {}
    // The variant has no int alternative; widening here makes DocumentValue(5) an Integer kind.
    DocumentValue(int value)
        : m_data(static_cast<qint64>(value)) {}
    DocumentValue(qint64 value)
        : m_data(value) {}
    DocumentValue(double value)
        : m_data(value) {}
    DocumentValue(Timestamp value)
        : m_data(value) {}
    DocumentValue(QString value)
        : m_data(std::move(value)) {}
    // Lets u"text" literals become String values.
    DocumentValue(const char16_t *value)
        : m_data(QString::fromUtf16(value)) {}
    DocumentValue(QByteArray bytes)
        : m_data(std::move(bytes)) {}
    DocumentValue(DocumentReferenceValue reference)
        : m_data(std::move(reference)) {}
    DocumentValue(GeoPoint point)
        : m_data(point) {}
    // Copying this value copies only the pointer; nothing here mutates the shared container after
    // construction.
    DocumentValue(DocumentArray array)
        : m_data(std::make_shared<DocumentArray>(std::move(array))) {}
    DocumentValue(DocumentData map)
        : m_data(std::make_shared<DocumentData>(std::move(map))) {}
    DocumentValue(ServerTimestampMarker marker)
        : m_data(marker) {}
    DocumentValue(IncrementMarker marker)
        : m_data(marker) {}
    DocumentValue(DeleteFieldMarker marker)
        : m_data(marker) {}

    static DocumentValue serverTimestamp() { return ServerTimestampMarker{}; }
    static DocumentValue increment(qint64 by) { return IncrementMarker{by}; }
    static DocumentValue increment(double by) { return IncrementMarker{by}; }
    static DocumentValue deleteField() { return DeleteFieldMarker{}; }

    // Correct only while the variant's alternatives stay in the order of Kind: index 0,
    // std::monostate, is Null. A new alternative needs a Kind at the same position.
    [[nodiscard]] Kind kind() const { return static_cast<Kind>(m_data.index()); }
    [[nodiscard]] bool isNull() const { return kind() == Kind::Null; }

    [[nodiscard]] bool toBool() const { return get<bool>(false); }
    [[nodiscard]] qint64 toInteger() const { return get<qint64>(0); }
    [[nodiscard]] double toDouble() const { return get<double>(0.0); }
    [[nodiscard]] Timestamp toTimestamp() const { return get<Timestamp>({}); }
    [[nodiscard]] QString toString() const { return get<QString>({}); }
    [[nodiscard]] QByteArray toBytes() const { return get<QByteArray>({}); }
    [[nodiscard]] DocumentReferenceValue toReference() const {
        return get<DocumentReferenceValue>({});
    }
    [[nodiscard]] GeoPoint toGeoPoint() const { return get<GeoPoint>({}); }
    [[nodiscard]] IncrementMarker toIncrement() const { return get<IncrementMarker>({}); }
    [[nodiscard]] DocumentArray toArray() const {
        const auto *array = std::get_if<std::shared_ptr<DocumentArray>>(&m_data);
        return array ? **array : DocumentArray{};
    }
    [[nodiscard]] DocumentData toMap() const {
        const auto *map = std::get_if<std::shared_ptr<DocumentData>>(&m_data);
        return map ? **map : DocumentData{};
    }

    /// Deep equality: same kind and same value (1 and 1.0 are different values).
    friend bool operator==(const DocumentValue &a, const DocumentValue &b) {
        // Different kinds never compare equal, so Integer 1 and Double 1.0 differ.
        if (a.m_data.index() != b.m_data.index())
            return false;
        switch (a.kind()) {
        // Containers are compared by content; the default branch would compare the shared_ptr
        // addresses instead.
        case Kind::Array:
            return a.toArray() == b.toArray();
        case Kind::Map:
            return a.toMap() == b.toMap();
        case Kind::Double:
            // NaN equals NaN here, as it does in the database's own comparisons.
            return a.toDouble() == b.toDouble() ||
                   (a.toDouble() != a.toDouble() && b.toDouble() != b.toDouble());
        default:
            // Scalars and markers compare through the variant's own equality on the held
            // alternative.
            return a.m_data == b.m_data;
        }
    }

private:
    // Returns a copy of the held T, or `fallback` when the variant holds another alternative.
    template <typename T>
    [[nodiscard]] T get(T fallback) const {
        const auto *value = std::get_if<T>(&m_data);
        return value ? *value : fallback;
    }

    // The order of the alternatives follows Kind.
    std::variant<std::monostate, bool, qint64, double, Timestamp, QString, QByteArray,
                 DocumentReferenceValue, GeoPoint, std::shared_ptr<DocumentArray>,
                 std::shared_ptr<DocumentData>, ServerTimestampMarker, IncrementMarker,
                 DeleteFieldMarker>
        m_data;
};

} // namespace tavrix::platform
