#pragma once

#include <functional>

#include "core/network_requests/http_interceptor.h"
#include "tavrix/platform/authentication.h"

/// Puts the signed-in user's ID token on every request, or refuses to send it. It reads the
/// signed-in user afresh for each request, so nothing is reset at sign-out.
class FirebaseAuthInterceptor : public HttpInterceptor {
public:
    using AuthenticationProvider = std::function<tavrix::platform::Authentication *()>;

    /// Uses the host's authentication plug-in.
    FirebaseAuthInterceptor();
    explicit FirebaseAuthInterceptor(AuthenticationProvider authentication);

    QCoro::Task<Result<HttpRequest>> onRequest(HttpRequest request) override;

private:
    AuthenticationProvider m_authentication;
};
