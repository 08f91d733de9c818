/*
 * Runs the shared picture cache. Entries (key, file name, last use) live in a hash that is loaded
 * from the JSON information file at construction and written back by a single-shot timer after
 * changes. request answers from disk when the file exists. Otherwise it queues the key once, and
 * startNext keeps at most maxDownloads downloads running, each finished one starting the next. A
 * download is stored only when its body is non-empty, at most 20 MiB and readable as a picture;
 * cleanUp then applies the policy before ready is sent.
 */
#include "core/design_system/images/tavrix_image_cache_manager.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <qcoro/qcoronetworkreply.h>

#include "core/network_requests/reply_result.h"

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcImageCache, "tavrix.design_system.image_cache_manager")

constexpr int maxDownloads = 10;
// Used as the transfer timeout, so a download that receives no data for 30 s ends with an error.
constexpr int downloadTimeoutMs = 30000;
constexpr qint64 maxPictureBytes = 20LL * 1024 * 1024;
} // namespace

TavrixImageCacheManager &TavrixImageCacheManager::instance() {
    // The static is initialised once, even with concurrent first calls, so every caller shares one
    // manager.
    static TavrixImageCacheManager *manager = [] {
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                   .filePath(u"tavrixImageCache"_s);
        const QString information =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                .filePath(u"tavrixImages.json"_s);
        // Lives for the whole run; parented to the application so that it is gone before Qt is.
        return new TavrixImageCacheManager(folder, information, {}, QCoreApplication::instance());
    }();
    return *manager;
}

TavrixImageCacheManager::TavrixImageCacheManager(QString cacheFolder, QString informationFile,
                                                 ImageCachePolicy policy, QObject *parent)
    : QObject(parent)
    , m_cacheFolder(std::move(cacheFolder))
    , m_informationFile(std::move(informationFile))
    , m_policy(policy) {
    // A burst of changes within 500 ms ends in a single write.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(500);
    connect(&m_saveTimer, &QTimer::timeout, this, &TavrixImageCacheManager::flush);
    m_network.setTransferTimeout(downloadTimeoutMs);
    // load runs before cleanUp so that stale entries from earlier runs are evicted, and their
    // files removed, at start-up.
    load();
    cleanUp();
}

TavrixImageCacheManager::~TavrixImageCacheManager() {
    // Pending changes are written now instead of being lost with the timer.
    if (m_saveTimer.isActive())
        flush();
}

QString TavrixImageCacheManager::keyOf(const QUrl &address) {
    // The fully encoded form gives one spelling per address, so keys from request and from the
    // image items match.
    return address.toString(QUrl::FullyEncoded);
}

QString TavrixImageCacheManager::localFile(const QString &key) const {
    const auto it = m_entries.constFind(key);
    return it == m_entries.cend() ? QString() : QDir(m_cacheFolder).filePath(it->fileName);
}

void TavrixImageCacheManager::setLastUsed(const QString &key, const QDateTime &when) {
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    it->lastUsed = when;
    scheduleSave();
}

void TavrixImageCacheManager::request(const QUrl &address) {
    const QString key = keyOf(address);
    const QString scheme = address.scheme().toLower();
    // Anything but an http or https URL with a host fails at once, before any queueing.
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != u"http"_s && scheme != u"https"_s)) {
        Q_EMIT failed(key);
        return;
    }
    if (const auto it = m_entries.find(key); it != m_entries.end()) {
        const QString file = QDir(m_cacheFolder).filePath(it->fileName);
        // An entry whose file has vanished, for example after the temporary folder was emptied, is
        // dropped and downloaded again.
        if (QFile::exists(file)) {
            it->lastUsed = QDateTime::currentDateTimeUtc();
            scheduleSave();
            Q_EMIT ready(key, file);
            return;
        }
        m_entries.erase(it);
    }
    // Repeated requests while a download is pending add nothing; the single ready or failed signal
    // carries the key, so every waiting listener hears it.
    if (m_inFlight.contains(key))
        return;
    m_inFlight.insert(key);
    m_queue.append({key, address});
    startNext();
}

void TavrixImageCacheManager::startNext() {
    while (m_active < maxDownloads && !m_queue.isEmpty()) {
        const auto [key, address] = m_queue.takeFirst();
        ++m_active;
        download(key, address);
    }
}

