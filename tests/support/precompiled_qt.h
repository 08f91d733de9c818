// The Qt and standard headers nearly every test program parses; precompiled once for all of them
// where the compiler gains from it (cmake/build_speed.cmake). Only headers that are not ours, so an
// edit of the application does not rebuild it.
#pragma once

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
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtCore>

#include <functional>
#include <memory>
