#pragma once

#include "service_exchange.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <utility>

namespace tavrix::local_services {

/// Test settings that change when or how chosen replies go out, so that a test can have replies
/// arrive out of order or fail: a rule matches a request by its path and some of its query
/// values (percent-decoded). Held replies wait until `releaseHeld`; they are sent, not lost,
/// when the rules are cleared. Safe to use from any thread.
class ReplyRules {
public:
    using Respond = std::function<void(HttpReply)>;
    struct Match {
        /// The request's path as sent, decoded ("/backend/gym/v1/tavrix/get-point-of-sales").
        QString path;
        /// Query values the request must carry; others may be there too.
        QList<std::pair<QString, QString>> query;
    };

    void hold(Match match);
    /// Replies to matching requests become an envelope refusal with `status`.
    void fail(Match match, int status);
    /// Sends the held replies in the order they were held; returns how many.
    int releaseHeld();
    /// Drops every rule and sends what is held.
    void clear();

    /// Applies the first matching rule to `reply`; true when the reply is held (and `respond`
    /// kept for later), false when the caller sends it now.
    bool apply(const QByteArray &target, HttpReply &reply, Respond &respond);

private:
    struct Rule {
        Match match;
        int failStatus = 0; // 0: hold
    };
    struct Held {
        HttpReply reply;
        Respond respond;
    };
    [[nodiscard]] static bool matches(const Match &match, const QByteArray &target);

    std::mutex m_mutex;
    QList<Rule> m_rules;
    QList<Held> m_held;
};

} // namespace tavrix::local_services
