/*
 * Fulfils the authentication repository by handing each call straight to the datasource. The
 * datasource is only referenced, so it must outlive this object. The strings are moved on, and the
 * datasource's coroutine task is returned unchanged.
 */
#pragma once

#include "features/authentication/data/authentication_datasource.h"
#include "features/authentication/domain/authentication_repository.h"

class AuthenticationRepositoryImpl : public AuthenticationRepository {
public:
    explicit AuthenticationRepositoryImpl(AuthenticationDatasource &datasource)
        : m_authenticationDatasource(datasource) {}

    QCoro::Task<Result<>> authenticateUser(QString email, QString password) override {
        return m_authenticationDatasource.adminSignIn(std::move(email), std::move(password));
    }
    QCoro::Task<Result<>> resetPassword(QString email) override {
        return m_authenticationDatasource.resetPassword(std::move(email));
    }

private:
    AuthenticationDatasource &m_authenticationDatasource;
};
