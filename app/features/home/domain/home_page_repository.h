#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>
#include <QString>

#include "core/errors/result.h"
#include "tavrix/platform/document_database.h"
#include "tavrix/platform/subscription.h"

/// The home page's access to the current gym: its document and today's check-ins, read once or
/// followed live, and the count of members present.
class HomePageRepository {
public:
    using QueryListener = tavrix::platform::DocumentDatabase::QueryListener;
    using DocumentListener = tavrix::platform::DocumentDatabase::DocumentListener;

    virtual ~HomePageRepository() = default;

    /// Today's check-ins of `gymName`, newest first.
    virtual QCoro::Task<Result<tavrix::platform::QuerySnapshot>>
    readTodayCheckIns(QString gymName) = 0;
    /// Follows today's check-ins of `gymName` (the day taken now); null when no database is
    /// reachable.
    [[nodiscard]] virtual std::unique_ptr<tavrix::platform::Subscription>
    watchTodayCheckIns(const QString &gymName, QueryListener listener) = 0;
    /// Follows the document of `gymName`; null when no database is reachable.
    [[nodiscard]] virtual std::unique_ptr<tavrix::platform::Subscription>
    watchGym(const QString &gymName, DocumentListener listener) = 0;

    /// Members who checked in less than 75 minutes ago and have not left.
    [[nodiscard]] virtual int
    loadActiveMembersData(const tavrix::platform::QuerySnapshot &snapshot) = 0;
};
