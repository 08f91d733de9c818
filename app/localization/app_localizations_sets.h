/*
 * Declares the three final language sets, English, Hungarian and Romanian; each fixes only its
 * code, while lookup and accessors come from AppLocalizations.
 */
#pragma once

#include "localization/app_localizations.h"

class AppLocalizationsEn final : public AppLocalizations {
public:
    AppLocalizationsEn();
    [[nodiscard]] QString languageCode() const override;
};

class AppLocalizationsHu final : public AppLocalizations {
public:
    AppLocalizationsHu();
    [[nodiscard]] QString languageCode() const override;
};

class AppLocalizationsRo final : public AppLocalizations {
public:
    AppLocalizationsRo();
    [[nodiscard]] QString languageCode() const override;
};
