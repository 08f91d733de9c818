#pragma once

#include "access_rules.h"
#include "firestore/firestore_query.h"
#include "firestore/firestore_write.h"
#include "service_exchange.h"
#include "storage.h"

#include <QHash>
#include <QMap>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace tavrix::local_services {

class AuthService;

/// The Cloud Firestore REST v1 subset under /v1/projects/{p}/databases/(default)/documents:
/// get, create, patch, delete, list, runQuery, batchGet, commit, beginTransaction, rollback.
class FirestoreService {
public:
    /// `maxReplyBytes`: the most a reply may hold (the HTTP server sends none larger); a query
    /// stops reading before its matches pass it.
    FirestoreService(Storage &storage, const AuthService &auth, const AccessRules &rules,
                     QString projectId, qint64 maxReplyBytes = std::numeric_limits<qint64>::max());

    /// What a stored change gives its reply: the results of its writes and its time.
    struct CommitResult {
        QJsonArray writeResults;
        qint64 commitTime = 0;
    };
    /// What trying a change found (defined below).
    struct TriedChange;
    /// A change of documents (a commit, or what a create, patch or delete becomes) parsed,
    /// decided by the access rules and weighed against the documents as they were, waiting to
    /// be stored.
    struct PreparedChange {
        QList<DocumentWrite> writes;
        Caller caller;
        QString transactionId;
        /// What trying it found, where it was tried.
        std::shared_ptr<const TriedChange> tried;
        /// The reply once it is stored.
        std::function<HttpReply(const CommitResult &)> reply;
    };
    using Staged = std::variant<HttpReply, PreparedChange>;

    /// `customMethod` is the ":method" suffix of the last path segment ("runQuery", ...). A
    /// change is stored at once.
    HttpReply handle(const HttpRequest &request, const QString &customMethod);
    /// Answers a request, but stores no change: a change is parsed, decided and weighed against
    /// the documents as they are now (one moment's view, without the write lock), answered here
    /// when that refuses it, else handed back for `store`. So that what is refused is refused
    /// before it waits for the write lock, and what holds the lock is only what will be stored.
    Staged stage(const HttpRequest &request, const QString &customMethod);
    /// Stores a staged change under the write lock, decided and weighed again against the
    /// documents and its caller's rights as they are then; its reply.
    HttpReply store(const PreparedChange &change);

    /// Applies writes atomically for a trusted caller (the seed, the backend, test helpers):
    /// no access rules, same preconditions. Returns an error reply or nothing.
    std::optional<HttpReply> applyTrusted(const QList<DocumentWrite> &writes);

    [[nodiscard]] QString rootName() const { return m_rootName; }
    /// The stored documents every query and listing so far has read, and the values their
    /// filters and cursors compared (firestore::matches).
    [[nodiscard]] qint64 documentsReadByQueries() const { return m_documentsRead; }
    [[nodiscard]] qint64 valuesComparedByQueries() const { return m_valuesCompared; }
    [[nodiscard]] QJsonObject
    documentJson(const StoredDocument &document,
                 const std::optional<QList<QStringList>> &mask = {}) const;

private:
    struct Transaction {
        bool readOnly = false;
        QHash<QString, qint64> reads; // path → update time seen (0: absent)
        qint64 startedAt = 0;
    };
    HttpReply getDocument(const HttpRequest &request, const Caller &caller, const QString &path);
    /// Whether a change is tried before `stage` hands it back, or handed back as it is.
    enum class Trial { None, First };
    Staged route(const HttpRequest &request, const QString &customMethod, Trial trial);
    /// The change of `writes`, with its reply once stored, or its refusal when tried first.
    Staged prepared(QList<DocumentWrite> writes, const Caller &caller, QString transactionId,
                    std::function<HttpReply(const CommitResult &)> reply, Trial trial);
    /// The reply of a create or a patch once stored: the document, by `mask`.
    [[nodiscard]] std::function<HttpReply(const CommitResult &)>
    documentReply(const QString &path, const std::optional<QList<QStringList>> &mask) const;
    Staged createDocument(const HttpRequest &request, const Caller &caller,
                          const QString &collectionPath, Trial trial);
    Staged patchDocument(const HttpRequest &request, const Caller &caller, const QString &path,
                         Trial trial);
    Staged deleteDocument(const HttpRequest &request, const Caller &caller, const QString &path,
                          Trial trial);
    HttpReply listDocuments(const HttpRequest &request, const Caller &caller,
                            const QString &collectionPath);
    /// What a query asks of each match before the caller may have it; nothing when every
    /// document below its path is the caller's to read.
    [[nodiscard]] std::function<bool(const StoredDocument &)>
    readCheck(const Caller &caller, AccessRules::CollectionAccess access) const;
    HttpReply runQuery(const QJsonObject &body, const Caller &caller, const QString &parent);
    /// Runs a query the rules let run (`access` is not Denied) and counts its work; an error
    /// reply when it is refused, failed or went past the work one query may take. `encode`
    /// gives a match as the reply holds it; the encodings are weighed against the bound of a
    /// reply, and a result that stopped there holds the matches within it.
    std::variant<firestore::QueryResult, HttpReply>
    runAllowedQuery(const QString &parent, const firestore::StructuredQuery &query,
                    const Caller &caller, AccessRules::CollectionAccess access,
                    const Confinement &confinement,
                    std::function<QByteArray(const StoredDocument &)> encode);
    /// The refusal of a query whose matches would not fit in one reply.
    [[nodiscard]] HttpReply replyTooLarge() const;
    HttpReply batchGet(const QJsonObject &body, const Caller &caller);
    Staged commit(const QJsonObject &body, const Caller &caller, Trial trial);
    HttpReply beginTransaction(const QJsonObject &body);
    HttpReply rollback(const QJsonObject &body);

