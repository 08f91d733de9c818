#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>

#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

/// Runs `work(first, last)` over the consecutive ranges that split [0, `count`), in parallel on
/// the global thread pool (the calling thread takes part), and gives their results in the
/// ranges' order, ready to be merged. A count below two ranges' worth of `minimumChunk` runs as
/// one range on the calling thread. `work` must be safe to call on several threads at once.
template <typename Work>
[[nodiscard]] auto mapChunksInOrder(qsizetype count, Work work, qsizetype minimumChunk = 4096)
    -> QList<std::invoke_result_t<Work &, qsizetype, qsizetype>> {
    using Chunk = std::invoke_result_t<Work &, qsizetype, qsizetype>;
    const qsizetype threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    const qsizetype chunks =
        std::clamp<qsizetype>(count / std::max<qsizetype>(1, minimumChunk), 1, threads);
    if (chunks <= 1)
        return {work(qsizetype(0), count)};
    QList<std::pair<qsizetype, qsizetype>> ranges;
    ranges.reserve(chunks);
    for (qsizetype chunk = 0; chunk < chunks; ++chunk)
        ranges.append({count * chunk / chunks, count * (chunk + 1) / chunks});
    return QtConcurrent::blockingMapped<QList<Chunk>>(
        ranges, [&work](const std::pair<qsizetype, qsizetype> &range) {
            return work(range.first, range.second);
        });
}
