/*
 * Keeps services keyed by type and owns every single instance it builds or is given. `instanceOf`
 * hands out single instances, building a lazy one at its first lookup and stamping it with a
 * rising build counter. `newFromFactory` builds a new object per call without keeping it. `remove`
 * and `reset` destroy owned instances, and reset goes by descending build stamp so later-built
 * services go first.
 */
#include "core/dependency_injection/service_registry.h"

#include <algorithm>
#include <vector>

#include "core/dependency_injection/registries.h"
#include "core/logger/logger_mixin.h"

namespace {

TAVRIX_LOGGING_CATEGORY(lcServiceRegistry, "tavrix.core.ServiceRegistry")

} // namespace

ServiceRegistry::~ServiceRegistry() {
    reset();
}

void ServiceRegistry::insert(std::type_index type, Entry entry) {
    // The old entry is destroyed with `deferred` set, so an old QObject instance is deleted on a
    // later turn of the event loop.
    if (m_entries.contains(type)) {
        qCWarning(lcServiceRegistry) << "replacing the registration of" << entry.typeName;
        remove(type, true);
    }
    m_entries.emplace(type, std::move(entry));
}

void *ServiceRegistry::instanceOf(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        qFatal("ServiceRegistry: %s is not registered", type.name());
    Entry &entry = it->second;
    if (entry.kind == Kind::Factory)
        qFatal("ServiceRegistry: %s is registered as a factory; use create()", type.name());
    if (entry.instance == nullptr) {
        if (entry.isBuilding)
            qFatal("ServiceRegistry: %s needs itself while it is being built", type.name());
        if (!entry.build)
            qFatal("ServiceRegistry: %s was registered without an instance", type.name());
        entry.isBuilding = true;
        void *built = nullptr;
        try {
            built = entry.build();
        } catch (...) {
            // A builder that throws leaves the type lookup-able again, not marked as in the
            // making.
            if (const auto again = m_entries.find(type); again != m_entries.end())
                again->second.isBuilding = false;
            throw;
        }
        // The builder may have unregistered or replaced the entry; look it up again.
        it = m_entries.find(type);
        // An unregister followed by a re-registration during the build leaves a new entry whose
        // `isBuilding` is false, which is caught here as well.
        if (it == m_entries.end() || !it->second.isBuilding) {
            qFatal("ServiceRegistry: the registration of %s changed while it was being built",
                   type.name());
        }
        it->second.isBuilding = false;
        it->second.instance = built;
        // A later stamp means destroyed earlier by `reset`. For example, a singleton registered
        // with stamp 1 outlives a lazy one built afterwards with stamp 2.
        it->second.builtOrder = ++m_buildCounter;
        return built;
    }
    return entry.instance;
}

void *ServiceRegistry::newFromFactory(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        qFatal("ServiceRegistry: %s is not registered", type.name());
    if (it->second.kind != Kind::Factory)
        qFatal("ServiceRegistry: %s is a single instance; use get()", type.name());
    // Copied: the builder may register other types while it runs.
    const auto build = it->second.build;
    // The result is not recorded in the entry, so the caller owns it and `reset` never touches it.
    return build();
}

void *ServiceRegistry::builtInstanceOf(std::type_index type) const {
    const auto it = m_entries.find(type);
    return it == m_entries.end() ? nullptr : it->second.instance;
}

void ServiceRegistry::remove(std::type_index type, bool deferred) {
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        return;
    // The entry is moved out and erased before destruction, so a destructor that looks this type
    // up finds it unregistered.
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    if (entry.instance != nullptr)
        entry.destroy(entry.instance, deferred);
}

void ServiceRegistry::reset() {
    std::vector<std::pair<std::uint64_t, std::type_index>> built;
    for (const auto &[type, entry] : m_entries) {
        if (entry.instance != nullptr)
            built.emplace_back(entry.builtOrder, type);
    }
    // Sorted by descending stamp: stamps 1, 3, 2 give the order 3, 2, 1.
    std::sort(built.begin(), built.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    // A destructor may still look up what was built before it, so entries go one by one.
    for (const auto &item : built)
        remove(item.second, false);
    // Drops what is left: lazy entries never built and factories, which own no instance.
    m_entries.clear();
}

ServiceRegistry &injector() {
    // A function-local static, created at the first call; every call also ensures the teardown
    // reset is arranged.
    static ServiceRegistry registry;
    registries_detail::resetWhenTheApplicationEnds();
    return registry;
}
