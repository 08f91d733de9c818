#include "core/cache_manager/init_cache.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/cache_manager/box_store_files.h"
#include "core/cache_manager/local_box_store.h"
#include "core/dependency_injection/service_registry.h"

using namespace Qt::StringLiterals;

namespace {

// Written and deleted again in one transaction: it shows that the store can write (its file and
// its journal beside it) without leaving anything behind.
const QString probeBox = u"tavrix_store_probe"_s;

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

AppError folderError(const QString &folder, const QString &why) {
    return AppError::storage(u"The member cache cannot be kept in \""_s +
                             QDir::toNativeSeparators(folder) + u"\": "_s + why);
}

/// The store's folder, entered by this user alone; an older one open to others is narrowed.
bool makePrivateFolder(const QString &folder) {
    if (!QFileInfo::exists(folder)) {
        // Private from the start, so that the store's files never sit in a folder others enter.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, ownerOnly);
    }
    const QFileInfo info(folder);
    return info.isDir() && QFile::setPermissions(folder, ownerOnly) && info.isWritable();
}

/// Brings a store kept where earlier versions kept it into its own folder, so that its members
/// are still there; never over a store already in the folder.
void moveEarlierStore(const QString &path) {
    const QString earlier = earlierBoxStorePath();
    if (!QFileInfo::exists(earlier) || QFileInfo::exists(path))
        return;
    if (moveBoxStore(earlier, path)) {
        qCInfo(lcLocalBoxStore).noquote() << "the box store moved into its own folder:" << path;
        return;
    }
    // Kept where it is, for this user alone, rather than lost: the store starts anew beside it.
    narrowBoxStorePermissions(earlier);
    qCWarning(lcLocalBoxStore).noquote()
        << "the box store could not be moved into its own folder; it stays at" << earlier;
}

} // namespace

QCoro::Task<Result<void>> initCache() {
    if (!injector().isRegistered<LocalBoxStore>()) {
        const QString path = LocalBoxStore::defaultFilePath();
        const QString folder = QFileInfo(path).absolutePath();
        const bool isFolderReady = makePrivateFolder(folder);
        if (isFolderReady)
            moveEarlierStore(path);
        // Registered even when its folder cannot be used: the application then runs without a
        // cache, as with a store that cannot be read.
        injector().registerSingleton<LocalBoxStore>(std::make_unique<LocalBoxStore>(path));
        if (!isFolderReady)
            co_return folderError(folder, u"the folder cannot be created or written"_s);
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
