/*
 * Writes each message to the object's own category at info, debug or critical level, without
 * quotes around the text.
 */
#include "core/logger/logger_mixin.h"

void LoggerMixin::showLogsInfo(const QString &message) const {
    qCInfo(logCategory()).noquote() << message;
}

void LoggerMixin::showLogsDebug(const QString &message) const {
    qCDebug(logCategory()).noquote() << message;
}

void LoggerMixin::showLogsError(const QString &message) const {
    qCCritical(logCategory()).noquote() << message;
}
