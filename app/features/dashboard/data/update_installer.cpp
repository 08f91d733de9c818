/*
 * Downloads an update installer over HTTP or HTTPS into a fresh private temporary folder. It then
 * checks the file's code signature against the configured publisher and starts it detached with
 * silent switches. In UpdateInstaller, downloadVerified validates the address and publisher,
 * streams the reply to disk and calls the injected verifier; install then adds the injected
 * launcher. The system verifier uses WinVerifyTrust on Windows and refuses on every other
 * platform. The folder is removed automatically unless verification passes, and removed explicitly
 * if starting the installer fails.
 */
#include "features/dashboard/data/update_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoro/QCoroNetworkReply>

#include "core/network_requests/reply_result.h"
#include "tavrix/platform/service_settings.h"

#ifdef Q_OS_WIN
#include <windows.h>
// Order matters: wintrust.h needs windows.h first.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Caps the cleaned name. The cut comes after leading dots are stripped, so a 200-character segment
// keeps its first 120 characters.
constexpr int maxFileNameLength = 120;

#ifdef Q_OS_WIN
Result<> verifyAuthenticode(const QString &path, const QString &publisher) {
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();

    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    // Revocation is checked along the whole chain except the root, and with WTD_UI_NONE no dialog
    // is ever shown.
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // This first call verifies the file and leaves state in hWVTStateData, which the signer lookup
    // below reads.
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    QString signer;
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA *provider = WTHelperProvDataFromStateData(data.hWVTStateData);
        CRYPT_PROVIDER_SGNR *signerData =
            provider != nullptr ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        if (signerData != nullptr && signerData->csCertChain > 0 &&
            signerData->pasCertChain[0].pCert != nullptr) {
            // Fixed buffer of 512 wide characters; a longer name comes back truncated by
            // CertGetNameStringW.
            wchar_t name[512] = {};
            CertGetNameStringW(signerData->pasCertChain[0].pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0,
                               nullptr, name, DWORD(std::size(name)));
            signer = QString::fromWCharArray(name);
        }
    }
    // The close call must run whatever the status, to release the state data that the verify call
    // kept.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    if (status != ERROR_SUCCESS) {
        // The status is printed as eight zero-padded hex digits: a status of 0x1f reads
        // "0x0000001f".
        return AppError::denied(u"the installer's signature is not valid (0x%1)"_s.arg(
            quint32(status), 8, 16, QLatin1Char('0')));
    }
    // An exact, case-sensitive match. A file that verified but yielded no readable signer leaves
    // signer empty and is refused here, since the publisher is never empty by this point.
    if (signer != publisher) {
        return AppError::denied(
            u"the installer is signed by \"%1\", not by \"%2\""_s.arg(signer, publisher));
    }
    return {};
}
#endif

} // namespace

Result<> SystemSignatureVerifier::verify(const QString &path, const QString &publisher) const {
    // A blank or whitespace-only publisher is refused before the file is even looked at.
    if (publisher.trimmed().isEmpty())
        return AppError::denied(u"no update publisher is configured"_s);
    // A directory and a missing path both fail here.
    if (!QFileInfo(path).isFile())
        return AppError::notFound(u"no installer at %1"_s.arg(path));
#ifdef Q_OS_WIN
    return verifyAuthenticode(path, publisher);
#else
    return AppError::denied(u"installers are only verified and started on Windows"_s);
#endif
}

Result<> ProcessInstallerLauncher::start(const QString &path, const QStringList &arguments) {
    // Detached, so the installer keeps running after this application exits; its exit code is
    // never collected.
    if (!QProcess::startDetached(path, arguments))
        return AppError::storage(u"the installer %1 could not be started"_s.arg(path));
    return {};
}

QStringList UpdateInstaller::installerArguments() {
    return {u"/VERYSILENT"_s, u"/SUPPRESSMSGBOXES"_s, u"/NORESTART"_s};
}

QString UpdateInstaller::installerFileName(const QUrl &address) {
    // Decoded fully, an encoded separator ("%2F", "%5C") becomes a separator, so it can only end
    // a segment, never carry the name out of the folder.
    QString path = address.path(QUrl::FullyDecoded);
    // Backslashes count as separators too, so a Windows-style path cannot leave one inside the
    // name.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // lastIndexOf gives -1 when there is no separator, so the whole path becomes the segment; an
    // empty path gives an empty segment.
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);

    QString name;
    name.reserve(segment.size());
    for (const QChar c : segment) {
        const bool isSafe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                            (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
        // Anything else, spaces and non-ASCII letters included, becomes '_', so the length stays
        // the same.
        name.append(isSafe ? c : QLatin1Char('_'));
    }
    // No hidden files and no "." or "..".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.left(maxFileNameLength);
    // A name made only of '_' and '.', such as "___", falls back to defaultFileName.
    bool hasMeaning = false;
    for (const QChar c : name)
        hasMeaning = hasMeaning || (c != u'_' && c != u'.');
    return hasMeaning ? name : defaultFileName;
}

