#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

/// Collects what one logging category writes while it lives, at every level (the category is
/// turned on for the test even where a build keeps it quiet). One at a time.
///
///     LogCapture log("tavrix.home.HomeController");
///     ...
///     QTRY_VERIFY(log.contains(u"Unreadable gym document"_s));
class LogCapture {
public:
    explicit LogCapture(QByteArray category)
        : m_previous(qInstallMessageHandler(record)) {
        s_category = std::move(category);
        s_entries.clear();
        QLoggingCategory::setFilterRules(QString::fromLatin1(s_category) + u".debug=true");
    }
    ~LogCapture() {
        qInstallMessageHandler(m_previous);
        s_category.clear();
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    [[nodiscard]] const QStringList &entries() const { return s_entries; }
    /// Whether an entry holds `text`.
    [[nodiscard]] bool contains(const QString &text) const {
        return std::any_of(s_entries.cbegin(), s_entries.cend(),
                           [&text](const QString &entry) { return entry.contains(text); });
    }

private:
    static void record(QtMsgType, const QMessageLogContext &context, const QString &message) {
        if (context.category != nullptr && s_category == context.category)
            s_entries.append(message);
    }

    static inline QByteArray s_category;
    static inline QStringList s_entries;
    QtMessageHandler m_previous = nullptr;
};
