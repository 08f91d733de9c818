#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QtGlobal>

class LoadSequence;

namespace load_token_detail {

/// A loading value and the object that holds it; nothing is set once that object is gone.
struct Flag {
    QPointer<QObject> owner;
    std::function<void(bool)> set;

    void put(bool value) const {
        if (owner != nullptr && set)
            set(value);
    }
};

/// What the loads of one sequence share with their tokens, which may outlive the sequence.
struct SequenceState {
    // The newest load started, or the point at which the running ones were dropped.
    quint64 newest = 0;
    // The flag is up on account of the newest load.
    bool isRaised = false;
    // The loads with the flag that still run, when it is held while any of them does.
    int running = 0;
    bool isHeldWhileAnyRuns = false;
    Flag flag;
};

} // namespace load_token_detail

/// A running load or job: it raises its flag (`isLoading`, `isSaving`) when made and puts it
/// down when it ends, on every way out of the coroutine that holds it, early returns and
/// exceptions included, so no spinner is left running. Inside a coroutine the token ends with
/// the coroutine; when the flag's owner is gone by then, nothing is touched.
///
/// Tokens and sequences belong to the UI thread: they are made, asked and ended there only
/// (nothing in them is guarded for another thread), as the objects whose flags they set are.
///
/// A job that nothing replaces (a save, a send) makes its own token:
///
///     const LoadToken saving(m_state.get(), &ProfileState::setIsSaving);
///     co_await ...;
///
/// A load that a newer one of its kind replaces (typing in a filter, another month, another
/// gym) takes its token from the `LoadSequence` of that kind, a member of its owner. Only the
/// newest load puts the flag down, so an older one that ends late leaves the newer one's
/// spinner alone, and `isCurrent()` tells whether the result is still wanted:
///
///     const LoadToken load = m_loads.start();
///     auto reply = co_await ...;
///     if (!load.isCurrent())
///         co_return; // a newer load, the running ones dropped, or the owner gone
///
/// A sequence goes with its owner, so `isCurrent()` also says that the owner is still there: a
/// coroutine that asks it needs no `QPointer` to the same object.
class LoadToken {
public:
    /// A job of its own: `(owner->*setter)(true)` now and `(false)` at its end, while `owner`
    /// lives.
    template <typename Object>
    LoadToken(Object *owner, void (Object::*setter)(bool))
        : LoadToken(owner, [owner, setter](bool value) { (owner->*setter)(value); }) {}

    /// A job of its own whose flag is set by `set`, called only while `owner` lives.
    LoadToken(QObject *owner, std::function<void(bool)> set);

    LoadToken(LoadToken &&other) noexcept;
    LoadToken &operator=(LoadToken &&other) noexcept;
    LoadToken(const LoadToken &) = delete;
    LoadToken &operator=(const LoadToken &) = delete;
    ~LoadToken();

    /// The owner is still there and, for a load of a sequence, no newer load of its kind has
    /// started and the running ones have not been dropped: its result may be shown. Stays
    /// answering after `finish()`; false for a token moved from.
    [[nodiscard]] bool isCurrent() const;

    /// Ends the job now rather than with its scope, where the flag must be down before what
    /// follows (a signal saying the load is done). Later calls do nothing.
    void finish();

private:
    friend class LoadSequence;

    LoadToken(std::weak_ptr<load_token_detail::SequenceState> sequence, quint64 generation,
              bool holdsFlag);

    // A job of its own.
    load_token_detail::Flag m_flag;
    // A load of a sequence.
    std::weak_ptr<load_token_detail::SequenceState> m_sequence;
    quint64 m_generation = 0;
    bool m_holdsFlag = false;
};

/// The loads of one kind that an object runs, of which only the newest counts: each new load
/// makes the older ones stale. Its flag, when it has one, is up exactly while the newest load
/// runs and has not been dropped (or, where a page must wait for every load it started, while
/// any of them runs). Kept as a member of the object whose loads they are, so that its tokens
/// go stale when that object is destroyed.
class LoadSequence {
public:
    /// How long the sequence's flag stays up.
    enum class Hold {
        WhileNewestRuns,
        /// Stale loads that still run keep it up too.
        WhileAnyRuns,
    };

    /// Loads with no flag of their own: a status shows them, or nothing does.
    LoadSequence();

    /// Loads that raise `(owner->*setter)(true)` while they run.
    template <typename Object>
    LoadSequence(Object *owner, void (Object::*setter)(bool), Hold hold = Hold::WhileNewestRuns)
        : LoadSequence(
              owner, [owner, setter](bool value) { (owner->*setter)(value); }, hold) {}

    /// Loads whose flag is set by `set`, called only while `owner` lives.
    LoadSequence(QObject *owner, std::function<void(bool)> set, Hold hold = Hold::WhileNewestRuns);

    LoadSequence(const LoadSequence &) = delete;
    LoadSequence &operator=(const LoadSequence &) = delete;
    ~LoadSequence();

    /// Starts the newest load and raises the flag: every load started before goes stale.
    [[nodiscard]] LoadToken start();

    /// Starts the newest load without a spinner (a quiet refresh): the older ones go stale, and
    /// the flag an older one raised goes down (held while any runs, it stays with them).
    [[nodiscard]] LoadToken startQuietly();

    /// Follows the newest load without being one, for work that is no load but whose result
    /// belongs to what the loads show (a row added to the list shown): current until another
    /// load starts or the running ones are dropped. Raises nothing.
    [[nodiscard]] LoadToken follow() const;

    /// Drops every running load (the page closed, another gym chosen): they go stale, and the
    /// flag goes down (held while any runs, it goes down as they end).
    void dropRunning();

private:
    LoadToken begin(bool raisesFlag);

    std::shared_ptr<load_token_detail::SequenceState> m_state;
};
