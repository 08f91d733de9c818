#pragma once

#include <QString>
#include <QStringList>

#include "core/common_models/subscription_model.h"

/// The lines of a plan's card, in the interface language.
namespace SubscriptionCardPresenter {

/// The label of the plan's period in the period table; empty when it has none or one the table
/// does not hold.
[[nodiscard]] QString periodLabel(const SubscriptionModel &plan);
/// The allowed hours: "06:00 - 14:00", "Full time" without an end hour, "Limited access: 14:00"
/// with only an end hour.
[[nodiscard]] QString accessLabel(const SubscriptionModel &plan);
/// The ages: "14 - 17", "Max age limit 17", "Minimum age limit 16"; empty without either.
[[nodiscard]] QString ageRange(const SubscriptionModel &plan);
/// The classic discount as stored, then the recurring one with the period it applies after.
[[nodiscard]] QStringList discountNotes(const SubscriptionModel &plan);

} // namespace SubscriptionCardPresenter
