#pragma once

// Driving the invoices page of the running application as a person would: an invoice's card,
// found by its row and brought into the list's view with the mouse wheel.

#include <QQuickItem>
#include <QQuickWindow>

#include "features/invoices/presentation/invoices_controller.h"
#include "view_driver.h"

namespace invoices_page {

/// The row of the invoice `invoiceId` among those the page shows; -1 when it shows none.
inline int rowOf(const InvoicesState &state, const QString &invoiceId) {
    const auto &entries = state.displayedInvoices()->entries();
    for (int row = 0; row < entries.size(); ++row) {
        if (entries.at(row).invoice.invoiceId == invoiceId)
            return row;
    }
    return -1;
}

/// The card of the invoice, scrolled into the list's view with the mouse wheel.
inline QQuickItem *card(QQuickWindow *window, const InvoicesState &state,
                        const QString &invoiceId) {
    const int row = rowOf(state, invoiceId);
    QQuickItem *list = shownItem(window, QStringLiteral("invoiceList"));
    if (row < 0 || !list)
        return nullptr;
    const QString name = QStringLiteral("invoiceCard_%1").arg(row);
    return wheelToItem(window, list,
                       [&name](QQuickItem *item) { return item->objectName() == name; });
}

} // namespace invoices_page
