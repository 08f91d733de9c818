#include "single_instance.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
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
// A later start sends its request as soon as it is connected: a connection silent for longer is
// not one, and goes.
constexpr std::chrono::seconds requestGrace{2};
// Later starts come one at a time, from a person's double click; a few more at once are left
// over from starts that ended or were never starts.
constexpr qsizetype mostConnections = 8;
// How often the running program checks that it still listens. A later start keeps asking for
// several times this long.
constexpr std::chrono::seconds listenCheck{1};

/// The channel's name: the same for every start of this user with this data folder, however
/// the folder is reached, and no other's. On Linux a socket in the user's runtime folder, which
/// the system makes for the user alone: no other account can reach it or take its name first.
/// Empty when that folder is missing or open to others.
QString serverNameOf(const QString &canonicalDataFolder) {
    // Short: a socket's whole path has room for about a hundred bytes.
    const QString name =
        u"tavrix-"_s + QString::fromLatin1(QCryptographicHash::hash(canonicalDataFolder.toUtf8(),
                                                                    QCryptographicHash::Sha256)
                                               .toHex()
                                               .left(16));
#ifdef Q_OS_WIN
    return name;
#else
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !IsFolderPrivateToUser(QFile::encodeName(folder).toStdString())) {
        qCWarning(lcSingleInstance).noquote()
            << "The runtime folder" << (folder.isEmpty() ? u"(none)"_s : folder)
            << "is not the user's own - later starts will not be answered";
        return {};
    }
    return folder + u'/' + name;
#endif
}

} // namespace

SingleInstance::SingleInstance(QString dataFolder)
    : m_dataFolder(std::move(dataFolder)) {
    m_listenWatch.setInterval(listenCheck);
    m_listenWatch.callOnTimeout([this] { keepListening(); });
}

SingleInstance::~SingleInstance() {
    m_listenWatch.stop();
    // The connections still open go with the server, and leave the list while it stands; the
    // channel goes before the lock.
    m_server.reset();
    m_lock.reset();
}

SingleInstance::Claim SingleInstance::claim(std::function<void()> onRaise) {
    m_onRaise = std::move(onRaise);
    if (!QDir().mkpath(m_dataFolder)) {
        qCWarning(lcSingleInstance).noquote()
            << "Cannot make the data folder" << QDir::toNativeSeparators(m_dataFolder)
            << "- a second start will not be noticed";
        return Claim::Unguarded;
    }
    // Named by the folder itself, not by the way to it.
    const QString folder = QFileInfo(m_dataFolder).canonicalFilePath();
    m_serverName = serverNameOf(folder);
    m_lock = std::make_unique<ProcessLock>(QDir(folder).filePath(u"tavrix_desktop.lock"_s));
    switch (takeLock()) {
    case ProcessLock::Outcome::Taken:
        return Claim::Run;
    case ProcessLock::Outcome::HeldByRunning:
        return Claim::RunsAlready;
    case ProcessLock::Outcome::Failed:
        break;
    }
    qCWarning(lcSingleInstance).noquote()
        << "Cannot make the lock" << QDir::toNativeSeparators(m_lock->fileName()) << "("
        << m_lock->errorString() << ") - a second start will not be noticed";
    return Claim::Unguarded;
}

qint64 SingleInstance::holder() const {
    return m_lock ? m_lock->holderPid() : 0;
}

ProcessLock::Outcome SingleInstance::takeLock() {
    // The system releases the lock with its holder, however that ends: a lock file that a
    // program left behind holds nothing back, whatever it says.
    const ProcessLock::Outcome outcome = m_lock->tryLock();
    if (outcome != ProcessLock::Outcome::Taken)
        return outcome;
    qCInfo(lcSingleInstance).noquote()
        << "Holding the data folder" << QDir::toNativeSeparators(m_dataFolder);
    if (!m_serverName.isEmpty()) {
        listen();
        m_listenWatch.start();
    }
    return outcome;
}

bool SingleInstance::listen() {
    if (!m_server) {
        m_server = std::make_unique<QLocalServer>();
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(),
                         [this] { accept(); });
    }
    // Listening again leaves the connections open as they are.
    m_server->close();
    // We hold the lock: a server of that name is what an earlier run left behind.
    QLocalServer::removeServer(m_serverName);
