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

    /// `customMethod` is the ":method" suffix of the last path segment ("runQuery", ...).
    HttpReply handle(const HttpRequest &request, const QString &customMethod);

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
    struct CommitResult {
        QJsonArray writeResults;
        qint64 commitTime = 0;
    };

    HttpReply getDocument(const HttpRequest &request, const Caller &caller, const QString &path);
    HttpReply createDocument(const HttpRequest &request, const Caller &caller,
                             const QString &collectionPath);
    HttpReply patchDocument(const HttpRequest &request, const Caller &caller, const QString &path);
    HttpReply deleteDocument(const HttpRequest &request, const Caller &caller, const QString &path);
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
    HttpReply commit(const QJsonObject &body, const Caller &caller);
    HttpReply beginTransaction(const QJsonObject &body);
    HttpReply rollback(const QJsonObject &body);

    std::variant<CommitResult, HttpReply> applyWrites(const QList<DocumentWrite> &writes,
                                                      const Caller *caller,
                                                      const QString &transactionId);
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

} // namespace tavrix::local_services
