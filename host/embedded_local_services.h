#pragma once

#include <memory>
#include <thread>

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QUrl>

namespace tavrix::local_services {
class LocalServices;
}

/// The local services, run inside the host when the configuration names no hosted project: their
/// data in the user's application-data folder, seeded with the demo gym on first use, their
/// address handed to the application through the environment. They stop with this object.
class EmbeddedLocalServices {
public:
    enum class Outcome { NotNeeded, Started, Failed };

    EmbeddedLocalServices();
    ~EmbeddedLocalServices();
    EmbeddedLocalServices(const EmbeddedLocalServices &) = delete;
    EmbeddedLocalServices &operator=(const EmbeddedLocalServices &) = delete;

    /// Starts them unless a hosted project is named. Call before the application starts: the
    /// addresses it reads are exported here.
    Outcome StartWhenNoHostedProject();
    /// The same start on a thread of its own, so that opening their database and binding the
    /// port overlap with the application's own start. The addresses are exported on this thread
    /// once it is done (see `WhenStarted`), or by `FinishStart`.
    void BeginStartWhenNoHostedProject();
    /// Finished on this thread once the start begun above has ended, either way, and the
    /// addresses are exported; finished already when none was begun. Nothing waits for it here.
    [[nodiscard]] QFuture<void> WhenStarted();
    /// Waits for the start begun above and exports the addresses; the outcome of that start.
    Outcome FinishStart();
    /// "http://127.0.0.1:PORT" once started.
    [[nodiscard]] QUrl url() const;
    /// Where they keep their data.
    [[nodiscard]] static QString DataFolder();

private:
    /// Everything but exporting the addresses; runs on any thread.
    Outcome start();
    void exportAddresses() const;

    std::unique_ptr<tavrix::local_services::LocalServices> m_services;
    std::thread m_starter;
    QPromise<void> m_started;
    // Context of the call that finishes the start on this thread: dropped with this object.
    QObject m_context;
    Outcome m_startOutcome = Outcome::NotNeeded;
    bool m_isStartBegun = false;
};
