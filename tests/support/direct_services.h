#pragma once

// The document services without the HTTP server, for tests that call a service directly: a store
// in a temporary folder, its accounts, the access rules and the Firestore service, made as the
// services' server makes them. Header-only.

#include "access_rules.h"
#include "auth_service.h"
#include "firestore/firestore_service.h"
#include "plain_json.h"
#include "storage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTemporaryDir>

#include <memory>
#include <optional>

struct DirectServices {
    QTemporaryDir folder;
    tavrix::local_services::Storage storage;
    std::unique_ptr<tavrix::local_services::AuthService> auth;
    std::unique_ptr<tavrix::local_services::AccessRules> rules;
    std::unique_ptr<tavrix::local_services::FirestoreService> firestore;

    /// Opens them, with the project "p"; false with why in `error`.
    bool open(QString &error) {
        using namespace tavrix::local_services;
        if (!storage.open(folder.filePath(QStringLiteral("db.sqlite")), error))
            return false;
        auth = std::make_unique<AuthService>(
            storage, AuthSettings{.projectId = QStringLiteral("p"), .passwordHashIterations = 1});
        if (!auth->loadSigningKey(folder.path(), error))
            return false;
        rules = std::make_unique<AccessRules>(storage);
        firestore = std::make_unique<FirestoreService>(storage, *auth, *rules, QStringLiteral("p"));
        return true;
    }

    /// The account `name`@example.com (its uid `name`) and, where `approvedAdminOfGymA` is
    /// given, its administrator document with an entry of Gym A, approved or not; its ID token,
    /// or nothing when either could not be made.
    std::optional<QString> addAccount(const QString &name,
                                      const std::optional<bool> &approvedAdminOfGymA) {
        using namespace tavrix::local_services;
        QString error;
        const auto uid = auth->createAccount(name + QStringLiteral("@example.com"),
                                             QStringLiteral("secret-pw"), {}, name, false, error);
        if (!uid)
            return std::nullopt;
        if (approvedAdminOfGymA) {
            DocumentWrite write;
            write.path = QStringLiteral("admins/") + *uid;
            write.fields = *plain_json::toFields(
                {{QStringLiteral("is_approved"), *approvedAdminOfGymA},
                 {QStringLiteral("gym_subscriptions"),
                  QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Gym A")}}}}},
                QDateTime::currentDateTime(), error);
            if (firestore->applyTrusted({write}))
                return std::nullopt;
        }
        return auth->issueIdToken(*auth->accountByUid(*uid), QDateTime::currentSecsSinceEpoch());
    }
};
