// One libFuzzer program per target: TAVRIX_FUZZ_ENTRY names its entry point.
#include <cstdio>
#include <cstdlib>

#include <QtGlobal>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The code under test logs what it refuses; millions of such lines would drown the findings.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    return tavrix::fuzz::TAVRIX_FUZZ_ENTRY(data, size);
}
