/*
 * A painted Quick item that asks the shared image cache for its address. It listens to the cache's
 * ready and failed signals, matching them by the key of its current address. When the file
 * arrives, the picture is decoded and shrunk on a worker thread, then painted inside a rounded
 * clip according to the fill mode. status moves from Loading to Ready or Failed. A decode whose
 * token is no longer current when it finishes discards its picture.
 */
#include "core/design_system/images/cached_network_image.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include "core/design_system/images/tavrix_image_cache_manager.h"

CachedNetworkImage::CachedNetworkImage(QQuickItem *parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Every item hears every cache signal; onReady and onFailed keep only those matching m_key.
    auto &manager = TavrixImageCacheManager::instance();
    connect(&manager, &TavrixImageCacheManager::ready, this, &CachedNetworkImage::onReady);
    connect(&manager, &TavrixImageCacheManager::failed, this, &CachedNetworkImage::onFailed);
}

void CachedNetworkImage::setAddress(const QString &address) {
    if (m_address == address)
        return;
    m_address = address;
    m_decodes.dropRunning();
    // The old picture is cleared and repainted before the new request, so the previous address
    // never shows while the new one loads.
    m_image = {};
    update();
    Q_EMIT addressChanged();
    if (address.trimmed().isEmpty()) {
        // Clearing the key stops late signals for the old address from matching.
        m_key.clear();
        setStatus(Status::Failed);
        return;
    }
    const QUrl url(address.trimmed());
    m_key = TavrixImageCacheManager::keyOf(url);
    // Loading is set before the request because the cache may answer at once from disk, and
    // onReady ignores any signal arriving when the status is not Loading.
    setStatus(Status::Loading);
    TavrixImageCacheManager::instance().request(url);
}

void CachedNetworkImage::setFillMode(FillMode mode) {
    if (m_fillMode == mode)
        return;
    m_fillMode = mode;
    update();
    Q_EMIT fillModeChanged();
}

void CachedNetworkImage::setClipRadius(qreal radius) {
    if (qFuzzyCompare(m_clipRadius, radius))
        return;
    m_clipRadius = radius;
    update();
    Q_EMIT clipRadiusChanged();
}

void CachedNetworkImage::setStatus(Status status) {
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void CachedNetworkImage::onReady(const QString &key, const QString &file) {
    // A repeated ready for the same key after Ready does not decode again.
    if (key != m_key || m_status != Status::Loading)
        return;
    decode(file);
}

void CachedNetworkImage::onFailed(const QString &key) {
    if (key == m_key && m_status == Status::Loading)
        setStatus(Status::Failed);
}

QCoro::Task<> CachedNetworkImage::decode(QString file) {
    const LoadToken decoding = m_decodes.start();
    // Pictures are scaled down off the UI thread to what the box can show.
    const QSize wanted = (QSizeF(width(), height()) * 2).toSize();
    QImage image = co_await QtConcurrent::run([file, wanted] {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        QImage decoded = reader.read();
        if (!decoded.isNull() && wanted.isValid() && !wanted.isEmpty() &&
            (decoded.width() > wanted.width() || decoded.height() > wanted.height()))
            decoded =
                decoded.scaled(wanted, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return decoded;
    });
    // After the await, a later decode or address change has made this token stale, so its result
    // is dropped.
    if (!decoding.isCurrent())
        co_return;
    if (image.isNull()) {
        setStatus(Status::Failed);
        co_return;
    }
    m_image = std::move(image);
    update();
    setStatus(Status::Ready);
}

// Returns an empty rect for an empty image or box, so paint draws nothing and no division by a
// zero height happens in FitHeight.
QRectF CachedNetworkImage::targetRect(QSizeF image, QRectF box, FillMode mode) {
    if (image.isEmpty() || box.isEmpty())
        return {};
    QSizeF size = image;
    switch (mode) {
    case FillMode::Cover:
        size = image.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case FillMode::Contain:
        size = image.scaled(box.size(), Qt::KeepAspectRatio);
        break;
    case FillMode::FitHeight:
        // For example, a 400×100 picture in a 100×50 box becomes 200×50 at x = -50, with the sides
        // cut off by the clip.
        size = QSizeF(image.width() * box.height() / image.height(), box.height());
        break;
    }
    return QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

void CachedNetworkImage::paint(QPainter *painter) {
    if (m_image.isNull())
        return;
    const QRectF box(0, 0, width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The radius is capped at half the shorter side, so a large clipRadius gives a circle or
    // stadium shape.
    const qreal radius = std::min({m_clipRadius, box.width() / 2, box.height() / 2});
    clip.addRoundedRect(box, radius, radius);
    painter->setClipPath(clip);
    painter->drawImage(targetRect(m_image.size(), box, m_fillMode), m_image);
}
