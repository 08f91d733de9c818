#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration>

#include <qcoro/qcorotask.h>

#include "core/async/load_token.h"

/// Paints a network picture from the image cache, clipped to a rounded rectangle (a circle when
/// the radius is half the size). `status` tells the view when to show its placeholder.
class CachedNetworkImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)
    Q_PROPERTY(qreal clipRadius READ clipRadius WRITE setClipRadius NOTIFY clipRadiusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)

public:
    enum class FillMode { Cover, FitHeight, Contain };
    Q_ENUM(FillMode)
    enum class Status { Empty, Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit CachedNetworkImage(QQuickItem *parent = nullptr);

    [[nodiscard]] QString address() const { return m_address; }
    void setAddress(const QString &address);
    [[nodiscard]] FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);
    [[nodiscard]] qreal clipRadius() const { return m_clipRadius; }
    void setClipRadius(qreal radius);
    [[nodiscard]] Status status() const { return m_status; }

    void paint(QPainter *painter) override;

    /// Where a picture of `image` size is drawn in `box` for a fill mode.
    [[nodiscard]] static QRectF targetRect(QSizeF image, QRectF box, FillMode mode);

Q_SIGNALS:
    void addressChanged();
    void fillModeChanged();
    void clipRadiusChanged();
    void statusChanged();

private:
    void setStatus(Status status);
    void onReady(const QString &key, const QString &file);
    void onFailed(const QString &key);
    QCoro::Task<> decode(QString file);

    QString m_address;
    QString m_key;
    FillMode m_fillMode = FillMode::Cover;
    qreal m_clipRadius = 0;
    Status m_status = Status::Empty;
    QImage m_image;
    LoadSequence m_decodes;
};
