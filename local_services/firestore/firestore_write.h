#pragma once

#include "service_exchange.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

namespace tavrix::local_services {

/// One write of a commit (also what patch, create and delete become).
struct DocumentWrite {
    /// `Verify` writes nothing: it only carries a precondition on a document, so that a
    /// transaction fails when a document it read but did not write has changed.
    enum class Kind { Update, Delete, Transform, Verify };
    struct FieldTransform {
        enum class Op { ServerTime, Increment, Maximum, Minimum, AppendMissing, RemoveAll };
        QStringList path;
        Op op = Op::ServerTime;
        QJsonObject operand; // numeric transforms
        QJsonArray elements; // array transforms
    };
    Kind kind = Kind::Update;
    QString path;
    QJsonObject fields;
    std::optional<QList<QStringList>> mask;
    std::optional<bool> exists;
    std::optional<qint64> updateTime;
    QList<FieldTransform> transforms;
};

/// Writes: reading them from a commit body and applying field transforms.
namespace firestore {

/// Turns a document name of a request into a stored path, or nothing with `error` set.
using NameToPath = std::function<std::optional<QString>(const QString &name, QString &error)>;

/// Parses one write of a commit body. Returns the write or the hosted service's message.
std::variant<DocumentWrite, QString> parseWrite(const QJsonObject &json,
                                                const NameToPath &pathFromName);

/// The precondition of a patch or delete, from its query (`currentDocument.exists`,
/// `currentDocument.updateTime`); false with `error` set when malformed.
bool parseQueryPrecondition(const HttpRequest &request, DocumentWrite &write, QString &error);

/// The hosted service's bound on a document's size: its fields' names and values and its name,
/// as `firestore_value::storedSize` weighs them.
inline constexpr qint64 maxDocumentBytes = 1048576 - 4;
/// The hosted service's bound on a document's index entries (firestore_index.h counts them).
inline constexpr qint64 maxIndexEntriesPerDocument = 40000;
/// The hosted service's bound on what one commit writes: its documents and their index
/// entries together. Without it one commit of documents just under the other bounds would hold
/// the write lock, and every other writer, for many seconds.
inline constexpr qint64 maxCommitBytes = 10 * 1024 * 1024;

/// The hosted service's refusal of the document `name` of `size` bytes, over `maxDocumentBytes`;
/// `isLowerBound` when the document was refused before it was made, from what it would hold at
/// least.
HttpReply documentTooLarge(const QString &name, qint64 size, bool isLowerBound = false);

/// Adds up what a commit writes as the hosted service weighs it, and refuses as it does a
/// document with too many index entries or a commit that writes too much.
class CommitWeight {
public:
    /// Adds a document the commit stores with `fields`, or removes (with its stored fields);
    /// returns the refusal once a bound is passed.
    std::optional<HttpReply> add(const QString &path, const QJsonObject &fields);
    /// Adds the work of an array transform: the elements it reads to merge (those given and
    /// those of the array), of `elementBytes` as they are stored. Each transform of a commit
    /// counts its array again, as a merge that reads it whole would.
    std::optional<HttpReply> addMerge(qint64 elementBytes);
    [[nodiscard]] qint64 bytes() const { return m_bytes; }

private:
    std::optional<HttpReply> refusedWhenOver() const;

    qint64 m_bytes = 0;
};

/// Applies the field transforms of one write to `fields`, the fields of the document `name` at
/// `path`, at the commit's time; returns each transform's result as the reply's
/// `transformResults` shows it. The array transforms of one field work on one copy of its array
/// and its elements' keys, kept from one transform to the next and put back into the fields once
/// the write's transforms are done (or one of another kind meets its path): each reads only the
/// elements it is given, however long the array. Each is still weighed as reading the whole
/// array: what it reads (the elements given and those of the array) against the commit's `weight`
/// (to which it is added) before it runs, the array it makes against a document's size and index
/// entries before any later transform runs. Past a bound it returns the refusal; `fields` are then
/// left part-way, for the caller refuses the whole commit.
std::variant<QJsonArray, HttpReply>
applyTransforms(QJsonObject &fields, const QList<DocumentWrite::FieldTransform> &transforms,
                const QString &name, const QString &path, qint64 commitTime, CommitWeight &weight);

} // namespace firestore
} // namespace tavrix::local_services
