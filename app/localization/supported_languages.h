#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

/// The interface languages, in the order the application lists them: "en", "hu", "ro".
[[nodiscard]] const QStringList &supportedLanguageCodes();

/// The language code of a locale name ("mo_MD", "iw", "ro-RO"), with deprecated codes replaced by
/// their current ones ("mo" reads as "ro"); the country plays no role. Lower case; empty for an
/// empty name.
[[nodiscard]] QString languageCodeOf(const QString &localeName);
/// The language code of `locale`; "C" for the C locale.
[[nodiscard]] QString languageCodeOf(const QLocale &locale);

/// Whether the interface has texts in the locale's language.
[[nodiscard]] bool isSupportedLanguage(const QLocale &locale);

/// The language the interface starts in: the stored code when it is one of the supported codes,
/// else the system's language when supported, else "en".
[[nodiscard]] QString resolveInterfaceLanguage(const QString &storedCode,
                                               const QLocale &systemLocale);
