// Every record reader of the data model, from the backend's JSON and from database documents.
// Properties: a record that reads writes back, in both forms, to a record equal to it, and what it
// writes to the database the database takes.
#include <tuple>

#include <QJsonDocument>

#include "core/common_models/admin_model.h"
#include "core/common_models/api_generic_response_v1.h"
#include "core/common_models/api_response_list_v1.h"
#include "core/common_models/checked_in_model.h"
#include "core/common_models/constant_item_model.h"
#include "core/common_models/gym_admin_entry_model.h"
#include "core/common_models/gym_full_model.h"
#include "core/common_models/gym_user_entry_model.h"
#include "core/common_models/inventory_product.h"
#include "core/common_models/invoice_model.h"
#include "core/common_models/member_model.h"
#include "core/common_models/payment_history_model.h"
#include "core/common_models/pie_chart_statistics_model.h"
#include "core/common_models/product_sale.h"
#include "core/common_models/product_sale_item.h"
#include "core/common_models/regular_user_model.h"
#include "core/common_models/subscription_mini_model.h"
#include "core/common_models/subscription_model.h"
#include "core/common_models/subscription_payment_entry_model.h"
#include "core/common_models/subscription_payment_statistics_model.h"
#include "firestore_rest_value.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"

using namespace Qt::StringLiterals;

namespace tavrix::fuzz {

namespace {

namespace rest = platform::firestore_rest;

using Records =
    std::tuple<AdminModel, ApiResponseListV1, CheckedInModel, ConstantItemModel, GymAdminEntryModel,
               GymFullModel, GymUserEntryModel, InventoryProduct, InvoiceModel, MemberModel,
               PaymentHistoryModel, PieChartStatisticsModel, ProductSale, ProductSaleItem,
               RegularUserModel, SubscriptionMiniModel, SubscriptionModel,
               SubscriptionPaymentEntryModel, SubscriptionPaymentStatisticsModel>;

// A record that was read: its written forms read back to it. The backend's JSON form keeps
// date-times to the millisecond, so a record read from the database (to the microsecond) must only
// read back from JSON, not equal itself.
template <typename R>
int roundTrip(const R &record, bool readFromDocument) {
    const QString text = record.toString();
    const auto fromJson = R::fromJson(record.toJson());
    FUZZ_CHECK(fromJson.hasValue(), u"JSON written does not read: "_s + text + u": "_s +
                                        (fromJson ? QString() : fromJson.error().message));
    FUZZ_CHECK(readFromDocument || *fromJson == record,
               u"JSON round trip changes "_s + text + u" into "_s + fromJson->toString());

    const platform::DocumentData document = record.toDocument();
    const auto fromDocument = R::fromDocument(document);
    FUZZ_CHECK(fromDocument.hasValue(),
               u"document written does not read: "_s + text + u": "_s +
                   (fromDocument ? QString() : fromDocument.error().message));
    FUZZ_CHECK(*fromDocument == record,
               u"document round trip changes "_s + text + u" into "_s + fromDocument->toString());
    const auto stored = rest::encodeFields(document, documentsRoot);
    FUZZ_CHECK(stored.hasValue(), u"the database would refuse "_s + text + u": "_s +
                                      (stored ? QString() : stored.error().message));
    return 0;
}

template <typename R>
int readRecord(const QJsonObject &json, bool asDocument) {
    if (asDocument) {
        // The object is a document's `fields` in the database's typed form.
        const auto fields = rest::decodeFields(json);
        if (!fields)
            return 0;
        const auto record = R::fromDocument(*fields);
        return record ? roundTrip(*record, true) : 0;
    }
    const auto record = R::fromJson(json);
    return record ? roundTrip(*record, false) : 0;
}

template <std::size_t... I>
int readRecordAt(std::size_t index, const QJsonObject &json, bool asDocument,
                 std::index_sequence<I...>) {
    int result = 0;
    ((index == I ? (result = readRecord<std::tuple_element_t<I, Records>>(json, asDocument)) : 0),
     ...);
    return result;
}

// The envelope of a backend reply whose data is one record.
int readEnvelope(const QJsonObject &json) {
    const auto envelope = ApiGenericResponseV1<MemberModel>::fromJson(json);
    if (envelope && envelope->data)
        return roundTrip(*envelope->data, false);
    return 0;
}

} // namespace

int dataModelRecords(const std::uint8_t *data, std::size_t size) {
    const FuzzInput input(data, size);
    const auto json = input.json();
    if (!json || !json->isObject())
        return 0;
    constexpr std::size_t count = std::tuple_size_v<Records>;
    // The first byte picks the record (its low bits) and the form (its top bit).
    const std::size_t index = (input.modeByte() & 0x7f) % (count + 1);
    if (index == count)
        return readEnvelope(json->toObject());
    return readRecordAt(index, json->toObject(), (input.modeByte() & 0x80) != 0,
                        std::make_index_sequence<count>{});
}

} // namespace tavrix::fuzz
