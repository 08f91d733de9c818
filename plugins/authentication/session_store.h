#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

namespace tavrix::plugins {

/// What survives a restart of the program: the user and the refresh token.
struct StoredSession {
    QString uid;
    QString email;
    bool emailVerified = false;
    QString refreshToken;
    bool operator==(const StoredSession &) const = default;
};

/// Keeps the session secret out of the settings and the logs: in the system keychain, or, where
/// no keychain service runs (or its library is missing), in a file that only the user can read.
class SessionStore {
public:
    enum class Backend {
        Automatic, ///< the keychain when it answers, else the file
        Keychain,
        File,
    };

    /// `key` names the session of one project; `directory` holds the file; `keychainLibrary`
    /// is the keychain's library (keychain_module.h), loaded at the first use of a store that
    /// may use the keychain.
    SessionStore(QString key, QString directory, Backend backend,
                 QString keychainLibrary = defaultKeychainLibrary());

    [[nodiscard]] QCoro::Task<std::optional<StoredSession>> load() const;
    [[nodiscard]] QCoro::Task<bool> save(StoredSession session) const;
    [[nodiscard]] QCoro::Task<> clear() const;

    [[nodiscard]] QString filePath() const;
    /// The backend chosen by the setting "firebase_auth/sessionStore" ("keychain", "file",
    /// anything else automatic).
    [[nodiscard]] static Backend configuredBackend();
    /// data/keychain beside the program, without its platform's suffix.
    [[nodiscard]] static QString defaultKeychainLibrary();

private:
    QString m_key;
    QString m_directory;
    Backend m_backend;
    QString m_keychainLibrary;
};

} // namespace tavrix::plugins
