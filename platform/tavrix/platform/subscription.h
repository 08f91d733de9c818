#pragma once

namespace tavrix::platform {

/// A live stream's handle. The receiver owns it; destroying it stops the stream, and no callback
/// arrives after the destructor has returned.
class Subscription {
public:
    virtual ~Subscription() = default;
    Subscription() = default;
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
};

} // namespace tavrix::platform
