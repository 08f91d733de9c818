#include "core/cache_manager/member_cache_model.h"

#include "core/cache_manager/box_value_encoding.h"

using namespace Qt::StringLiterals;

QByteArray MemberCacheModelAdapter::encode(const MemberCacheModel &member) {
    BoxValueWriter writer;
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
    BoxValueReader reader(bytes);
    if (auto type = reader.readRecordType(typeId); !type)
        return type.error();
    MemberCacheModel member;
    auto id = reader.readText();
    if (!id)
        return id.error();
    member.id = std::move(id).value();
    for (std::optional<QString> *text : {&member.name, &member.email}) {
        auto value = reader.readOptionalText();
        if (!value)
            return value.error();
        *text = std::move(value).value();
    }
    auto dateOfBirth = reader.readOptionalDateTime();
    if (!dateOfBirth)
        return dateOfBirth.error();
    member.dateOfBirth = dateOfBirth.value();
    auto subscriptionTypeName = reader.readOptionalText();
    if (!subscriptionTypeName)
        return subscriptionTypeName.error();
    member.subscriptionTypeName = std::move(subscriptionTypeName).value();
    auto nextPayment = reader.readOptionalDateTime();
    if (!nextPayment)
        return nextPayment.error();
    member.nextPayment = nextPayment.value();
    if (!reader.atEnd())
        return AppError::badData(u"stored value: bytes after the member record"_s);
    return member;
}

std::optional<MemberCacheModel> toCache(const MemberModel &member) {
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
    if (member.subscriptionTypeName || member.nextPayment) {
        SubscriptionMiniModel subscription;
        subscription.subscriptionTypeName = member.subscriptionTypeName;
        subscription.next_payment = member.nextPayment;
        row.subscription = subscription;
    }
    return row;
}
