#pragma once

#include <functional>
#include <map>
#include <memory>

#include "tavrix/platform/subscription.h"

namespace tavrix::plugins {

/// Ends a stream when destroyed by running the given clean-up.
class CallbackSubscription final : public platform::Subscription {
public:
    explicit CallbackSubscription(std::function<void()> onDestroy)
        : m_onDestroy(std::move(onDestroy)) {}
    ~CallbackSubscription() override {
        if (m_onDestroy)
            m_onDestroy();
    }

private:
    std::function<void()> m_onDestroy;
};

/// The listeners of one stream. A listener added here is "primed" once it has had its first
/// event; `notify` reaches only primed listeners, so a new listener never sees a change before the
/// state it was promised first. Listeners may subscribe or unsubscribe from inside a callback.
template <typename Value>
class ListenerHub : public std::enable_shared_from_this<ListenerHub<Value>> {
public:
    using Listener = std::function<void(const Value &)>;

    /// Adds a listener; unless `primed`, it waits for `prime` with the returned id.
    std::pair<quint64, std::unique_ptr<platform::Subscription>> add(Listener listener,
                                                                    bool primed = false) {
        const quint64 id = ++m_lastId;
        m_listeners.emplace(id, Entry{std::move(listener), primed});
        std::weak_ptr<ListenerHub> weak = this->shared_from_this();
        return {id, std::make_unique<CallbackSubscription>([weak, id] {
                    if (auto hub = weak.lock())
                        hub->m_listeners.erase(id);
                })};
    }

    [[nodiscard]] bool contains(quint64 id) const { return m_listeners.contains(id); }

    /// Gives a listener its first event and primes it.
    void prime(quint64 id, const Value &value) {
        auto it = m_listeners.find(id);
        if (it == m_listeners.end() || it->second.primed)
            return;
        it->second.primed = true;
        Listener listener = it->second.listener;
        listener(value);
    }

    void notify(const Value &value) {
        std::vector<quint64> ids;
        for (const auto &[id, entry] : m_listeners) {
            if (entry.primed)
                ids.push_back(id);
        }
        for (quint64 id : ids) {
            auto it = m_listeners.find(id);
            if (it == m_listeners.end())
                continue;
            Listener listener = it->second.listener;
            listener(value);
        }
    }

    /// Ids of the listeners still waiting for their first event.
    [[nodiscard]] std::vector<quint64> unprimed() const {
        std::vector<quint64> ids;
        for (const auto &[id, entry] : m_listeners) {
            if (!entry.primed)
                ids.push_back(id);
        }
        return ids;
    }

private:
    struct Entry {
        Listener listener;
        bool primed = false;
    };
    std::map<quint64, Entry> m_listeners;
    quint64 m_lastId = 0;
};

} // namespace tavrix::plugins
