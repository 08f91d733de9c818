#pragma once

#include <memory>
#include <thread>

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

class RunningLocalServices;

/// The local services, run inside the host when the configuration names no hosted project: their
/// data in the user's application-data folder, seeded with the demo gym on first use, their
/// address handed to the application through the environment. They stop with this object.
class EmbeddedLocalServices {
public:
    /// Services run from the library at `modulePath` (local_services_module.h).
    explicit EmbeddedLocalServices(QString modulePath);
    ~EmbeddedLocalServices();
    EmbeddedLocalServices(const EmbeddedLocalServices &) = delete;
    EmbeddedLocalServices &operator=(const EmbeddedLocalServices &) = delete;

    /// Starts them on a thread of their own unless a hosted project is named, so that opening
    /// their database and binding the port overlap with the application's own start. Their
    /// addresses are exported on this thread once that start is done (see `WhenStarted`).
    void BeginStartWhenNoHostedProject();
    /// Finished on this thread once the start begun above has ended, either way, and the
    /// addresses are exported; finished already when none was begun. Nothing waits for it here.
    [[nodiscard]] QFuture<void> WhenStarted();
    /// Where they keep their data.
    [[nodiscard]] static QString DataFolder();
    /// True once a start begun above has ended without services: the application then has none
    /// to reach, and the program ends with a failure.
    [[nodiscard]] bool HasFailed() const { return m_isStartBegun && m_hasFinished && !m_services; }

private:
    /// Everything but exporting the addresses; runs on the starting thread. `m_services` is set
    /// once they listen.
    void start();
    /// Back on this thread: waits for the starting thread and exports the addresses.
    void finishStart();
    void exportAddresses() const;

    QString m_modulePath;
    std::unique_ptr<RunningLocalServices> m_services;
    std::thread m_starter;
    QPromise<void> m_started;
    // Context of the call that finishes the start on this thread: dropped with this object.
    QObject m_context;
    bool m_isStartBegun = false;
    bool m_hasFinished = false;
    /// Set on the starting thread when their data folder could not be made or written; read
    /// on this thread after joining it.
    bool m_hasFolderFailed = false;
};
