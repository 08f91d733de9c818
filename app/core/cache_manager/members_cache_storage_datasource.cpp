#include "core/cache_manager/members_cache_storage_datasource.h"

#include <algorithm>

#include <QMap>

#include "core/cache_manager/box_value_encoding.h"
#include "core/design_system/components/snack_bar/toasts.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcMembersCacheStorageDatasource,
                        "tavrix.cache_manager.MembersCacheStorageDatasource")

namespace {

QByteArray encodeFetchTime(const DateTime &dateTime) {
    BoxValueWriter writer;
    writer.writeDateTime(dateTime);
    return writer.bytes();
}

struct DecodedRegister {
    QList<MemberModel> rows;
    QStringList failures;
};

/// The rows of the gym's box, in ascending order of id; records that cannot be read are left
/// out and named in the failures, in the box's order.
Result<DecodedRegister> decodeRegister(const BoxTransaction &boxes, const QString &box) {
    DecodedRegister result;
    // Made once at its size: a register of a hundred thousand rows is tens of megabytes.
    auto count = boxes.count(box);
    if (!count)
        return count.error();
    result.rows.reserve(count.value());
    MemberRowDecoder decoder;
    // Where each record that cannot be read stands, and why.
    QList<std::pair<qsizetype, QString>> damaged;
    qsizetype position = 0;
    auto read = boxes.forEachValue(box, [&](QByteArrayView value) {
        auto row = decoder.decode(value);
        if (row)
            result.rows.append(std::move(row).value());
        else
            damaged.append({position, row.error().message});
        ++position;
    });
    if (!read)
        return read.error();
    if (!damaged.isEmpty()) {
        // Rare: the keys are read again only to name the damaged records.
        auto entries = boxes.entries(box);
        for (const auto &[at, message] : std::as_const(damaged)) {
            const QString key = entries && at < entries->size() ? entries->at(at).key : QString();
            result.failures.append(key + u": "_s + message);
        }
    }
    // SQLite orders the keys, which are the ids, by their UTF-8 bytes; ids are ordered by UTF-16
    // code units: the two differ only where characters beyond U+FFFF meet those from U+E000 to
    // U+FFFF. (Every decoded row has an id.)
    const auto byId = [](const MemberModel &a, const MemberModel &b) {
        return a.id.has_value() && b.id.has_value() ? *a.id < *b.id : b.id.has_value();
    };
    if (!std::is_sorted(result.rows.cbegin(), result.rows.cend(), byId))
        std::stable_sort(result.rows.begin(), result.rows.end(), byId);
    return result;
}

} // namespace

MembersCacheStorageDatasource::MembersCacheStorageDatasource(LocalBoxStore &store,
                                                             const Clock &clock,
                                                             const Toasts &toasts)
    : LoggerMixin(lcMembersCacheStorageDatasource())
    , m_store(store)
    , m_clock(clock)
    , m_toasts(toasts) {
}

QString MembersCacheStorageDatasource::memberBoxName(const QString &gymName) {
    return u"membersBox_"_s + gymName;
}

QString MembersCacheStorageDatasource::lastFetchKey(const QString &gymName) {
    return u"last_fetch_"_s + gymName;
}

QCoro::Task<Result<void>>
MembersCacheStorageDatasource::saveOrReplaceAll(QString gymName, QList<MemberCacheModel> members) {
    const DateTime now = DateTime::fromQDateTime(m_clock.now()).toLocal();
    const QString box = memberBoxName(gymName);
    auto work = [box, members = std::move(members), now,
                 key = lastFetchKey(gymName)](const BoxTransaction &boxes) -> Result<void> {
        // Ordered by id; a later record with the same id replaces the earlier one.
        QMap<QString, QByteArray> byId;
        for (const MemberCacheModel &member : members)
            byId.insert(member.id, MemberCacheModelAdapter::encode(member));
        QList<BoxEntry> entries;
        entries.reserve(byId.size());
        for (auto it = byId.cbegin(); it != byId.cend(); ++it)
            entries.append({it.key(), it.value()});
        if (auto done = boxes.clear(box); !done)
            return done;
        if (auto done = boxes.put(box, entries); !done)
            return done;
        return boxes.put(fetchTimeBox.toString(), {{key, encodeFetchTime(now)}});
    };
    auto result = co_await m_store.run(std::move(work));
    if (result)
        m_staleGyms.remove(gymName);
    co_return reported(std::move(result), u"saving the members of "_s, gymName);
}

QCoro::Task<Result<void>> MembersCacheStorageDatasource::saveOrReplaceAll(QString gymName,
                                                                          QList<MemberModel> rows) {
    QList<MemberCacheModel> members;
    members.reserve(rows.size());
    qsizetype withoutId = 0;
    for (const MemberModel &row : rows) {
        if (auto cached = toCache(row))
            members.append(std::move(*cached));
        else
            ++withoutId;
    }
    if (withoutId > 0)
        showLogsError(
            u"%1 member rows of %2 have no id and are not cached"_s.arg(withoutId).arg(gymName));
    co_return co_await saveOrReplaceAll(std::move(gymName), std::move(members));
}

