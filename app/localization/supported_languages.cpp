#include "localization/supported_languages.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// QLocale already maps most deprecated codes ("mo", "iw", "in", "ji"); these are the ones it
// leaves as unknown in Qt 6.4. Only a mapping onto a supported language changes the outcome, but
// a caller comparing codes should still see the current one.
QString currentCodeOf(const QString &code) {
    static const QHash<QString, QString> deprecated{
        {u"in"_s, u"id"_s}, {u"iw"_s, u"he"_s},  {u"ji"_s, u"yi"_s},  {u"jw"_s, u"jv"_s},
        {u"mo"_s, u"ro"_s}, {u"mol"_s, u"ro"_s}, {u"scc"_s, u"sr"_s}, {u"scr"_s, u"hr"_s},
    };
    return deprecated.value(code, code);
}

} // namespace

const QStringList &supportedLanguageCodes() {
    static const QStringList codes{u"en"_s, u"hu"_s, u"ro"_s};
    return codes;
}

QString languageCodeOf(const QString &localeName) {
    // The language is the first subtag, whichever separator the name uses ("ro_MD", "ro-MD",
    // "en_US.UTF-8", "en_US@euro").
    qsizetype end = 0;
    while (end < localeName.size() && localeName.at(end).isLetter())
        ++end;
    const QString code = currentCodeOf(localeName.left(end).toLower());
    if (code.isEmpty())
        return {};
    const QLocale::Language language = QLocale::codeToLanguage(code);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    return QLocale::languageToCode(language);
}

QString languageCodeOf(const QLocale &locale) {
    return QLocale::languageToCode(locale.language());
}

bool isSupportedLanguage(const QLocale &locale) {
    return supportedLanguageCodes().contains(languageCodeOf(locale));
}

QString resolveInterfaceLanguage(const QString &storedCode, const QLocale &systemLocale) {
    if (supportedLanguageCodes().contains(storedCode))
        return storedCode;
    const QString systemCode = languageCodeOf(systemLocale);
    if (supportedLanguageCodes().contains(systemCode))
        return systemCode;
    return supportedLanguageCodes().constFirst();
}
