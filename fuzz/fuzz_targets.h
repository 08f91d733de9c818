#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <QString>

/// Entry points of the fuzz targets. Each takes one input as libFuzzer gives it, returns 0, and
/// reports a broken property through `propertyFailed`: libFuzzer's driver aborts there, so the
/// input is kept as a reproducer; the replay test records it as the failure of that input.
namespace tavrix::fuzz {

using Entry = int (*)(const std::uint8_t *data, std::size_t size);

/// Every record reader of the data model, from JSON objects and from database documents.
int dataModelRecords(const std::uint8_t *data, std::size_t size);
/// Firestore's typed values as the plug-in and the local services read and write them.
int firestoreValues(const std::uint8_t *data, std::size_t size);
/// What the local services read from a request: names, field paths, query and commit bodies.
int localServicesRequests(const std::uint8_t *data, std::size_t size);
/// The services' HTTP/1.1 reader: the bytes of one connection.
int httpRequests(const std::uint8_t *data, std::size_t size);
/// The member cache's stored record.
int memberCacheRecord(const std::uint8_t *data, std::size_t size);

struct Target {
    const char *name; ///< also the folder of its seeds and reproducers
    Entry entry;
};

inline constexpr Target targets[] = {
    {"data_model_records", dataModelRecords},
    {"firestore_values", firestoreValues},
    {"http_requests", httpRequests},
    {"local_services_requests", localServicesRequests},
    {"member_cache_record", memberCacheRecord},
};

/// What happens when a property breaks; by default the message goes to stderr and the process
/// aborts.
using FailureHandler = std::function<void(const QString &message)>;
void setFailureHandler(FailureHandler handler);
void propertyFailed(const char *property, const QString &detail, const char *file, int line);

} // namespace tavrix::fuzz

/// Checks a property of the target; on failure reports it with `detail` (a QString) and returns
/// from the target, as nothing after a broken property is worth checking.
#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            ::tavrix::fuzz::propertyFailed(#condition, (detail), __FILE__, __LINE__);              \
            return 0;                                                                              \
        }                                                                                          \
    } while (false)
