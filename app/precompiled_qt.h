// The Qt and standard headers nearly every translation unit of the application parses, and the
// header of the code compiled from the QML files; precompiled once for all of them where the
// compiler gains from it (cmake/build_speed.cmake). Only headers that are not ours, so an edit of
// the application does not rebuild it.
#pragma once

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtCore>
#include <QtQml/qqmlprivate.h>

#include <functional>
#include <memory>
#include <optional>
