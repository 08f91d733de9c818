/*
 * Reads a list of JSON seed files into one checked Content of accounts, documents and remote
 * files. A Reader takes each file in turn through readFile, which checks keys and types. It
 * records accounts and remote files at once, stores document definitions by path and queues
 * extensions. finish then applies the queued extensions and converts the definitions to stored
 * fields. The Reader's maps of what each file defined span all files, so a duplicate in a later
 * file is caught. The first problem stops everything, and its message names the file it came from.
 */
#include "seed_reader.h"

#include "plain_json.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tavrix::local_services::seed {

namespace {

// These are Qt resource paths: the base seed file, and the directory whose JSON files builtInFiles
// lists after it.
constexpr auto builtInBase = ":/tavrix/local_services/demo_seed.json";
constexpr auto builtInFragments = ":/tavrix/local_services/fragments";

// Segments alternate collection and document ids, so a valid path has an even number of them, none
// empty, "." or "..". "users/u1" passes; "users" and "users//u1" fail. An empty path splits into
// one empty segment and fails.
bool isValidDocumentPath(const QString &path) {
    const QStringList segments = path.split(u'/');
    if (segments.size() % 2 != 0)
        return false;
    return std::none_of(segments.begin(), segments.end(), [](const QString &segment) {
        return segment.isEmpty() || segment == "."_L1 || segment == ".."_L1;
    });
}

/// The keys of `object` that `allowed` does not name, joined for a message.
QString unknownKeys(const QJsonObject &object, const QStringList &allowed) {
    // Each unknown key is quoted; an empty result means every key is allowed, which callers test.
    QStringList unknown;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!allowed.contains(it.key()))
            unknown.append(u'"' + it.key() + u'"');
    }
    return unknown.join(u", "_s);
}

// A document as one file defines it, still in plain JSON. Extensions change plainFields in place
// before finish converts it, and file is named in messages about it.
struct Definition {
    QString file;
    QJsonObject plainFields;
};

// A change to a defined document, held until finish because the file that defines the document may
// be read later.
struct Extension {
    QString file;
    QString path;
    QJsonObject set;
    QJsonObject append;
};

// Accumulates across all files: readFile once per file with the base first, then finish once.
// error() then gives the first problem. m_file is the file that fail blames, and it is switched
// before each phase.
class Reader {
public:
    explicit Reader(QDateTime now)
        : m_now(std::move(now)) {}

    // isBase only admits the extra "demoLogin" key, which, like "about", is accepted but not read.
    // Every section is optional: an absent one reads as an empty list or object, so {} adds
    // nothing. All three section types are checked before any entry is read. Entries are read in
    // the order accounts, documents, remote files, and reading stops at the first failing entry.
    bool readFile(const QString &fileName, bool isBase) {
        m_file = fileName;
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return fail(u"cannot be read: %1"_s.arg(file.errorString()));
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return fail(u"is not valid JSON: %1 at offset %2"_s.arg(parseError.errorString())
                            .arg(parseError.offset));
        if (!document.isObject())
            return fail(u"is not a JSON object"_s);
        const QJsonObject seed = document.object();
        QStringList allowed{u"about"_s, u"accounts"_s, u"documents"_s, u"remoteFiles"_s};
        if (isBase)
            allowed.append(u"demoLogin"_s);
        if (const QString unknown = unknownKeys(seed, allowed); !unknown.isEmpty())
            return fail(u"has unknown keys %1 (a seed file holds %2)"_s.arg(unknown,
                                                                            allowed.join(u", "_s)));
        const QJsonValue accounts = seed.value("accounts"_L1);
        const QJsonValue documents = seed.value("documents"_L1);
        const QJsonValue remoteFiles = seed.value("remoteFiles"_L1);
        if (!accounts.isUndefined() && !accounts.isArray())
            return fail(u"\"accounts\" must be a list"_s);
        if (!documents.isUndefined() && !documents.isArray())
            return fail(u"\"documents\" must be a list"_s);
        if (!remoteFiles.isUndefined() && !remoteFiles.isObject())
            return fail(u"\"remoteFiles\" must be an object"_s);
        for (const auto &account : accounts.toArray()) {
            if (!readAccount(account))
                return false;
        }
        for (const auto &entry : documents.toArray()) {
            if (!readDocument(entry))
                return false;
        }
        const QJsonObject files = remoteFiles.toObject();
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            if (!readRemoteFile(it.key(), it.value()))
                return false;
        }
        return true;
    }

    // Extensions are applied only here, once every file is read, so a fragment may extend a
    // document defined in any file. They run in read order on the shared definitions, so each one
    // sees the values set and appended before it. Documents come out in m_order, the order of
    // definition, because QHash keeps none. plain_json::toFields resolves their values against
    // m_now.
    std::optional<Content> finish() {
        for (const auto &extension : m_extensions) {
            m_file = extension.file;
            if (!extend(extension))
                return std::nullopt;
        }
        for (const auto &path : m_order) {
            const Definition &definition = m_definitions[path];
            m_file = definition.file;
            QString problem;
            const auto fields = plain_json::toFields(definition.plainFields, m_now, problem);
            if (!fields) {
                fail(u"document \"%1\": %2"_s.arg(path, problem));
                return std::nullopt;
            }
            m_content.documents.append({path, *fields});
        }
        return m_content;
    }

    [[nodiscard]] QString error() const { return m_error; }

