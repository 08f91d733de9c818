/*
 * Keeps a loading flag up while work runs. A token of its own raises its flag when it is made and
 * puts it down in `finish`, which runs from the destructor or earlier on request. Sequence tokens
 * share a SequenceState through weak pointers, so they still answer after the sequence is gone.
 * Each start raises a generation counter, and a token is current only while its generation is the
 * newest. Under `Hold`, the flag goes down when the newest load finishes or when the count of
 * running loads reaches zero.
 */
#include "core/async/load_token.h"

#include <utility>

using load_token_detail::SequenceState;

LoadToken::LoadToken(QObject *owner, std::function<void(bool)> set)
    : m_flag{owner, std::move(set)}
    , m_holdsFlag(true) {
    m_flag.put(true);
}

LoadToken::LoadToken(std::weak_ptr<SequenceState> sequence, quint64 generation, bool holdsFlag)
    : m_sequence(std::move(sequence))
    , m_generation(generation)
    , m_holdsFlag(holdsFlag) {
}

LoadToken::LoadToken(LoadToken &&other) noexcept
    : m_flag(std::move(other.m_flag))
    , m_sequence(std::move(other.m_sequence))
    , m_generation(other.m_generation)
    , m_holdsFlag(std::exchange(other.m_holdsFlag, false)) {
    // The moved-from token is left with no setter and no sequence, and `m_holdsFlag` is already
    // false, so its `finish` does nothing and `isCurrent` returns false.
    other.m_flag = {};
    other.m_sequence.reset();
}

LoadToken &LoadToken::operator=(LoadToken &&other) noexcept {
    if (this == &other)
        return *this;
    // Ends whatever this token held before it takes the other's, so its flag is not left up.
    finish();
    m_flag = std::exchange(other.m_flag, {});
    m_sequence = std::exchange(other.m_sequence, {});
    m_generation = other.m_generation;
    m_holdsFlag = std::exchange(other.m_holdsFlag, false);
    return *this;
}

LoadToken::~LoadToken() {
    finish();
}

bool LoadToken::isCurrent() const {
    // A token of its own has no generation; it stays current while its owner lives.
    if (m_flag.set)
        return m_flag.owner != nullptr;
    const std::shared_ptr<SequenceState> sequence = m_sequence.lock();
    return sequence != nullptr && sequence->newest == m_generation;
}

void LoadToken::finish() {
    if (!m_holdsFlag)
        return;
    m_holdsFlag = false;
    if (m_flag.set) {
        m_flag.put(false);
        return;
    }
    const std::shared_ptr<SequenceState> sequence = m_sequence.lock();
    if (sequence == nullptr)
        return;
    // WhileAnyRuns counts flag-holding loads: two starts give a count of 2, the first finish
    // leaves 1 and the flag up, and the second finish gives 0 and puts the flag down.
    if (sequence->isHeldWhileAnyRuns) {
        if (--sequence->running == 0)
            sequence->flag.put(false);
        return;
    }
    // A newer load holds the flag now, or the running ones were dropped and it is down already.
    if (sequence->newest != m_generation || !sequence->isRaised)
        return;
    sequence->isRaised = false;
    sequence->flag.put(false);
}

LoadSequence::LoadSequence()
    : m_state(std::make_shared<SequenceState>()) {
}

LoadSequence::LoadSequence(QObject *owner, std::function<void(bool)> set, Hold hold)
    : m_state(std::make_shared<SequenceState>()) {
    // An owner not made yet (a member declared before the object it names) would leave the
    // flag unset for good.
    Q_ASSERT(owner != nullptr);
    m_state->flag = {owner, std::move(set)};
    m_state->isHeldWhileAnyRuns = hold == Hold::WhileAnyRuns;
}

LoadSequence::~LoadSequence() = default;

LoadToken LoadSequence::start() {
    return begin(true);
}

LoadToken LoadSequence::startQuietly() {
    return begin(false);
}

LoadToken LoadSequence::follow() const {
    // Shares the newest generation but never holds the flag; it goes stale at the next `start`,
    // `startQuietly` or `dropRunning`.
    return LoadToken(m_state, m_state->newest, false);
}

void LoadSequence::dropRunning() {
    // Raising the counter past every token handed out makes all of them stale, follow tokens
    // included. Under WhileAnyRuns, isRaised is never set, so the running tokens lower the flag
    // through their count.
    ++m_state->newest;
    if (std::exchange(m_state->isRaised, false))
        m_state->flag.put(false);
}

LoadToken LoadSequence::begin(bool raisesFlag) {
    const quint64 generation = ++m_state->newest;
    // With no flag (default constructor), even `start` returns a token that holds nothing.
    const bool holdsFlag = raisesFlag && m_state->flag.set;
    if (holdsFlag) {
        // A newer load takes the flag over from an older one that still runs: it stays up.
        if (m_state->isHeldWhileAnyRuns)
            ++m_state->running;
        else
            m_state->isRaised = true;
        m_state->flag.put(true);
    } else if (std::exchange(m_state->isRaised, false)) {
        m_state->flag.put(false);
    }
    return LoadToken(m_state, generation, holdsFlag);
}
