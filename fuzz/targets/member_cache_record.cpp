// The member cache's stored record: a damaged or foreign file must give an error, and a record
// that reads must write back to the same bytes and to a document the database takes.
#include "core/cache_manager/member_cache_model.h"
#include "firestore_rest_value.h"
#include "fuzz_targets.h"

using namespace Qt::StringLiterals;

namespace tavrix::fuzz {

int memberCacheRecord(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const auto member = MemberCacheModelAdapter::decode(bytes);
    if (!member)
        return 0;
    for (const auto &date : {member->dateOfBirth, member->nextPayment}) {
        FUZZ_CHECK(!date || DateTime::isInRange(date->microsecondsSinceEpoch),
                   u"a cached date outside the database's range: "_s +
                       QString::number(date->microsecondsSinceEpoch));
    }
    const QByteArray encoded = MemberCacheModelAdapter::encode(*member);
    const auto again = MemberCacheModelAdapter::decode(encoded);
    FUZZ_CHECK(again.hasValue(),
               u"a re-encoded record does not read: "_s + QString::fromLatin1(encoded.toHex()));
    FUZZ_CHECK(MemberCacheModelAdapter::encode(*again) == encoded,
               u"a record changes on its second trip: "_s + QString::fromLatin1(encoded.toHex()));

    // The row the cache gives back is the row it was made from.
    const MemberModel row = toMainModel(*member);
    const auto cachedAgain = toCache(row);
    FUZZ_CHECK(cachedAgain && MemberCacheModelAdapter::encode(*cachedAgain) == encoded,
               u"row and cache disagree: "_s + row.toString());
    const auto document = platform::firestore_rest::encodeFields(
        row.toDocument(), u"projects/fuzz/databases/(default)/documents"_s);
    FUZZ_CHECK(document.hasValue(), u"a cached row the database would refuse: "_s + row.toString() +
                                        u": "_s +
                                        (document ? QString() : document.error().message));
    return 0;
}

} // namespace tavrix::fuzz
