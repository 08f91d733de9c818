#include "single_instance.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>

#include "native_host.h"

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSingleInstance, "tavrix.host.SingleInstance")

constexpr QByteArrayView raiseRequest = "raise\n";
constexpr QByteArrayView raisedAnswer = "raised\n";
// A request is one short line; anything longer is not one of ours.
constexpr qint64 longestLine = 64;
// How long a later start waits for the running one: it may have taken the lock a moment ago and
// not listen yet, or be busy starting.
constexpr std::chrono::seconds answerBound{10};

/// The server's name: the same for every start with this data folder, and no other's. Where the
/// system offers it, a name outside the file system, so that a program that ended without
/// closing its server leaves nothing behind.
QString serverNameOf(const QString &dataFolder) {
    const QByteArray folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()).toUtf8();
    return u"tavrix-admin-"_s +
           QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(32));
}

QLocalServer::SocketOptions serverOptions() {
#ifdef Q_OS_LINUX
    return QLocalServer::AbstractNamespaceOption;
#else
    return QLocalServer::UserAccessOption;
#endif
}

QLocalSocket::SocketOptions socketOptions() {
#ifdef Q_OS_LINUX
    return QLocalSocket::AbstractNamespaceOption;
#else
    return QLocalSocket::NoOptions;
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder)
    : m_serverName(serverNameOf(dataFolder))
    , m_lock(QDir(dataFolder).filePath(u"tavrix_desktop.lock"_s)) {
    // Held for the whole run: only a holder that no longer runs makes the lock stale, never its
    // age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
}

SingleInstance::Claim SingleInstance::claim(std::function<void()> onRaise) {
    m_onRaise = std::move(onRaise);
    const QString folder = QFileInfo(m_lock.fileName()).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSingleInstance).noquote()
            << "Cannot make the data folder" << QDir::toNativeSeparators(folder)
            << "- a second start will not be noticed";
        return Claim::Unguarded;
    }
    if (m_lock.tryLock(0)) {
        listen();
        return Claim::Run;
    }
    if (m_lock.error() == QLockFile::LockFailedError)
        return Claim::RunsAlready;
    qCWarning(lcSingleInstance).noquote()
        << "Cannot make the lock" << QDir::toNativeSeparators(m_lock.fileName())
        << "- a second start will not be noticed";
    return Claim::Unguarded;
}

qint64 SingleInstance::holder() const {
    qint64 pid = 0;
    return m_lock.getLockInfo(&pid, nullptr, nullptr) ? pid : 0;
}

void SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(serverOptions());
    // We hold the lock: a server of that name is what an earlier run left behind.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        qCWarning(lcSingleInstance).noquote()
            << "Cannot listen for later starts:" << m_server->errorString();
        return;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > longestLine)
                        socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(longestLine);
                if (line != raiseRequest) {
                    socket->abort();
                    return;
                }
                qCInfo(lcSingleInstance)
                    << "Another start with this data folder: raising the window";
                if (m_onRaise)
                    m_onRaise();
                socket->write(raisedAnswer.data(), raisedAnswer.size());
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askRunningToRaise() {
    // Windows lets a program take the foreground only when the one in front allows it: this
    // start, which the user has just made, lets the running one come forward.
    if (const qint64 pid = holder(); pid > 0)
        AllowProcessToComeToFront(pid);
    const QDeadlineTimer deadline(answerBound);
    QLocalSocket socket;
    socket.setSocketOptions(socketOptions());
    for (;;) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000))))
            break;
        if (deadline.hasExpired())
            return false;
        // The running one has taken the lock and does not listen yet.
        QThread::msleep(50);
    }
    socket.write(raiseRequest.data(), raiseRequest.size());
    if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() <= longestLine) {
        if (!socket.bytesAvailable() &&
            !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
        answer += socket.read(longestLine);
    }
    return answer == raisedAnswer;
}
