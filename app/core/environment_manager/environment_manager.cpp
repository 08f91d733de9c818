#include "core/environment_manager/environment_manager.h"

using namespace Qt::StringLiterals;

EnvironmentManager &EnvironmentManager::instance() {
    static EnvironmentManager manager;
    return manager;
}

std::optional<QString> EnvironmentManager::documentPath(const QString &collection,
                                                        const QString &id) {
    if (id.isEmpty() || id.contains(u'/'))
        return std::nullopt;
    return collection + u'/' + id;
}
