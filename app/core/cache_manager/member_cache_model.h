#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include "core/cache_manager/shared_text_blocks.h"
#include "core/common_models/member_model.h"
#include "core/errors/result.h"
#include "core/json/date_time.h"

/// The cached form of one member row, the value of a gym's member box under the member's id.
struct MemberCacheModel {
    QString id;
    std::optional<QString> name;
    std::optional<QString> email;
    std::optional<DateTime> dateOfBirth;
    std::optional<QString> subscriptionTypeName;
    std::optional<DateTime> nextPayment;
};

/// The record's type adapter: the six fields in order, each as a self-describing value of the
/// store, after the type byte 134 (type id 102 plus the store's offset of 32). Files written by
/// earlier versions of the application hold exactly this layout.
struct MemberCacheModelAdapter {
    static constexpr quint8 typeId = 102;

    [[nodiscard]] static QByteArray encode(const MemberCacheModel &member);
    /// Fails on anything but exactly one such record.
    [[nodiscard]] static Result<MemberCacheModel> decode(QByteArrayView bytes);
};

/// Reads records straight into the register's rows, as a register is read from the cache. The
/// ids, names and e-mails of the records one decoder reads are made in a few blocks they share
/// (see `SharedTextBlocks`), not in three allocations per member. The plans' names repeat from
/// member to member: a name met before shares the text made for it then, so a gym's register
/// holds each plan's name once rather than once per member.
class MemberRowDecoder {
public:
    /// Fails on anything but exactly one record (see `MemberCacheModelAdapter`).
    [[nodiscard]] Result<MemberModel> decode(QByteArrayView bytes);

private:
    [[nodiscard]] QString planName(QByteArrayView utf8);

    SharedTextBlocks m_texts;
    // A plan's name by its stored bytes; bounded, for a register of mostly distinct names.
    QHash<QByteArray, QString> m_planNames;
};

/// The row's cached form; absent for a row without an id, which has none.
[[nodiscard]] std::optional<MemberCacheModel> toCache(const MemberModel &member);
/// The row again: no subscription when both its fields are absent.
[[nodiscard]] MemberModel toMainModel(const MemberCacheModel &member);
