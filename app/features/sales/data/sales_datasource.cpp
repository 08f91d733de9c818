/*
 * Builds the query and runs the GET requests for the two monthly sales reports, both through the
 * one template `fetch`. `reportQuery` encodes the gym name and the optional month key. `fetch`
 * checks the client, awaits the GET, decodes the reply envelope, and logs the outcome. Any failure
 * is logged under the caller's label and gives back a default envelope instead of an error.
 */
#include "features/sales/data/sales_datasource.h"

#include <QUrl>

#include "core/network_requests/envelope_call.h"
#include "core/network_requests/tavrix_http_client.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcSalesDatasource, "tavrix.sales.SalesDatasource")

SalesDatasource::SalesDatasource(TavrixHttpClient *client)
    : LoggerMixin(lcSalesDatasource())
    , m_client(client) {
}

QUrlQuery SalesDatasource::reportQuery(const QString &gymName, const QString &monthKey) {
    // QUrlQuery keeps a "+" as it is, which a server reads as a blank: every value goes in
    // percent-encoded already.
    // An empty value stays a value ("gymName="), not a bare key.
    const auto encoded = [](const QString &value) {
        const QString text = QString::fromLatin1(QUrl::toPercentEncoding(value));
        return text.isNull() ? u""_s : text;
    };
    QUrlQuery query;
    query.addQueryItem(u"gymName"_s, encoded(gymName));
    // An empty month key sends no "mKey" item, so the query then holds only "gymName".
    if (!monthKey.isEmpty())
        query.addQueryItem(u"mKey"_s, encoded(monthKey));
    return query;
}

template <typename Reply>
QCoro::Task<ApiGenericResponseV1<Reply>> SalesDatasource::fetch(QString path, QUrlQuery query,
                                                                QString what) {
    using Envelope = ApiGenericResponseV1<Reply>;
    // `what` is captured by reference; it is a parameter of the coroutine, so it lives in the
    // coroutine frame for the whole call.
    const auto failed = [this, &what](const QString &why) {
        showLogsError(u"Error while "_s + what + u": "_s + why);
        return Envelope{};
    };
    // A QPointer reads null once the client object is destroyed, so a deleted client fails here
    // instead of being used.
    QPointer<TavrixHttpClient> client = m_client;
    if (client == nullptr)
        co_return failed(u"no backend client"_s);
    const Result<HttpResponse> reply = co_await client->get(path, query);
    // Any error from reading the reply, whether from the request or from the envelope, takes the
    // failure branch below.
    Result<Envelope> envelope = readEnvelope<Envelope>(reply);
    if (!envelope)
        co_return failed(envelope.error().message);
    showLogsInfo(u"Successfully got "_s + path + u" for "_s + query.toString());
    co_return std::move(envelope).value();
}

QCoro::Task<ApiGenericResponseV1<GetSubscriptionsSalesResponse>>
SalesDatasource::getSubscriptionsSales(QString gymName, QString monthKey) {
    // The two reports differ only in the reply type, the path and the log label; the query comes
    // from `reportQuery`.
    co_return co_await fetch<GetSubscriptionsSalesResponse>(subscriptionsSalesPath.toString(),
                                                            reportQuery(gymName, monthKey),
                                                            u"getSubscriptionsSales"_s);
}

QCoro::Task<ApiGenericResponseV1<GetPointOfSalesResponse>>
SalesDatasource::getPointOfSales(QString gymName, QString monthKey) {
    co_return co_await fetch<GetPointOfSalesResponse>(
        pointOfSalesPath.toString(), reportQuery(gymName, monthKey), u"getPointOfSales"_s);
}
