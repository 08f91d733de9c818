#pragma once

#include <functional>
#include <memory>

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

/// One program per data folder. The first start holds a lock file in the data folder for its
/// whole run and listens for later starts; a later start with the same data folder asks the
/// running one to bring its window to the front and ends, as a desktop program does when it is
/// opened a second time. The lock tells a live holder from one left by a program that ended
/// without releasing it (by its process id), so a crash never keeps the program from starting.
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

    explicit SingleInstance(const QString &dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    /// Takes the data folder's lock, and when it was taken, listens for later starts; each one's
    /// request runs `onRaise` on this thread, from the event loop.
    Claim claim(std::function<void()> onRaise);

    /// For a start that found another one running: asks it to raise its window and waits for its
    /// answer, a few seconds at most. False when it did not answer.
    bool askRunningToRaise();

    /// The process that holds the lock, 0 when unknown.
    [[nodiscard]] qint64 holder() const;

private:
    void listen();

    QString m_serverName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onRaise;
};
