// The system keychain's library: QtKeychain behind `KeychainModule`, loaded by the session store
// at its first use.

#include "authentication/keychain_module.h"

#include <QObject>

#include <qt6keychain/keychain.h>

namespace tavrix::plugins {
namespace {

KeychainReply replyOf(const QKeychain::Job &job, QByteArray data = {}) {
    switch (job.error()) {
    case QKeychain::NoError:
        return {KeychainReply::Status::Done, std::move(data), {}};
    case QKeychain::EntryNotFound:
        return {KeychainReply::Status::NotFound, {}, job.errorString()};
    default:
        return {KeychainReply::Status::Failed, {}, job.errorString()};
    }
}

// Owned by `context`, so a request whose asker has gone is ended with it; deleted once it ends
// otherwise.
template <typename Job>
Job *makeJob(const QString &service, const QString &key, QObject *context) {
    auto *job = new Job(service, context);
    job->setAutoDelete(true);
    // The session store keeps its own private file where there is no keychain.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

class QtKeychainModule final : public KeychainModule {
public:
    void read(const QString &service, const QString &key, QObject *context,
              Done done) const override {
        auto *job = makeJob<QKeychain::ReadPasswordJob>(service, key, context);
        QObject::connect(job, &QKeychain::Job::finished, context,
                         [job, done = std::move(done)] { done(replyOf(*job, job->binaryData())); });
        job->start();
    }

    void write(const QString &service, const QString &key, const QByteArray &data, QObject *context,
               Done done) const override {
        auto *job = makeJob<QKeychain::WritePasswordJob>(service, key, context);
        job->setBinaryData(data);
        QObject::connect(job, &QKeychain::Job::finished, context,
                         [job, done = std::move(done)] { done(replyOf(*job)); });
        job->start();
    }

    void remove(const QString &service, const QString &key, QObject *context,
                Done done) const override {
        auto *job = makeJob<QKeychain::DeletePasswordJob>(service, key, context);
        QObject::connect(job, &QKeychain::Job::finished, context,
                         [job, done = std::move(done)] { done(replyOf(*job)); });
        job->start();
    }
};

} // namespace
} // namespace tavrix::plugins

extern "C" Q_DECL_EXPORT const tavrix::plugins::KeychainModule *tavrix_keychain_module() {
    static const tavrix::plugins::QtKeychainModule module;
    return &module;
}
