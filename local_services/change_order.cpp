/*
 * Hands out each caller's places with take; pass runs turns in place order, holding back changes
 * weighed early.
 */
#include "change_order.h"

namespace tavrix::local_services {

quint64 ChangeOrder::take(const QString &caller) {
    std::lock_guard lock(m_mutex);
    return m_lines[caller].taken++;
}

void ChangeOrder::pass(const QString &caller, quint64 place, std::function<void()> onTurn) {
    std::lock_guard lock(m_mutex);
    const auto line = m_lines.find(caller);
    if (line == m_lines.end())
        return;
    line->weighed.emplace(place, std::move(onTurn));
    // With places 0 and 1 taken and 1 passed first, 1 waits; passing 0 then runs 0 and 1.
    while (!line->weighed.empty() && line->weighed.begin()->first == line->next) {
        auto turn = std::move(line->weighed.begin()->second);
        line->weighed.erase(line->weighed.begin());
        ++line->next;
        // The non-recursive lock is held here, so a turn must not call take or pass.
        if (turn)
            turn();
    }
    // A caller with nothing under way keeps no line.
    if (line->next == line->taken)
        m_lines.erase(line);
}

} // namespace tavrix::local_services
