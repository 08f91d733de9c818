#include "firestore_transaction.h"

#include <QSet>

#include "firestore_document_database.h"

using namespace Qt::StringLiterals;

namespace tavrix::plugins::firestore {

using platform::Outcome;
using platform::PlatformError;

OptimisticTransaction::OptimisticTransaction(QPointer<FirestoreDocumentDatabase> database)
    : m_database(std::move(database)) {
}

QCoro::Task<Outcome<platform::DocumentSnapshot>> OptimisticTransaction::get(QString path) {
    if (!m_writes.isEmpty()) {
        m_error = PlatformError{u"invalid-argument"_s,
                                u"A transaction must read every document before it writes"_s, 0};
        co_return PlatformError(*m_error);
    }
    if (!m_database)
        co_return PlatformError{u"cancelled"_s, u"The document database was shut down"_s, 0};
    auto snapshot = co_await m_database->fetchDocument(path);
    if (!snapshot)
        co_return snapshot;
    const std::optional<platform::Timestamp> version =
        snapshot->exists ? snapshot->updateTime : std::nullopt;
    if (snapshot->exists && !version)
        co_return PlatformError{u"internal"_s, u"A document was read without its version"_s, 0};
    const auto known = m_reads.constFind(path);
    if (known != m_reads.cend() && *known != version) {
        m_conflict = PlatformError{u"aborted"_s, path + u" changed while it was being read"_s, 0};
    } else {
        m_reads.insert(path, version);
    }
    co_return snapshot;
}

void OptimisticTransaction::addWrite(WriteSpec spec) {
    const auto read = m_reads.constFind(spec.path);
    if (spec.kind == WriteSpec::Kind::Update) {
        if (read != m_reads.cend() && !read->has_value()) {
            if (!m_error)
                m_error =
                    PlatformError{u"not-found"_s, u"No document to update: "_s + spec.path, 0};
            return;
        }
        if (read == m_reads.cend())
            m_hasBlindUpdate = true;
    }
    m_writes.append(std::move(spec));
}

void OptimisticTransaction::set(const QString &path, const platform::DocumentData &data,
                                platform::SetOptions options) {
    addWrite({options.merge ? WriteSpec::Kind::Merge : WriteSpec::Kind::Set, path, data, {}});
}

void OptimisticTransaction::update(const QString &path, const platform::DocumentData &fields) {
    addWrite({WriteSpec::Kind::Update, path, fields, {}});
}

void OptimisticTransaction::remove(const QString &path) {
    addWrite({WriteSpec::Kind::Delete, path, {}, {}});
}

Outcome<QJsonArray> OptimisticTransaction::buildWrites(const ResourceNames &names) const {
    QJsonArray writes;
    QSet<QString> guarded;
    for (WriteSpec spec : m_writes) {
        // The first write of a document read carries the version read; later writes of the same
        // document see what the first one made of it.
        const auto read = m_reads.constFind(spec.path);
        if (read != m_reads.cend() && !guarded.contains(spec.path)) {
            if (read->has_value())
                spec.precondition.updateTime = **read;
            else
                spec.precondition.exists = false;
            guarded.insert(spec.path);
        }
        auto write = buildWrite(spec, names);
        if (!write)
            return write.error();
        writes.append(*write);
    }
    // A document only read still decides what was written (a price read for a sale): its
    // version is checked at the commit too, so a change in between fails the commit instead of
    // writing from a stale read.
    for (auto read = m_reads.cbegin(); read != m_reads.cend(); ++read) {
        if (guarded.contains(read.key()))
            continue;
        WriteSpec verify{WriteSpec::Kind::Verify, read.key(), {}, {}};
        if (read->has_value())
            verify.precondition.updateTime = **read;
        else
            verify.precondition.exists = false;
        auto write = buildWrite(verify, names);
        if (!write)
            return write.error();
        writes.append(*write);
    }
    return writes;
}

bool OptimisticTransaction::isRetryable(const PlatformError &error) const {
    if (error.code == u"aborted"_s || error.code == u"failed-precondition"_s ||
        error.code == u"already-exists"_s)
        return true;
    // A document read as existing and deleted since fails its version check as "not found";
    // only a blind update makes that a real answer.
    return error.code == u"not-found"_s && !m_hasBlindUpdate;
}

} // namespace tavrix::plugins::firestore