QCoro::Task<> TavrixImageCacheManager::download(QString key, QUrl address) {
    // The manager may be destroyed while the reply is awaited. The QPointer detects this, and then
    // no member is touched.
    QPointer<TavrixImageCacheManager> self(this);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(co_await m_network.get(request));
    if (!self)
        co_return;
    // The slot is freed before any outcome is handled, so the startNext at the end always has room
    // for the next queued download.
    --m_active;
    m_inFlight.remove(key);

    const Result<int> answered = replyResult(*reply);
    QByteArray data;
    if (answered)
        data = reply->read(maxPictureBytes + 1);
    QString format;
    if (!data.isEmpty() && data.size() <= maxPictureBytes) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (reader.canRead())
            format = QString::fromLatin1(reader.format());
    }
    if (format.isEmpty()) {
        // The query is removed from the logged address, so only the rest of the URL is written to
        // the log.
        qCInfo(lcImageCache) << "no picture at" << address.toDisplayString(QUrl::RemoveQuery)
                             << (answered ? u"not a picture"_s : answered.error().message);
        Q_EMIT failed(key);
    } else {
        store(key, data, format);
    }
    startNext();
}

void TavrixImageCacheManager::store(const QString &key, const QByteArray &data,
                                    const QString &format) {
    if (!QDir().mkpath(m_cacheFolder)) {
        qCWarning(lcImageCache) << "cache folder not usable" << m_cacheFolder;
        Q_EMIT failed(key);
        return;
    }
    const QString fileName = imageCacheFileName(key, format);
    // QSaveFile writes to a temporary file and renames it on commit, so a partly written picture
    // never appears under the final name.
    QSaveFile file(QDir(m_cacheFolder).filePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        qCWarning(lcImageCache) << "could not write" << fileName;
        Q_EMIT failed(key);
        return;
    }
    m_entries.insert(key, {key, fileName, QDateTime::currentDateTimeUtc()});
    // cleanUp may evict even the new entry (for example with maxObjects 0), hence the lookup
    // before answering.
    cleanUp();
    scheduleSave();
    const QString local = localFile(key);
    if (local.isEmpty())
        Q_EMIT failed(key);
    else
        Q_EMIT ready(key, local);
}

void TavrixImageCacheManager::cleanUp() {
    const QStringList evicted =
        imageCacheEvictions(m_entries.values(), QDateTime::currentDateTimeUtc(), m_policy);
    for (const QString &key : evicted) {
        const auto entry = m_entries.take(key);
        // The entry leaves the hash before its file is deleted. A failed removal is not retried
        // and leaves the file behind.
        QFile::remove(QDir(m_cacheFolder).filePath(entry.fileName));
    }
    if (!evicted.isEmpty())
        scheduleSave();
}

void TavrixImageCacheManager::load() {
    QFile file(m_informationFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Malformed JSON yields an empty array, so nothing is loaded and the cache starts empty.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonArray objects = document.object().value(u"objects"_s).toArray();
    for (const QJsonValue &value : objects) {
        const QJsonObject object = value.toObject();
        ImageCacheEntry entry{
            object.value(u"key"_s).toString(), object.value(u"file"_s).toString(),
            QDateTime::fromString(object.value(u"touched"_s).toString(), Qt::ISODateWithMs)};
        // Only a bare name made by the cache itself is trusted as a file name.
        if (entry.key.isEmpty() || entry.fileName.isEmpty() ||
            entry.fileName != QFileInfo(entry.fileName).fileName() ||
            !entry.fileName.startsWith(imageCacheFileName(entry.key, {})))
            continue;
        // Entries whose file no longer exists are not loaded.
        if (!QFile::exists(QDir(m_cacheFolder).filePath(entry.fileName)))
            continue;
        m_entries.insert(entry.key, entry);
    }
}

void TavrixImageCacheManager::scheduleSave() {
    if (!m_saveTimer.isActive())
        m_saveTimer.start();
}

void TavrixImageCacheManager::flush() {
    m_saveTimer.stop();
    QJsonArray objects;
    // std::as_const keeps the loop from detaching the shared hash.
    for (const auto &entry : std::as_const(m_entries)) {
        objects.append(QJsonObject{{u"key"_s, entry.key},
                                   {u"file"_s, entry.fileName},
                                   {u"touched"_s, entry.lastUsed.toString(Qt::ISODateWithMs)}});
    }
    const QFileInfo info(m_informationFile);
    // Without a usable folder the timer has already been stopped, so these changes are written
    // only at the next save.
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(lcImageCache) << "information folder not usable" << info.absolutePath();
        return;
    }
    QSaveFile file(m_informationFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(QJsonObject{{u"objects"_s, objects}}).toJson(QJsonDocument::Compact));
    if (!file.commit())
        qCWarning(lcImageCache) << "could not write" << m_informationFile;
}
