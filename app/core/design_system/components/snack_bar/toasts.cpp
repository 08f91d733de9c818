#include "core/design_system/components/snack_bar/toasts.h"

#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/custom_snack_bar.h"

Toasts::Toasts(const ServiceRegistry &texts, CustomSnackBar &service)
    : m_texts(texts)
    , m_service(service) {
}

const AppLocalizations *Toasts::currentTexts() const {
    return m_texts.findBuilt<AppLocalizations>();
}

void Toasts::show(SnackbarType kind, ToastText title, ToastText message) const {
    if (const AppLocalizations *texts = currentTexts())
        m_service.generateCustomSnackBar(textOf(title, *texts), textOf(message, *texts), kind);
}

void Toasts::show(SnackbarType kind, ToastText title, const QString &message) const {
    if (const AppLocalizations *texts = currentTexts())
        m_service.generateCustomSnackBar(textOf(title, *texts), message, kind);
}
