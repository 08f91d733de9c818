/*
 * Turns typed `ToastText` values into strings of the interface language current at each call, and
 * passes them to the toast service. Every call goes through `inCurrentLanguage`, which looks up
 * the text set for that toast alone. When the registry yields none, a temporary English set is
 * used instead. `%1` placeholders are filled with `QString::arg`, and removing the warning goes
 * straight to the service.
 */
#include "core/design_system/components/snack_bar/toasts.h"

#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"
#include "localization/app_localizations_sets.h"

Toasts::Toasts(const ServiceRegistry &texts, CustomSnackBar &service)
    : m_texts(texts)
    , m_service(service) {
}

// The English set is a local object that lasts only for this call.
template <typename Show>
void Toasts::inCurrentLanguage(Show show) const {
    // The set is taken for this toast alone: a change of language replaces it.
    if (const AppLocalizations *texts = m_texts.findBuilt<AppLocalizations>()) {
        show(*texts);
        return;
    }
    const AppLocalizationsEn english;
    show(english);
}

void Toasts::show(SnackbarType kind, ToastText title, ToastText message) const {
    inCurrentLanguage([&](const AppLocalizations &texts) {
        m_service.generateCustomSnackBar(textOf(title, texts), textOf(message, texts), kind);
    });
}

void Toasts::show(SnackbarType kind, ToastText title, const QString &message) const {
    inCurrentLanguage([&](const AppLocalizations &texts) {
        m_service.generateCustomSnackBar(textOf(title, texts), message, kind);
    });
}

// `arg` replaces the lowest-numbered placeholder in the translated message with the number.
void Toasts::show(SnackbarType kind, ToastText title, ToastText message, qint64 number) const {
    inCurrentLanguage([&](const AppLocalizations &texts) {
        m_service.generateCustomSnackBar(textOf(title, texts), textOf(message, texts).arg(number),
                                         kind);
    });
}

void Toasts::show(SnackbarType kind, ToastText title, ToastText message,
                  const QString &argument) const {
    inCurrentLanguage([&](const AppLocalizations &texts) {
        m_service.generateCustomSnackBar(textOf(title, texts), textOf(message, texts).arg(argument),
                                         kind);
    });
}

void Toasts::showPersistent(ToastText title, ToastText message) const {
    inCurrentLanguage([&](const AppLocalizations &texts) {
        m_service.generatePersistentSnackBar(textOf(title, texts), textOf(message, texts));
    });
}

// Needs no texts, so it skips the language lookup.
void Toasts::removePersistent() const {
    m_service.removePersistentToast();
}
