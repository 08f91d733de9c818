/*
 * Reads one gym's day of check-ins from the document database, either once or as a live
 * subscription, and counts the members who are still in the gym. It also sends membership
 * invitations to the backend. checkInsQuery builds the one query that both readCheckIns and
 * watchCheckIns use, so both see the same collection in the same order. loadActiveMembersData
 * takes a snapshot from either path and judges each entry with isPresent against a single clock
 * reading. addGymMemberWithEmail does not touch the database; it logs every failure and returns a
 * default envelope in its place.
 */
#include "features/home/data/home_page_datasource.h"

#include "core/dates/clock.h"
#include "core/dates/transform_date_controller.h"
#include "core/environment_manager/environment_manager.h"
#include "core/network_requests/envelope_call.h"
#include "core/network_requests/tavrix_http_client.h"
#include "features/members/domain/entities/become_member_by_email_request_model.h"

using namespace Qt::StringLiterals;
using namespace tavrix::platform;

TAVRIX_LOGGING_CATEGORY(lcHomePageDatasource, "tavrix.home.HomePageDatasource")

namespace {

/// The whole number written in `text` from `from`, `length` characters.
std::optional<int> numberAt(const QString &text, qsizetype from, qsizetype length) {
    // A slice that is not a whole number fails, and so does a slice past the end, which is empty.
    // With "07:45", (0,2) gives 7 and (3,2) gives 45; with "7:45", (0,2) is "7:" and gives
    // nothing.
    bool ok = false;
    const int value = text.mid(from, length).toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

/// Whether one entry counts as present at `now`, or why it cannot be read.
Result<bool> isPresent(const DocumentData &entry, const QDateTime &now) {
    // A missing key is an error, but a null or empty time_in only means no entry time was
    // recorded, so the entry is not present.
    const auto timeIn = entry.constFind(u"time_in"_s);
    if (timeIn == entry.cend())
        return AppError::badData(u"no time_in"_s);
    if (timeIn->isNull())
        return false;
    if (timeIn->kind() != DocumentValue::Kind::String)
        return AppError::badData(u"time_in is not a text"_s);
    const QString text = timeIn->toString();
    if (text.isEmpty())
        return false;
    // The hour is read from characters 0 and 1 and the minute from 3 and 4; the character between
    // them is not looked at. An invalid QTime, such as hour 25, counts as unreadable.
    const auto hour = numberAt(text, 0, 2);
    const auto minute = numberAt(text, 3, 2);
    const QTime time = hour && minute ? QTime(*hour, *minute) : QTime();
    if (text.size() < 5 || !time.isValid())
        return AppError::badData(u"time_in \"%1\" is not a time"_s.arg(text));
    // The entry time is taken as today's date. At 09:40, "08:30" gives 4200 s, which is 70
    // minutes, so the entry goes on to the time_out check. Integer division means 74 min 59 s
    // still counts as 74. An entry time later than now gives a negative count and passes this
    // check.
    const qint64 minutes = QDateTime(now.date(), time).secsTo(now) / 60;
    // At 75 minutes or more the entry is simply not present, even if it has no time_out key.
    if (minutes >= HomePageDatasource::presentForMinutes)
        return false;
    // The time_out key must exist, and only a null value means the member has not left.
    const auto timeOut = entry.constFind(u"time_out"_s);
    if (timeOut == entry.cend())
        return AppError::badData(u"no time_out"_s);
    return timeOut->isNull();
}

} // namespace

// The clock and the date helper are held by reference and must outlive this object. The client is
// held through a QPointer, so it reads as null once it is destroyed.
HomePageDatasource::HomePageDatasource(DocumentDatabase *database, TavrixHttpClient *client,
                                       const Clock &clock, const TransformDateController &dates)
    : LoggerMixin(lcHomePageDatasource())
    , m_database(database)
    , m_client(client)
    , m_clock(clock)
    , m_dates(dates) {
}

QString HomePageDatasource::todayKey() const {
    return m_dates.getCurrentDateTransformed();
}

std::optional<Query> HomePageDatasource::checkInsQuery(const QString &gymName,
                                                       const QString &dayKey) {
    const auto entries = EnvironmentManager::checkInsCollection(gymName, dayKey);
    if (!entries)
        return std::nullopt;
    Query query;
    query.collectionPath = *entries;
    query.orderBy = {OrderBy{u"dateUpdated"_s, true}};
    return query;
}

// Both names are taken by value because a coroutine keeps its parameters in its frame across the
// await, where references could dangle.
QCoro::Task<Result<QuerySnapshot>> HomePageDatasource::readCheckIns(QString gymName,
                                                                    QString dayKey) {
    if (m_database == nullptr)
        co_return AppError::noDocumentDatabase();
    const auto query = checkInsQuery(gymName, dayKey);
    if (!query) {
        co_return AppError::badData(
            u"\"%1\" on \"%2\" names no check-ins of a gym"_s.arg(gymName, dayKey));
    }
    // A database failure is converted to an AppError; a success hands back the whole snapshot
    // unchanged.
    const Outcome<QuerySnapshot> read = co_await m_database->query(*query);
    if (!read)
        co_return AppError::fromPlatform(read.error());
    co_return read.value();
}

// The caller must expect null in two cases: when there is no database, or when the names give no
// query.
std::unique_ptr<Subscription>
HomePageDatasource::watchCheckIns(const QString &gymName, const QString &dayKey,
                                  DocumentDatabase::QueryListener listener) {
    const auto query = checkInsQuery(gymName, dayKey);
    if (m_database == nullptr || !query)
        return nullptr;
    return m_database->watchQuery(*query, std::move(listener));
}

int HomePageDatasource::loadActiveMembersData(const QuerySnapshot &snapshot) const {
    if (snapshot.documents.isEmpty()) {
        showLogsInfo(u"No check-ins today"_s);
        return 0;
    }
    // The clock is read once, so every entry is judged against the same instant.
    const QDateTime now = m_clock.now();
    int count = 0;
    for (const DocumentSnapshot &entry : snapshot.documents) {
        const Result<bool> present = isPresent(entry.data, now);
        // An unreadable entry is logged with its document path and then left out of the count.
        if (!present) {
            // One bad entry says nothing about the others: they are still counted.
            showLogsInfo(u"Error processing check-in entries: "_s + entry.path + u": "_s +
                         present.error().message);
            continue;
        }
        if (present.value())
            ++count;
    }
    showLogsInfo(u"Update active members from collection -> "_s + QString::number(count));
    return count;
}

QCoro::Task<ApiGenericResponseV1<BecomeMemberResponseModel>>
HomePageDatasource::addGymMemberWithEmail(QString gymCode, QString email) {
    using Envelope = ApiGenericResponseV1<BecomeMemberResponseModel>;
    // Every failure path goes through here, so the caller always gets an envelope and never an
    // error.
    const auto failed = [this](const QString &why) {
        showLogsError(u"Error while adding gym member using email: "_s + why);
        return Envelope{};
    };
    QPointer<TavrixHttpClient> client = m_client;
    // The client is checked only once, before the request is sent.
    if (client == nullptr)
        co_return failed(u"no backend client"_s);
    BecomeMemberByEmailRequestModel request;
    request.email = email;
    request.gymCode = gymCode;
    const Result<HttpResponse> reply =
        co_await client->post(becomeMemberPath.toString(), request.toJson());
    // An error from readEnvelope, whatever its cause, is logged and turned into the default
    // envelope.
    Result<Envelope> envelope = readEnvelope<Envelope>(reply);
    if (!envelope)
        co_return failed(envelope.error().message);
    showLogsInfo(u"Successfully requested adding member "_s + email + u" to gym "_s + gymCode);
    co_return std::move(envelope).value();
}
