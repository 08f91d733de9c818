/*
 * Builds the subscription period table for drop-downs and converts between a period's label and
 * its length in days. Labels are made at each call from a fixed table through a text lookup, so
 * they follow the language current at that moment. The lookup defaults to the registered
 * localisation set, or to the installed Qt translations before one is registered. instance() gives
 * one process-wide object built with that default lookup.
 */
#include "core/design_system/rules/drop_down_utils.h"

#include <QJSEngine>

#include "core/dependency_injection/service_registry.h"
#include "localization/app_localizations.h"

using namespace Qt::StringLiterals;

namespace {
struct Period {
    int count;
    const char *unitId;
    qint64 days;
};

// Day counts are fixed, not calendar-exact: 4 weeks is 30 days and 12 months is 365. No two
// entries share a day count or a label.
constexpr Period periods[] = {
    {1, "day_text", 1},      {2, "weeks_text", 14},    {4, "weeks_text", 30},
    {2, "months_text", 60},  {3, "months_text", 90},   {4, "months_text", 120},
    {6, "months_text", 180}, {12, "months_text", 365},
};
} // namespace

DropDownUtils::DropDownUtils(TextLookup texts, QObject *parent)
    : QObject(parent)
    , m_texts(texts ? std::move(texts) : TextLookup([](const char *id) {
        // The set in the registry follows the interface language; before one is registered the
        // catalogue installed in the application serves.
        if (const auto *set = injector().findBuilt<AppLocalizations>())
            return set->text(id);
        return qtTrId(id);
    })) {
}

DropDownUtils &DropDownUtils::instance() {
    static DropDownUtils utils;
    return utils;
}

QList<ConstantItemModel> DropDownUtils::subscriptionTypesDropDownConstants() const {
    QList<ConstantItemModel> items;
    for (const Period &period : periods) {
        ConstantItemModel item;
        // For example {2, "weeks_text", 14} becomes "2 " followed by the text of weeks_text, with
        // value 14.
        item.entryName = QString::number(period.count) + u' ' + m_texts(period.unitId);
        item.value = period.days;
        items.append(item);
    }
    return items;
}

QString DropDownUtils::getTextEntry(qint64 days) const {
    const auto label = getEntryNameByValue(subscriptionTypesDropDownConstants(), days);
    return label ? *label : QString();
}

qint64 DropDownUtils::daysOf(const QString &label) const {
    // The labels are rebuilt in the current language before the lookup, so the label passed in
    // must be in that language to be found.
    const auto days = getValueByEntryName(subscriptionTypesDropDownConstants(), label);
    return days ? *days : 0;
}

QStringList DropDownUtils::subscriptionTypeLabels() const {
    return listOfEntryNames(subscriptionTypesDropDownConstants());
}
