/*
 * Adds a bearer ID token to each outgoing request, fetched through the authentication provider the
 * object was built with. It refuses the request with a not-signed-in error when there is no
 * plug-in, no signed-in user, or no token.
 */
#include "core/network_requests/firebase_auth_interceptor.h"

#include "core/platform_plugins/platform_plugins.h"

using namespace Qt::StringLiterals;

FirebaseAuthInterceptor::FirebaseAuthInterceptor()
    : FirebaseAuthInterceptor([] { return PlatformPlugins::authentication(); }) {
}

FirebaseAuthInterceptor::FirebaseAuthInterceptor(AuthenticationProvider authentication)
    : m_authentication(std::move(authentication)) {
}

QCoro::Task<Result<HttpRequest>> FirebaseAuthInterceptor::onRequest(HttpRequest request) {
    tavrix::platform::Authentication *authentication = m_authentication();
    if (authentication == nullptr || !authentication->currentUser().has_value())
        co_return AppError::notSignedIn(u"User is not authenticated"_s);

    const auto token = co_await authentication->idToken(false);
    if (!token.hasValue()) {
        co_return AppError::notSignedIn(
            u"Could not obtain Firebase ID token: "_s + token.error().message, token.error().code);
    }
    // An empty token also fails, so no request goes out with a bare "Bearer " header.
    if (token.value().isEmpty())
        co_return AppError::notSignedIn(u"Could not obtain Firebase ID token"_s);

    request.setHeader(u"Authorization"_s, u"Bearer "_s + token.value());
    co_return request;
}
