#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

class QObject;

namespace tavrix::plugins {

/// How a request to the system keychain ended.
struct KeychainReply {
    enum class Status {
        Done,
        NotFound, ///< no entry under the key
        Failed,   ///< no keychain service, refused, or any other error
    };
    Status status = Status::Failed;
    /// What was read; empty for the other requests.
    QByteArray data;
    /// Why it failed, for the log.
    QString errorText;
};

/// The system keychain as its own library (data/keychain.so beside the program) offers it. The
/// session store loads that library at its first use, so a start-up that never reads a kept
/// session maps none of the keychain's libraries.
class KeychainModule {
public:
    using Done = std::function<void(const KeychainReply &)>;

    virtual ~KeychainModule() = default;

    /// Each request starts at once and calls `done` on `context`'s thread when it ends, unless
    /// `context` has gone first: the request belongs to `context` and ends with it.
    virtual void read(const QString &service, const QString &key, QObject *context,
                      Done done) const = 0;
    virtual void write(const QString &service, const QString &key, const QByteArray &data,
                       QObject *context, Done done) const = 0;
    virtual void remove(const QString &service, const QString &key, QObject *context,
                        Done done) const = 0;
};

/// The library's one exported function: `const KeychainModule *tavrix_keychain_module()`.
inline constexpr const char *kKeychainModuleEntryName = "tavrix_keychain_module";
using KeychainModuleEntry = const KeychainModule *(*)();

} // namespace tavrix::plugins
