/*
 * Counts writes in flight with move-only guards: each Guard adds one to the owner's count when
 * made and gives it back through release when destroyed or overwritten, and the last one given
 * back emits drained, which settled awaits with a timeout. A guard whose owner is already gone
 * holds a null QPointer and does nothing.
 */
#include "core/async/pending_writes.h"

#include <utility>

#include <qcoro/qcorosignal.h>

PendingWrites::Guard::Guard(PendingWrites *owner)
    : m_owner(owner) {
    if (m_owner)
        ++m_owner->m_count;
}

// The moved-from guard is left null, so only one of the two ever releases this write.
PendingWrites::Guard::Guard(Guard &&other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr)) {
}

PendingWrites::Guard &PendingWrites::Guard::operator=(Guard &&other) noexcept {
    if (this != &other) {
        if (m_owner)
            m_owner->release();
        m_owner = std::exchange(other.m_owner, nullptr);
    }
    return *this;
}

PendingWrites::Guard::~Guard() {
    if (m_owner)
        m_owner->release();
}

PendingWrites::PendingWrites(QObject *parent)
    : QObject(parent) {
}

PendingWrites::Guard PendingWrites::begin() {
    return Guard(this);
}

// The count never drops below zero, so a stray release cannot emit drained twice.
void PendingWrites::release() {
    if (m_count > 0 && --m_count == 0)
        Q_EMIT drained();
}

QCoro::Task<bool> PendingWrites::settled(std::chrono::milliseconds timeout) {
    if (m_count == 0)
        co_return true;
    const auto ended = co_await qCoro(this, &PendingWrites::drained, timeout);
    co_return ended.has_value();
}
