#pragma once

#include <QObject>
#include <QStringList>

#include "core/design_system/components/snack_bar/custom_snack_bar.h"

/// The messages of the toasts the toast service shows while this lives, in their order.
class ShownToasts {
public:
    ShownToasts() {
        QObject::connect(&CustomSnackBar::instance(), &CustomSnackBar::toastChanged, &m_context,
                         [this] {
                             if (CustomSnackBar::instance().hasToast())
                                 messages.append(CustomSnackBar::instance().toast().message);
                         });
    }
    ShownToasts(const ShownToasts &) = delete;
    ShownToasts &operator=(const ShownToasts &) = delete;

    QStringList messages;

private:
    // Ends the connection with this.
    QObject m_context;
};
