#pragma once

#include <optional>

#include <QString>

/// The names of the top-level collections of the document database, and the paths of their
/// documents. Data sources take the names from here rather than writing them out. It holds no
/// state: every operation is a function of its arguments.
class EnvironmentManager {
public:
    EnvironmentManager() = delete;

    [[nodiscard]] static QString getGymsCollection() { return QStringLiteral("gyms"); }
    [[nodiscard]] static QString getAdminsCollection() { return QStringLiteral("admins"); }
    [[nodiscard]] static QString getUserCollection() { return QStringLiteral("users"); }

    /// The path of the document `id` of `collection`. Absent for an empty id and for an id with
    /// a "/", which would name a document of another collection.
    [[nodiscard]] static std::optional<QString> documentPath(const QString &collection,
                                                             const QString &id);
    /// `documentPath` in each of the three collections.
    [[nodiscard]] static std::optional<QString> gymDocument(const QString &id) {
        return documentPath(getGymsCollection(), id);
    }
    [[nodiscard]] static std::optional<QString> adminDocument(const QString &id) {
        return documentPath(getAdminsCollection(), id);
    }
    [[nodiscard]] static std::optional<QString> userDocument(const QString &id) {
        return documentPath(getUserCollection(), id);
    }
    /// The check-ins of a gym on one day: "gyms/<gym>/check_in/<day key>/gym_access_entries".
    /// Absent when the gym or the day key does not name one document.
    [[nodiscard]] static std::optional<QString> checkInsCollection(const QString &gymName,
                                                                   const QString &dayKey);
    /// A gym's inventory: "gyms/<gym>/inventory". Absent for a gym name that names no document
    /// of "gyms".
    [[nodiscard]] static std::optional<QString> inventoryCollection(const QString &gymName);
    /// One product of a gym's inventory: "gyms/<gym>/inventory/<id>". Absent when either part
    /// names no single document. The inventory writes it, the point of sale lowers its stock.
    [[nodiscard]] static std::optional<QString> productDocument(const QString &gymName,
                                                                const QString &productId);
};
