#pragma once

#include <memory>

#include <QLocale>

#include "core/errors/result.h"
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

/// A new text set for the locale's language (deprecated codes mapped, country ignored). There is
/// no fallback here: callers resolve the language first, and any language other than "en", "hu"
/// and "ro" is an error.
[[nodiscard]] Result<std::unique_ptr<AppLocalizations>>
lookupAppLocalizations(const QLocale &locale);
/// The same for a language code or locale name ("hu", "ro_MD", "mo").
[[nodiscard]] Result<std::unique_ptr<AppLocalizations>>
lookupAppLocalizations(const QString &localeName);
