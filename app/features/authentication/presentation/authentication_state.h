#pragma once

#include <QObject>
#include <QQmlEngine>

/// The sign-in screen's state: whether an attempt runs.
class AuthenticationState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    using QObject::QObject;
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool value) {
        if (m_isLoading == value)
            return;
        m_isLoading = value;
        Q_EMIT isLoadingChanged();
    }

Q_SIGNALS:
    void isLoadingChanged();
    /// The view empties the e-mail and password fields (after a successful sign-in).
    void clearFieldsRequested();

private:
    bool m_isLoading = false;
};

/// The password-reset dialog's state: whether the request runs.
class ResetPasswordState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the service registry")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    using QObject::QObject;
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    void setIsLoading(bool value) {
        if (m_isLoading == value)
            return;
        m_isLoading = value;
        Q_EMIT isLoadingChanged();
    }

Q_SIGNALS:
    void isLoadingChanged();

private:
    bool m_isLoading = false;
};
