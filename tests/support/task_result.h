#pragma once

#include <optional>

#include <QCoro/QCoroTask>

/// Runs `task` to its end in a test and gives its value. Unlike `QCoro::waitFor`, it accepts
/// values without a default constructor (such as `Result<T>`).
template <typename T>
T taskResult(QCoro::Task<T> task) {
    std::optional<T> result;
    QCoro::waitFor([](QCoro::Task<T> running, std::optional<T> &out) -> QCoro::Task<> {
        out.emplace(co_await std::move(running));
    }(std::move(task), result));
    return std::move(*result);
}