#ifndef Q_OS_WIN
    // So is a folder in which an earlier run made its socket before giving it the name (the
    // socket gets its rights there), when it ended in between.
    const QFileInfo socket(m_serverName);
    for (const QFileInfo &left : socket.dir().entryInfoList({socket.fileName() + u"-??????"_s},
                                                            QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(left.filePath()).removeRecursively();
#endif
    if (!m_server->listen(m_serverName)) {
        // Said once: the check below tries again every second while it fails.
        if (!m_isListenLost) {
            qCWarning(lcSingleInstance).noquote() << "Cannot listen for later starts at"
                                                  << m_serverName << "-" << m_server->errorString();
        }
        return false;
    }
    qCInfo(lcSingleInstance).noquote() << "Listening for later starts at" << m_serverName;
    return true;
}

void SingleInstance::keepListening() {
    // A server whose accept failed (no descriptor left, say) closes itself without a word, and a
    // socket file removed by someone else leaves it listening where nobody finds it.
    const bool isReachable = m_server && m_server->isListening()
#ifndef Q_OS_WIN
                             && QFileInfo::exists(m_server->fullServerName())
#endif
        ;
    if (isReachable)
        return;
    if (!m_isListenLost) {
        m_isListenLost = true;
        qCWarning(lcSingleInstance).noquote()
            << "No longer listening for later starts ("
            << (m_server ? m_server->errorString() : QString()) << ") - listening again";
    }
    if (listen()) {
        m_isListenLost = false;
        qCInfo(lcSingleInstance) << "Listening for later starts again";
    }
}

void SingleInstance::accept() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The oldest goes for a newcomer: connections left open never keep a later start out.
        if (m_connections.size() >= mostConnections) {
            qCDebug(lcSingleInstance) << "Too many connections: the oldest is closed";
            m_connections.takeFirst()->abort();
        }
        m_connections.append(socket);
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
            m_connections.removeOne(socket);
            socket->deleteLater();
        });
        QTimer::singleShot(requestGrace, socket, [socket] {
            qCDebug(lcSingleInstance) << "A connection sent no request in time: closed";
            socket->abort();
        });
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
            qCInfo(lcSingleInstance) << "Another start with this data folder: raising the window";
            if (m_onRaise)
                m_onRaise();
            socket->write(raisedAnswer.data(), raisedAnswer.size());
            socket->disconnectFromServer();
        });
    }
}

SingleInstance::Answer SingleInstance::askRunningToRaise() {
    // Windows lets a program take the foreground only when the one in front allows it: this
    // start, which the user has just made, lets the running one come forward.
    if (const qint64 pid = holder(); pid > 0)
        AllowProcessToComeToFront(pid);
    const QDeadlineTimer deadline(answerBound);
    for (;;) {
        const Reply reply = m_serverName.isEmpty() ? Reply::Unreachable : ask(deadline);
        if (reply == Reply::Raised)
            return Answer::Raised;
        // The running one may have ended meanwhile: its lock is free then, and this start runs.
        if (takeLock() == ProcessLock::Outcome::Taken)
            return Answer::Ended;
        if (deadline.hasExpired())
            return Answer::None;
        // It has taken the lock and does not listen yet, listens again in a moment, or closed
        // this connection for others.
        QThread::msleep(50);
    }
}

SingleInstance::Reply SingleInstance::ask(const QDeadlineTimer &deadline) {
    const auto remainingMs = [&deadline] {
        return int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000));
    };
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(remainingMs()))
        return Reply::Unreachable;
    socket.write(raiseRequest.data(), raiseRequest.size());
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs()) && deadline.hasExpired())
            return Reply::Dropped;
        if (socket.state() != QLocalSocket::ConnectedState)
            return Reply::Dropped;
    }
    if (!std::exchange(m_isAskLogged, true))
        qCInfo(lcSingleInstance) << "Asked the running program to raise its window";
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() <= longestLine) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(remainingMs())) {
            // Closed, or no answer yet: go on waiting while it stays connected.
            if (socket.state() != QLocalSocket::ConnectedState || deadline.hasExpired())
                return Reply::Dropped;
            continue;
        }
        answer += socket.read(longestLine);
    }
    return answer == raisedAnswer ? Reply::Raised : Reply::Dropped;
}
