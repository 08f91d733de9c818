/*
 * Ties each concrete set to one code: its constructor hands the code to the base, which loads that
 * catalogue, and languageCode() returns the same literal.
 */
#include "localization/app_localizations_sets.h"

using namespace Qt::StringLiterals;

AppLocalizationsEn::AppLocalizationsEn()
    : AppLocalizations(u"en"_s) {
}

QString AppLocalizationsEn::languageCode() const {
    return u"en"_s;
}

AppLocalizationsHu::AppLocalizationsHu()
    : AppLocalizations(u"hu"_s) {
}

QString AppLocalizationsHu::languageCode() const {
    return u"hu"_s;
}

AppLocalizationsRo::AppLocalizationsRo()
    : AppLocalizations(u"ro"_s) {
}

QString AppLocalizationsRo::languageCode() const {
    return u"ro"_s;
}