UpdateInstaller::UpdateInstaller(std::unique_ptr<InstallerSignatureVerifier> verifier,
                                 std::unique_ptr<InstallerLauncher> launcher, QString publisher,
                                 std::chrono::milliseconds timeout)
    : m_verifier(std::move(verifier))
    , m_launcher(std::move(launcher))
    , m_publisher(std::move(publisher))
    , m_timeout(timeout) {
}

// Uses the system verifier, the process launcher, the publisher from the settings and the default
// timeout.
UpdateInstaller::UpdateInstaller()
    : UpdateInstaller(std::make_unique<SystemSignatureVerifier>(),
                      std::make_unique<ProcessInstallerLauncher>(), configuredPublisher()) {
}

UpdateInstaller::~UpdateInstaller() = default;

QString UpdateInstaller::configuredPublisher() {
    // Trimmed, so a setting of only spaces counts as no publisher, and downloadVerified then
    // refuses before downloading.
    return tavrix::platform::ServiceSettings::value(tavrix::platform::settings::kUpdatePublisher)
        .trimmed();
}

QCoro::Task<Result<QString>> UpdateInstaller::downloadVerified(QString address,
                                                               QString temporaryRoot) {
    // StrictMode rejects malformed addresses, and only http and https pass, so a file: or ftp:
    // address ends here.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
        co_return AppError::badData(u"not an installer address: %1"_s.arg(address));
    if (m_publisher.isEmpty()) {
        // Nothing downloaded could ever be started, so nothing is downloaded.
        co_return AppError::denied(u"no update publisher is configured"_s);
    }

    // An empty temporaryRoot falls back to the system temporary directory, which must exist as a
    // folder.
    const QString root = temporaryRoot.isEmpty() ? QDir::tempPath() : temporaryRoot;
    if (!QFileInfo(root).isDir())
        co_return AppError::storage(u"no temporary folder at %1"_s.arg(root));
    // A new folder of our own (mode 0700): nobody can place a file there ahead of us.
    QTemporaryDir folder(QDir(root).filePath(u"tavrix-update-XXXXXX"_s));
    if (!folder.isValid())
        co_return AppError::storage(
            u"no private folder in %1: %2"_s.arg(root, folder.errorString()));
    const QString installerPath = folder.filePath(installerFileName(url));
    // The name holds no separator, so the file's folder must be the new folder itself; this
    // compares the two absolute paths and refuses anything else.
    if (QFileInfo(installerPath).absolutePath() != QFileInfo(folder.path()).absoluteFilePath())
        co_return AppError::badData(u"unsafe installer path"_s);

    // Shared, because the readyRead lambda keeps its own copy alive for as long as the reply holds
    // the connection.
    auto file = std::make_shared<QFile>(installerPath);
    // NewOnly fails when the file already exists instead of overwriting it.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        co_return AppError::storage(
            u"cannot write %1: %2"_s.arg(installerPath, file->errorString()));

    QNetworkRequest request(url);
    // The timeout is in milliseconds; with the default 60000, a transfer that stays idle for a
    // minute is aborted.
    request.setTransferTimeout(int(m_timeout.count()));
    // NoLessSafeRedirectPolicy follows redirects, but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        m_network.get(request), [](QNetworkReply *r) { r->deleteLater(); });
    // Once a write falls short, the flag stays set and later chunks are skipped; the error is
    // reported only after the reply ends.
    auto writeFailed = std::make_shared<bool>(false);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [raw = reply.get(), file, writeFailed] {
                         const QByteArray chunk = raw->readAll();
                         if (!*writeFailed && file->write(chunk) != chunk.size())
                             *writeFailed = true;
                     });
    // Resumes once the reply has finished, with or without an error.
    co_await reply.get();

    const Result<int> answered = replyResult(*reply);
    if (answered) {
        // Data that arrived after the last readyRead is written only for a successful reply.
        const QByteArray rest = reply->readAll();
        if (!*writeFailed && file->write(rest) != rest.size())
            *writeFailed = true;
    }
    // Closed before any return, so the verifier reads a complete file and the folder can be
    // deleted.
    file->close();

    // From here on, each early return leaves QTemporaryDir to delete the folder together with the
    // partial or unverified file.
    if (!answered) {
        AppError failed = answered.error();
        failed.message = u"the download of %1: %2"_s.arg(address, failed.message);
        co_return failed;
    }
    if (*writeFailed)
        co_return AppError::storage(u"cannot write %1"_s.arg(installerPath));

    if (Result<> verified = m_verifier->verify(installerPath, m_publisher); !verified)
        co_return verified.error();

    // Kept: the installer runs from here after the application has ended.
    folder.setAutoRemove(false);
    co_return installerPath;
}

QCoro::Task<Result<QString>> UpdateInstaller::install(QString address, QString temporaryRoot) {
    Result<QString> downloaded = co_await downloadVerified(address, temporaryRoot);
    if (!downloaded)
        co_return downloaded.error();
    const QString path = downloaded.value();
    // The launcher receives the silent switches from installerArguments, in their fixed order.
    if (Result<> started = m_launcher->start(path, installerArguments()); !started) {
        // The folder was kept once verification passed, so a failed start removes it here, along
        // with the installer.
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        co_return started.error();
    }
    co_return path;
}
