#pragma once

#include <memory>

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
    /// "http://127.0.0.1:PORT" once started.
    [[nodiscard]] QUrl url() const;
    /// Where they keep their data.
    [[nodiscard]] static QString DataFolder();

private:
    std::unique_ptr<tavrix::local_services::LocalServices> m_services;
};
