#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "core/errors/result.h"

/// Checks that a downloaded installer carries a valid, trusted code signature of one publisher.
class InstallerSignatureVerifier {
public:
    virtual ~InstallerSignatureVerifier() = default;
    /// Success only when the file at `path` is signed, the signature is trusted by the system and
    /// its signer is `publisher`. An empty `publisher` is always refused.
    [[nodiscard]] virtual Result<> verify(const QString &path, const QString &publisher) const = 0;
};

/// The system's trust verification (Authenticode on Windows). Elsewhere there is no installer to
/// run, and every file is refused.
class SystemSignatureVerifier : public InstallerSignatureVerifier {
public:
    [[nodiscard]] Result<> verify(const QString &path, const QString &publisher) const override;
};

/// Starts a verified installer as a separate process.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    [[nodiscard]] virtual Result<> start(const QString &path, const QStringList &arguments) = 0;
};

class ProcessInstallerLauncher : public InstallerLauncher {
public:
    [[nodiscard]] Result<> start(const QString &path, const QStringList &arguments) override;
};

/// Downloads the installer named by the remote configuration, checks its signature and starts
/// it silently. The file goes into a folder of its own in the temporary directory, readable by
/// the user alone, under a name reduced to safe characters, so no address can place it elsewhere.
/// A download or check that fails removes what was written. Nothing is started unless the
/// signature names the configured publisher; with no publisher configured nothing ever is.
class UpdateInstaller {
public:
    static constexpr std::chrono::milliseconds kDownloadTimeout{60000};
    static inline const QString defaultFileName = QStringLiteral("TavrixSetup.exe");

    /// The installer's silent switches, in their order.
    [[nodiscard]] static QStringList installerArguments();

    /// The file name for an installer downloaded from `address`: the last segment of its path
    /// (trailing separators and the query ignored, encoded separators counting as separators),
    /// reduced to letters, digits, '.', '-' and '_'; `defaultFileName` when nothing is left.
    [[nodiscard]] static QString installerFileName(const QUrl &address);

    /// `publisher`: the expected signer (the update publisher setting when not given).
    UpdateInstaller(std::unique_ptr<InstallerSignatureVerifier> verifier,
                    std::unique_ptr<InstallerLauncher> launcher, QString publisher,
                    std::chrono::milliseconds timeout = kDownloadTimeout);
    UpdateInstaller();
    ~UpdateInstaller();

    /// The publisher the signature must name, from the settings.
    [[nodiscard]] static QString configuredPublisher();

    /// Downloads `address` into a new private folder of `temporaryRoot` (the system's temporary
    /// directory when empty) and verifies it; gives the installer's path. On failure nothing is
    /// left behind.
    QCoro::Task<Result<QString>> downloadVerified(QString address, QString temporaryRoot = {});

    /// `downloadVerified`, then starts the installer with `installerArguments()`; gives its path.
    QCoro::Task<Result<QString>> install(QString address, QString temporaryRoot = {});

private:
    std::unique_ptr<InstallerSignatureVerifier> m_verifier;
    std::unique_ptr<InstallerLauncher> m_launcher;
    QString m_publisher;
    std::chrono::milliseconds m_timeout;
    QNetworkAccessManager m_network;
};
