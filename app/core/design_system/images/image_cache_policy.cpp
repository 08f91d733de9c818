/*
 * Pure helpers for the image cache. One picks which keys a clean-up removes; the other derives a
 * cached file's name from its key and format.
 */
#include "core/design_system/images/image_cache_policy.h"

#include <algorithm>

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

QStringList imageCacheEvictions(const QList<ImageCacheEntry> &entries, const QDateTime &now,
                                const ImageCachePolicy &policy) {
    QStringList evicted;
    QList<ImageCacheEntry> kept;
    const QDateTime staleBefore = now.addSecs(-policy.stalePeriodSeconds);
    for (const auto &entry : entries) {
        // An entry with an invalid time counts as stale.
        if (!entry.lastUsed.isValid() || entry.lastUsed < staleBefore)
            evicted.append(entry.key);
        else
            kept.append(entry);
    }
    // Among fresh entries, the oldest by lastUsed go first, and stable_sort keeps the input order
    // for ties. For example, 502 fresh entries with a maximum of 500 lose the 2 oldest.
    if (kept.size() > policy.maxObjects) {
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto &a, const auto &b) { return a.lastUsed < b.lastUsed; });
        const qsizetype excess = kept.size() - policy.maxObjects;
        for (qsizetype i = 0; i < excess; ++i)
            evicted.append(kept.at(i).key);
    }
    return evicted;
}

QString imageCacheFileName(const QString &key, const QString &format) {
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    QString extension = format.toLower();
    // Only letters and digits stay, and at most 8 of them, so the format cannot add a separator.
    // An empty format gives the bare hash, which load uses as the required prefix.
    extension.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return QString::fromLatin1(hash.toHex()) +
           (extension.isEmpty() ? QString() : u"."_s + extension.left(8));
}
