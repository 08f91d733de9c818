#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

/// Sets a loading value when it is made and clears it on every way out of the scope, early
/// returns and exceptions included, so no spinner is left running. Inside a coroutine the scope
/// ends with the coroutine; when the owner is gone by then, nothing is touched.
///
///     LoadingScope loading(m_state, &MembersState::setIsLoading);
///     co_await ...;
class LoadingScope {
public:
    template <typename Object>
    LoadingScope(Object *owner, void (Object::*setter)(bool))
        : LoadingScope(owner, [owner, setter](bool value) { (owner->*setter)(value); }) {}

    /// `set(true)` now and `set(false)` at the end, as long as `owner` lives.
    LoadingScope(QObject *owner, std::function<void(bool)> set)
        : m_owner(owner)
        , m_set(std::move(set)) {
        if (m_owner != nullptr)
            m_set(true);
    }

    ~LoadingScope() {
        if (m_owner != nullptr)
            m_set(false);
    }

    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    QPointer<QObject> m_owner;
    std::function<void(bool)> m_set;
};
