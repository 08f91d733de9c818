#pragma once

#include <memory>

#include <QLocale>
#include <QString>

#include "core/errors/result.h"
#include "localization/app_localizations.h"

/// A new text set for the locale's language (deprecated codes mapped, country ignored). There is
/// no fallback here: callers resolve the language first, and any language other than "en", "hu"
/// and "ro" is an error.
[[nodiscard]] Result<std::unique_ptr<AppLocalizations>>
lookupAppLocalizations(const QLocale &locale);
/// The same for a language code or locale name ("hu", "ro_MD", "mo").
[[nodiscard]] Result<std::unique_ptr<AppLocalizations>>
lookupAppLocalizations(const QString &localeName);
