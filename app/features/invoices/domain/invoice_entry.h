#pragma once

#include <optional>

#include <QString>

#include "core/common_models/invoice_model.h"

/// One invoice of the list with its mark in the multi-selection.
struct InvoiceEntry {
    InvoiceModel invoice;
    bool isSelected = false;

    bool operator==(const InvoiceEntry &) const = default;
};

/// An invoice chosen in the multi-selection: what its PDF download needs. The month key is the
/// month the invoice was listed under when it was chosen, so that a selection that spans months
/// names each file after its own month.
struct SelectedInvoice {
    QString documentUrl;
    QString clientName;
    QString monthKey;

    bool operator==(const SelectedInvoice &) const = default;

    [[nodiscard]] static SelectedInvoice of(const InvoiceModel &invoice, const QString &monthKey) {
        return {invoice.documentUrl.value_or(QString()), invoice.clientName.value_or(QString()),
                monthKey};
    }
};

/// The previewed invoice: its place in the shown list, or index -1 and no invoice when nothing
/// is previewed. The month key is the month it was listed under, which a send to SPV names.
struct PreviewSelection {
    int index = -1;
    std::optional<InvoiceModel> invoice;
    QString monthKey;

    bool operator==(const PreviewSelection &) const = default;
};
