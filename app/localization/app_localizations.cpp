/*
 * Loads one language's compiled catalogue when the set is built and answers texts by id, falling
 * back to the id itself; month numbers 1 to 12 map onto the catalogue's month ids.
 */
#include "localization/app_localizations.h"

using namespace Qt::StringLiterals;

AppLocalizations::AppLocalizations(const QString &languageCode) {
    // The path is built from the code, so "hu" reads ":/i18n/tavrix_hu.qm"; a failed load leaves
    // the translator empty, and m_isLoaded records that.
    m_isLoaded = m_translator.load(u":/i18n/tavrix_"_s + languageCode + u".qm"_s);
}

AppLocalizations::~AppLocalizations() = default;

QString AppLocalizations::text(const char *id) const {
    // Id-based catalogues are compiled without a context, as qtTrId looks them up.
    const QString translated = m_translator.translate(nullptr, id);
    return translated.isEmpty() ? QString::fromUtf8(id) : translated;
}

QString AppLocalizations::monthName(int month) const {
    static constexpr std::array<const char *, 12> months{
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december",
    };
    if (month < 1 || month > 12)
        return {};
    // The index is month - 1, so 3 reads "march"; the range check above keeps it within 0 to 11.
    return text(months[static_cast<std::size_t>(month - 1)]);
}
