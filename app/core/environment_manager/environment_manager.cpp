/*
 * Builds slash-separated paths in the document database. Every path is absent when any id in it is
 * empty or contains a "/". The nested paths go through `gymDocument` and `documentPath`, so one
 * bad part makes the whole path absent.
 */
#include "core/environment_manager/environment_manager.h"

using namespace Qt::StringLiterals;

std::optional<QString> EnvironmentManager::documentPath(const QString &collection,
                                                        const QString &id) {
    // "a/b" gives no path; the id "x" in "gyms" gives "gyms/x".
    if (id.isEmpty() || id.contains(u'/'))
        return std::nullopt;
    return collection + u'/' + id;
}

std::optional<QString> EnvironmentManager::checkInsCollection(const QString &gymName,
                                                              const QString &dayKey) {
    const auto gym = gymDocument(gymName);
    const auto day = documentPath(u"check_in"_s, dayKey);
    if (!gym || !day)
        return std::nullopt;
    // Gym "g1" on day "d" gives "gyms/g1/check_in/d/gym_access_entries".
    return *gym + u'/' + *day + u"/gym_access_entries"_s;
}

std::optional<QString> EnvironmentManager::inventoryCollection(const QString &gymName) {
    const auto gym = gymDocument(gymName);
    if (!gym)
        return std::nullopt;
    return *gym + u"/inventory"_s;
}

std::optional<QString> EnvironmentManager::productDocument(const QString &gymName,
                                                           const QString &productId) {
    const auto collection = inventoryCollection(gymName);
    if (!collection)
        return std::nullopt;
    // The product id is checked the same way as the gym name.
    return documentPath(*collection, productId);
}
