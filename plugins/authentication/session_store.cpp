#include "session_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMutex>
#include <QSaveFile>
#include <QSettings>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>

#include "authentication/keychain_module.h"
#include "common/plugin_helpers.h"
#include "tavrix/platform/kept_library.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrix::plugins {

namespace {
Q_LOGGING_CATEGORY(lcSession, "tavrix.plugins.SessionStore")

const QString keychainService = u"Tavrix Admin"_s;
// A keychain service that does not answer must not hold up the sign-in state.
constexpr auto keychainTimeout = 5s;

QByteArray serialize(const StoredSession &session) {
    return QJsonDocument(QJsonObject{{u"uid"_s, session.uid},
                                     {u"email"_s, session.email},
                                     {u"emailVerified"_s, session.emailVerified},
                                     {u"refreshToken"_s, session.refreshToken}})
        .toJson(QJsonDocument::Compact);
}

std::optional<StoredSession> deserialize(const QByteArray &bytes) {
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    StoredSession session{object.value(u"uid"_s).toString(), object.value(u"email"_s).toString(),
                          object.value(u"emailVerified"_s).toBool(),
                          object.value(u"refreshToken"_s).toString()};
    if (session.uid.isEmpty() || session.refreshToken.isEmpty())
        return std::nullopt;
    return session;
}

struct LoadedKeychain {
    const KeychainModule *module = nullptr;
    QString error;
};

LoadedKeychain loadKeychainModule(const QString &path) {
    // Kept for the rest of the run: requests of it may still be under way.
    const auto entry =
        tavrix::platform::resolveInKeptLibrary<KeychainModuleEntry>(path, kKeychainModuleEntryName);
    if (entry.function == nullptr)
        return {nullptr, entry.error};
    return {entry.function(), {}};
}

// The keychain's library at `path`, loaded once for the run on a worker thread: it brings D-Bus
// and GLib with it, whose loading would hold up the UI thread. Nothing when it cannot be loaded,
// which is said once, on the asker's thread.
QCoro::Task<const KeychainModule *> keychainModule(QString path) {
    struct Load {
        QFuture<LoadedKeychain> loaded;
        bool isFailureSaid = false;
    };
    static QMutex mutex;
    static QHash<QString, Load> loads;
    QFuture<LoadedKeychain> loaded;
    {
        const QMutexLocker lock(&mutex);
        auto load = loads.find(path);
        if (load == loads.end())
            load = loads.insert(path, {QtConcurrent::run(loadKeychainModule, path)});
        loaded = load->loaded;
    }
    const LoadedKeychain keychain = co_await loaded;
    if (keychain.module == nullptr) {
        const QMutexLocker lock(&mutex);
        if (!std::exchange(loads[path].isFailureSaid, true)) {
            qCWarning(lcSession).noquote()
                << "No keychain; sessions are kept only in a private file, where allowed:"
                << keychain.error;
        }
    }
    co_return keychain.module;
}

// One request's end, as the keychain reports it on the asker's thread.
class KeychainRequest : public QObject {
    Q_OBJECT

public:
    void finish(const KeychainReply &reply) {
        m_reply = reply;
        m_isFinished = true;
        Q_EMIT finished();
    }
    [[nodiscard]] bool isFinished() const { return m_isFinished; }
    [[nodiscard]] const KeychainReply &reply() const { return m_reply; }

Q_SIGNALS:
    void finished();

private:
    KeychainReply m_reply;
    bool m_isFinished = false;
};

using StartRequest = std::function<void(const KeychainModule &, QObject *, KeychainModule::Done)>;

// Runs one keychain request to its end: nothing when the keychain's library is missing, Failed
// when the keychain did not answer in time.
QCoro::Task<std::optional<KeychainReply>> runRequest(QString library, StartRequest start) {
    QCoro::Task<const KeychainModule *> loading = keychainModule(library);
    const KeychainModule *keychain = co_await std::move(loading);
    if (keychain == nullptr)
        co_return std::nullopt;
    std::unique_ptr<KeychainRequest, DeleteLater> request(new KeychainRequest);
    KeychainRequest *asker = request.get();
    start(*keychain, asker, [asker](const KeychainReply &reply) { asker->finish(reply); });
    if (!asker->isFinished()) {
        const auto finished = co_await qCoro(asker, &KeychainRequest::finished, keychainTimeout);
        if (!finished)
            co_return KeychainReply{
                KeychainReply::Status::Failed, {}, u"the keychain did not answer in time"_s};
    }
    co_return request->reply();
}

} // namespace

