#pragma once

#include <functional>
#include <memory>

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include "process_lock.h"

class QLocalServer;
class QLocalSocket;

/// One program per data folder. The first start holds a lock on a file in the data folder for its
/// whole run, which the system releases with it however it ends, and listens for later starts; a
/// later start with the same data folder asks the running one to bring its window to the front and
/// ends, as a desktop program does when it is opened a second time.
///
/// The channel between them is the user's own: on Linux a socket in the user's runtime folder,
/// which only the user can enter, on Windows a pipe that only the user may open. Its name comes
/// from the data folder's canonical path, so the same folder reached through a symbolic link gives
/// the same name. The running program answers a bounded number of connections at a time, drops
/// one that sends no request within a short grace, and listens again when its listener was lost.
class SingleInstance {
public:
    /// What a start is to do.
    enum class Claim {
        /// This start runs: it holds the data folder.
        Run,
        /// Another running program holds the data folder: ask it to raise its window and end.
        RunsAlready,
        /// The lock cannot be made (the data folder cannot be written): this start runs without
        /// it, and says what failed on its own.
        Unguarded,
    };

    /// What came of asking the running program.
    enum class Answer {
        /// It brought its window to the front: this start ends.
        Raised,
        /// It ended meanwhile and left the data folder free: this start holds it now and runs.
        Ended,
        /// It holds the data folder but did not answer in time (it hangs, or cannot listen).
        None,
    };

    explicit SingleInstance(QString dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    /// Takes the data folder's lock, and when it was taken, listens for later starts; each one's
    /// request runs `onRaise` on this thread, from the event loop.
    Claim claim(std::function<void()> onRaise);

    /// For a start that found another one running: asks it to raise its window and waits for its
    /// answer, a few seconds at most. Should it end meanwhile, this start takes the data folder
    /// over (and listens, as `claim` does).
    Answer askRunningToRaise();

    /// The process that holds the lock, 0 when unknown.
    [[nodiscard]] qint64 holder() const;

private:
    enum class Reply { Raised, Unreachable, Dropped };

    ProcessLock::Outcome takeLock();
    bool listen();
    void keepListening();
    void accept();
    Reply ask(const QDeadlineTimer &deadline);

    QString m_dataFolder;
    /// The channel's full name; empty when the user has no private place for it.
    QString m_serverName;
    std::unique_ptr<ProcessLock> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    /// The connections open now, the oldest first.
    QList<QLocalSocket *> m_connections;
    QTimer m_listenWatch;
    bool m_isListenLost = false;
    bool m_isAskLogged = false;
    std::function<void()> m_onRaise;
};
