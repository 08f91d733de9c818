// Firestore's typed values as both sides read them: the shared codec of the plug-in and the local
// services' own normalising reader and sort keys. Properties: what decodes re-encodes to an equal
// value; what the services store, the client reads; both sides agree on timestamps and field
// paths; sort keys order as the values do.
#include <QJsonDocument>
#include <QJsonObject>

#include "firestore/firestore_index.h"
#include "firestore/firestore_request.h"
#include "firestore/firestore_value.h"
#include "firestore_rest_value.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"

using namespace Qt::StringLiterals;

namespace tavrix::fuzz {

namespace {

namespace rest = platform::firestore_rest;
namespace fv = local_services::firestore_value;
namespace index = local_services::firestore_index;

// Renders a value for failure messages: objects and arrays as compact JSON text, anything else
// through QVariant's string form.
QString describe(const QJsonValue &value) {
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// Reduces a comparison result to -1, 0 or 1, e.g. sign(-7) == -1 and sign(42) == 1, so only the
// direction of the two comparisons must agree, not their magnitudes.
int sign(int n) {
    return (n > 0) - (n < 0);
}

// The services order and filter in SQL by sort keys: their byte order must be the values' order.
int keysOrderAsValues(const QJsonObject &a, const QJsonObject &b) {
    const int byValue = sign(fv::compare(a, b));
    const int byKey = sign(index::sortKey(a).compare(index::sortKey(b)));
    FUZZ_CHECK(byValue == byKey, u"sort keys order "_s + describe(a) + u" and "_s + describe(b) +
                                     u" as "_s + QString::number(byKey) + u", values as "_s +
                                     QString::number(byValue));
    // fv::equals is checked on its own rather than through fv::compare: whenever it calls two
    // values equal, their sort keys must be identical.
    FUZZ_CHECK(!fv::equals(a, b) || index::sortKey(a) == index::sortKey(b),
               u"equal values with different keys: "_s + describe(a) + u", "_s + describe(b));
    return 0;
}

// Built once, on the first call, from a fixed spread of values across the typed kinds, including
// NaN, the infinities, signed zero and the 64-bit integer extremes. Each fuzzed value is ordered
// against all of them. A text that normalize refuses is dropped, so the list can be shorter than
// texts.
const QList<QJsonObject> &referenceValues() {
    static const QList<QJsonObject> values = [] {
        QList<QJsonObject> list;
        QString error;
        const char *texts[] = {
            R"({"nullValue": null})",
            R"({"booleanValue": false})",
            R"({"booleanValue": true})",
            R"({"doubleValue": "NaN"})",
            R"({"doubleValue": "-Infinity"})",
            R"({"integerValue": "-9223372036854775808"})",
            R"({"integerValue": "-1"})",
            R"({"doubleValue": -0.0})",
            R"({"integerValue": "0"})",
            R"({"doubleValue": 0.5})",
            R"({"integerValue": "9007199254740993"})",
            R"({"doubleValue": 9007199254740992})",
            R"({"integerValue": "9223372036854775807"})",
            R"({"doubleValue": "Infinity"})",
            R"({"timestampValue": "0001-01-01T00:00:00Z"})",
            R"({"timestampValue": "2025-03-07T10:15:00.123456Z"})",
            R"({"stringValue": ""})",
            R"({"stringValue": "a"})",
            R"({"stringValue": "é"})",
            R"({"bytesValue": "AA=="})",
            R"({"referenceValue": "projects/fuzz/databases/(default)/documents/a/b"})",
            R"({"geoPointValue": {"latitude": 1, "longitude": 2}})",
            R"({"arrayValue": {}})",
            R"({"arrayValue": {"values": [{"integerValue": "1"}]}})",
            R"({"mapValue": {}})",
            R"({"mapValue": {"fields": {"a": {"integerValue": "1"}}}})"};
        for (const char *text : texts) {
            const auto value = fv::normalize(QJsonDocument::fromJson(text).object(), error);
            if (value)
                list.append(*value);
        }
        return list;
    }();
    return values;
}

// The client's codec: what decodes encodes, and decodes again to the same.
template <typename Decode, typename Encode>
int clientRoundTrip(const QJsonValue &json, Decode decode, Encode encode) {
    const auto decoded = decode(json);
    // Input the client's decoder refuses is not a finding; only what it accepts must survive the
    // round trip.
    if (!decoded)
        return 0;
    const auto encoded = encode(*decoded, documentsRoot);
    FUZZ_CHECK(encoded.hasValue(), u"decoded but not encodable: "_s + describe(json));
    // The check is against the first decode, not the input JSON, so re-encoding may change the
    // text's form as long as it decodes to an equal value.
    const auto again = decode(*encoded);
    FUZZ_CHECK(again.hasValue() && *again == *decoded,
               u"re-encoded value differs: "_s + describe(json) + u" -> "_s + describe(*encoded));
    return 0;
}

int typedValue(const QJsonValue &json) {
    // Its return value is dropped: a broken property has already gone to propertyFailed. The
    // default handler aborts there; with another handler, the normaliser's checks still run.
    clientRoundTrip(json, rest::decodeValue, rest::encodeValue);
    QString error;
    const auto stored = fv::normalize(json, error);
    if (stored) {
        // Normalising must be idempotent: a stored value fed back in comes out unchanged.
        const auto restored = fv::normalize(*stored, error);
        FUZZ_CHECK(restored && *restored == *stored,
                   u"normalising twice changes the value: "_s + describe(*stored));
        // What the services store and answer, the client must read.
        const auto read = rest::decodeValue(*stored);
        FUZZ_CHECK(read.hasValue(), u"the client cannot read a stored value: "_s +
                                        describe(*stored) + u": "_s +
                                        (read ? QString() : read.error().message));
        // Each pair is ordered both ways, so a key order that breaks antisymmetry shows even when
        // one direction happens to agree.
        for (const QJsonObject &reference : referenceValues()) {
            keysOrderAsValues(*stored, reference);
            keysOrderAsValues(reference, *stored);
        }
    }
    return 0;
}

int valuePair(const QJsonValue &json) {
    QString error;
    // Expects a two-element array; for anything shorter or not an array, QJsonArray::at gives an
    // undefined value, which is passed to normalize like any other.
    const auto a = fv::normalize(json.toArray().at(0), error);
    const auto b = fv::normalize(json.toArray().at(1), error);
    if (a && b)
        keysOrderAsValues(*a, *b);
    return 0;
}

// The same shape of checks as typedValue, applied to a whole fields map: no sort-key comparison,
// but a depth limit on what is stored.
int fields(const QJsonValue &json) {
    clientRoundTrip(json, rest::decodeFields, rest::encodeFields);
    QString error;
    const auto stored = fv::normalizeFields(json, error);
    if (stored) {
        const auto restored = fv::normalizeFields(*stored, error);
        FUZZ_CHECK(restored && *restored == *stored,
                   u"normalising twice changes the fields: "_s + describe(*stored));
        // Fields that normalizing accepts must also be within the depth that fv::withinDepth
        // allows.
        FUZZ_CHECK(fv::withinDepth(*stored), u"stored fields too deep: "_s + describe(*stored));
        const auto read = rest::decodeFields(*stored);
        FUZZ_CHECK(read.hasValue(),
                   u"the client cannot read stored fields: "_s + describe(*stored));
    }
    return 0;
}

// The client and the services parse the same text independently. Neither has to accept what the
// other refuses, except that any text the services print must read on the client.
int timestamp(const QString &text) {
    const auto client = rest::parseTimestamp(text);
    if (client) {
        const QString printed = rest::formatTimestamp(*client);
        // Compares two optionals, so the reprinted text must parse and give the same seconds and
        // nanoseconds.
        FUZZ_CHECK(rest::parseTimestamp(printed) == client,
                   u"timestamp does not read back: "_s + text + u" -> "_s + printed);
        // Seconds from 0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z.
        FUZZ_CHECK(client->seconds >= -62135596800LL && client->seconds <= 253402300799LL &&
                       client->nanoseconds >= 0 && client->nanoseconds < 1000000000,
                   u"timestamp out of range: "_s + text);
    }
    const auto server = fv::parseTimestamp(text);
    if (server) {
        const QString printed = fv::formatTimestamp(*server);
        FUZZ_CHECK(fv::parseTimestamp(printed) == server,
                   u"stored timestamp does not read back: "_s + text + u" -> "_s + printed);
        // The services keep a timestamp as one count of microseconds; the bounds are their own
        // constants.
        FUZZ_CHECK(*server >= fv::minTimestampMicros && *server <= fv::maxTimestampMicros,
                   u"stored timestamp out of range: "_s + text);
        // Only the services-to-client direction is required: the client reads what the services
        // print, not the reverse.
        const auto readBack = rest::parseTimestamp(printed);
        FUZZ_CHECK(readBack.has_value(), u"the client cannot read a stored time: "_s + printed);
    }
    return 0;
}

int fieldPath(const QString &text) {
    // Each syntax that accepts the text is tried. Its segments are joined and re-split with Strict
    // even for a Lenient-only path, so joinFieldPath must emit text the strict syntax takes.
    for (const auto syntax : {rest::FieldPathSyntax::Strict, rest::FieldPathSyntax::Lenient}) {
        const auto segments = rest::splitFieldPath(text, syntax);
        if (!segments)
            continue;
        const QString joined = rest::joinFieldPath(*segments);
        FUZZ_CHECK(rest::splitFieldPath(joined, rest::FieldPathSyntax::Strict) == segments,
                   u"field path does not read back: "_s + text + u" -> "_s + joined);
    }
    // The services take the strict syntax within limits: what they read, the client reads alike.
    const auto server = local_services::firestore::parseFieldPath(text);
    // Text the services refuse is not compared; text they accept must split the same under the
    // client's strict syntax.
    if (server) {
        FUZZ_CHECK(rest::splitFieldPath(text, rest::FieldPathSyntax::Strict) == server,
                   u"the two sides split a field path differently: "_s + text);
    }
    return 0;
}

} // namespace

int firestoreValues(const std::uint8_t *data, std::size_t size) {
    FuzzInput input(data, size);
    // The first byte modulo 5 picks the check, e.g. a first byte of 7 gives mode 2, the timestamp;
    // mode 4 falls to the pair of values.
    switch (input.mode(5)) {
    case 0:
        // FuzzInput::json yields only an object or an array, so invalid JSON or a bare scalar ends
        // the run with 0.
        if (const auto json = input.json())
            return typedValue(*json);
        return 0;
    case 1:
        if (const auto json = input.json())
            return fields(*json);
        return 0;
    case 2:
        return timestamp(input.text());
    case 3:
        return fieldPath(input.text());
    default:
        if (const auto json = input.json())
            return valuePair(*json);
        return 0;
    }
}

} // namespace tavrix::fuzz
