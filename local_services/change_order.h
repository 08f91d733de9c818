#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <mutex>

namespace tavrix::local_services {

/// Keeps each caller's changes in the order they came while they are weighed side by side: a
/// change takes its place as it comes, and its turn (queuing it for the write lane, say) comes
/// once every change of its caller before it has had its own or was answered without one.
class ChangeOrder {
public:
    /// The place of a change of `caller` that comes now.
    quint64 take(const QString &caller);
    /// The change at `place` is weighed: `onTurn` (none for one answered already) runs once
    /// every change of `caller` before it has had its turn, then those after it weighed by then,
    /// in their order. Runs them on this thread, with the order's lock held.
    void pass(const QString &caller, quint64 place, std::function<void()> onTurn);

private:
    struct Line {
        quint64 taken = 0;
        quint64 next = 0;
        std::map<quint64, std::function<void()>> weighed;
    };
    std::mutex m_mutex;
    QHash<QString, Line> m_lines;
};

} // namespace tavrix::local_services