private:
    // Always returns false, so callers can return fail(...) directly; a later call overwrites the
    // message.
    bool fail(const QString &problem) {
        m_error = u"seed file %1: %2"_s.arg(m_file, problem);
        return false;
    }

    // After the shape checks, rejects an e-mail used before in any file, compared lower-cased so
    // "A@x" and "a@x" clash. A uid used before is rejected only when non-empty, so any number of
    // accounts may leave uid out. An absent displayName reads as empty and an absent disabled as
    // false.
    bool readAccount(const QJsonValue &entry) {
        const QJsonObject account = entry.toObject();
        if (!entry.isObject())
            return fail(u"every account must be an object"_s);
        const QStringList allowed{u"uid"_s, u"email"_s, u"password"_s, u"displayName"_s,
                                  u"disabled"_s};
        if (const QString unknown = unknownKeys(account, allowed); !unknown.isEmpty())
            return fail(u"an account has unknown keys %1"_s.arg(unknown));
        const QString email = account.value("email"_L1).toString();
        if (!account.value("email"_L1).isString() || !account.value("password"_L1).isString())
            return fail(u"an account needs the texts \"email\" and \"password\""_s);
        for (const auto *key : {"uid", "displayName"}) {
            const QJsonValue value = account.value(QLatin1StringView(key));
            if (!value.isUndefined() && !value.isString())
                return fail(u"account %1: \"%2\" must be a text"_s.arg(email, QLatin1String(key)));
        }
        const QJsonValue disabled = account.value("disabled"_L1);
        if (!disabled.isUndefined() && !disabled.isBool())
            return fail(u"account %1: \"disabled\" must be true or false"_s.arg(email));
        const QString uid = account.value("uid"_L1).toString();
        if (const QString other = m_emails.value(email.toLower()); !other.isEmpty())
            return fail(u"account %1 is defined in %2 already"_s.arg(email, other));
        if (const QString other = m_uids.value(uid); !uid.isEmpty() && !other.isEmpty())
            return fail(u"account uid %1 is defined in %2 already"_s.arg(uid, other));
        m_emails.insert(email.toLower(), m_file);
        if (!uid.isEmpty())
            m_uids.insert(uid, m_file);
        m_content.accounts.append({uid, email, account.value("password"_L1).toString(),
                                   account.value("displayName"_L1).toString(), disabled.toBool()});
        return true;
    }

    // The path is expanded before it is validated and used as a key, so duplicates are judged on
    // the expanded path. An entry has exactly one role: "fields" defines, "set" and/or "append"
    // extends. defines == extends rejects both an entry with both and one with neither. A
    // definition is stored at once; an extension is only queued.
    bool readDocument(const QJsonValue &entry) {
        if (!entry.isObject())
            return fail(u"every document must be an object"_s);
        const QJsonObject object = entry.toObject();
        const QStringList allowed{u"path"_s, u"fields"_s, u"set"_s, u"append"_s};
        if (const QString unknown = unknownKeys(object, allowed); !unknown.isEmpty())
            return fail(u"a document has unknown keys %1"_s.arg(unknown));
        if (!object.value("path"_L1).isString())
            return fail(u"every document needs a \"path\" text"_s);
        QString problem;
        const auto path =
            plain_json::expandPath(object.value("path"_L1).toString(), m_now, problem);
        if (!path)
            return fail(problem);
        if (!isValidDocumentPath(*path))
            return fail(u"invalid document path \"%1\""_s.arg(*path));

        const bool defines = object.contains("fields"_L1);
        const bool extends = object.contains("set"_L1) || object.contains("append"_L1);
        if (defines == extends)
            return fail(
                u"document \"%1\" needs either \"fields\" or \"set\" / \"append\""_s.arg(*path));
        for (const auto *key : {"fields", "set", "append"}) {
            const QJsonValue value = object.value(QLatin1StringView(key));
            if (!value.isUndefined() && !value.isObject())
                return fail(
                    u"document \"%1\": \"%2\" must be an object"_s.arg(*path, QLatin1String(key)));
        }
        if (defines) {
            if (const auto it = m_definitions.constFind(*path); it != m_definitions.constEnd())
                return fail(u"document \"%1\" is defined in %2 already"_s.arg(*path, it->file));
            m_definitions.insert(*path, {m_file, object.value("fields"_L1).toObject()});
            m_order.append(*path);
            return true;
        }
        const QJsonObject append = object.value("append"_L1).toObject();
        for (auto it = append.constBegin(); it != append.constEnd(); ++it) {
            if (!it.value().isArray())
                return fail(
                    u"document \"%1\": \"append\" holds lists, not \"%2\""_s.arg(*path, it.key()));
        }
        // The set and append objects are only checked against the document in extend.
        m_extensions.append({m_file, *path, object.value("set"_L1).toObject(),
                             object.value("append"_L1).toObject()});
        return true;
    }

    // Keys of one JSON object are distinct, so the map catches only a name repeated by another
    // file. A text is stored as it is, and an object as indented JSON text.
    bool readRemoteFile(const QString &name, const QJsonValue &value) {
        if (!value.isString() && !value.isObject())
            return fail(u"remote file %1 must be a text or an object"_s.arg(name));
        if (const QString other = m_remoteFiles.value(name); !other.isEmpty())
            return fail(u"remote file %1 is defined in %2 already"_s.arg(name, other));
        m_remoteFiles.insert(name, m_file);
        m_content.remoteFiles.append(
            {name, value.isString()
                       ? value.toString()
                       : QString::fromUtf8(
                             QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented))});
        return true;
    }

    // A field may be set by one extension only, tracked in m_setFields, but setting a field the
    // definition already has simply replaces it. Appending to an absent field starts an empty
    // list; appending to a non-list fails. Example: tags [a], with two extensions appending [b]
    // and [c], ends as [a, b, c].
    bool extend(const Extension &extension) {
        const auto definition = m_definitions.find(extension.path);
        if (definition == m_definitions.end())
            return fail(
                u"extends document \"%1\", which no seed file defines"_s.arg(extension.path));
        QJsonObject &fields = definition->plainFields;
        for (auto it = extension.set.constBegin(); it != extension.set.constEnd(); ++it) {
            const QString key = extension.path + u'\n' + it.key();
            if (const QString other = m_setFields.value(key); !other.isEmpty())
                return fail(u"sets \"%1\" of document \"%2\", which %3 sets already"_s.arg(
                    it.key(), extension.path, other));
            m_setFields.insert(key, extension.file);
            fields.insert(it.key(), it.value());
        }
        // Appends run after this extension's sets, so a list set here is extended by its own
        // append.
        for (auto it = extension.append.constBegin(); it != extension.append.constEnd(); ++it) {
            const QJsonValue current = fields.value(it.key());
            if (!current.isUndefined() && !current.isArray())
                return fail(u"appends to \"%1\" of document \"%2\", which is no list"_s.arg(
                    it.key(), extension.path));
            QJsonArray list = current.toArray();
            for (const auto &element : it.value().toArray())
                list.append(element);
            fields.insert(it.key(), list);
        }
        return true;
    }

    QDateTime m_now;
    QString m_file;
    QString m_error;
    Content m_content;
    QHash<QString, QString> m_emails; // lower-cased e-mail → file
    QHash<QString, QString> m_uids;
    QHash<QString, QString> m_remoteFiles;
    QHash<QString, Definition> m_definitions;
    QStringList m_order;
    QList<Extension> m_extensions;
    QHash<QString, QString> m_setFields; // path + "\n" + field → file
};

} // namespace

// The base comes first because read treats the first file as the base. Fragments follow sorted by
// name, which fixes the order of definitions and extensions.
QStringList builtInFiles() {
    QStringList files{QString::fromLatin1(builtInBase)};
    const QDir fragments(QString::fromLatin1(builtInFragments));
    for (const auto &name : fragments.entryList({u"*.json"_s}, QDir::Files, QDir::Name))
        files.append(fragments.filePath(name));
    return files;
}

// Only the first file counts as the base. An empty list reads nothing and yields an empty Content.
// error is written only on failure.
std::optional<Content> read(const QStringList &files, const QDateTime &now, QString &error) {
    Reader reader(now);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!reader.readFile(files[i], i == 0)) {
            error = reader.error();
            return std::nullopt;
        }
    }
    auto content = reader.finish();
    if (!content)
        error = reader.error();
    return content;
}

} // namespace tavrix::local_services::seed
