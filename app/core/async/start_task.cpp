#include "core/async/start_task.h"

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, const QLoggingCategory *category, QString operation) {
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCCritical(*category).noquote() << operation << "failed:" << error.what();
    } catch (...) {
        qCCritical(*category).noquote() << operation << "failed";
    }
}

} // namespace

void startTask(QCoro::Task<> task, const QLoggingCategory &category, QString operation) {
    // The returned task is dropped on purpose: QCoro then frees the frame when it finishes.
    (void)guarded(std::move(task), &category, std::move(operation));
}
