#include "session_store.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSettings>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrix::plugins {

namespace {
Q_LOGGING_CATEGORY(lcSession, "tavrix.plugins.SessionStore")

const QString keychainService = u"Tavrix Admin"_s;
// A keychain service that does not answer must not hold up the sign-in state.
constexpr auto keychainTimeout = 5s;

struct DeleteLater {
    void operator()(QObject *object) const {
        if (object)
            object->deleteLater();
    }
};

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

// Runs a keychain job to its end; false when the keychain failed or did not answer in time.
template <typename Job>
QCoro::Task<bool> runJob(Job *job, QKeychain::Error *error = nullptr) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, keychainTimeout);
    if (!finished) {
        if (error)
            *error = QKeychain::OtherError;
        co_return false;
    }
    if (error)
        *error = job->error();
    co_return job->error() == QKeychain::NoError;
}

} // namespace

SessionStore::SessionStore(QString key, QString directory, Backend backend)
    : m_key(std::move(key))
    , m_directory(std::move(directory))
    , m_backend(backend) {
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
        std::unique_ptr<QKeychain::ReadPasswordJob, DeleteLater> job(
            new QKeychain::ReadPasswordJob(keychainService));
        job->setKey(m_key);
        QKeychain::Error error = QKeychain::NoError;
        const bool read = co_await runJob(job.get(), &error);
        if (read)
            co_return deserialize(job->binaryData());
        if (backend == Backend::Keychain || error == QKeychain::EntryNotFound) {
            if (error != QKeychain::EntryNotFound)
                qCWarning(lcSession) << "The keychain could not be read:" << job->errorString();
            if (backend == Backend::Keychain)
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
        std::unique_ptr<QKeychain::WritePasswordJob, DeleteLater> job(
            new QKeychain::WritePasswordJob(keychainService));
        job->setKey(m_key);
        job->setBinaryData(bytes);
        const bool written = co_await runJob(job.get());
        if (written) {
            QFile::remove(path); // an older file copy must not outlive the keychain entry
            co_return true;
        }
        qCInfo(lcSession) << "No keychain service; the session is kept in a private file";
        if (backend == Backend::Keychain)
            co_return false;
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
        std::unique_ptr<QKeychain::DeletePasswordJob, DeleteLater> job(
            new QKeychain::DeletePasswordJob(keychainService));
        job->setKey(m_key);
        co_await runJob(job.get());
    }
}

} // namespace tavrix::plugins