QCoro::Task<QList<MemberModel>> MembersCacheStorageDatasource::getCachedRows(QString gymName) {
    auto read = [box = memberBoxName(gymName)](const BoxTransaction &boxes) {
        return decodeRegister(boxes, box);
    };
    auto decoded = co_await m_store.run(std::move(read));
    if (!decoded) {
        showLogsError(u"reading the members of "_s + gymName + u" failed: "_s +
                      decoded.error().message);
        co_return {};
    }
    for (const QString &failure : decoded->failures)
        showLogsError(u"a cached member of "_s + gymName + u" cannot be read, left out: "_s +
                      failure);
    if (!decoded->failures.isEmpty()) {
        // A register missing a record is incomplete: the gym is stale, so the next look fetches
        // it whole again. Its fetch time is forgotten on disk too, for the next run; when even
        // that cannot be written, the gym stays stale in this run and the rows read still show.
        m_staleGyms.insert(gymName);
        auto forget = [key = lastFetchKey(gymName)](const BoxTransaction &boxes) {
            return boxes.remove(fetchTimeBox.toString(), key);
        };
        auto forgotten = co_await m_store.run(std::move(forget));
        (void)reported(std::move(forgotten), u"forgetting the fetch time of "_s, gymName);
    }
    co_return std::move(decoded->rows);
}

QCoro::Task<bool> MembersCacheStorageDatasource::shouldRefresh(QString gymName) {
    if (m_staleGyms.contains(gymName))
        co_return true;
    const auto fetchedAt = co_await getLastFetchAt(gymName);
    if (!fetchedAt)
        co_return true;
    const DateTime now = DateTime::fromQDateTime(m_clock.now());
    co_return now.microsecondsSinceEpoch - fetchedAt->microsecondsSinceEpoch > maxAgeMicroseconds;
}

QCoro::Task<std::optional<DateTime>>
MembersCacheStorageDatasource::getLastFetchAt(QString gymName) {
    auto work = [key = lastFetchKey(gymName)](const BoxTransaction &boxes) {
        return boxes.value(fetchTimeBox.toString(), key);
    };
    auto stored = co_await m_store.run(std::move(work));
    if (!stored) {
        showLogsError(u"reading the fetch time of "_s + gymName + u" failed: "_s +
                      stored.error().message);
        co_return std::nullopt;
    }
    if (!stored.value())
        co_return std::nullopt;
    BoxValueReader reader(*stored.value());
    auto fetchedAt = reader.readOptionalDateTime();
    if (!fetchedAt || !reader.atEnd())
        co_return std::nullopt;
    co_return fetchedAt.value();
}

QCoro::Task<Result<void>> MembersCacheStorageDatasource::upsertMember(QString gymName,
                                                                      MemberCacheModel member) {
    auto work = [box = memberBoxName(gymName),
                 member = std::move(member)](const BoxTransaction &boxes) {
        return boxes.put(box, {{member.id, MemberCacheModelAdapter::encode(member)}});
    };
    auto result = co_await m_store.run(std::move(work));
    co_return reported(std::move(result), u"saving a member of "_s, gymName);
}

QCoro::Task<Result<void>> MembersCacheStorageDatasource::removeMember(QString gymName,
                                                                      QString memberId) {
    auto work = [box = memberBoxName(gymName), memberId](const BoxTransaction &boxes) {
        return boxes.remove(box, memberId);
    };
    auto result = co_await m_store.run(std::move(work));
    co_return reported(std::move(result), u"removing a member of "_s, gymName);
}

QCoro::Task<Result<void>> MembersCacheStorageDatasource::clearGym(QString gymName) {
    auto work = [box = memberBoxName(gymName),
                 key = lastFetchKey(gymName)](const BoxTransaction &boxes) -> Result<void> {
        if (auto done = boxes.clear(box); !done)
            return done;
        return boxes.remove(fetchTimeBox.toString(), key);
    };
    auto result = co_await m_store.run(std::move(work));
    if (result)
        m_staleGyms.remove(gymName);
    co_return reported(std::move(result), u"clearing the members of "_s, gymName);
}

Result<void> MembersCacheStorageDatasource::reported(Result<void> result, const QString &operation,
                                                     const QString &gymName) {
    if (result) {
        m_isWriteFailureShown = false;
        return result;
    }
    showLogsError(operation + gymName + u" failed: "_s + result.error().message);
    // What is on disk for the gym may now be behind the backend.
    m_staleGyms.insert(gymName);
    if (!m_isWriteFailureShown) {
        m_isWriteFailureShown = true;
        m_toasts.show(SnackbarType::Warning, ToastText::Warning,
                      ToastText::MemberCacheNotSavedMessage);
    }
    return result;
}
