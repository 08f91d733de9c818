/*
 * Converts a member between the register's row, its cached form and the stored bytes. `encode`
 * writes the type byte and then six fields in a fixed order, and `MemberRowDecoder` reads that
 * same order straight into a row, sharing text storage and repeated plan names across the records
 * it reads. `decode` goes through the row decoder and then `toCache`, so both reading paths reject
 * the same bytes. `toCache` and `toMainModel` flatten the subscription into two optional fields
 * and rebuild it.
 */
#include "core/cache_manager/member_cache_model.h"

#include "core/cache_manager/box_value_encoding.h"

using namespace Qt::StringLiterals;

QByteArray MemberCacheModelAdapter::encode(const MemberCacheModel &member) {
    BoxValueWriter writer;
    // The order of these writes is the layout both decoders read back, so changing it makes
    // records already stored unreadable.
    writer.writeRecordType(typeId);
    writer.writeText(member.id);
    writer.writeText(member.name);
    writer.writeText(member.email);
    writer.writeDateTime(member.dateOfBirth);
    writer.writeText(member.subscriptionTypeName);
    writer.writeDateTime(member.nextPayment);
    return writer.bytes();
}

Result<MemberCacheModel> MemberCacheModelAdapter::decode(QByteArrayView bytes) {
    auto row = MemberRowDecoder().decode(bytes);
    if (!row)
        return row.error();
    // The decoder always sets the id from `readUtf8`, so `toCache` never comes back empty here and
    // the dereference holds.
    return *toCache(row.value());
}

namespace {

// Distinct plans' names kept for sharing; past this many, further names are made each time.
constexpr qsizetype maxSharedPlanNames = 256;

} // namespace

Result<MemberModel> MemberRowDecoder::decode(QByteArrayView bytes) {
    BoxValueReader reader(bytes);
    if (auto type = reader.readRecordType(MemberCacheModelAdapter::typeId); !type)
        return type.error();
    MemberModel row;
    auto id = reader.readUtf8();
    if (!id)
        return id.error();
    row.id = m_texts.fromUtf8(id.value());
    // Name and e-mail share one rule: an absent stored value leaves the field empty.
    for (std::optional<QString> *text : {&row.name, &row.email}) {
        auto utf8 = reader.readOptionalUtf8();
        if (!utf8)
            return utf8.error();
        if (utf8.value())
            *text = m_texts.fromUtf8(*utf8.value());
    }
    auto dateOfBirth = reader.readOptionalDateTime();
    if (!dateOfBirth)
        return dateOfBirth.error();
    row.date_of_birth = dateOfBirth.value();
    auto subscriptionTypeName = reader.readOptionalUtf8();
    if (!subscriptionTypeName)
        return subscriptionTypeName.error();
    auto nextPayment = reader.readOptionalDateTime();
    if (!nextPayment)
        return nextPayment.error();
    // Leftover bytes fail the whole record, so one value holds exactly one record.
    if (!reader.atEnd())
        return AppError::badData(u"stored value: bytes after the member record"_s);
    // No subscription when both its fields are absent.
    if (subscriptionTypeName.value() || nextPayment.value()) {
        SubscriptionMiniModel subscription;
        if (subscriptionTypeName.value())
            subscription.subscriptionTypeName = planName(*subscriptionTypeName.value());
        subscription.next_payment = nextPayment.value();
        row.subscription = std::move(subscription);
    }
    return row;
}

QString MemberRowDecoder::planName(QByteArrayView utf8) {
    // Looked up without copying the bytes.
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    if (const auto found = m_planNames.constFind(key); found != m_planNames.cend())
        return found.value();
    QString name = QString::fromUtf8(utf8);
    // Past 256 cached names, a new name is still returned but never shared, while names already
    // cached keep being shared.
    if (m_planNames.size() < maxSharedPlanNames)
        m_planNames.insert(QByteArray(utf8.data(), utf8.size()), name);
    return name;
}

std::optional<MemberCacheModel> toCache(const MemberModel &member) {
    // The datasource stores each record under its id, so a row without one has no key.
    if (!member.id)
        return std::nullopt;
    MemberCacheModel cached;
    cached.id = *member.id;
    cached.name = member.name;
    cached.email = member.email;
    cached.dateOfBirth = member.date_of_birth;
    if (member.subscription) {
        cached.subscriptionTypeName = member.subscription->subscriptionTypeName;
        cached.nextPayment = member.subscription->next_payment;
    }
    return cached;
}

MemberModel toMainModel(const MemberCacheModel &member) {
    MemberModel row;
    row.id = member.id;
    row.name = member.name;
    row.email = member.email;
    row.date_of_birth = member.dateOfBirth;
    // For example, a record with only `nextPayment` gets a subscription with no plan name, and one
    // with neither field gets none, just as the row decoder builds it.
    if (member.subscriptionTypeName || member.nextPayment) {
        SubscriptionMiniModel subscription;
        subscription.subscriptionTypeName = member.subscriptionTypeName;
        subscription.next_payment = member.nextPayment;
        row.subscription = subscription;
    }
    return row;
}
