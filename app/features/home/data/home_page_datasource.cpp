#include "features/home/data/home_page_datasource.h"

#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/environment_manager/environment_manager.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcHomePageDatasource, "tavrix.home.HomePageDatasource")

namespace {

/// The whole number written in `text` from `from`, `length` characters.
Result<int> numberAt(const QString &text, qsizetype from, qsizetype length) {
    bool ok = false;
    const int value = text.mid(from, length).toInt(&ok);
    if (!ok)
        return AppError::badData(u"not a time: "_s + text);
    return value;
}

/// Whether `entry` is a member still in the gym: in less than `minutes` ago and not out. An
/// entry without a time in (null or empty) is not; a malformed one is an error.
Result<bool> isPresent(const DocumentSnapshot &entry, const QDateTime &now, qint64 minutes) {
    const auto timeIn = entry.data.constFind(u"time_in"_s);
    if (timeIn == entry.data.cend())
        return AppError::badData(u"an entry has no time_in"_s);
    if (timeIn->isNull())
        return false;
    if (timeIn->kind() != DocumentValue::Kind::String)
        return AppError::badData(u"time_in is not a text"_s);
    const QString text = timeIn->toString();
    if (text.isEmpty())
        return false;
    if (text.size() < 5)
        return AppError::badData(u"not a time: "_s + text);
    const Result<int> hour = numberAt(text, 0, 2);
    if (!hour)
        return hour.error();
    const Result<int> minute = numberAt(text, 3, 2);
    if (!minute)
        return minute.error();
    const QDateTime entered(now.date(), QTime(hour.value(), minute.value()));
    if (!entered.isValid())
        return AppError::badData(u"not a time: "_s + text);
    if (entered.secsTo(now) / 60 >= minutes)
        return false;
    const auto timeOut = entry.data.constFind(u"time_out"_s);
    if (timeOut == entry.data.cend())
        return AppError::badData(u"an entry has no time_out"_s);
    return timeOut->isNull();
}

} // namespace

HomePageDatasource::HomePageDatasource(DocumentDatabase *database, const Clock &clock,
                                       const TransformDateController &dates)
    : LoggerMixin(lcHomePageDatasource())
    , m_database(database)
    , m_clock(clock)
    , m_dates(dates) {
}

std::optional<Query> HomePageDatasource::todayCheckInsQuery(const QString &gymName) const {
    const auto gym = EnvironmentManager::instance().gymDocument(gymName);
    if (!gym)
        return std::nullopt;
    Query query;
    query.collectionPath =
        u"%1/check_in/%2/gym_access_entries"_s.arg(*gym, m_dates.getCurrentDateTransformed());
    query.orderBy = {OrderBy{u"dateUpdated"_s, true}};
    return query;
}

QCoro::Task<Result<QuerySnapshot>> HomePageDatasource::readTodayCheckIns(QString gymName) {
    if (m_database == nullptr)
        co_return AppError{AppError::Kind::Network, u"no document database"_s, 0, {}};
    const auto query = todayCheckInsQuery(gymName);
    if (!query) {
        co_return AppError{
            AppError::Kind::BadData, u"\"%1\" does not name a gym document"_s.arg(gymName), 0, {}};
    }
    const Outcome<QuerySnapshot> read = co_await m_database->query(*query);
    if (!read)
        co_return AppError::fromPlatform(read.error());
    co_return read.value();
}

std::unique_ptr<Subscription>
HomePageDatasource::watchTodayCheckIns(const QString &gymName,
                                       DocumentDatabase::QueryListener listener) {
    const auto query = todayCheckInsQuery(gymName);
    if (m_database == nullptr || !query)
        return nullptr;
    return m_database->watchQuery(*query, std::move(listener));
}

std::unique_ptr<Subscription>
HomePageDatasource::watchGym(const QString &gymName, DocumentDatabase::DocumentListener listener) {
    const auto gym = EnvironmentManager::instance().gymDocument(gymName);
    if (m_database == nullptr || !gym)
        return nullptr;
    return m_database->watchDocument(*gym, std::move(listener));
}

int HomePageDatasource::loadActiveMembersData(const QuerySnapshot &snapshot) const {
    if (snapshot.documents.isEmpty()) {
        showLogsInfo(u"No check-ins today"_s);
        return 0;
    }
    int count = 0;
    const QDateTime now = m_clock.now();
    for (const DocumentSnapshot &entry : snapshot.documents) {
        const Result<bool> present = isPresent(entry, now, presentForMinutes);
        if (!present) {
            // The count so far stands; the entries after a malformed one are not looked at.
            showLogsInfo(u"Error processing check-in entries: "_s + present.error().message);
            return count;
        }
        if (present.value())
            ++count;
    }
    showLogsInfo(u"Update active members from collection -> "_s + QString::number(count));
    return count;
}
