#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tavrix::local_services::seed {

struct Account {
    QString uid; // empty: a random one
    QString email;
    QString password;
    QString displayName;
    bool disabled = false;
};

struct Document {
    QString path;
    QJsonObject fields; // in Firestore value form
};

/// What a seed puts into an empty database, read and checked from all its files.
struct Content {
    QList<Account> accounts;
    QList<Document> documents;
    QList<std::pair<QString, QString>> remoteFiles; // name, content
};

/// The built-in demo seed: the base file, then every fragment in name order.
QStringList builtInFiles();

/// Reads seed files, the base first, then the fragments. Each file is a JSON object that may hold
/// `accounts`, `documents` and `remoteFiles` (and an `about` text; the base also `demoLogin`).
/// A document entry either defines a document (`path` and `fields`, in plain JSON: plain_json.h)
/// or extends one that some file defines (`path` with `set`, whose fields replace the document's,
/// and/or `append`, whose lists are added to the document's lists), so that several areas can
/// add to one gym document. Paths and keys take the date placeholders of
/// `plain_json::expandPath`, resolved against `now`.
///
/// Any problem — a file that cannot be read or is no JSON object, an unknown key, a value of the
/// wrong type, a document or account defined twice, a field set by two files, an extension of
/// a document no file defines — returns nothing, with `error` naming the file and the problem.
std::optional<Content> read(const QStringList &files, const QDateTime &now, QString &error);

} // namespace tavrix::local_services::seed
