/*
 * Runs one LocalServer on a thread of its own and lets other threads reach it. A plain QObject
 * moved to that thread is the receiver of the blocking queued calls that onServer makes, so most
 * helpers run their lambdas on the server thread while the caller waits. start builds and opens
 * the server synchronously, then queues the seed. The seed's outcome goes into a mutex-guarded
 * ReadyState, which waitUntilReady watches without an event loop, and into the ready or failed
 * signal. stop deletes the server on its own thread before ending that thread; helpers that reach
 * the server return empty values before start and after stop.
 */
#include "local_services.h"

#include "firestore/firestore_value.h"
#include "local_server.h"
#include "password_reset.h"
#include "plain_json.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QMutex>
#include <QSqlQuery>
#include <QThread>
#include <QWaitCondition>

using namespace Qt::StringLiterals;

namespace tavrix::local_services {

namespace {
Q_LOGGING_CATEGORY(lcLocalServices, "tavrix.local_services.local_services")
}

// Shared between this object and the queued seed lambda, which keeps its own reference to it. The
// phase leaves Starting once, becoming Ready or Failed, and changed wakes anyone waiting in
// waitUntilReady.
struct LocalServices::ReadyState {
    QMutex mutex;
    QWaitCondition changed;
    enum class Phase { Starting, Ready, Failed } phase = Phase::Starting;
};

LocalServices::LocalServices(LocalServicesOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_readyState(std::make_shared<ReadyState>()) {
}

LocalServices::~LocalServices() {
    // The seed lambda was queued on the same receiver earlier than stop's own call, so it has run
    // by the time the server is deleted and the thread ends.
    stop();
}

// Runs function on the server thread and blocks until it returns, handing back its result. Without
// a context (before start or after stop) it runs nothing and returns a value-initialised Result,
// such as false, 0, an empty QString or nullopt.
template <typename F>
auto LocalServices::onServer(F function) {
    using Result = std::invoke_result_t<F>;
    // A blocking queued call into the thread that is making it would wait on itself forever, so
    // handlers running on the server thread must not use these helpers.
    Q_ASSERT(QThread::currentThread() != m_thread.get());
    if constexpr (std::is_void_v<Result>) {
        if (m_context)
            QMetaObject::invokeMethod(m_context.get(), function, Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        if (m_context)
            QMetaObject::invokeMethod(m_context.get(), function, Qt::BlockingQueuedConnection,
                                      &result);
        return result;
    }
}

std::optional<QUrl> LocalServices::start(QString *error) {
    // A second start leaves the running thread alone and returns the URL it already has.
    if (m_thread)
        return m_baseUrl;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(u"tavrix-local-services"_s);
    // The context exists only to give queued calls a receiver on the new thread; it is moved there
    // before the thread starts.
    m_context = std::make_unique<QObject>();
    m_context->moveToThread(m_thread.get());
    m_thread->start();

    QString openError;
    const auto port = onServer([this, &openError]() -> std::optional<quint16> {
        // Built on the server thread so that it and the objects it creates belong to that thread.
        // Only a server that opened is kept in m_server; on failure the unique_ptr deletes it
        // here, still on that thread.
        auto server = std::make_unique<LocalServer>(m_options);
        const auto bound = server->open(openError);
        if (bound)
            m_server = server.release();
        return bound;
    });
    // Nothing listens: stop ends the thread again, which leaves the object as it was before start,
    // so a later start may try anew.
    if (!port) {
        qCCritical(lcLocalServices) << "starting failed:" << openError;
        if (error)
            *error = openError;
        stop();
        return std::nullopt;
    }
    m_baseUrl = QUrl(u"http://127.0.0.1:%1"_s.arg(*port));

    // The seed runs on the server thread after the port is bound; connections made meanwhile
    // wait in the listen queue and are answered once it is in.
    auto state = m_readyState;
    QMetaObject::invokeMethod(
        m_context.get(),
        [this, state] {
            QString seedError;
            // A missing server counts as a failed seed, with an empty message.
            const bool ok = m_server && m_server->applySeed(seedError);
            {
                // The phase is set and the waiters are woken before the signals are emitted. The
                // signals run after this scope releases the lock, so a slot that calls isReady
                // does not block on the mutex.
                QMutexLocker lock(&state->mutex);
                state->phase = ok ? ReadyState::Phase::Ready : ReadyState::Phase::Failed;
                state->changed.wakeAll();
            }
            if (ok) {
                // Emitted on the server thread; receivers living on other threads get it queued.
                Q_EMIT ready();
            } else {
                qCCritical(lcLocalServices) << "the seed failed:" << seedError;
                Q_EMIT failed(seedError);
            }
        },
        Qt::QueuedConnection);
    return m_baseUrl;
}

void LocalServices::stop() {
    // An object that was never started, or is already stopped, has no thread, so a destructor that
    // follows an explicit stop does nothing more.
    if (!m_thread)
        return;
    if (m_context) {
        // The server is deleted on its own thread, and the caller blocks until that is done, so
        // its members are destroyed where they live; the event loop keeps running until quit.
        QMetaObject::invokeMethod(
            m_context.get(),
            [this] {
                delete m_server;
                m_server = nullptr;
                // The context must die on its own thread as well.
                m_context->moveToThread(QThread::currentThread()->thread());
            },
            Qt::BlockingQueuedConnection);
    }
    // quit, then wait: the event loop has ended and the thread has finished before the objects it
    // ran are reset.
    m_thread->quit();
    m_thread->wait();
    m_context.reset();
    m_thread.reset();
}

bool LocalServices::waitUntilReady(int timeoutMs) {
    // The loop guards against spurious wakeups, and a timeout breaks out of it. Example: with
    // 30000 ms and the seed failing after 2 s, the wakeup ends the loop and the call returns
    // false. With no outcome in time it also returns false, with the phase still Starting.
    QMutexLocker lock(&m_readyState->mutex);
    QDeadlineTimer deadline(timeoutMs);
    while (m_readyState->phase == ReadyState::Phase::Starting) {
        if (!m_readyState->changed.wait(&m_readyState->mutex, deadline))
            break;
    }
    return m_readyState->phase == ReadyState::Phase::Ready;
}

bool LocalServices::isReady() const {
    QMutexLocker lock(&m_readyState->mutex);
    return m_readyState->phase == ReadyState::Phase::Ready;
}

QString LocalServices::documentsRoot() const {
    // With projectId "tavrix-local" this gives
    // projects/tavrix-local/databases/(default)/documents.
    return u"projects/%1/databases/(default)/documents"_s.arg(m_options.projectId);
}

QUrl LocalServices::identityToolkitUrl() const {
    // Built by concatenating strings onto the base URL. Before start that URL is empty, so the
    // result is only a path.
    return QUrl(m_baseUrl.toString() + u"/identitytoolkit.googleapis.com"_s);
}

QUrl LocalServices::secureTokenUrl() const {
    return QUrl(m_baseUrl.toString() + u"/securetoken.googleapis.com"_s);
}

QUrl LocalServices::backendUrl() const {
    return QUrl(m_baseUrl.toString() + u'/' + QLatin1String(BackendService::basePath));
}

QString LocalServices::databasePath() const {
    return QDir(m_options.dataDir).filePath(u"local_services.sqlite"_s);
}

QString LocalServices::createAccount(const QString &email, const QString &password,
                                     const QString &displayName, QString *error,
                                     const QString &uid) {
    // The preset message stands when there is no server. When there is one, createAccount receives
    // problem by reference to report its own reason. An empty uid is the failure sign, and error
    // is filled only then.
    QString problem = u"the local services are not running"_s;
    const QString created = onServer([&]() -> QString {
        if (!m_server)
            return {};
        return m_server->auth()
            .createAccount(email, password, displayName, uid, false, problem)
            .value_or(QString());
    });
    if (created.isEmpty() && error)
        *error = problem;
    return created;
}

bool LocalServices::setAccountDisabled(const QString &uid, bool disabled) {
    return onServer([&] { return m_server && m_server->auth().setDisabled(uid, disabled); });
}

QString LocalServices::issueIdToken(const QString &uid) {
    return onServer([&]() -> QString {
        if (!m_server)
            return {};
        const auto account = m_server->auth().accountByUid(uid);
        // An unknown uid gives an empty token. Otherwise the token is issued for the current
        // second of the machine clock, passed here directly rather than taken from the options'
        // tokenClock.
        return account ? m_server->auth().issueIdToken(*account, QDateTime::currentSecsSinceEpoch())
                       : QString();
    });
}

bool LocalServices::writeDocument(const QString &path, const QJsonObject &plainFields,
                                  QString *error) {
    QString problem = u"the local services are not running"_s;
    const bool ok = onServer([&] {
        if (!m_server)
            return false;
        // The conversion receives the current time and reports bad input through problem.
        const auto fields =
            plain_json::toFields(plainFields, QDateTime::currentDateTime(), problem);
        if (!fields)
            return false;
        DocumentWrite write;
        write.path = path;
        write.fields = *fields;
        // applyTrusted returns a reply only when the write fails; that reply's body, decoded as
        // UTF-8, becomes the error text.
        if (const auto reply = m_server->firestore().applyTrusted({write})) {
            problem = QString::fromUtf8(reply->body);
            return false;
        }
        return true;
    });
    if (!ok && error)
        *error = problem;
    return ok;
}

bool LocalServices::applyWrites(const QList<DocumentWrite> &writes, QString *error) {
    QString problem = u"the local services are not running"_s;
    const bool ok = onServer([&] {
        if (!m_server)
            return false;
        // Same convention as writeDocument: a returned reply means the writes were refused, and
        // its body explains why.
        if (const auto reply = m_server->firestore().applyTrusted(writes)) {
            problem = QString::fromUtf8(reply->body);
            return false;
        }
        return true;
    });
    if (!ok && error)
        *error = problem;
    return ok;
}

void LocalServices::holdBackendReplies(const QString &endpoint,
                                       const QList<std::pair<QString, QString>> &query) {
    // The rule's target joins "/", the backend base path and endpoint. With endpoint
    // "/gym/v1/tavrix/members", it names that path under the backend prefix, and the query pairs
    // narrow the match further.
    if (m_server)
        m_server->replyRules().hold(
            {u"/"_s + QLatin1StringView(BackendService::basePath) + endpoint, query});
}

void LocalServices::failBackendReplies(const QString &endpoint,
                                       const QList<std::pair<QString, QString>> &query,
                                       int status) {
    if (m_server)
        m_server->replyRules().fail(
            {u"/"_s + QLatin1StringView(BackendService::basePath) + endpoint, query}, status);
}

HttpHeldBytes LocalServices::httpHeldBytes() {
    return onServer([&] { return m_server ? m_server->httpHeldBytes() : HttpHeldBytes{}; });
}

int LocalServices::releaseHeldReplies() {
    return m_server ? m_server->replyRules().releaseHeld() : 0;
}

void LocalServices::clearReplyRules() {
    if (m_server)
        m_server->replyRules().clear();
}

bool LocalServices::deleteDocument(const QString &path) {
    return onServer([&] {
        if (!m_server)
            return false;
        DocumentWrite write;
        // A Delete write carries only the path. Success is an empty optional from applyTrusted, so
        // a failure reply becomes false with no message.
        write.kind = DocumentWrite::Kind::Delete;
        write.path = path;
        return !m_server->firestore().applyTrusted({write}).has_value();
    });
}

std::optional<QJsonObject> LocalServices::document(const QString &path) {
    return onServer([&]() -> std::optional<QJsonObject> {
        if (!m_server)
            return std::nullopt;
        const auto stored = m_server->storage().document(path);
        if (!stored)
            return std::nullopt;
        // An absent document gives nullopt; a present one gives the REST-shaped JSON that the
        // Firestore service builds.
        return m_server->firestore().documentJson(*stored);
    });
}

std::optional<QJsonObject> LocalServices::plainDocument(const QString &path) {
    return onServer([&]() -> std::optional<QJsonObject> {
        if (!m_server)
            return std::nullopt;
        const auto stored = m_server->storage().document(path);
        if (!stored)
            return std::nullopt;
        return plain_json::fromFields(stored->fields);
    });
}

QString LocalServices::passwordResetOutboxDir() const {
    return QDir(m_options.dataDir).filePath(QString::fromLatin1(outboxFolderName));
}

QList<QJsonObject> LocalServices::passwordResetOutbox() {
    // The mails are files in the outbox folder, not database rows, so this reads them directly
    // without going through the server.
    return password_reset::readOutbox(passwordResetOutboxDir());
}

QList<QJsonObject> LocalServices::pushOutbox() {
    // The order of columns in the SELECT must match the key list, because outboxRows reads column
    // i into key i.
    return outboxRows(u"SELECT sender_uid, gym, token, title, body, created_at FROM push_outbox"
                      " ORDER BY id"_s,
                      {{u"senderUid"_s, Text},
                       {u"gym"_s, Text},
                       {u"token"_s, Text},
                       {u"title"_s, Text},
                       {u"body"_s, Text},
                       {u"createdAt"_s, Number}});
}

int LocalServices::backendCallCount(const QString &path) {
    return onServer([&] { return m_server ? m_server->backend().callCount(path) : 0; });
}

QueryWork LocalServices::queryWork() {
    return onServer([&] {
        return m_server ? QueryWork{m_server->firestore().documentsReadByQueries(),
                                    m_server->firestore().valuesComparedByQueries()}
                        : QueryWork{};
    });
}

qint64 LocalServices::documentsLoaded() {
    return onServer([&] { return m_server ? m_server->storage().documentsLoaded() : 0; });
}

qint64 LocalServices::changesStarted() {
    return onServer([&] { return m_server ? m_server->storage().changesStarted() : 0; });
}

QByteArray LocalServices::lastBackendBody(const QString &path) {
    return onServer([&] { return m_server ? m_server->backend().lastBody(path) : QByteArray(); });
}

QList<QJsonObject> LocalServices::emailOutbox() {
    return outboxRows(u"SELECT sender_uid, bulk_email_id, chunk_index, recipient, subject, content,"
                      " content_type, created_at FROM email_outbox ORDER BY id"_s,
                      {{u"senderUid"_s, Text},
                       {u"bulkEmailId"_s, Text},
                       {u"chunkIndex"_s, Integer},
                       {u"recipient"_s, Text},
                       {u"subject"_s, Text},
                       {u"content"_s, Text},
                       {u"contentType"_s, Text},
                       {u"createdAt"_s, Number}});
}

QList<QJsonObject>
LocalServices::outboxRows(const QString &sql,
                          const QList<std::pair<QString, OutboxValue>> &columns) {
    return onServer([&] {
        QList<QJsonObject> rows;
        if (!m_server)
            return rows;
        // The query runs on the server's own database connection, which is why it sits inside
        // onServer. A failed exec yields no rows, because next() then returns false.
        QSqlQuery query(m_server->storage().database());
        query.exec(sql);
        while (query.next()) {
            QJsonObject row;
            for (qsizetype i = 0; i < columns.size(); ++i) {
                // Example: a row with chunk_index "3" and created_at 12345 becomes {"chunkIndex":
                // 3, "createdAt": 12345.0}, and text columns keep their string.
                const QVariant value = query.value(int(i));
                switch (columns.at(i).second) {
                case Text:
                    row.insert(columns.at(i).first, value.toString());
                    break;
                case Integer:
                    row.insert(columns.at(i).first, value.toInt());
                    break;
                case Number:
                    row.insert(columns.at(i).first, value.toDouble());
                    break;
                }
            }
            rows.append(row);
        }
        return rows;
    });
}

} // namespace tavrix::local_services
