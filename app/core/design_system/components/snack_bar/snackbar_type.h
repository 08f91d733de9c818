#pragma once

#include <QObject>
#include <QQmlEngine>

/// The kind of a toast, which fixes its accent colour and icon.
namespace SnackbarTypes {
Q_NAMESPACE
QML_NAMED_ELEMENT(SnackbarType)

enum class SnackbarType { Error, Success, Warning, Info };
Q_ENUM_NS(SnackbarType)

} // namespace SnackbarTypes

using SnackbarType = SnackbarTypes::SnackbarType;
