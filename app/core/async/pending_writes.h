#pragma once

#include <chrono>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

/// Writes that must reach the store even when the view that started them goes away, such as a
/// sale under way. Signing out waits for them first: once nobody is signed in, the store
/// refuses the writes that are still to come. One is registered for the run and handed to
/// whoever writes or signs out. Everything runs on the UI thread.
///
///     PendingWrites::Guard pending = m_parts.pendingWrites.begin();
///     co_await ...; // the writes
class PendingWrites : public QObject {
    Q_OBJECT

public:
    /// Counts one write as pending from its making to its destruction; movable, not copyable.
    class Guard {
    public:
        Guard() = default;
        explicit Guard(PendingWrites *owner);
        Guard(Guard &&other) noexcept;
        Guard &operator=(Guard &&other) noexcept;
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        ~Guard();

    private:
        QPointer<PendingWrites> m_owner;
    };

    explicit PendingWrites(QObject *parent = nullptr);

    [[nodiscard]] Guard begin();
    [[nodiscard]] int count() const { return m_count; }

    /// Completes when no write is pending, at once when none is; false when `timeout` passed
    /// first.
    QCoro::Task<bool> settled(std::chrono::milliseconds timeout);

Q_SIGNALS:
    /// The last pending write has ended.
    void drained();

private:
    void release();

    int m_count = 0;
};
