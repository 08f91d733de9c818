/*
 * Builds the query for one day of one gym's check-in collection and reads it from the document
 * database, turning each document into a CheckedInModel. dayQuery is static and only maps the two
 * names to a collection path; getGymHistoryForGivenDate runs that query and sends every failure
 * through one lambda that logs it and hands it back as the error. A bad name fails before the
 * database is looked at, so it is reported even when no database is set.
 */
#include "features/logistics/data/gym_history_datasource.h"

#include "core/environment_manager/environment_manager.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcGymHistoryDatasource, "tavrix.logistics.GymHistoryDatasource")

GymHistoryDatasource::GymHistoryDatasource(DocumentDatabase *database)
    : LoggerMixin(lcGymHistoryDatasource())
    , m_database(database) {
}

std::optional<Query> GymHistoryDatasource::dayQuery(const QString &dayKey, const QString &gymName) {
    const auto entries = EnvironmentManager::checkInsCollection(gymName, dayKey);
    if (!entries)
        return std::nullopt;
    Query query;
    query.collectionPath = *entries;
    // Sorted on "time_in"; the header promises earliest first, and the controller shows the list
    // in this order.
    query.orderBy = {OrderBy{u"time_in"_s, false}};
    return query;
}

QCoro::Task<Result<QList<CheckedInModel>>>
GymHistoryDatasource::getGymHistoryForGivenDate(QString dayKey, QString gymName) {
    // dayKey is captured by reference; that holds because the parameter lives in the coroutine
    // frame for the whole call.
    const auto failed = [this, &dayKey](AppError error) {
        showLogsError(u"Error while fetch list of checkins for date: "_s + dayKey + u"\nError "_s +
                      error.message);
        return error;
    };
    const auto query = dayQuery(dayKey, gymName);
    if (!query)
        co_return failed(AppError::notFound(u"\"%1\" names no gym"_s.arg(gymName)));
    if (m_database == nullptr)
        co_return failed(AppError::noDocumentDatabase());
    const Outcome<QuerySnapshot> read = co_await m_database->query(*query);
    if (!read)
        co_return failed(AppError::fromPlatform(read.error()));
    // Reserving the document count means no regrowth; the list ends up shorter only when entries
    // are skipped.
    QList<CheckedInModel> entries;
    entries.reserve(read.value().documents.size());
    for (const DocumentSnapshot &document : read.value().documents) {
        Result<CheckedInModel> entry = CheckedInModel::fromDocument(document.data);
        // One unreadable document costs only itself: the day still loads with the rest.
        if (entry)
            entries.append(std::move(entry).value());
        else
            showLogsError(u"Unreadable check-in "_s + document.path + u": "_s +
                          entry.error().message);
    }
    showLogsInfo(u"Successfully loaded data for date "_s + dayKey);
    co_return entries;
}
