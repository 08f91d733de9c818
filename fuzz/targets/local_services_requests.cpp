// What the local services read from a request before any access rule runs: document names,
// field paths and masks, list orders, query bodies and commit bodies, and the transforms a commit
// applies. Properties: no crash and no undefined behaviour on any body; a query keeps to its
// limit; a write the services would store reads back as it was stored.
#include <QJsonArray>
#include <QJsonDocument>

#include "firestore/firestore_query.h"
#include "firestore/firestore_request.h"
#include "firestore/firestore_value.h"
#include "firestore/firestore_write.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"

using namespace Qt::StringLiterals;

namespace tavrix::fuzz {

namespace {

namespace fs = local_services::firestore;
namespace fv = local_services::firestore_value;
using local_services::DocumentWrite;
using local_services::StoredDocument;

const QString root = u"projects/fuzz/databases/(default)/documents"_s;
constexpr qint64 commitTime = 1741338000123456;

// The services' rule for a name in a request: below the project's root, valid ids only.
std::optional<QString> pathFromName(const QString &name, QString &error) {
    if (!name.startsWith(root + u'/')) {
        error = u"outside the database"_s;
        return std::nullopt;
    }
    const QString path = name.mid(root.size() + 1);
    const QStringList ids = path.split(u'/');
    for (const QString &id : ids) {
        if (!fs::isValidDocumentId(id)) {
            error = u"invalid id"_s;
            return std::nullopt;
        }
    }
    if (ids.size() % 2 != 0) {
        error = u"not a document"_s;
        return std::nullopt;
    }
    return path;
}

QString compact(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

int commitBody(const QByteArray &body) {
    QString error;
    const auto json = fs::parseBody(body, error, false);
    if (!json)
        return 0;
    fs::CommitWeight weight;
    for (const QJsonValue &entry : json->value(u"writes"_s).toArray()) {
        const auto parsed = fs::parseWrite(entry.toObject(), pathFromName);
        if (!std::holds_alternative<DocumentWrite>(parsed))
            continue;
        const DocumentWrite &write = std::get<DocumentWrite>(parsed);
        FUZZ_CHECK(!write.path.isEmpty() && pathFromName(root + u'/' + write.path, error),
                   u"a write names no valid document: "_s + write.path);
        QJsonObject fields = write.fields;
        if (write.mask)
            fields = fv::project(fields, *write.mask);
        const auto applied = fs::applyTransforms(fields, write.transforms, root + u'/' + write.path,
                                                 write.path, commitTime, weight);
        if (std::holds_alternative<local_services::HttpReply>(applied))
            return 0; // the services refuse the commit
        if (!fv::withinDepth(fields))
            continue; // the services refuse it
        // What would be stored must read back as stored.
        const QByteArray stored = QJsonDocument(fields).toJson(QJsonDocument::Compact);
        QJsonParseError parseError{};
        const QJsonDocument readBack = QJsonDocument::fromJson(stored, &parseError);
        FUZZ_CHECK(parseError.error == QJsonParseError::NoError && readBack.object() == fields,
                   u"stored fields do not read back: "_s + compact(fields));
        FUZZ_CHECK(fv::normalizeFields(fields, error).has_value(),
                   u"stored fields the services would not take again: "_s + compact(fields) +
                       u": "_s + error);
    }
    return 0;
}

// Documents of several shapes, and one that holds the query's own values at its own paths, so
// that filters meet values they can match.
QList<fs::Evaluated> candidates(const fs::StructuredQuery &query) {
    QList<StoredDocument> documents{
        {u"c/a"_s, {}, 1, 1},
        {u"c/b"_s,
         {{u"n"_s, fv::integerValue(3)},
          {u"s"_s, fv::stringValue(u"x"_s)},
          {u"t"_s, fv::timestampValue(commitTime)}},
         2,
         2},
    };
    StoredDocument own{u"c/own"_s, {}, 3, 3};
    QList<const fs::Filter *> pending;
    if (query.filter)
        pending.append(&*query.filter);
    while (!pending.isEmpty()) {
        const fs::Filter *filter = pending.takeLast();
        if (!filter->path.isEmpty() && !filter->value.isEmpty() && fv::withinDepth(own.fields))
            fv::setValueAt(own.fields, filter->path, filter->value);
        for (const auto &child : filter->children)
            pending.append(&child);
    }
    documents.append(own);
    QList<fs::Evaluated> evaluated;
    for (const auto &document : std::as_const(documents))
        evaluated.append(fs::Evaluated(document, root + u'/' + document.path));
    return evaluated;
}

int queryBody(const QByteArray &body) {
    QString error;
    const auto json = fs::parseBody(body, error, false);
    if (!json)
        return 0;
    const auto query =
        fs::parseStructuredQuery(json->value(u"structuredQuery"_s).toObject(), error);
    if (!query)
        return 0;
    FUZZ_CHECK(query->offset >= 0 && (!query->limit || *query->limit >= 0),
               u"a negative offset or limit passed: "_s + compact(*json));
    FUZZ_CHECK(!query->orders.isEmpty() && query->orders.last().path == QStringList{u"__name__"_s},
               u"orders not completed with the name: "_s + compact(*json));
    QList<fs::Evaluated> matching;
    for (const auto &document : candidates(*query)) {
        if (!query->filter || fs::matches(*query->filter, document))
            matching.append(document);
    }
    const qsizetype count = matching.size();
    const auto result = fs::orderAndCut(matching, query->orders, query->startAt, query->endAt,
                                        query->offset, query->limit);
    FUZZ_CHECK(result.size() <= count && (!query->limit || result.size() <= *query->limit),
               u"a query answered more than it may: "_s + compact(*json));
    return 0;
}

int names(const QString &text) {
    QString error;
    if (const auto path = pathFromName(text, error))
        FUZZ_CHECK(!path->contains(u"//"_s), u"an empty id passed: "_s + text);
    // The list request's parameters: an order text and repeated mask paths.
    if (const auto orders = fs::parseOrderText(text, error)) {
        for (const auto &order : *orders)
            FUZZ_CHECK(!order.path.isEmpty(), u"an order without a field: "_s + text);
    }
    if (const auto paths = fs::parseQueryPaths(text.split(u'&'), error)) {
        for (const auto &path : *paths)
            FUZZ_CHECK(!path.isEmpty() && path.size() <= fs::maxFieldPathSegments,
                       u"a mask path beyond the limits: "_s + text);
    }
    return 0;
}

} // namespace

int localServicesRequests(const std::uint8_t *data, std::size_t size) {
    const FuzzInput input(data, size);
    switch (input.mode(3)) {
    case 0:
        return commitBody(input.bytes());
    case 1:
        return queryBody(input.bytes());
    default:
        return names(input.text());
    }
}

} // namespace tavrix::fuzz