SessionStore::SessionStore(QString key, QString directory, Backend backend, QString keychainLibrary)
    : m_key(std::move(key))
    , m_directory(std::move(directory))
    , m_backend(backend)
    , m_keychainLibrary(std::move(keychainLibrary)) {
}

QString SessionStore::defaultKeychainLibrary() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"data/keychain"_s);
}

SessionStore::Backend SessionStore::configuredBackend() {
    const QString value = QSettings().value(u"firebase_auth/sessionStore"_s).toString();
    if (value == u"keychain"_s)
        return Backend::Keychain;
    if (value == u"file"_s)
        return Backend::File;
    return Backend::Automatic;
}

QString SessionStore::filePath() const {
    QString name = m_key;
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_')
            c = u'_';
    }
    return QDir(m_directory).filePath(u"session-"_s + name + u".json"_s);
}

QCoro::Task<std::optional<StoredSession>> SessionStore::load() const {
    // The store may be gone when a slow keychain answers: nothing of it is read after a wait.
    const QString path = filePath();
    const Backend backend = m_backend;
    if (backend != Backend::File) {
        // Named, not a temporary of the awaited expression: GCC 12 destroys those twice.
        StartRequest read = [key = m_key](const KeychainModule &keychain, QObject *context,
                                          KeychainModule::Done done) {
            keychain.read(keychainService, key, context, std::move(done));
        };
        QCoro::Task<std::optional<KeychainReply>> request =
            runRequest(m_keychainLibrary, std::move(read));
        const std::optional<KeychainReply> reply = co_await std::move(request);
        if (reply && reply->status == KeychainReply::Status::Done)
            co_return deserialize(reply->data);
        // Without the keychain the automatic store reads its file instead.
        if (backend == Backend::Keychain) {
            if (reply && reply->status == KeychainReply::Status::Failed)
                qCWarning(lcSession) << "The keychain could not be read:" << reply->errorText;
            co_return std::nullopt;
        }
    }
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    co_return deserialize(file.readAll());
}

QCoro::Task<bool> SessionStore::save(StoredSession session) const {
    const QByteArray bytes = serialize(session);
    // As in `load`: after a wait only these copies are used.
    const QString path = filePath();
    const QString directory = m_directory;
    const Backend backend = m_backend;
    if (backend != Backend::File) {
        StartRequest write = [key = m_key, bytes](const KeychainModule &keychain, QObject *context,
                                                  KeychainModule::Done done) {
            keychain.write(keychainService, key, bytes, context, std::move(done));
        };
        QCoro::Task<std::optional<KeychainReply>> request =
            runRequest(m_keychainLibrary, std::move(write));
        const std::optional<KeychainReply> reply = co_await std::move(request);
        if (reply && reply->status == KeychainReply::Status::Done) {
            QFile::remove(path); // an older file copy must not outlive the keychain entry
            co_return true;
        }
        if (backend == Backend::Keychain) {
            if (reply)
                qCWarning(lcSession)
                    << "The session could not be kept in the keychain:" << reply->errorText;
            co_return false;
        }
        qCInfo(lcSession) << "No keychain service; the session is kept in a private file";
    }
    if (!QDir().mkpath(directory)) {
        qCWarning(lcSession) << "Cannot create" << directory;
        co_return false;
    }
    QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(path);
    // The permissions are narrowed before the secret is written, so no copy is ever readable by
    // others.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcSession) << "The session could not be written to" << path << ":"
                             << file.errorString();
        co_return false;
    }
    co_return true;
}

QCoro::Task<> SessionStore::clear() const {
    QFile::remove(filePath());
    if (m_backend != Backend::File) {
        StartRequest remove = [key = m_key](const KeychainModule &keychain, QObject *context,
                                            KeychainModule::Done done) {
            keychain.remove(keychainService, key, context, std::move(done));
        };
        QCoro::Task<std::optional<KeychainReply>> request =
            runRequest(m_keychainLibrary, std::move(remove));
        co_await std::move(request);
    }
}

} // namespace tavrix::plugins

#include "session_store.moc"
