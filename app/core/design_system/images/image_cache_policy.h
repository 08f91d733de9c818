#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

/// One picture in the image cache: the key (its address), the file holding it and when it was
/// last shown.
struct ImageCacheEntry {
    QString key;
    QString fileName;
    QDateTime lastUsed;

    bool operator==(const ImageCacheEntry &) const = default;
};

struct ImageCachePolicy {
    qint64 stalePeriodSeconds = 30LL * 24 * 60 * 60;
    int maxObjects = 500;
};

/// The keys that a clean-up at `now` removes: every picture not used for the stale period, then,
/// while more than the maximum remain, the least recently used ones.
[[nodiscard]] QStringList imageCacheEvictions(const QList<ImageCacheEntry> &entries,
                                              const QDateTime &now,
                                              const ImageCachePolicy &policy = {});

/// The file name of a cached picture: a hash of its address (never the address itself, which may
/// hold anything) and the picture's format as extension.
[[nodiscard]] QString imageCacheFileName(const QString &key, const QString &format);
