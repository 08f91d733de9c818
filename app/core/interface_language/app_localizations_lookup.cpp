/*
 * Builds a new text set for one of three supported language codes and hands the caller its
 * ownership. Both public overloads first turn their input into a code with `languageCodeOf`, then
 * share `lookupByCode`. The original locale name is used only in the error text. An unsupported
 * code is a not-found error, and a set whose catalogue is not loaded is a storage error.
 */
#include "core/interface_language/app_localizations_lookup.h"

#include "localization/app_localizations_sets.h"
#include "localization/supported_languages.h"

using namespace Qt::StringLiterals;

namespace {

// The code picks one of three concrete sets. An empty pointer afterwards means the code matched
// none of them.
Result<std::unique_ptr<AppLocalizations>> lookupByCode(const QString &code,
                                                       const QString &localeName) {
    std::unique_ptr<AppLocalizations> set;
    if (code == u"en"_s)
        set = std::make_unique<AppLocalizationsEn>();
    else if (code == u"hu"_s)
        set = std::make_unique<AppLocalizationsHu>();
    else if (code == u"ro"_s)
        set = std::make_unique<AppLocalizationsRo>();
    // The message quotes `localeName` rather than the normalised code, so the log shows what the
    // caller actually asked for, such as "fr_FR".
    if (!set) {
        return AppError::notFound(
            u"AppLocalizations.delegate failed to load unsupported locale \"%1\". The text "
            "catalogues cover only en, hu and ro; please report this fault to the developers of "
            "the text catalogues."_s.arg(localeName));
    }
    // This runs only for a known code, so a missing catalogue stays a storage error and is not
    // reported as an unsupported language.
    if (!set->isLoaded())
        return AppError::storage(u"The compiled text catalogue of \"%1\" is missing"_s.arg(code));
    return set;
}

} // namespace

Result<std::unique_ptr<AppLocalizations>> lookupAppLocalizations(const QLocale &locale) {
    return lookupByCode(languageCodeOf(locale), locale.name());
}

Result<std::unique_ptr<AppLocalizations>> lookupAppLocalizations(const QString &localeName) {
    return lookupByCode(languageCodeOf(localeName), localeName);
}
