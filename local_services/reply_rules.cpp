/*
 * Keeps test rules that either hold a reply back or turn it into a refusal, with one mutex
 * guarding the rules and the held list. apply checks the rules in the order they were added and
 * uses the first whose path and query match. releaseHeld takes the held list out under the lock
 * and calls each callback after unlocking, so a callback that calls back into these rules does not
 * deadlock on the non-recursive mutex.
 */
#include "reply_rules.h"

#include "backend/backend_call.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

bool ReplyRules::matches(const Match &match, const QByteArray &target) {
    const QUrl url = QUrl::fromEncoded(target);
    // The path must match exactly, while extra query items are ignored.
    if (url.path(QUrl::FullyDecoded) != match.path)
        return false;
    const QUrlQuery query(url);
    for (const auto &[key, value] : match.query) {
        if (!query.hasQueryItem(key) || query.queryItemValue(key, QUrl::FullyDecoded) != value)
            return false;
    }
    return true;
}

void ReplyRules::hold(Match match) {
    const std::lock_guard lock(m_mutex);
    m_rules.append({std::move(match), 0});
}

void ReplyRules::fail(Match match, int status) {
    const std::lock_guard lock(m_mutex);
    m_rules.append({std::move(match), status});
}

int ReplyRules::releaseHeld() {
    QList<Held> held;
    {
        const std::lock_guard lock(m_mutex);
        held.swap(m_held);
    }
    for (Held &each : held)
        each.respond(std::move(each.reply));
    return int(held.size());
}

void ReplyRules::clear() {
    {
        const std::lock_guard lock(m_mutex);
        m_rules.clear();
    }
    // Held replies are sent, not dropped, once no rule can hold new ones.
    releaseHeld();
}

bool ReplyRules::apply(const QByteArray &target, HttpReply &reply, Respond &respond) {
    const std::lock_guard lock(m_mutex);
    for (const Rule &rule : m_rules) {
        if (!matches(rule.match, target))
            continue;
        if (rule.failStatus != 0) {
            reply = backend::refuse(rule.failStatus, u"Failed by a test setting"_s);
            // Returns false so that the caller sends this refusal now, in place of its own reply.
            return false;
        }
        m_held.append({std::move(reply), std::move(respond)});
        return true;
    }
    return false;
}

} // namespace tavrix::local_services
