#include <QScopeGuard>
#include <QTest>

#include "core/logger/logger_mixin.h"

using namespace Qt::StringLiterals;

// A category as every class defines its own; tests build as the application does.
TAVRIX_LOGGING_CATEGORY(lcDevelopment, "tavrix.test.Development")

namespace {

class LoggingDatasource : public LoggerMixin {
public:
    explicit LoggingDatasource(const QLoggingCategory &category)
        : LoggerMixin(category) {}
};

} // namespace

class TestLoggerMixin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachOperationWritesOnceAtItsLevel() {
#ifdef NDEBUG
        // A release build writes what the logging rules turn on, as a development build writes
        // by default.
        QLoggingCategory::setFilterRules(u"tavrix.test.Development=true"_s);
        const auto restoreRules = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
#endif
        const LoggingDatasource datasource(lcDevelopment());
        QTest::ignoreMessage(QtCriticalMsg, "getMembers error: reply was not JSON");
        datasource.showLogsError(u"getMembers error: reply was not JSON"_s);
        QTest::ignoreMessage(QtInfoMsg, "getMembers success");
        datasource.showLogsInfo(u"getMembers success"_s);
        QTest::ignoreMessage(QtDebugMsg, "\"quoted\" stays as given");
        datasource.showLogsDebug(u"\"quoted\" stays as given"_s);
    }

    void releaseBuildWritesNothingByDefault() {
#ifndef NDEBUG
        QSKIP("a development build writes entries");
#endif
        QVERIFY(!lcDevelopment().isCriticalEnabled());
        QVERIFY(!lcDevelopment().isWarningEnabled());
        QVERIFY(!lcDevelopment().isInfoEnabled());
        QVERIFY(!lcDevelopment().isDebugEnabled());
    }
};

QTEST_MAIN(TestLoggerMixin)
#include "tst_logger_mixin.moc"
