#pragma once

#include <QLoggingCategory>
#include <QString>

// Entries are written by default only in development builds (assertions on); a release build
// writes none unless QT_LOGGING_RULES turns a category on. QtFatalMsg as the lowest enabled
// severity switches off every level of the category.
#ifdef NDEBUG
#define TAVRIX_LOG_DEFAULT_SEVERITY QtFatalMsg
#else
#define TAVRIX_LOG_DEFAULT_SEVERITY QtDebugMsg
#endif

/// Defines the logging category of one class, named `tavrix.<area>.<class>`; use it in the
/// class's .cpp and hand it to `LoggerMixin`.
#define TAVRIX_LOGGING_CATEGORY(name, id) Q_LOGGING_CATEGORY(name, id, TAVRIX_LOG_DEFAULT_SEVERITY)

/// Gives a controller or a data source its three logging operations over its own category.
/// The messages pass unchanged; nothing is formatted, filtered or caught here.
class LoggerMixin {
public:
    void showLogsInfo(const QString &message) const;
    void showLogsDebug(const QString &message) const;
    void showLogsError(const QString &message) const;

    [[nodiscard]] const QLoggingCategory &logCategory() const { return *m_category; }

protected:
    explicit LoggerMixin(const QLoggingCategory &category)
        : m_category(&category) {}
    ~LoggerMixin() = default;
    LoggerMixin(const LoggerMixin &) = default;
    LoggerMixin &operator=(const LoggerMixin &) = default;

private:
    const QLoggingCategory *m_category;
};
