/*
 * Holds the current interface language and applies each change in four places: the application's
 * QTranslator, the default QLocale, every attached QML engine, and the `AppLocalizations` set
 * registered in the `ServiceRegistry`. `switchTo` is the only path that changes this state. The
 * constructor and `applyPreferredLanguage` both go through `resolveInterfaceLanguage` and then
 * `switchTo`. QML engines join through `create` or `attachEngine`, and `codeChanged` fires only
 * when the code really differs.
 */
#include "core/interface_language/interface_language.h"

#include <QCoreApplication>

#include "core/dependency_injection/service_registry.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/app_localizations_lookup.h"
#include "core/logger/logger_mixin.h"
#include "localization/app_localizations_sets.h"
#include "localization/supported_languages.h"

using namespace Qt::StringLiterals;

namespace {
TAVRIX_LOGGING_CATEGORY(logLanguage, "tavrix.localization.InterfaceLanguage")
} // namespace

InterfaceLanguage::InterfaceLanguage(ServiceRegistry &registry, QLocale systemLocale,
                                     QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_systemLocale(std::move(systemLocale)) {
    // The empty stored code lets resolution fall to the system locale. A failure is only logged,
    // so the object exists with an empty code and no registered set.
    const Result<> started = switchTo(resolveInterfaceLanguage({}, m_systemLocale));
    if (!started)
        qCCritical(logLanguage) << "No interface language could be set:" << started.error().message;
}

// The translator is taken out of the application before the unique_ptr deletes it, so Qt never
// asks a destroyed translator.
InterfaceLanguage::~InterfaceLanguage() {
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

InterfaceLanguage *InterfaceLanguage::create(QQmlEngine *qmlEngine, QJSEngine *) {
    auto *language = &injector().get<InterfaceLanguage>();
    // The object belongs to the registry. Without C++ ownership a QML engine could delete it when
    // the engine goes away.
    QJSEngine::setObjectOwnership(language, QJSEngine::CppOwnership);
    language->attachEngine(qmlEngine);
    return language;
}

QStringList InterfaceLanguage::supportedCodes() const {
    return supportedLanguageCodes();
}

Result<> InterfaceLanguage::switchTo(const QString &code) {
    Result<std::unique_ptr<AppLocalizations>> set = lookupAppLocalizations(code);
    if (!set)
        return set.error();
    // The set's own code is used rather than the argument, so "hu_HU" and "hu" count as the same
    // language.
    const QString newCode = set.value()->languageCode();
    // This returns early only when both the translator and the registration are in place.
    // Otherwise it rebuilds whatever is missing, for example after a constructor that failed.
    if (newCode == m_code && m_translator && m_registry.isRegistered<AppLocalizations>())
        return {};

    if (newCode != m_code || !m_translator) {
        auto translator = std::make_unique<QTranslator>();
        // If the load fails, the function returns before the registry or the old translator is
        // touched, so the previous language stays fully active.
        if (!translator->load(u":/i18n/tavrix_"_s + newCode + u".qm"_s))
            return AppError::storage(
                u"The compiled text catalogue of %1 is missing"_s.arg(newCode));
        // The newest translator is asked first, so the old one can go after the new one is in.
        QCoreApplication::installTranslator(translator.get());
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
        m_translator = std::move(translator);
    }

    // Whoever took the old set keeps it only for the operation at hand, so replacing it is safe.
    if (m_registry.isRegistered<AppLocalizations>())
        m_registry.unregister<AppLocalizations>();
    // Registration happens even when the code is unchanged, which restores a set someone removed
    // from the registry.
    m_registry.registerSingleton<AppLocalizations>(std::move(set).value());

    // For the same code only the registry was repaired; nothing visible changed, so no
    // retranslation and no signal.
    if (newCode == m_code)
        return {};
    m_code = newCode;
    // The application's locale is the interface language: dates and Qt.locale() in views follow.
    QLocale::setDefault(QLocale(m_code));
    qCInfo(logLanguage) << "Interface language" << m_code;
    for (const QPointer<QQmlEngine> &engine : std::as_const(m_engines)) {
        // Destroyed engines are skipped here; they are removed from the list only in
        // `attachEngine`.
        if (engine) {
            // Bindings that read Qt.uiLanguage (the kit's dates) follow it.
            engine->setUiLanguage(m_code);
            engine->retranslate();
        }
    }
    Q_EMIT codeChanged();
    return {};
}

Result<> InterfaceLanguage::applyPreferredLanguage(const AppLocalPreferences &preferences) {
    const Result<QString> stored = preferences.getLocaleCode();
    if (!stored)
        qCInfo(logLanguage) << "The stored language is unreadable:" << stored.error().message;
    // An unreadable stored value is treated like an empty one, so resolution moves on to the
    // system locale.
    return switchTo(resolveInterfaceLanguage(stored ? stored.value() : QString(), m_systemLocale));
}

void InterfaceLanguage::attachEngine(QQmlEngine *engine) {
    if (engine == nullptr)
        return;
    // Dead engines are pruned first, so the duplicate check compares only live pointers and the
    // list does not keep growing.
    m_engines.removeIf([](const QPointer<QQmlEngine> &known) { return known.isNull(); });
    for (const QPointer<QQmlEngine> &known : std::as_const(m_engines)) {
        if (known == engine)
            return;
    }
    m_engines.append(engine);
    // A newly attached engine takes the current code at once instead of waiting for the next
    // switch.
    engine->setUiLanguage(m_code);
}
