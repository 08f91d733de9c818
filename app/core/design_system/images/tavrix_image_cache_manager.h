#pragma once

#include <QDateTime>
#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include "core/design_system/images/image_cache_policy.h"

/// The on-disk cache of network pictures: files in "tavrixImageCache" of the temporary folder,
/// named by a hash of their address, and an information file "tavrixImages.json" in the
/// application-support folder that remembers when each was last used. A picture is served from
/// the cache when present and downloaded otherwise (plain GET, at most 10 at a time); a reply that
/// is not a picture is not stored. Clean-ups follow `ImageCachePolicy`.
class TavrixImageCacheManager : public QObject {
    Q_OBJECT

public:
    /// The application's cache, made on first use and kept for the whole run.
    static TavrixImageCacheManager &instance();

    TavrixImageCacheManager(QString cacheFolder, QString informationFile,
                            ImageCachePolicy policy = {}, QObject *parent = nullptr);
    ~TavrixImageCacheManager() override;

    /// Asks for the picture at `address`; `ready` or `failed` follows with the key
    /// (`keyOf(address)`), at once when the picture is cached. An empty or non-HTTP address fails
    /// without a request.
    void request(const QUrl &address);
    [[nodiscard]] static QString keyOf(const QUrl &address);

    /// Removes the stale and the surplus pictures (see `ImageCachePolicy`).
    void cleanUp();
    /// Writes the information file now (otherwise written shortly after each change).
    void flush();

    [[nodiscard]] int count() const { return static_cast<int>(m_entries.size()); }
    [[nodiscard]] QString cacheFolder() const { return m_cacheFolder; }
    /// The local file of a cached picture, empty when not cached.
    [[nodiscard]] QString localFile(const QString &key) const;
    /// For tests and maintenance: marks a cached picture as last used at `when`.
    void setLastUsed(const QString &key, const QDateTime &when);

Q_SIGNALS:
    void ready(const QString &key, const QString &localFile);
    void failed(const QString &key);

private:
    void load();
    void scheduleSave();
    void startNext();
    QCoro::Task<> download(QString key, QUrl address);
    void store(const QString &key, const QByteArray &data, const QString &format);

    QString m_cacheFolder;
    QString m_informationFile;
    ImageCachePolicy m_policy;
    QHash<QString, ImageCacheEntry> m_entries;
    QNetworkAccessManager m_network;
    QList<QPair<QString, QUrl>> m_queue;
    QSet<QString> m_inFlight;
    int m_active = 0;
    QTimer m_saveTimer;
};
