#include "core/cache_manager/init_cache.h"

#include <memory>

#include <QDir>
#include <QFileInfo>

#include "core/cache_manager/local_box_store.h"
#include "core/dependency_injection/service_registry.h"

using namespace Qt::StringLiterals;

namespace {

// Written and deleted again in one transaction: it shows that the store can write (its file and
// its journal beside it) without leaving anything behind.
const QString probeBox = u"tavrix_store_probe"_s;

AppError folderError(const QString &folder, const QString &why) {
    return AppError::storage(u"The member cache cannot be kept in \""_s +
                             QDir::toNativeSeparators(folder) + u"\": "_s + why);
}

} // namespace

QCoro::Task<Result<void>> initCache() {
    if (!injector().isRegistered<LocalBoxStore>()) {
        const QString path = LocalBoxStore::defaultFilePath();
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
            co_return folderError(folder, u"the folder cannot be created"_s);
        injector().registerSingleton<LocalBoxStore>(std::make_unique<LocalBoxStore>(path));
    }
    LocalBoxStore &store = injector().get<LocalBoxStore>();
    const QString folder = QFileInfo(store.filePath()).absolutePath();
    auto probe = store.run([](const BoxTransaction &boxes) {
        if (auto put = boxes.put(probeBox, {{u"probe"_s, QByteArray(1, '\0')}}); !put)
            return put;
        return boxes.clear(probeBox);
    });
    const Result<void> written = co_await std::move(probe);
    if (!written)
        co_return folderError(folder, written.error().message);
    co_return Result<void>();
}