    /// How `applyWrites` ends: storing the writes under the write lock, or only trying them
    /// against one moment's view of the documents, without the lock, storing nothing.
    enum class Outcome { Store, TryOnly };
    /// Applies `writes`. A trial keeps what it found in `found`; a store given what a trial found
    /// (`tried`) stores that at once when every document the trial read is as it was then and
    /// nothing it holds depends on the commit's time, and applies the writes again otherwise.
    std::variant<CommitResult, HttpReply>
    applyWrites(const QList<DocumentWrite> &writes, const Caller *caller,
                const QString &transactionId, Outcome outcome = Outcome::Store,
                const TriedChange *tried = nullptr, TriedChange *found = nullptr);
    /// Writes or removes `documents` (none: removed); the reply when one failed.
    std::optional<HttpReply>
    writeDocuments(const QMap<QString, std::optional<StoredDocument>> &documents);
    /// Whether every document read (by its update time then, 0: absent) is as it was.
    [[nodiscard]] bool isAsRead(const QHash<QString, qint64> &versionsRead) const;
    /// The results of what a trial found, and its `documents`, at a time taken now instead of
    /// the trial's.
    CommitResult restamped(const TriedChange &tried,
                           QMap<QString, std::optional<StoredDocument>> &documents);
    std::optional<QString> pathFromName(const QString &name, bool mustBeDocument,
                                        QString &error) const;
    /// Reads a transaction id from a request; records reads into it.
    std::variant<QString, HttpReply> transactionFrom(const QString &encoded);
    /// The transaction a read runs in: a new one (`newTransaction`), a given one or none.
    std::variant<QString, HttpReply> readTransaction(const QJsonObject &body);
    void recordRead(const QString &transactionId, const QString &path,
                    const std::optional<StoredDocument> &document);
    QString newTransaction(bool readOnly);

    Storage &m_storage;
    const AuthService &m_auth;
    const AccessRules &m_rules;
    QString m_projectId;
    QString m_rootName;
    std::atomic<qint64> m_documentsRead = 0;
    std::atomic<qint64> m_valuesCompared = 0;
    qint64 m_maxReplyBytes;
    std::mutex m_transactionsMutex;
    QMap<QString, Transaction> m_transactions;
};

/// What trying a change found: the documents it would store (none where it deletes), the
/// version of every document it read (0: absent), and its results at the trial's time.
struct FirestoreService::TriedChange {
    QMap<QString, std::optional<StoredDocument>> documents;
    QHash<QString, qint64> versionsRead;
    CommitResult result;
    /// Whether a field transform wrote the commit's time into a document.
    bool holdsCommitTime = false;
};

} // namespace tavrix::local_services
