#pragma once

#include <QDate>
#include <QDateTime>

/// Where "now" comes from. Every date rule reads the time through the clock in the service
/// registry, so a test can fix it: a test registers its own clock before the start-up
/// registration runs, which then keeps it.
class Clock {
public:
    virtual ~Clock() = default;

    /// The current local date and time.
    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] QDate today() const { return now().date(); }
};

/// The machine's clock.
class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
};

/// A clock that stands still until it is set or advanced; for tests.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now)
        : m_now(std::move(now)) {}

    [[nodiscard]] QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }
    void advance(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }

private:
    QDateTime m_now;
};
