/*
 * Routes broken fuzz properties to a replaceable handler. propertyFailed formats file, line,
 * property and detail into one message. It passes that message to the installed handler or, when
 * none is set, prints it and aborts.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_targets.h"

namespace tavrix::fuzz {

namespace {
FailureHandler &handler() {
    // A function-local static, so the handler exists on first use.
    static FailureHandler current;
    return current;
}
} // namespace

void setFailureHandler(FailureHandler newHandler) {
    handler() = std::move(newHandler);
}

void propertyFailed(const char *property, const QString &detail, const char *file, int line) {
    const QString message = QStringLiteral("%1:%2: property broken: %3\n%4")
                                .arg(QString::fromUtf8(file), QString::number(line),
                                     QString::fromUtf8(property), detail);
    if (handler()) {
        handler()(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::abort();
}

} // namespace tavrix::fuzz
